#include "PublisherLicense.h"

#include "WebDownload.h"
#include "Windows1252.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryFile>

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

LicenseFetch fetchPublisherLicense(const std::optional<ServerAddress> &server, const QString &fileName)
{
    LicenseFetch fetch;
    if (!server) {
        fetch.error = QStringLiteral("No forms server is configured.");
        return fetch;
    }
    QTemporaryFile file;
    if (!file.open()) {
        fetch.error = file.errorString();
        return fetch;
    }
    file.close();
    ktWebDownload download;
    download.setMaxBytes(kMaxLicenseBytes);
    const WebReply reply = download.DownloadFile(server->formFile(fileName), file.fileName());
    if (!reply) {
        fetch.error = reply.error;
        return fetch;
    }
    QFile downloaded(file.fileName());
    if (!downloaded.open(QIODevice::ReadOnly)) {
        fetch.error = downloaded.errorString();
        return fetch;
    }
    fetch.text = licenseText(downloaded.readAll());
    fetch.ok = true;
    return fetch;
}
