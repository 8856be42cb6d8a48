#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// One entry of the forms server's update list FormUpdates.xml: a published version of a library.
struct FormUpdateEntry {
    QString FormName; // matched against an installed entry's Library, exactly
    QString FormVersion;
    QString FormDownload; // the ";"-terminated file list, or "EXPIRED"
};

// The entries of an update list: every child element of the first Updates/Forms, in document
// order, with its fields found by name (all the text below each). An entry that lacks one of
// the three fields is left out. A document that is not XML or has no Updates/Forms has none.
QList<FormUpdateEntry> readFormUpdates(const QByteArray &document);

// The entry that updates the installed library: the last, in document order, whose FormName
// is sLibraryText (case and blanks as they stand) and whose FormVersion is newer than
// sInstalledVersion; nothing when there is none.
std::optional<FormUpdateEntry> LookupFormUpdate(const QList<FormUpdateEntry> &updates, const QString &sLibraryText,
                                                const QString &sInstalledVersion);
