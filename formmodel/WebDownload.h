#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <chrono>

// What one request to a web server came to.
struct WebReply {
    bool ok = false;
    // The answer's HTTP status; 0 when no answer came (no connection, an address refused before
    // sending, a time-out before the headers).
    int status = 0;
    // The answer's body for fetch and post. A post keeps the body of a non-2xx answer too, since a
    // SOAP fault comes with status 500. Always empty for DownloadFile.
    QByteArray body;
    // What went wrong, for a message; empty when ok. Addresses in it never carry a user or
    // password part.
    QString error;
    explicit operator bool() const { return ok; }
};

// Synchronous transfers over http and https (other schemes are refused). Each call waits in a
// local event loop that keeps windows painted but takes no user input, so nothing else starts
// a transfer meanwhile. A non-2xx answer, a time-out, a cut connection, a body shorter than its
// Content-Length and a body larger than the size cap are failures with a message; nothing
// throws. Needs a QCoreApplication.
class ktWebDownload : public QObject {
    Q_OBJECT

public:
    // Downloads end when no byte has come for this long; documents must come whole within their
    // time-out.
    static constexpr std::chrono::milliseconds DefaultStallTimeout{30000};
    static constexpr std::chrono::milliseconds DefaultDocumentTimeout{30000};
    // Caps that a lying Content-Length or an endless body cannot pass.
    static constexpr qint64 DefaultMaxFileBytes = qint64(512) << 20;
    static constexpr qint64 DefaultMaxDocumentBytes = qint64(16) << 20;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit ktWebDownload(QObject *parent = nullptr);
    ~ktWebDownload() override;
    Q_DISABLE_COPY_MOVE(ktWebDownload)

    void setStallTimeout(std::chrono::milliseconds timeout) { m_stallTimeout = timeout; }
    std::chrono::milliseconds stallTimeout() const { return m_stallTimeout; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxBytes() const { return m_maxBytes; }

    // Downloads url into the file at path. The bytes go to a new owner-only temporary file
    // beside it (a platform::PendingFile) that is renamed over path only when the whole body has come,
    // so a failure never leaves a partial file under that name and an older file stays whole.
    // DownloadProgress is raised on the calling thread as the bytes come.
    WebReply DownloadFile(const QString &url, const QString &path);

    // The body of a small document (a catalogue, an update list, a feed, a service description).
    static WebReply fetch(const QString &url, std::chrono::milliseconds timeout = DefaultDocumentTimeout,
                          qint64 maxBytes = DefaultMaxDocumentBytes);
    // Posts body with its content type and extra headers (such as SOAPAction). Redirects are not
    // followed, so the body goes only to the address given.
    static WebReply post(const QString &url, const QByteArray &contentType, const Headers &headers,
                         const QByteArray &body, std::chrono::milliseconds timeout = DefaultDocumentTimeout,
                         qint64 maxBytes = DefaultMaxDocumentBytes);

signals:
    // TotalBytes is the declared Content-Length, or 0 when the server did not declare one (a
    // chunked answer): a handler that shows a share must not divide by it then.
    void DownloadProgress(qint64 ReceivedBytes, qint64 TotalBytes);

private:
    std::chrono::milliseconds m_stallTimeout = DefaultStallTimeout;
    qint64 m_maxBytes = DefaultMaxFileBytes;
};
