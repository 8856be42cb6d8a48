#pragma once

#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>

class QDate;
class QLocale;

// One saved state of a form: the day of the save and the field-data string of its window.
struct HistoryEntry {
    QString dateTime;
    QString data;

    bool operator==(const HistoryEntry &) const = default;
};

enum class HistoryStatus {
    Ok,
    Missing, // there is no such file (reading)
    Unreadable, // the file exists but could not be read; left as it is
    NotHistory, // not XML, or no History/Entries in it; never written to
    Busy, // another save kept the file locked too long; nothing was written
    SaveFailed, // the new file could not be written, or would be more than a reader takes; the old one is as it was
};

// The entries of a history file, or what went wrong and where.
using HistoryRead = platform::Result<HistoryStatus, QList<HistoryEntry>>;
// Whether an entry was saved, or what went wrong and where.
using HistorySave = platform::Result<HistoryStatus>;

// A history file: an XML document, oldest entry first,
//   <?xml version="1.0" encoding="ISO-8859-1"?>
//   <History><Entries><Entry><DateTime>March-05-2024</DateTime><Data>...</Data></Entry>...</Entries></History>
// without whitespace between elements. Characters outside ISO-8859-1 are written as numeric
// character references, and line breaks are kept exactly as entered, so every text comes back
// as it was saved, but for the control characters XML cannot hold (xmlWritableText).

// The day of a save as entries carry it: the full month name in the locale, "-", the two-digit
// day, "-", the four-digit year ("March-05-2024").
QString historyDate(const QDate &date, const QLocale &locale);

// The whole document of a history file holding these entries.
QByteArray historyDocument(const QList<HistoryEntry> &entries);

// The entries of a history file: every element child of the first History/Entries, in file
// order, with the text of its DateTime and of its Data.
HistoryRead readHistoryFile(const QString &path);

// Appends one entry as the last child of the file's first History/Entries, or creates the file
// with just this entry when there is none. Under a kernel lock on the file (two readers may save
// to one store at once), the file is read afresh, and the new document is written to a
// temporary file that replaces it by rename, readable by the owner only; a file that is not a
// history document is left untouched. The folder must exist.
HistorySave appendHistoryEntry(const QString &path, const HistoryEntry &entry,
                               std::chrono::milliseconds lockTimeout = std::chrono::seconds(5));

// One node of the history browser's tree: its key ("k0", "k1"... or "kNone"), its text, and the
// entry's field-data string that a load puts back.
struct HistoryNode {
    QString key;
    QString text;
    QString data;

    bool operator==(const HistoryNode &) const = default;
};

inline constexpr char kNoHistoryKey[] = "kNone";
inline constexpr char kNoHistoryText[] = "No Form History";

// The browser's nodes for a form's history file: the one node "No Form History" when there is
// no file, none when it cannot be read as a history document, else one an entry, in file order.
// An entry's text is its date and, in parentheses, the value of the record named historyField
// in its data; the date alone when the data has no such record.
QList<HistoryNode> historyNodes(const QString &path, const QString &historyField);
