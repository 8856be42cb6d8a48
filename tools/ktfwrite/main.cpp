// ktfwrite <in.xml> <out.ktf> [key]: makes a form file from readable form XML (UTF-8).
//
// ktfwrite --collection <in.xml> <out.KPX> [name=path ...]: makes a collection file from its
// readable source (UTF-8), written as Windows-1252 text: the Flags text is enciphered with the
// collection-flags key, and every FileData with a "src" attribute is filled with the bytes it
// names, encoded as its dt:dt says (bin.base64 or bin.hex). A src of "@name" is the file given as
// name=path on the command line (a built control library); any other src is a readable form XML
// beside the source, enciphered into a form file.
#include "FormFileBuilder.h"
#include "Windows1252.h"
#include "WriteLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <optional>

namespace {

const QString kDatatypes = QStringLiteral("urn:schemas-microsoft-com:datatypes");

using Bytes = platform::Result<platform::Outcome, QByteArray>;

Bytes readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Bytes::failure(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return Bytes::success(file.readAll());
}

// The form file made of a readable form.
Bytes readableFormBytes(const QString &xmlPath)
{
    const Bytes xml = readWhole(xmlPath);
    if (!xml)
        return xml;
    const Bytes bytes = formFileBytes(QString::fromUtf8(xml.value()));
    if (!bytes)
        return Bytes::failure(xmlPath + QStringLiteral(": ") + bytes.message());
    return bytes;
}

QString encoded(const QByteArray &bytes, const QString &type)
{
    const QByteArray text = type == u"bin.hex" ? bytes.toHex() : bytes.toBase64();
    // Broken into lines, as collection writers do; the readers skip the white space.
    QString lines = QStringLiteral("\n");
    for (qsizetype at = 0; at < text.size(); at += 76)
        lines += QString::fromLatin1(text.mid(at, 76)) + u'\n';
    return lines;
}

int writeCollection(const QString &in, const QString &out, const QHash<QString, QString> &named)
{
    const Bytes source = readWhole(in);
    if (!source) {
        std::fprintf(stderr, "ktfwrite: %s\n", qPrintable(source.message()));
        return 1;
    }
    const QDir folder = QFileInfo(in).absoluteDir();
    QXmlStreamReader reader(source.value());
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n");
    QXmlStreamWriter writer(&xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartDocument() || reader.isEndDocument() || reader.isComment())
            continue;
        if (reader.isStartElement() && reader.name() == u"Flags") {
            writer.writeCurrentToken(reader);
            const QByteArray flags = windows1252::encodeLossy(reader.readElementText());
            writer.writeCharacters(
                windows1252::decode(CipherString(flags, kCollectionFlagsKey, CipherDirection::Encipher)));
            writer.writeEndElement();
            continue;
        }
        if (reader.isStartElement() && reader.name() == u"FileData"
            && reader.attributes().hasAttribute(QStringLiteral("src"))) {
            const QString src = reader.attributes().value(QStringLiteral("src")).toString();
            const QString type = reader.attributes().value(kDatatypes, QStringLiteral("dt")).toString();
            Bytes bytes = Bytes::failure(QStringLiteral("no file was given for %1").arg(src));
            if (!src.startsWith(u'@'))
                bytes = readableFormBytes(folder.filePath(src));
            else if (named.contains(src.mid(1)))
                bytes = readWhole(named.value(src.mid(1)));
            if (!bytes) {
                std::fprintf(stderr, "ktfwrite: %s: %s\n", qPrintable(in), qPrintable(bytes.message()));
                return 1;
            }
            writer.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
            writer.writeAttribute(kDatatypes, QStringLiteral("dt"), type);
            writer.writeCharacters(encoded(bytes.value(), type));
            writer.writeEndElement();
            reader.skipCurrentElement();
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    if (reader.hasError()) {
        std::fprintf(stderr, "ktfwrite: %s: line %lld: %s\n", qPrintable(in), reader.lineNumber(),
                     qPrintable(reader.errorString()));
        return 1;
    }
    qsizetype bad = -1;
    const std::optional<QByteArray> text = windows1252::encode(xml, &bad);
    if (!text) {
        std::fprintf(stderr, "ktfwrite: %s: character %lld has no Windows-1252 code\n", qPrintable(in),
                     static_cast<long long>(bad));
        return 1;
    }
    if (const platform::Result<> written = writeMadeFile(out, *text); !written) {
        std::fprintf(stderr, "ktfwrite: %s\n", qPrintable(written.message()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    platform::failWritesPastTheSizeLimit();
    if (argc >= 4 && QByteArray(argv[1]) == "--collection") {
        QHash<QString, QString> named;
        for (int i = 4; i < argc; ++i) {
            const QString argument = QString::fromLocal8Bit(argv[i]);
            const qsizetype equals = argument.indexOf(u'=');
            if (equals <= 0) {
                std::fprintf(stderr, "ktfwrite: expected name=path, got %s\n", argv[i]);
                return 2;
            }
            named.insert(argument.left(equals), argument.mid(equals + 1));
        }
        return writeCollection(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), named);
    }
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr,
                     "usage: ktfwrite <in.xml> <out.ktf> [key]\n"
                     "       ktfwrite --collection <in.xml> <out.KPX> [name=path ...]\n");
        return 2;
    }
    const QString in = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ktfwrite: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    const QString xml = QString::fromUtf8(file.readAll());
    const platform::Result<> written = writeFormFile(out, xml, argc == 4 ? QByteArray(argv[3]) : kFormFileKey);
    if (!written) {
        std::fprintf(stderr, "ktfwrite: %s: %s\n", argv[1], qPrintable(written.message()));
        return 1;
    }
    return 0;
}
