/*
 * Arms the write size limit before the application exists, then runs PageHostProgram on the first
 * argument, which is empty when none is given.
 */
#include "PageHostProgram.h"
#include "WriteLimit.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::failWritesPastTheSizeLimit();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvaneXHost"));

    const QStringList arguments = QCoreApplication::arguments();
    PageHostProgram program;
    return program.run(arguments.value(1));
}
