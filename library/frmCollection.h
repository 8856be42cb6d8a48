#pragma once

#include "BusyPointer.h"
#include "CollectionInstaller.h"
#include "SkinnedDialog.h"

class KTProgressBar;
class QLabel;

namespace Stackwell {

// The window a collection install shows while it runs: the collection and its publisher, the
// file being installed and how far it has got. It is shown without owner and not modal, and it
// keeps itself painted while the installer works; closing it hides it and the install goes on
// without it. The hourglass shows from its making to its end.
class frmCollection : public SkinnedDialog, public CollectionProgress {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCollection)

public:
    static constexpr auto TitleText = "Forms Collection - Stackwell";
    static constexpr auto DesignFormsText = "No Form Selected...";
    static constexpr auto DesignProgressText = "Verifying Contents...";
    static constexpr auto MsgInfoText = "Please wait while the forms and required files are extracted and added to "
                                        "your local library.  This may take a moment.";

    explicit frmCollection(QWidget *owner = nullptr);
    ~frmCollection() override;

    // The collection's name (lblForms) and its publisher.
    void setCollection(const QString &name, const QString &publisher);
    // Shows the window centred on the screen and paints it before the install holds the thread.
    void showForInstall();

    void installing(const QString &fileName) override;
    void progressed(double percent) override;
    void entering(qsizetype forms) override;
    void waiting() override;

    QLabel *lblForms() const { return m_lblForms; }
    QLabel *lblPublisher() const { return m_lblPublisher; }
    QLabel *lblProgress() const { return m_lblProgress; }
    KTProgressBar *prbStatus() const { return m_prbStatus; }

private:
    // Paints what changed and lets the window answer, its close picture included.
    void pump();

    const BusyPointer m_hourglass;
    QLabel *m_lblForms;
    QLabel *m_lblPublisher;
    QLabel *m_lblProgress;
    KTProgressBar *m_prbStatus;
};

} // namespace Stackwell
