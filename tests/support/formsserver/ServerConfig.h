#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// One account of the sign-on service.
struct ServerAccount {
    QString email;
    QString password;
    int userId = 0;
};

// What the test forms server serves, read from the JSON file named on its command line:
//   { "root": folder served, "log": file that receives one line per request (optional),
//     "closedLog": file that receives the same line when the request's connection ends, closed
//                  by either side (optional),
//     "port": the port on 127.0.0.1 to listen on (optional; a free one by default),
//     "serviceHost": host name in the sign-on service's namespace (default "127.0.0.1"),
//     "hang": true to accept every connection and never read from it or answer (optional),
//     "accounts": [ { "email", "password", "userId" } ],
//     "faults": { request target: { "kind": ..., options } } }
// A fault is chosen by the request's decoded path, followed by "?" and the query when there is
// one ("/TessalyProcess/Process.asmx?wsdl"). The file is read again for every request, so a test
// can change it while the server runs.
struct ServerConfig {
    QString root;
    QString log;
    QString closedLog;
    quint16 port = 0; // read once, when the server starts
    QString serviceHost = QStringLiteral("127.0.0.1");
    bool hang = false;
    QList<ServerAccount> accounts;
    QMap<QString, QJsonObject> faults;

    // False with a message when the file cannot be read or is not such a document.
    static bool load(const QString &path, ServerConfig *config, QString *error);
};
