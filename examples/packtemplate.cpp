// packtemplate <parts folder> <out.dotx> [<form.xml.in> <out.xml>]
//
// Packs the readable parts of a Word template (a folder holding [Content_Types].xml, _rels/.rels,
// word/document.xml...) into a template file, and optionally writes a form's XML with the
// template in place of its marker @TEMPLATE_BASE64@, ready to be enciphered.
#include "OoxmlPackage.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace {

bool readFile(const QString &path, QByteArray *bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "packtemplate: cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        std::fprintf(stderr, "packtemplate: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "usage: packtemplate <parts folder> <out.dotx> [<form.xml.in> <out.xml>]\n");
        return 2;
    }
    const QDir parts(QString::fromLocal8Bit(argv[1]));
    QStringList names;
    for (QDirIterator it(parts.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        names << parts.relativeFilePath(it.next());
    // The content types first, as packages usually begin; the rest by name, so builds repeat.
    names.sort();
    names.removeOne(QStringLiteral("[Content_Types].xml"));
    names.prepend(QStringLiteral("[Content_Types].xml"));

    platform::OoxmlPackage package;
    for (const QString &name : names) {
        QByteArray bytes;
        if (!readFile(parts.filePath(name), &bytes))
            return 1;
        package.set(name, bytes);
    }
    const auto archive = package.write();
    if (!archive) {
        std::fprintf(stderr, "packtemplate: %s\n", qPrintable(archive.message()));
        return 1;
    }
    if (!writeFile(QString::fromLocal8Bit(argv[2]), archive.value()))
        return 1;

    if (argc == 5) {
        QByteArray form;
        if (!readFile(QString::fromLocal8Bit(argv[3]), &form))
            return 1;
        if (!form.contains("@TEMPLATE_BASE64@")) {
            std::fprintf(stderr, "packtemplate: %s has no @TEMPLATE_BASE64@ marker\n", argv[3]);
            return 1;
        }
        form.replace("@TEMPLATE_BASE64@", archive.value().toBase64());
        if (!writeFile(QString::fromLocal8Bit(argv[4]), form))
            return 1;
    }
    return 0;
}
