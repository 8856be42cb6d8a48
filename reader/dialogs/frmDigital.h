#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QCheckBox;
class QLabel;
class Settings;
struct LoadedForm;
namespace Glintel {
class GlintCtl;
}

// The publisher trust question asked before a form of an untrusted publisher is written or run.
// "Run Form" records the choice (and the trust, when the box is ticked) and closes the dialog;
// the close picture, Escape or any other close leaves runChosen() false and writes nothing.
// Recording the trust may wait for another program that holds the settings: the dialog stays on
// screen and painted meanwhile, with the busy pointer, and takes no second click or close.
class frmDigital : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmDigital)

public:
    static constexpr auto SignedDescription
        = "This form is digitally signed by a valid signature approved by Tessaly Solutions Inc.  To always "
          "trust forms from this publisher check the box below.";
    static constexpr auto TrustPublisherCaption = "Trust this publisher";
    static constexpr auto TrustNotSavedText
        = "The form runs, but your choice to always trust it could not be saved, so you will be asked again next "
          "time.";

    frmDigital(const LoadedForm &form, Settings &settings, QWidget *owner = nullptr);

    // The look for a signed form: the certificate picture, its text, and a box that trusts the
    // publisher rather than the one form.
    void applySignedLook();

    // True once the user chose "Run Form".
    bool runChosen() const { return m_runChosen; }
    // Why the trust the user ticked could not be recorded; empty when it was, or was not asked for.
    QString trustNotSaved() const { return m_trustNotSaved; }
    void reject() override;

protected:
    void backgroundMoved() override;

private:
    void runForm();

    const LoadedForm &m_form;
    Settings &m_settings;
    bool m_runChosen = false;
    bool m_saving = false;
    QString m_trustNotSaved;

    QLabel *m_imgDigi;
    QLabel *m_imgDigitalCert;
    QLabel *m_lblDesc;
    QCheckBox *m_chkAlways;
    Glintel::GlintCtl *m_cmbUnlock;
};
