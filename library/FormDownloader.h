#pragma once

#include "CollectionInstaller.h"
#include "ServerAddress.h"
#include "UpdateOffers.h"

#include <QString>
#include <QStringList>

#include <optional>

class Settings;
class WebRequests;

// One entry of a download list: the text as listed and the file it names.
struct DownloadListEntry {
    QString listed; // as the list gives it, "(NO)" and all
    QString name; // every "(NO)" removed when the entry begins with one
    bool keepExisting = false;
};

// The entries of a ";"-terminated file list: the text after the last ";" is not an entry.
QList<DownloadListEntry> readDownloadList(const QString &list);

// The download window's work without the window: fetches each listed file from the forms
// server's /forms/ folder and places it in the forms folder as the collection installer does
// (a form only when it loads, a control library only when it is one, the old one unregistered
// only then), entering the forms in the library file under the download's library path.
//
// Each file comes into a pending file beside its place (platform::PendingFile) and is looked at
// there, so a download that fails, is cut or is cancelled leaves the older file and its
// registration as they were. Names must be plain file names;
// others are skipped. The forms that came are entered at the end, all in one edit of the library
// file, and only the files of the forms entered are put in place. Progress: installing() with the entry as listed,
// progressed() from 0 to 100 over the files, sizeUnknown() while a file of no declared size comes, then entering() and
// waiting() while the forms are entered. A cancel through the WebRequests ends the downloads after the entry it cut
// short; the forms that came before it are still entered.
class FormDownloader {
public:
    FormDownloader(const Settings &settings, std::optional<ServerAddress> server, ControlLibraryRegistrar registrar,
                   ControlLibraryUnregistrar unregistrar);

    void setProgress(CollectionProgress *progress) { m_progress = progress; }
    void setRequests(WebRequests *requests) { m_requests = requests; }

    // The run for the download window's fields (the file list in psUpdates); the result's
    // entries follow the list.
    CollectionInstallResult run(const UpdateDownload &download);

    // What the window says at the end: how many files came, and which did not, each with why.
    static QString report(const CollectionInstallResult &result);

private:
    const Settings &m_settings;
    std::optional<ServerAddress> m_server;
    ControlLibraryRegistrar m_registrar;
    ControlLibraryUnregistrar m_unregistrar;
    CollectionProgress *m_progress = nullptr;
    WebRequests *m_requests = nullptr;
};
