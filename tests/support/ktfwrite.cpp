// ktfwrite <in.xml> <out.ktf> [key]: makes a form file from readable form XML (UTF-8).
#include "FormFileBuilder.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    // Takes two or three arguments. Exit code 2 means wrong usage; 1 means the input could not be
    // read or the form file could not be written.
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: ktfwrite <in.xml> <out.ktf> [key]\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ktfwrite: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    // The contents are always decoded as UTF-8, whatever the locale, while the paths go through
    // the local 8-bit encoding.
    const QString xml = QString::fromUtf8(file.readAll());
    QString error;
    // A third argument replaces kFormFileKey and is used as its raw bytes.
    const bool written = argc == 4 ? writeFormFile(out, xml, QByteArray(argv[3]), &error)
                                   : writeFormFile(out, xml, kFormFileKey, &error);
    if (!written) {
        std::fprintf(stderr, "ktfwrite: %s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 0;
}
