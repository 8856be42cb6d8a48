/*
 * Writes vCard 3.0 text into test folders. card builds one card's text from the given fields and
 * leaves out each empty one; write stores bytes at a path below a folder, making any missing
 * subfolders first. Tests join card results to put several cards into one file.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

// vCard files written by the tests into a contacts folder.
namespace contactfixtures {

// A 3.0 card with a work address (street only) and business numbers.
inline QByteArray card(const QByteArray &fullName, const QByteArray &title = {}, const QByteArray &company = {},
                       const QByteArray &street = {}, const QByteArray &phone = {}, const QByteArray &fax = {})
{
    QByteArray text = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + fullName + "\r\n";
    if (!title.isEmpty())
        text += "TITLE:" + title + "\r\n";
    if (!company.isEmpty())
        text += "ORG:" + company + "\r\n";
    // The street fills the third of ADR's seven components, the street position; the others stay
    // empty.
    if (!street.isEmpty())
        text += "ADR;TYPE=work:;;" + street + ";;;;\r\n";
    if (!phone.isEmpty())
        text += "TEL;TYPE=work,voice:" + phone + "\r\n";
    if (!fax.isEmpty())
        text += "TEL;TYPE=work,fax:" + fax + "\r\n";
    return text + "END:VCARD\r\n";
}

inline void write(const QString &folder, const QString &relativePath, const QByteArray &bytes)
{
    const QString path = folder + u'/' + relativePath;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Any ASSERT here ends only this helper, not the calling test; the file closes when QFile goes
    // out of scope.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace contactfixtures
