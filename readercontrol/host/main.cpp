#include "PageHostProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CorvaneXHost"));

    const QStringList arguments = QCoreApplication::arguments();
    PageHostProgram program;
    return program.run(arguments.value(1));
}
