#include "PublisherLicense.h"

#include "WebDownload.h"
#include "Windows1252.h"

#include <QStringDecoder>

namespace {

// Licences are texts of a few pages; anything larger is not one.
constexpr qint64 kMaxLicenseBytes = qint64(1) << 20;

QString licenseText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return windows1252::decode(bytes);
}

} // namespace

LicenseFetch fetchPublisherLicense(const std::optional<ServerAddress> &server, const QString &fileName,
                                   WebRequests *requests)
{
    LicenseFetch fetch;
    if (!server) {
        fetch.error = QStringLiteral("No forms server is configured.");
        return fetch;
    }
    const WebReply reply
        = ktWebDownload::fetch(server->formFile(fileName), {.requests = requests, .maxBytes = kMaxLicenseBytes});
    if (!reply) {
        fetch.error = reply.message();
        fetch.cancelled = reply->cancelled;
        return fetch;
    }
    fetch.text = licenseText(reply->body);
    fetch.ok = true;
    return fetch;
}
