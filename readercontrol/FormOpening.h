#pragma once

#include "CorvaneServices.h"
#include "HeldFile.h"
#include "Result.h"
#include "ThreadModules.h"
#include "WebDownload.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;
class WebRequests;

// The steps of a reader control's open that come before its controls are built: fetch a web
// address to a private temporary file, load the form, ask for the publisher's trust and for the
// password of a locked form, and only then write the form's files into its folder under the
// control's folder and register its control libraries. Status texts and download progress go to
// the control through hooks.
class FormOpening {
public:
    static constexpr auto DownloadingText = "Downloading Form...";
    static constexpr auto LoadingText = "Loading Form...";
    static constexpr auto CorruptedText = "Form Corrupted.";
    static constexpr auto LockedText = "Form Locked.";
    static constexpr auto NotTrustedText = "Form Not Trusted.";

    enum class Outcome {
        Ok, // trusted, unlocked and written: the controls may be built
        Corrupted, // no form could be read (a failed download too)
        NotTrusted, // the trust question was refused
        Locked, // the password question was cancelled or closed
        Cancelled, // the download was cancelled (the control is going away): nothing was shown
    };
    // How the open ended. The message says why a download failed, for a page script that called
    // the open, and is empty otherwise. The value, whatever the outcome, is the file a download
    // fetched, which path now names: it goes when it is let go.
    using Opened = platform::Result<Outcome, platform::HeldFile>;

    struct Hooks {
        QWidget *owner = nullptr; // owns the password question
        std::function<void(const QString &status)> showStatus;
        std::function<void(qint64 received, qint64 total)> downloadProgress;
        WebRequests *requests = nullptr; // cancels the download
    };

    FormOpening(const CorvaneServices &services, Hooks hooks);

    // Opens into the thread's module data: its form, and its answers to the trust question. Only
    // "http://" and "https://" addresses, in those letters, are downloaded; any other text is a
    // local path. After a download, path names the temporary file. cancel tells whether the user
    // cancelled the password question.
    Opened run(QString &path, ModuleData &module, bool &cancel);

    static bool isWebAddress(const QString &path);
    // The progress bar's value for a download: the received share of 75, halves to even; nothing
    // while the total is unknown (0).
    static std::optional<double> downloadShare(qint64 received, qint64 total);

private:
    // Whether the form may be opened: trusted on record, or so answered on this thread (asked
    // once for each form).
    bool trusted(const LoadedForm &form, TrustAnswers &answers) const;
    // On success `temporaryForm` holds the fetched file and `path` names it.
    WebReply download(QString &path, platform::HeldFile &temporaryForm);
    void status(const char *text) const;

    CorvaneServices m_services;
    Hooks m_hooks;
};
