#pragma once

#include "KTAction.h"
#include "KTControl.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A file the form carries for its folder (a control library and the like).
struct DependFile {
    QString name;
    QByteArray bytes;
};

// The template document of a Word or RTF action, written out under the action's name.
struct TemplateFile {
    QString actionName;
    QString extension; // ".dot" for Word, ".doc" for RTF
    QByteArray bytes;
};

// The open form: what the loader read from the form file, the binary content waiting for the
// write-out, and the few flags the start-up sets. Its owner keeps it for the process (or the
// thread, in the reader control) and hands it to whoever needs it.
struct LoadedForm {
    QString Name;
    QString Publisher;
    QString DateCreated;
    QString Signature;
    bool FormSigned = false;
    QString DisplayText;
    QString DisplayLink;
    QString Locked;
    QString History;
    QString GlobalHistory;
    QString FormFolder; // ends in "/"

    bool HasLogo = false; // the file had a Logo element; the write-out writes Logo.ico only then
    QByteArray LogoData;
    QList<DependFile> DependFiles;
    QList<TemplateFile> TemplateFiles;

    QString LogoPath;
    bool FormUnlocked = false;

    KTControls FormControls;
    KTActions FormActions;
};
