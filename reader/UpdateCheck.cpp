#include "UpdateCheck.h"

#include "ReaderSettings.h"
#include "Text.h"
#include "Versions.h"
#include "WebDownload.h"

#include <QCoreApplication>

#include <pugixml.hpp>

namespace {

QString textOf(pugi::xml_node element)
{
    return QString::fromUtf8(element.text().get());
}

} // namespace

std::optional<QString> readUpdateFeed(const QByteArray &document, const QString &appName,
                                      const QString &installedVersion)
{
    pugi::xml_document xml;
    if (!xml.load_buffer(document.constData(), size_t(document.size())))
        return std::nullopt;
    const pugi::xml_node apps = xml.child("Updates").child("Apps");
    if (!apps)
        return std::nullopt;
    QString download;
    for (pugi::xml_node app = apps.first_child(); app; app = app.next_sibling()) {
        if (app.type() != pugi::node_element)
            continue;
        if (textOf(app.child("AppName")) == appName
            && isNewerVersion(textOf(app.child("AppVersion")), installedVersion))
            download = textOf(app.child("AppDownload"));
    }
    return download;
}

std::optional<QString> fetchUpdate(const QString &feedUrl, const QString &appName, const QString &installedVersion,
                                   WebRequests *requests)
{
    const WebReply reply = ktWebDownload::fetch(feedUrl, {.requests = requests});
    if (!reply)
        return std::nullopt;
    return readUpdateFeed(reply.body, appName, installedVersion);
}

QString installedReaderVersion(const Settings &settings)
{
    const QString installed = settings.GetSetting(platform::Hive::Machine, ReaderRegistry::Key, QString(), QString());
    return isBlank(installed) ? QCoreApplication::applicationVersion() : installed;
}
