/*
 * Fetches a publisher's licence file from the forms server into memory, refusing one larger than
 * kMaxLicenseBytes, and turns its bytes into text.
 */
#include "PublisherLicense.h"

#include "WebDownload.h"
#include "Windows1252.h"

#include <QStringDecoder>

namespace {

// Licences are texts of a few pages; anything larger is not one.
constexpr qint64 kMaxLicenseBytes = qint64(1) << 20;

QString licenseText(const QByteArray &bytes)
{
    // The whole body is read strictly as UTF-8; a single bad sequence sets hasError, and the body
    // is then decoded again from the start as Windows-1252.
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
    if (!server)
        return LicenseFetch::failure(LicenseFetchStatus::Failed, QStringLiteral("No forms server is configured."));
    const WebReply reply
        = ktWebDownload::fetch(server->formFile(fileName), {.requests = requests, .maxBytes = kMaxLicenseBytes});
    // A failed reply still says whether it was cancelled, so a cancel is reported as Cancelled and
    // any other failure as Failed, with the download's message.
    if (!reply)
        return LicenseFetch::failure(reply->cancelled ? LicenseFetchStatus::Cancelled : LicenseFetchStatus::Failed,
                                     reply.message());
    return LicenseFetch::success(licenseText(reply->body));
}
