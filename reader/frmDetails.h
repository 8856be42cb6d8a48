#pragma once

#include "SkinnedDialog.h"

#include <functional>

class EventLabel;
class QGroupBox;
class QLabel;
class QTreeWidget;
struct LoadedForm;
namespace Glintel {
class GlintCtl;
}

// What the open form is: its name, publisher and date, whether it is signed, and its actions
// with a picture for each action type. A signed form's publisher is a link that opens the
// form's signature address through the opener. Close, the close picture or Escape close it.
class frmDetails : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDetails)

public:
    static constexpr auto Title = "Form Details - Corvane";
    static constexpr auto NoFormText = "No Form Loaded...";
    static constexpr auto UnsignedText
        = "This form is not digitally signed and may contain functionality that could harm your system.";
    static constexpr auto SignedText = "This form is digitally signed and trusted by Tessaly Solutions Inc., should "
                                       "this form cause security issues please contact us.";
    // The colour of the actions frame, RGB(213, 223, 247).
    static constexpr unsigned ActionsBackColor = 0xD5DFF7;

    // Opens an address in the browser on behalf of this dialog.
    using LinkOpener = std::function<void(QWidget *owner, const QString &address)>;

    // form: the loaded form, or nullptr for none (the dialog keeps its design texts).
    frmDetails(const LoadedForm *form, LinkOpener openLink, QWidget *owner = nullptr);

    QTreeWidget *trvActions() const { return m_trvActions; }

    // The click on the signature link.
    void lblDigitalPub_Click();

protected:
    void backgroundMoved() override;

private:
    void listActions(const LoadedForm &form);
    void showSigned(const LoadedForm &form);

    QString m_signature;
    LinkOpener m_openLink;
    QLabel *m_lblFormName;
    QLabel *m_lblPublisherName;
    EventLabel *m_lblDigitalPub;
    QLabel *m_lblDateCreated;
    QGroupBox *m_fraActions;
    QTreeWidget *m_trvActions;
    QLabel *m_lblDigiInfo;
    QLabel *m_imgSignPic;
    QLabel *m_imgSigned;
    Glintel::GlintCtl *m_cmbClose;
    EventLabel *m_lblClose;
};
