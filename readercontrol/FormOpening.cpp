#include "FormOpening.h"

#include "ControlFolder.h"
#include "DataFolder.h"
#include "FormContent.h"
#include "GetTempFile.h"
#include "LoadFormFile.h"
#include "LoadedForm.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "TrustRecords.h"

#include <cmath>

namespace {

// Only this exact text marks a form as signed in a page.
const QString kSignedText = QStringLiteral("True");

} // namespace

FormOpening::FormOpening(const CorvaneServices &services, Hooks hooks) : m_services(services), m_hooks(std::move(hooks))
{
}

bool FormOpening::isWebAddress(const QString &path)
{
    return path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"));
}

std::optional<double> FormOpening::downloadShare(qint64 received, qint64 total)
{
    if (total <= 0)
        return std::nullopt;
    // The platform rounds halves to the even neighbour.
    return std::nearbyint(double(received) / double(total) * 75.0);
}

void FormOpening::status(const char *text) const
{
    if (m_hooks.showStatus)
        m_hooks.showStatus(QString::fromLatin1(text));
}

WebReply FormOpening::download(QString &path, platform::HeldFile &temporaryForm)
{
    status(DownloadingText);
    // What the downloads of hosts that died left in the folder.
    readercontrol::removeLeftoversIn(m_services.folder);
    // A new file of our own each time, never one that someone else could have put in its place,
    // held while the download runs so that no other host's clean-up takes its name.
    const QString temporary = readercontrol::GetTempFile(QStringLiteral("ktf"), m_services.folder);
    platform::HeldFile reserved;
    if (temporary.isEmpty() || !reserved.hold(temporary))
        return WebReply::failure(QStringLiteral("No temporary file could be made in %1.").arg(m_services.folder));

    ktWebDownload downloader;
    downloader.setRequests(m_hooks.requests);
    QObject::connect(&downloader, &ktWebDownload::DownloadProgress, &downloader, [this](qint64 received, qint64 total) {
        if (m_hooks.downloadProgress)
            m_hooks.downloadProgress(received, total);
    });
    // The download replaces the reserved file whole, and only when every byte has come; a failed
    // one leaves the reserved file, which goes with `reserved`.
    const WebReply reply = downloader.DownloadFile(path, temporary);
    if (!reply)
        return reply;
    if (!temporaryForm.hold(temporary))
        return WebReply::failure(
            QStringLiteral("The downloaded form %1 was removed before it could be opened.").arg(temporary));
    path = temporary;
    return reply;
}

bool FormOpening::trusted(const LoadedForm &form, TrustAnswers &answers) const
{
    if (TrustRecords::isTrusted(m_services.settings, form))
        return true;
    const TrustAnswers::key_type key{form.FormSigned, form.Publisher, form.Name};
    if (const auto answered = answers.find(key); answered != answers.end())
        return answered->second;
    const bool answer = m_services.prompts.askTrust(form);
    answers.emplace(key, answer);
    return answer;
}

FormOpening::Opened FormOpening::run(QString &path, ModuleData &module, bool &cancel)
{
    LoadedForm &form = module.form;
    cancel = false;
    platform::HeldFile temporaryForm;
    const auto ended = [&temporaryForm](Outcome outcome, QString message = QString()) {
        return Opened::failure(outcome, std::move(message), std::move(temporaryForm));
    };
    if (isWebAddress(path)) {
        if (const WebReply downloaded = download(path, temporaryForm); !downloaded) {
            // Nothing of the control may be touched: it may be gone.
            if (downloaded->cancelled)
                return ended(Outcome::Cancelled, downloaded.message());
            status(CorruptedText);
            return ended(Outcome::Corrupted, downloaded.message());
        }
    }

    // Each open replaces the thread's form, a failed one too.
    FormLoadResult loaded = LoadFormFile(path, m_services.folder, formFileKey(m_services.settings));
    form = std::move(loaded.value());
    form.FormSigned = form.Signature == kSignedText;
    if (!loaded) {
        status(CorruptedText);
        return ended(Outcome::Corrupted);
    }
    status(LoadingText);

    if (!trusted(form, module.trustAnswers)) {
        status(NotTrustedText);
        return ended(Outcome::NotTrusted);
    }

    if (!form.Locked.isEmpty()) {
        form.FormUnlocked = false;
        const PasswordAnswer answer = m_services.prompts.askControlPassword(m_hooks.owner, form);
        cancel = answer == PasswordAnswer::Cancelled;
        form.FormUnlocked = answer == PasswordAnswer::Unlocked;
        if (!cancel && form.FormUnlocked)
            form.Locked.clear();
    }
    if (!form.Locked.isEmpty()) {
        status(LockedText);
        return ended(Outcome::Locked);
    }
    form.FormUnlocked = true;

    platform::makePrivateFolder(m_services.folder);
    // The form opens all the same; the user learns why some of its controls may be missing.
    if (const platform::Result<> written = writeAndRegisterFormContent(form, m_services.registry); !written)
        m_services.prompts.showMessage(m_hooks.owner, written.message(), MessageIcon::Critical);
    return Opened::success(std::move(temporaryForm));
}
