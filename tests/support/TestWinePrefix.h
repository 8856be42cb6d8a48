#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

// While it lives, Wine's script host runs in the tests' one prefix beside the build (which
// ./test.sh prepares), unless WINEPREFIX names another: making a new prefix takes several seconds.
class TestWinePrefix {
public:
    TestWinePrefix() : m_set(qEnvironmentVariableIsEmpty("WINEPREFIX"))
    {
        if (m_set) {
            const QString build = qEnvironmentVariable("TESSALY_TEST_BINARY_DIR", QDir::tempPath());
            qputenv("WINEPREFIX", QFile::encodeName(build + QStringLiteral("/test-wine-prefix")));
        }
    }
    ~TestWinePrefix()
    {
        if (m_set)
            qunsetenv("WINEPREFIX");
    }
    TestWinePrefix(const TestWinePrefix &) = delete;
    TestWinePrefix &operator=(const TestWinePrefix &) = delete;

private:
    bool m_set;
};
