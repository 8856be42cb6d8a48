#pragma once

#include "Cipher.h"
#include "FormFileBuilder.h"
#include "Windows1252.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>

// Failures show texts and bytes as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << '"' << bytes.left(200).toStdString() << (bytes.size() > 200 ? "...\"" : "\"");
}

// Collection files for the tests, written the way collection tools write them: Windows-1252
// text, Flags enciphered with the collection-flags key, each carried file's bytes encoded in its
// FileData. Entries are XML pieces, so a test can break any part of one.

inline QString base64Data(const QByteArray &bytes)
{
    return QStringLiteral("<FileData dt:dt=\"bin.base64\">") + QString::fromLatin1(bytes.toBase64())
        + QStringLiteral("</FileData>");
}

inline QString hexData(const QByteArray &bytes)
{
    return QStringLiteral("<FileData dt:dt=\"bin.hex\">") + QString::fromLatin1(bytes.toHex())
        + QStringLiteral("</FileData>");
}

// A Files entry from its FileName text (escaped here) and its FileData piece.
inline QString entryXml(const QString &fileName, const QString &data)
{
    return QStringLiteral("<File><FileName>") + xmlEscaped(fileName) + QStringLiteral("</FileName>") + data
        + QStringLiteral("</File>\n");
}

inline QString entryXml(const QString &fileName, const QByteArray &bytes)
{
    return entryXml(fileName, base64Data(bytes));
}

// The bytes of a form file of a form with this name (the name escaped here).
inline QByteArray formBytes(const QString &name, const QString &publisher = QStringLiteral("Acme"))
{
    FormSpec spec;
    spec.header = {{QStringLiteral("Name"), name}, {QStringLiteral("Publisher"), publisher}};
    return formFileBytes(formXml(spec)).value();
}

struct CollectionSpec {
    QString name = QStringLiteral("Office Forms");
    QString description = QStringLiteral("Forms for the office");
    QString license = QStringLiteral("Use them well.");
    QString flags = QStringLiteral("Acme Publishing|ACME-1|1.0|2024-01-01|False");
    QString entries; // the children of Files, as XML
};

// The collection document's text, before it is stored as Windows-1252.
inline QString collectionXml(const CollectionSpec &spec, const QByteArray &flagsKey = kCollectionFlagsKey)
{
    const QString flags
        = windows1252::decode(CipherString(windows1252::encodeLossy(spec.flags), flagsKey, CipherDirection::Encipher));
    return QStringLiteral("<?xml version=\"1.0\"?>\n<KT xmlns:dt=\"urn:schemas-microsoft-com:datatypes\">"
                          "<Collection>\n<Name>%1</Name>\n<Description>%2</Description>\n<License>%3</License>\n"
                          "<Flags>%4</Flags>\n<Files>\n%5</Files>\n</Collection></KT>\n")
        .arg(xmlEscaped(spec.name), xmlEscaped(spec.description), xmlEscaped(spec.license), xmlEscaped(flags),
             spec.entries);
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline bool writeCollection(const QString &path, const QString &xml)
{
    return writeBytes(path, windows1252::encodeLossy(xml));
}

inline bool writeCollection(const QString &path, const CollectionSpec &spec)
{
    return writeCollection(path, collectionXml(spec));
}
