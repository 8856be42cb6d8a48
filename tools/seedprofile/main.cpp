// seedprofile <sample forms folder>
//
// On a user's first run, points the forms and library folders of the user hive under the
// per-user data folder, copies the sample forms into the forms folder and the sample contacts
// (the samples folder's Contacts/) into the contacts folder. A profile without a library file (and
// without its backup) gets one that lists the sample forms under "Samples". Later runs change
// nothing. Prints the forms folder either way.

#include "AtomicFile.h"
#include "DataFolder.h"
#include "FileRegistry.h"
#include "LibraryFile.h"
#include "LoadFormFile.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Text.h"
#include "UserContactsSource.h"
#include "WriteLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The library lists a form as "[AppPath]Forms\" and its file name, which names the form only when
// the forms folder is the folder Forms beside the library file, as on a first run.
void seedLibrary(const Settings &settings, QTextStream &err)
{
    const QString library = LibraryFile::pathFor(settings);
    const QString forms = formsFolder(settings);
    if (QFileInfo::exists(library) || QFileInfo::exists(library + QStringLiteral(".bak"))
        || !formsFolderBesideLibrary(localLibraryFolder(settings), forms))
        return;

    QList<LibraryEntry> entries;
    for (const QString &name : QDir(forms).entryList({QStringLiteral("*.ktf")}, QDir::Files, QDir::Name)) {
        const FormLoadResult loaded = LoadFormFile(QDir(forms).filePath(name), forms, formFileKey(settings));
        if (!loaded) {
            err << "seedprofile: " << name << ": " << loaded.message() << "\n";
            continue;
        }
        const LoadedForm &form = loaded.value();
        LibraryEntry entry;
        entry.name = form.Name;
        entry.location = LibraryFile::installedLocation(name);
        entry.library = QStringLiteral("Samples");
        entry.expanded = QStringLiteral("True");
        entry.description = QStringLiteral("A sample form to try Corvane with.");
        entry.publisher = form.Publisher;
        entry.cost = QStringLiteral("FREE");
        entry.collection = entry.library;
        entries.append(entry);
    }
    if (const auto written = platform::writeFileAtomically(library, libraryDocument(entries)); !written)
        err << "seedprofile: " << written.message() << "\n";
}

// Copies a sample where there is none, whole or not at all, with the sample's permissions.
bool copySample(const QString &from, const QString &to)
{
    if (QFile::exists(to))
        return true;
    const auto read = platform::readWholeFile(from);
    return read && platform::writeFileAtomically(to, read.value(), QFile::permissions(from));
}

// Copies every file below `from` to the same place below `to`, keeping what is there already.
void copyMissing(const QString &from, const QString &to, QTextStream &err)
{
    const QDir source(QFileInfo(from).absoluteFilePath());
    for (QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(source.relativeFilePath(path));
        if (QFile::exists(target))
            continue;
        if (!QDir().mkpath(QFileInfo(target).path()) || !copySample(path, target))
            err << "seedprofile: cannot copy " << path << "\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    platform::failWritesPastTheSizeLimit();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: seedprofile <sample forms folder>\n";
        return 2;
    }

    platform::FileRegistry registry;
    Settings settings(registry);
    const QString current
        = settings.GetSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, QString());
    if (isBlank(current)) {
        const QString data = platform::dataFolder();
        const QString forms = data + QStringLiteral("Forms/");
        if (!QDir().mkpath(forms)) {
            err << "seedprofile: cannot create " << forms << "\n";
            return 1;
        }
        // Without these the programs would not look where the samples go.
        for (const auto &[name, folder] :
             {std::pair{ReaderRegistry::FormsPath, forms}, std::pair{ReaderRegistry::LocalLibrary, data}}) {
            if (const auto saved = settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, name, folder);
                !saved) {
                err << "seedprofile: " << saved.message() << "\n";
                return 1;
            }
        }

        const QDir samples(QString::fromLocal8Bit(argv[1]));
        for (const QString &name : samples.entryList({QStringLiteral("*.ktf")}, QDir::Files)) {
            if (!copySample(samples.filePath(name), forms + name))
                err << "seedprofile: cannot copy " << name << "\n";
        }
        copyMissing(samples.filePath(QStringLiteral("Contacts")), UserContactsSource::folder(settings), err);
    }
    seedLibrary(settings, err);
    out << formsFolder(settings) << "\n";
    return 0;
}
