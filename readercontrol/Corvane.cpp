#include "Corvane.h"

#include "ControlArray.h"
#include "ControlBuilder.h"
#include "ControlSite.h"
#include "ControlSites.h"
#include "EventLabel.h"
#include "FormOpening.h"
#include "Glintel.h"
#include "KTProgressBar.h"
#include "LoadedForm.h"
#include "ObjectSafety.h"
#include "Pellucid.h"
#include "ReaderPrompts.h"
#include "ReaderSettings.h"
#include "Shell.h"
#include "Text.h"
#include "ThreadModules.h"
#include "Twips.h"
#include "WebRequests.h"

#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>

namespace {

// A tab button is this much wider than its caption, and the tabs lie this far apart (twips).
constexpr double kTabCaptionMargin = 220;
constexpr double kTabGap = 45;

const QString kControlLoad = QStringLiteral("ControlLoad");

// How long a Show waits before it looks again whether this thread's open has ended.
constexpr int kShowRetryMs = 100;

} // namespace

Corvane::Corvane(const CorvaneServices &services, QWidget *parent)
    : QWidget(parent), m_services(services),
      m_scripts(
          services.scriptHost, services.folder, scriptTimeout(services.settings),
          [this](const QString &message) { m_services.prompts.showMessage(this, message, MessageIcon::Critical); }),
      m_formControls(std::make_unique<platform::ControlSites>(services.controls)), m_requests(new WebRequests(this))
{
    setObjectName(QStringLiteral("Corvane"));
    // The library's start-up for this thread runs before its first control.
    module();
    createSurface();
}

Corvane::~Corvane()
{
    // A download still under way ends here, while the control is whole.
    m_requests->cancel();
}

ModuleData &Corvane::module() const
{
    return m_services.modules.current();
}

// ---- properties and persistence ----------------------------------------------------------------

void Corvane::setKTF(const QString &New_KTF)
{
    m_KTF = New_KTF;
    emit PropertyChanged(QStringLiteral("KTF"));
}

void Corvane::InitProperties()
{
    m_KTF.clear();
}

void Corvane::ReadProperties(const PropertyBag &bag)
{
    m_KTF = bag.ReadProperty(QStringLiteral("KTF"), QString()).toString();
}

void Corvane::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("KTF"), m_KTF, QString());
}

void Corvane::ReadProperties(const QVariantMap &bag)
{
    ReadProperties(PropertyBag(bag));
}

QVariantMap Corvane::WriteProperties() const
{
    PropertyBag bag;
    WriteProperties(bag);
    return bag.values();
}

// ---- object safety -----------------------------------------------------------------------------

qint32 Corvane::GetInterfaceSafetyOptions(const QString &riid, quint32 &pdwSupportedOptions, quint32 &pdwEnabledOptions)
{
    return ObjectSafety::GetInterfaceSafetyOptions(module().safety, riid, pdwSupportedOptions, pdwEnabledOptions);
}

qint32 Corvane::SetInterfaceSafetyOptions(const QString &riid, quint32 dwOptionsSetMask, quint32 dwEnabledOptions)
{
    return ObjectSafety::SetInterfaceSafetyOptions(module().safety, riid, dwOptionsSetMask, dwEnabledOptions);
}

// ---- Show --------------------------------------------------------------------------------------

void Corvane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown by the container, not a window coming back from the task bar; the open waits for the
    // event loop, so the page paints first and the container's show returns at once.
    if (event->spontaneous() || m_showQueued)
        return;
    m_showQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_showQueued = false;
        Show();
    });
}

void Corvane::Show()
{
    // One open at a time uses the thread's form: this one starts when the running one ends.
    if (module().opening) {
        QTimer::singleShot(kShowRetryMs, this, &Corvane::Show);
        return;
    }
    m_tmrLogoAnimation->start();
    repaint();
    // The stored value itself, so that a download leaves it naming the temporary file.
    QString &location = m_KTF;
    OpenKTF(location);
}

// ---- the open ----------------------------------------------------------------------------------

