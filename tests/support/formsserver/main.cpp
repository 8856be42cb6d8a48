// The test forms server: serves a folder and the sign-on service on 127.0.0.1 at the port the
// configuration names, or a free one.
// Usage: tessaly_formsserver CONFIG.json (see ServerConfig.h). The first line on standard
// output is the port. The server ends when its standard input closes, so it never outlives
// the test that started it.
#include "FormsServer.h"
#include "ServerConfig.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s CONFIG.json\n", argv[0]);
        return 2;
    }
    ServerConfig config;
    QString error;
    if (!ServerConfig::load(arguments.at(1), &config, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    FormsServer server(arguments.at(1));
    if (!server.listen(QHostAddress::LocalHost, config.port)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });

    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return app.exec();
}
