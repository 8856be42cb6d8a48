#include "LibraryProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stackwell"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

    // The command line is the whole argument text, one string: it has no quoting rules of its
    // own, and a collection path with blanks may come as several arguments.
    Stackwell::LibraryProgram program;
    return program.run(QCoreApplication::arguments().mid(1).join(u' '));
}
