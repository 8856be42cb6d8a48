/*
 * Reads an image file into a pixmap; an empty path skips the reader, and any null image clears
 * both the pixmap and the path.
 */
#include "VBPicture.h"

#include <QImageReader>

void VBPicture::load(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = path.isEmpty() ? QImage() : reader.read();
    m_pixmap = QPixmap::fromImage(image);
    m_path = image.isNull() ? QString() : path;
}
