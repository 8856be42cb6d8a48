#pragma once

#include "SkinnedDialog.h"

class QLabel;
class QPlainTextEdit;
namespace Glintel {
class GlintCtl;
}

namespace Stackwell {

// The publisher's licence agreement: the licence as plain text, Agree and Cancel. Only Agree
// accepts (gbLicenseAccepted); Cancel and Escape leave it declined. It has no close picture.
class frmLicense : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmLicense)

public:
    static constexpr auto DesignInfo
        = "You must read and agree to the following publisher's license to begin downloading the forms.";
    static constexpr auto CollectionInfo
        = "You must read and agree to the following publisher's license to begin installing the forms.";

    explicit frmLicense(QWidget *owner);

    void setMessageInfo(const QString &text);
    void setLicense(const QString &text);
    bool gbLicenseAccepted() const { return m_accepted; }

protected:
    void backgroundMoved() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void lightButtons();

    QLabel *m_lblMsgInfo;
    QPlainTextEdit *m_txtLicense;
    Glintel::GlintCtl *m_cmbValidate;
    Glintel::GlintCtl *m_cmdCancel;
    bool m_accepted = false;
};

} // namespace Stackwell
