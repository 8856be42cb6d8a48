#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    // Tests never need a display; a test that wants a real one sets QT_QPA_PLATFORM itself.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The control libraries and the built examples, fixtures and programs are where this build
    // put them, so that a test program runs on its own from any folder; the environment may name
    // others.
    if (!qEnvironmentVariableIsSet("TESSALY_CONTROLS_DIR"))
        qputenv("TESSALY_CONTROLS_DIR", TESSALY_BUILT_CONTROLS_DIR);
    if (!qEnvironmentVariableIsSet("TESSALY_TEST_BINARY_DIR"))
        qputenv("TESSALY_TEST_BINARY_DIR", TESSALY_BUILT_BINARY_DIR);
    // Requests go to the tests' own servers on 127.0.0.1, never through the machine's proxy; the
    // tests of proxies set their own.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
        qunsetenv(name);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
