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

// True when published is a newer version than installed. Versions of dotted numbers compare
// part by part as numbers ("2.10" is newer than "2.9"; a missing part counts as 0, so "2" and
// "2.0" are the same); when either is not dotted numbers, any difference counts as newer.
bool isNewerVersion(const QString &published, const QString &installed);

// The entry that updates the installed library: the last, in document order, whose FormName
// is sLibraryText (case and blanks as they stand) and whose FormVersion is newer than
// sInstalledVersion; nothing when there is none.
std::optional<FormUpdateEntry> LookupFormUpdate(const QList<FormUpdateEntry> &updates, const QString &sLibraryText,
                                                const QString &sInstalledVersion);
