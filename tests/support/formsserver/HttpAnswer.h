#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One request as the server read it.
struct HttpRequest {
    QByteArray method;
    QString path; // percent-decoded
    QString query;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

// The answer the server means to give, before a configured fault changes how it goes out.
struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "text/plain; charset=utf-8";
    QByteArray body;
};
