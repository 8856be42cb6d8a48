#pragma once

#include "ControlScripts.h"
#include "CorvaneServices.h"
#include "HeldFile.h"
#include "LogoAnimation.h"
#include "PropertyBag.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class EventLabel;
class KTProgressBar;
class QLabel;
class QTimer;
class WebRequests;
struct LoadedForm;
struct ModuleData;

namespace Glintel {
class GlintCtl;
}
namespace Pellucid {
class GlintCtl;
}
namespace platform {
class ControlArray;
class ControlSite;
class ControlSites;
} // namespace platform

// The reader control of pages ("CorvaneX.Corvane"): a page gives it a form's location in KTF, and
// each time it is shown it opens that form inside itself (fetching a web address first), asking
// the reader's trust and password questions before anything of the form is written, registered
// or run. The outcome shows in its status label; it never ends its host. Hosts drive it
// late-bound: the properties KTF and m_Cancel, the method OpenKTF, the property bag
// (InitProperties, ReadProperties, WriteProperties) and the object-safety answers. Its own
// children are laid out in twips. Arrays of children share one objectName ("cmbTab") and are
// told apart by the dynamic property "Index".
class Corvane : public QWidget, public PersistentControl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Corvane)
    Q_PROPERTY(QString KTF READ KTF WRITE setKTF)
    Q_PROPERTY(bool m_Cancel READ cancelled WRITE setCancelled)

public:
    static constexpr char ProgId[] = "CorvaneX.Corvane";
    static constexpr char ClassId[] = "{E4BCF66F-B184-497B-A7E6-EDFBD0F1C5EF}";
    static constexpr int PageCount = 5;

    explicit Corvane(const CorvaneServices &services, QWidget *parent = nullptr);
    ~Corvane() override;

    // "KTF File to open". Writing stores the location and tells the container; it opens nothing.
    QString KTF() const { return m_KTF; }
    void setKTF(const QString &New_KTF);
    // After an open: whether the user cancelled its password question.
    bool cancelled() const { return m_Cancel; }
    void setCancelled(bool cancel) { m_Cancel = cancel; }

    // Opens the form at KTF_Path. After a download KTF_Path names the local temporary file. The
    // result is empty, except when the open failed in a way a calling script must hear of (a
    // download that failed, an open already running on this thread): then it holds the reason.
    Q_INVOKABLE QVariant OpenKTF(QString &KTF_Path);

    // The object-safety answers, with the platform's result codes; riid is an interface identity
    // in braces, or a null text for none.
    Q_INVOKABLE qint32 GetInterfaceSafetyOptions(const QString &riid, quint32 &pdwSupportedOptions,
                                                 quint32 &pdwEnabledOptions);
    Q_INVOKABLE qint32 SetInterfaceSafetyOptions(const QString &riid, quint32 dwOptionsSetMask,
                                                 quint32 dwEnabledOptions);

    // The property bag: one property, "KTF", whose default is the empty text.
    Q_INVOKABLE void InitProperties() override;
    void ReadProperties(const PropertyBag &bag) override;
    void WriteProperties(PropertyBag &bag) const override;
    // The same for hosts that hold the control late-bound: the bag as a map of names to values.
    Q_INVOKABLE void ReadProperties(const QVariantMap &bag);
    Q_INVOKABLE QVariantMap WriteProperties() const;

    // The Show event: the animation runs again, the control repaints and opens the stored
    // location itself, so that a download leaves KTF naming the temporary file. The container's
    // showing the control raises it once the event loop runs; while another open of this thread
    // is under way it waits for that one to end.
    void Show();

    // The control's state, for hosts' tests and ours.
    QString statusText() const;
    QPixmap shownLogoFrame() const;
    const QList<QPixmap> &logoFrames() const { return m_frames; }
    qint16 animationCounter() const { return m_animation.counter(); }
    bool isAnimating() const;
    platform::ControlSites &formControls() { return *m_formControls; }
    platform::ControlSite *cmbTabSite(int index) const { return m_cmbTabSite[size_t(index)]; }
    platform::ControlSite *cmdButton(int index) const;

signals:
    // A property put, by the property's bag name, so that a container knows to save again.
    void PropertyChanged(const QString &name);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Made once by the constructor, in CorvaneLayout.cpp.
    void createSurface();
    void createTabStrip();
    void createFooter();

    void tmrLogoAnimation_Timer();
    void lblMore_Click();
    void DownloadProgress(qint64 ReceivedBytes, qint64 TotalBytes);

    ModuleData &module() const;
    void setStatus(const QString &text);
    void buildFormControls(const LoadedForm &form);
    platform::ControlSite *loadFormButton(int index);
    void showTab(int page, const QString &caption);
    void finishOpen(const LoadedForm &form);
    void exitStep();

    CorvaneServices m_services;
    readercontrol::ControlScripts m_scripts;
    std::unique_ptr<platform::ControlSites> m_formControls;
    QString m_KTF;
    // The forms its downloads fetched, which KTF or a page's script may name: they go with it.
    std::vector<platform::HeldFile> m_temporaryForms;
    bool m_Cancel = false;
    bool m_showQueued = false;
    WebRequests *m_requests; // a child: the control's download ends with it
    LogoAnimation m_animation;
    QList<QPixmap> m_frames;

    QWidget *m_pcbStatus = nullptr;
    QLabel *m_lblStatus = nullptr;
    QLabel *m_imgLoadingLogo = nullptr;
    QTimer *m_tmrLogoAnimation = nullptr;
    KTProgressBar *m_ktProgress1 = nullptr;
    std::array<QWidget *, PageCount> m_fraTab{};
    std::array<Pellucid::GlintCtl *, PageCount> m_cmbTab{};
    std::array<platform::ControlSite *, PageCount> m_cmbTabSite{};
    std::array<QLabel *, PageCount> m_lblTab{};
    std::unique_ptr<platform::ControlArray> m_cmdButton;
    Glintel::GlintCtl *m_cmbAction = nullptr;
    QLabel *m_imgCVLogo = nullptr;
    EventLabel *m_lblMore = nullptr;
};
