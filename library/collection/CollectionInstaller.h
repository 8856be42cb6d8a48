#pragma once

#include "CollectionDocument.h"
#include "CollectionEntry.h"
#include "Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Settings;

// Receives the installer's progress, for the progress window.
class CollectionProgress {
public:
    virtual ~CollectionProgress() = default;
    // The file that is being written next (its name without "(NO)").
    virtual void installing(const QString &fileName) = 0;
    // How far the installation has got: 0 to 100, never more, never NaN.
    virtual void progressed(double percent) = 0;
    // Bytes come of a file whose size is not known, until the next progressed().
    virtual void sizeUnknown() { }
    // The forms whose files are in place are being entered in the library file, all in one edit.
    virtual void entering(qsizetype forms) { (void)forms; }
    // Called now and then while that edit runs, so that a window can answer meanwhile.
    virtual void waiting() { }
};

// What the report of a form that was not entered adds to why: its file was not placed either.
inline constexpr char kFormFileNotPlacedText[]
    = "Its file was not put in the forms folder, where any earlier file of its name is kept.";

// What a progress window says while the forms are entered: "Adding 3 forms to your local library...".
QString enteringFormsText(qsizetype forms);

enum class CollectionEntryOutcome {
    FormInstalled, // written and entered in the library file
    LibraryRegistered, // written and registered as a control library
    KeptExisting, // "(NO)" and a file of that name was there: left as it was
    Skipped, // refused before anything was written (the reason says why)
    Failed, // could not be done here: not written, not registered, or not entered
};

struct CollectionEntryReport {
    QString fileName; // as the collection gives it; may hold anything, so show it with care
    CollectionEntryOutcome outcome = CollectionEntryOutcome::Skipped;
    QString reason; // for Skipped and Failed
};

// What installing a collection came to: a failure when the file could not be read (the message
// says why; nothing was installed), else a report for each Files entry, in document order.
class CollectionInstallResult : public platform::Result<CollectionFileStatus, QList<CollectionEntryReport>> {
public:
    CollectionInstallResult(Result result) : Result(std::move(result)) { }

    const QList<CollectionEntryReport> &entries() const { return value(); }
    int count(CollectionEntryOutcome outcome) const;
    int formsInstalled() const { return count(CollectionEntryOutcome::FormInstalled); }
    int skipped() const { return count(CollectionEntryOutcome::Skipped); }
    int failed() const { return count(CollectionEntryOutcome::Failed); }
    // Everything the collection carries is in place (a silent install ends with a failure status
    // otherwise).
    bool complete() const { return *this && skipped() == 0 && failed() == 0; }
    // One line for the window or standard error: "2 forms installed, 1 control library
    // registered, 1 file skipped, 0 failed."
    QString summary() const;
    // One line for each reason that files were skipped or failed for: their names, made safe to
    // show, and why.
    QStringList problems() const;
};

// Registers a control library that was written into the forms folder; a failure says why it is
// not registered. The programs hand in platform::registerControlLibrary over their registry.
using ControlLibraryRegistrar = std::function<platform::Result<>(const QString &path)>;
// Removes the registration of a control library; platform::unregisterControlLibrary.
using ControlLibraryUnregistrar = std::function<void(const QString &path)>;

// Installs a collection file: writes its files into the forms folder, enters each form in the
// library file under the collection's name and registers every other file as a control library.
// The forms are entered once their files are all in place, in one edit of the library file,
// however many there are.
//
// Nothing is written outside the forms folder, and nothing is written in it that is not whole:
// each file goes to a temporary file that is renamed into place only when complete, so an
// entry that is refused or fails leaves an older file of that name as it was. A form's file is
// renamed into place only once the form is entered, so a form that the library file does not take
// leaves the forms folder as it was too. A form is entered under the name its own file gives,
// read by the form loader, with a Location that leads to the forms folder wherever it lies.
class CollectionInstaller {
public:
    CollectionInstaller(const Settings &settings, ControlLibraryRegistrar registrar);

    void setProgress(CollectionProgress *progress) { m_progress = progress; }

    CollectionInstallResult InstallCollection(const QString &name, const QString &publisher, const QString &version,
                                              const QString &description, const QString &path);

private:
    const Settings &m_settings;
    ControlLibraryRegistrar m_registrar;
    CollectionProgress *m_progress = nullptr;
};