QVariant Corvane::OpenKTF(QString &KTF_Path)
{
    ModuleData &data = module();
    if (data.opening)
        return QStringLiteral("Another form is being opened on this page; try again when it has opened.");
    data.opening = true;
    QPointer<Corvane> self(this);
    // The exit step ends every open, whatever its outcome.
    const auto done = qScopeGuard([&] {
        data.opening = false;
        if (self)
            exitStep();
    });

    FormOpening opening(
        m_services,
        {.owner = this,
         .showStatus = [this](const QString &text) { setStatus(text); },
         .downloadProgress = [this](qint64 received, qint64 total) { DownloadProgress(received, total); },
         .requests = m_requests});
    m_Cancel = false;
    bool cancel = false;
    FormOpening::Opened opened = opening.run(KTF_Path, data, cancel);
    if (!self)
        return QVariant();
    if (opened->isHeld())
        m_temporaryForms.push_back(std::move(opened.value()));
    m_Cancel = cancel;
    if (!opened)
        return opened.message().isEmpty() ? QVariant() : QVariant(opened.message());

    buildFormControls(data.form);
    finishOpen(data.form);
    return QVariant();
}

void Corvane::setStatus(const QString &text)
{
    m_lblStatus->setText(text);
    // Shown at once: the steps that follow hold the thread.
    m_lblStatus->repaint();
}

void Corvane::DownloadProgress(qint64 ReceivedBytes, qint64 TotalBytes)
{
    if (const auto share = FormOpening::downloadShare(ReceivedBytes, TotalBytes))
        m_ktProgress1->setValue(*share);
    else
        m_ktProgress1->setActivity(true);
}

void Corvane::buildFormControls(const LoadedForm &form)
{
    FormSurface surface;
    surface.window = this;
    surface.pageCount = PageCount;
    for (int i = 0; i < PageCount; ++i)
        surface.pages[size_t(i)] = m_fraTab[size_t(i)];
    surface.controls = m_formControls.get();
    surface.loadButton = [this](int index) { return loadFormButton(index); };
    surface.showTab = [this](int page, const QString &caption) { showTab(page, caption); };
    surface.runLoadScript
        = [this, &form](const QString &script) { m_scripts.RunScript(script, form.Name, kControlLoad); };
    surface.loadScriptAfterControl = true;
    surface.autoSizeLabels = true;
    // Every open starts again from the design element; elements of an earlier open are reused.
    ::buildFormControls(form.FormControls, surface, 0);
}

platform::ControlSite *Corvane::loadFormButton(int index)
{
    if (platform::ControlSite *existing = m_cmdButton->item(index))
        return existing;
    platform::ControlSite *site = m_cmdButton->load(index).value();
    if (site)
        site->object()->setProperty("Index", index);
    return site;
}

platform::ControlSite *Corvane::cmdButton(int index) const
{
    return m_cmdButton->item(index);
}

void Corvane::showTab(int page, const QString &caption)
{
    QLabel *label = m_lblTab[size_t(page)];
    m_cmbTabSite[size_t(page)]->setVisible(true);
    label->setText(caption);
    label->adjustSize();
    m_cmbTabSite[size_t(page)]->setWidth(platform::pixelsToTwips(label->width(), Qt::Horizontal, this)
                                         + kTabCaptionMargin);
}

void Corvane::finishOpen(const LoadedForm &form)
{
    if (!isBlank(form.DisplayText)) {
        m_lblMore->setText(form.DisplayText);
        m_lblMore->setProperty("Tag", form.DisplayLink);
        m_lblMore->show();
    }
    // Side by side with the widths the build gave them, hidden tabs included.
    for (int k = 1; k < PageCount; ++k) {
        const platform::ControlSite *previous = m_cmbTabSite[size_t(k - 1)];
        m_cmbTabSite[size_t(k)]->setLeft(previous->left() + previous->width() + kTabGap);
    }
    m_fraTab[0]->show();
    m_imgCVLogo->show();
    m_cmbAction->show();
}

void Corvane::exitStep()
{
    m_tmrLogoAnimation->stop();
    m_ktProgress1->setActivity(false);
    m_imgLoadingLogo->setPixmap(m_frames.value(0));
}

// ---- the animation and the link ----------------------------------------------------------------

void Corvane::tmrLogoAnimation_Timer()
{
    const LogoAnimation::Tick tick = m_animation.tick();
    if (tick.interval)
        m_tmrLogoAnimation->setInterval(*tick.interval);
    if (tick.frame) {
        m_imgLoadingLogo->setPixmap(m_frames.value(*tick.frame));
        m_imgLoadingLogo->repaint();
    }
}

void Corvane::lblMore_Click()
{
    // The browser refuses anything but a web address; the link then simply does nothing.
    platform::OpenURL(m_services.shell, m_lblMore->property("Tag").toString());
}

QString Corvane::statusText() const
{
    return m_lblStatus->text();
}

QPixmap Corvane::shownLogoFrame() const
{
    return m_imgLoadingLogo->pixmap();
}

bool Corvane::isAnimating() const
{
    return m_tmrLogoAnimation->isActive();
}
