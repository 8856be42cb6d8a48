// seedprofile <sample forms folder>
//
// On a user's first run, points the forms and library folders of the user hive under the
// per-user data folder and copies the sample forms into the forms folder. Later runs change
// nothing. Prints the forms folder either way.

#include "FileRegistry.h"
#include "ReaderSettings.h"
#include "Settings.h"
#include "Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char **argv)
{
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
        const QString data
            = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/tessaly/");
        const QString forms = data + QStringLiteral("Forms/");
        if (!QDir().mkpath(forms)) {
            err << "seedprofile: cannot create " << forms << "\n";
            return 1;
        }
        settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::FormsPath, forms);
        settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::LocalLibrary, data);

        const QDir samples(QString::fromLocal8Bit(argv[1]));
        for (const QString &name : samples.entryList({QStringLiteral("*.ktf")}, QDir::Files)) {
            const QString target = forms + name;
            if (!QFile::exists(target) && !QFile::copy(samples.filePath(name), target))
                err << "seedprofile: cannot copy " << name << "\n";
        }
    }
    out << formsFolder(settings) << "\n";
    return 0;
}
