#pragma once

#include "LocalFormsServer.h"
#include "ServerAddress.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// One local forms server for a whole test suite, made ready by Suite::prepare before it starts;
// each test sees only the requests it made itself.
template <typename Suite>
class ServerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<LocalFormsServer>();
        Suite::prepare(*server);
        QString error;
        ASSERT_TRUE(server->start(&error)) << error.toStdString();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(server && server->port() != 0);
        m_firstRequest = server->requests().size();
    }

    static std::optional<ServerAddress> address() { return ServerAddress::parse(server->baseAddress()); }
    // "METHOD target" of each request this test made, oldest first.
    QStringList requests() const { return server->requests().mid(m_firstRequest); }

    // The address of a server that has just stopped: nothing listens there.
    static std::optional<ServerAddress> stoppedServer()
    {
        LocalFormsServer stopped;
        if (!stopped.start())
            return std::nullopt;
        const QString base = stopped.baseAddress();
        stopped.stop();
        return ServerAddress::parse(base);
    }

    static inline std::unique_ptr<LocalFormsServer> server;

private:
    qsizetype m_firstRequest = 0;
};
