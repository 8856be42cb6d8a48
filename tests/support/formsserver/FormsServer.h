#pragma once

#include "HttpAnswer.h"
#include "ServerConfig.h"

#include <QJsonObject>
#include <QTcpServer>

// A small HTTP/1.1 server for the tests: one request per connection, answered from a folder
// (only files inside it) and by the sign-on service, or with the failure the configuration
// names for the request's path; or, told to hang, a server that takes connections and never
// answers.
class FormsServer : public QTcpServer {
    Q_OBJECT

public:
    explicit FormsServer(QString configPath, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FormsServer)

    // The address this server is reached at, "http://127.0.0.1:port".
    QString baseAddress() const;

private:
    void takeConnection();
    // The answer to a whole request, and the fault (if any) that changes how it goes out.
    HttpAnswer answer(const HttpRequest &request, const ServerConfig &config, QJsonObject *fault) const;
    HttpAnswer serveFile(const HttpRequest &request, const ServerConfig &config) const;
    // Appends the request's method and target to the file at path, when there is one.
    void log(const QString &path, const HttpRequest &request) const;

    QString m_configPath;
};
