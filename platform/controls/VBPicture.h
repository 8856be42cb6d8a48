#pragma once

#include <QPixmap>
#include <QString>

// The picture of an intrinsic picture box or image control, given as the path of an image file
// (whatever its extension, by its content).
class VBPicture {
public:
    QString path() const { return m_path; }
    const QPixmap &pixmap() const { return m_pixmap; }

    // A path that gives no image (or none at all) leaves no picture, and the path reads as "".
    void load(const QString &path);

private:
    QString m_path;
    QPixmap m_pixmap;
};
