#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

// One table of entered texts for every writer of XML files (history, library file, Word
// documents): what a reader of the written file must get back. XML 1.0 cannot hold the C0
// control characters other than TAB, LF and CR, nor U+FFFE and U+FFFF, not even as references,
// so they are left out.
struct XmlTextCase {
    const char *what;
    QString entered;
    QString written;
};

inline const QList<XmlTextCase> &xmlTextCases()
{
    static const QList<XmlTextCase> cases = [] {
        QString everyC0;
        for (char16_t c = 0; c < 0x20; ++c)
            everyC0 += QChar(c);
        return QList<XmlTextCase>{
            {"a contact name holding U+0001", QStringLiteral("Ann\u0001Lee"), QStringLiteral("AnnLee")},
            {"an escape sequence", QStringLiteral("\u001b[1mBold\u001b[0m"), QStringLiteral("[1mBold[0m")},
            {"every C0 character, NUL first", u'<' + everyC0 + u'>', QStringLiteral("<\t\n\r>")},
            {"only control characters", QStringLiteral("\u0001\u0002\u001f"), QString()},
            {"TAB, LF and CR stay", QStringLiteral("a\tb\nc\r\nd\re"), QStringLiteral("a\tb\nc\r\nd\re")},
            {"the non-characters U+FFFE and U+FFFF", QStringLiteral("a\uFFFEb\uFFFFc"), QStringLiteral("abc")},
            {"DEL, C1 and beyond stay", QStringLiteral("\u007f \u0085 \u00e9 \u20ac"),
             QStringLiteral("\u007f \u0085 \u00e9 \u20ac")},
        };
    }();
    return cases;
}

// Whether bytes are a well-formed XML document, as a parser other than the writers' reads it
// (it refuses what xmllint refuses, references to control characters among them); why not.
inline bool wellFormedXml(const QByteArray &bytes, QString *why = nullptr)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError() && why)
        *why = QStringLiteral("line %1, column %2: %3")
                   .arg(reader.lineNumber())
                   .arg(reader.columnNumber())
                   .arg(reader.errorString());
    return !reader.hasError();
}
