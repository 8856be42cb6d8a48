#pragma once

#include <QHostAddress>
#include <QTcpSocket>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A listening socket whose queue is full: the system drops every further connection attempt
// unanswered, as an unreachable server does. On a loopback address, at a free port or the one
// given (an IPv6 one beside an IPv4 server at the same port, say).
class FullListener {
public:
    explicit FullListener(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), quint16 port = 0)
    {
        sockaddr_storage storage{};
        socklen_t length = 0;
        const bool v6 = address.protocol() == QAbstractSocket::IPv6Protocol;
        if (v6) {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&storage);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(port);
            const Q_IPV6ADDR bytes = address.toIPv6Address();
            std::copy(std::begin(bytes.c), std::end(bytes.c), in6->sin6_addr.s6_addr);
            length = sizeof(sockaddr_in6);
        } else {
            auto *in4 = reinterpret_cast<sockaddr_in *>(&storage);
            in4->sin_family = AF_INET;
            in4->sin_port = htons(port);
            in4->sin_addr.s_addr = htonl(address.toIPv4Address());
            length = sizeof(sockaddr_in);
        }
        auto *where = reinterpret_cast<sockaddr *>(&storage);
        m_fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
        const int only = 1;
        if (m_fd < 0 || (v6 && ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &only, sizeof only) != 0)
            || ::bind(m_fd, where, length) != 0 || ::listen(m_fd, 0) != 0 || ::getsockname(m_fd, where, &length) != 0)
            return;
        m_port = ntohs(v6 ? reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port
                          : reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
        // The one connection the queue holds, never accepted.
        m_filler.connectToHost(address, m_port);
        if (!m_filler.waitForConnected(5000))
            m_port = 0;
    }
    ~FullListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FullListener(const FullListener &) = delete;
    FullListener &operator=(const FullListener &) = delete;

    // 0 when it could not be set up.
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};
