#pragma once

#include "SkinnedDialog.h"

class EventLabel;
class QLabel;
namespace Glintel {
class GlintCtl;
}

// The program's version as the About window shows it.
struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;

    // From QCoreApplication::applicationVersion: "major.minor.revision", or
    // "major.minor.build.revision" (the build part is not shown). Missing parts count as 0.
    static ProgramVersion fromApplication();
    static ProgramVersion parse(const QString &text);
};

// "Version 2.5.0.31": the build part is always written as 0.
QString versionLabelText(const ProgramVersion &version);

// The About window: the program's version and the maker's static texts; Close (or Escape)
// closes it.
class frmAbout : public SkinnedDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmAbout)

public:
    frmAbout(QWidget *owner, const ProgramVersion &version);

protected:
    void backgroundMoved() override;

private:
    QLabel *m_lblVersion;
    Glintel::GlintCtl *m_cmbClose;
    EventLabel *m_lblClose;
};
