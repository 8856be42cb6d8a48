/*
 * Reads the reader's update feed, either fetched over the web or given as bytes, and picks the
 * download address of a newer version. It also finds the installed version that the feed's
 * versions are compared against.
 */
#include "UpdateCheck.h"

#include "ReaderSettings.h"
#include "Text.h"
#include "Versions.h"
#include "WebDownload.h"
#include "XmlText.h"

#include <QCoreApplication>

#include <pugixml.hpp>

namespace {

QString textOf(pugi::xml_node element)
{
    // A missing child yields an empty string.
    return QString::fromUtf8(element.text().get());
}

} // namespace

UpdateFeed readUpdateFeed(const QByteArray &document, const QString &appName, const QString &installedVersion)
{
    const auto fail = [](const QString &what) { return UpdateFeed::failure(UpdateFeedStatus::NotAFeed, what); };
    // prepareXmlDocument gets a copy of the const input and returns the encoding the parser is
    // then told to use.
    QByteArray text = document;
    const pugi::xml_encoding encoding = prepareXmlDocument(text);
    pugi::xml_document xml;
    if (const pugi::xml_parse_result parsed
        = xml.load_buffer(text.constData(), size_t(text.size()), pugi::parse_default, encoding);
        !parsed)
        return fail(QStringLiteral("The server's update list is not well-formed XML (at byte %1: %2).")
                        .arg(qint64(parsed.offset))
                        .arg(QString::fromUtf8(parsed.description())));
    const pugi::xml_node apps = xml.child("Updates").child("Apps");
    if (!apps)
        return fail(QStringLiteral("The server's update list holds no Updates/Apps element."));
    QString download;
    // Each matching entry overwrites the address, so the last one wins. Entries 2.1 then 2.0, both
    // newer than an installed 1.5, give the 2.0 address; a later entry that does not match leaves
    // the address alone.
    for (pugi::xml_node app = apps.first_child(); app; app = app.next_sibling()) {
        if (app.type() != pugi::node_element)
            continue;
        if (textOf(app.child("AppName")) == appName
            && isNewerVersion(textOf(app.child("AppVersion")), installedVersion))
            download = trimWhiteSpace(textOf(app.child("AppDownload")));
    }
    // An empty address is a success that means no newer version.
    return UpdateFeed::success(download);
}

UpdateFeed fetchUpdate(const QString &feedUrl, const QString &appName, const QString &installedVersion,
                       WebRequests *requests)
{
    const WebReply reply = ktWebDownload::fetch(feedUrl, {.requests = requests});
    if (!reply)
        return UpdateFeed::failure(UpdateFeedStatus::NotFetched, reply.message());
    return readUpdateFeed(reply->body, appName, installedVersion);
}

QString installedReaderVersion(const Settings &settings)
{
    // The default value of the machine key, under an empty value name.
    const QString installed = settings.GetSetting(platform::Hive::Machine, ReaderRegistry::Key, QString(), QString());
    return isBlank(installed) ? QCoreApplication::applicationVersion() : installed;
}
