#include "ServerAddress.h"
#include "Succeeded.h"

#include "FileRegistry.h"
#include "ReaderSettings.h"
#include "TempProfile.h"

#include <gtest/gtest.h>

TEST(ServerAddressTest, TakesOnlyAnHttpOrHttpsBaseAddress)
{
    struct Case {
        const char *text;
        const char *base; // nullptr: not a server address
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://Forms.Example.com/", "https://forms.example.com"},
        {"  http://forms.example.com  ", "http://forms.example.com"},
        {"http://[::1]:8080", "http://[::1]:8080"},
        {"", nullptr},
        {"forms.example.com", nullptr},
        {"ftp://forms.example.com", nullptr},
        {"file:///srv/forms", nullptr},
        {"http://forms.example.com/forms", nullptr},
        {"http://forms.example.com/?a=1", nullptr},
        {"http://forms.example.com/#top", nullptr},
        {"http://me:secret@forms.example.com", nullptr},
        {"http://", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<ServerAddress> address = ServerAddress::parse(QString::fromUtf8(c.text));
        ASSERT_EQ(address.has_value(), c.base != nullptr);
        if (address) {
            EXPECT_EQ(address->base().toStdString(), c.base);
        }
    }
}

TEST(ServerAddressTest, FetchesOverItsOwnSchemeAndNamesWithHttpsAndTheHostAlone)
{
    const std::optional<ServerAddress> local = ServerAddress::parse(QStringLiteral("http://127.0.0.1:8080"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->onlineLibrary(), QStringLiteral("http://127.0.0.1:8080/forms/OnlineLibrary.xml"));
    EXPECT_EQ(local->formUpdates(), QStringLiteral("http://127.0.0.1:8080/forms/FormUpdates.xml"));
    EXPECT_EQ(local->appUpdates(), QStringLiteral("http://127.0.0.1:8080/AppUpdates.xml"));
    EXPECT_EQ(local->serviceDescription(), QStringLiteral("http://127.0.0.1:8080/TessalyProcess/Process.asmx?wsdl"));
    EXPECT_EQ(local->firewallPage(), QStringLiteral("http://127.0.0.1:8080/Firewall.html"));
    EXPECT_EQ(local->firewallArticle(), QStringLiteral("http://127.0.0.1:8080/KB/KB180104.html"));
    EXPECT_EQ(local->serviceNamespace(), QStringLiteral("https://127.0.0.1/TessalyProcess/"));
    EXPECT_EQ(local->createAccountPage(), QStringLiteral("https://127.0.0.1/user/Create.aspx"));
    EXPECT_EQ(local->forgotPasswordPage(), QStringLiteral("https://127.0.0.1/user/GetPassword.aspx"));
    // A file name stays one segment of the forms folder, whatever it holds.
    EXPECT_EQ(local->formFile(QStringLiteral("Tax Return #2?.ktf")),
              QStringLiteral("http://127.0.0.1:8080/forms/Tax%20Return%20%232%3F.ktf"));

    const std::optional<ServerAddress> secure = ServerAddress::parse(QStringLiteral("https://forms.example.com"));
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->isHttps());
    EXPECT_EQ(secure->serviceDescription(),
              QStringLiteral("https://forms.example.com/TessalyProcess/Process.asmx?wsdl"));
    EXPECT_EQ(secure->serviceNamespace(), QStringLiteral("https://forms.example.com/TessalyProcess/"));

    const std::optional<ServerAddress> v6 = ServerAddress::parse(QStringLiteral("http://[::1]:8080"));
    ASSERT_TRUE(v6);
    EXPECT_EQ(v6->serviceNamespace(), QStringLiteral("https://[::1]/TessalyProcess/"));
}

TEST(ServerAddressTest, ComesFromTheServerValueOfTheUserHive)
{
    TempProfile profile;
    platform::FileRegistry registry;
    Settings settings(registry);
    EXPECT_FALSE(formsServer(settings)) << "no value set: not configured";

    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                                               QStringLiteral("https://forms.example.com"))));
    const std::optional<ServerAddress> address = formsServer(settings);
    ASSERT_TRUE(address);
    EXPECT_EQ(address->formUpdates(), QStringLiteral("https://forms.example.com/forms/FormUpdates.xml"));

    ASSERT_TRUE(succeeded(settings.SaveSetting(platform::Hive::CurrentUser, ReaderRegistry::Key, ReaderRegistry::Server,
                                               QStringLiteral("forms.example.com"))));
    EXPECT_FALSE(formsServer(settings)) << "an address without its scheme";
}
