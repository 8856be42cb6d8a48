#include "LibraryProgram.h"
#include "WriteLimit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::failWritesPastTheSizeLimit();
    // The command line is the whole argument text, one string: it has no quoting rules of its
    // own, and a collection path with blanks may come as several arguments.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = arguments.join(u' ');
    // A silent install uses the display when it can be opened, and otherwise (a script over ssh,
    // a DISPLAY whose server is gone) draws its windows offscreen rather than failing before it
    // starts: Qt tries the platforms of the list in turn.
    if (Stackwell::LibraryProgram::isSilentInstall(commandLine) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM",
                Stackwell::LibraryProgram::silentInstallPlatforms(QProcessEnvironment::systemEnvironment()));

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stackwell"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

    Stackwell::LibraryProgram program;
    return program.run(commandLine);
}
