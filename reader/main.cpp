#include "ReaderProgram.h"
#include "WriteLimit.h"

#include <QApplication>

namespace {

// The whole argument text is the form's path, as the library and shortcuts pass it.
QString commandLine()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments.join(u' ');
}

} // namespace

int main(int argc, char **argv)
{
    platform::failWritesPastTheSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(TESSALY_VERSION));

    ReaderProgram program;
    return program.run(commandLine());
}
