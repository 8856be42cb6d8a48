#include "CurlMulti.h"

#include <QSocketNotifier>

#include <algorithm>

#include <mutex>

#include <sys/socket.h>

namespace {

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A notifier that is no longer wanted may be the one whose signal is running: it is silenced now
// and deleted once control is back in the event loop.
void retire(std::unique_ptr<QSocketNotifier> &notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier.release()->deleteLater();
}

} // namespace

CurlMulti::CurlMulti(Done done, Worked worked) : m_done(std::move(done)), m_worked(std::move(worked))
{
    initCurl();
    m_multi = curl_multi_init();
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &CurlMulti::socketChanged);
    curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &CurlMulti::timerChanged);
    curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
}

CurlMulti::~CurlMulti()
{
    m_timer.stop();
    curl_multi_cleanup(m_multi);
    for (auto &[socket, watch] : m_watches) {
        retire(watch.read);
        retire(watch.write);
    }
}

void CurlMulti::add(CURL *easy)
{
    curl_multi_add_handle(m_multi, easy);
}

void CurlMulti::remove(CURL *easy)
{
    curl_multi_remove_handle(m_multi, easy);
}

bool CurlMulti::hasConnectedSocket() const
{
    return std::any_of(m_watches.begin(), m_watches.end(), [](const auto &entry) {
        sockaddr_storage peer{};
        socklen_t length = sizeof peer;
        // The name lookup's own socket pair is connected too, but to no server.
        return ::getpeername(entry.first, reinterpret_cast<sockaddr *>(&peer), &length) == 0
            && (peer.ss_family == AF_INET || peer.ss_family == AF_INET6);
    });
}

int CurlMulti::socketChanged(CURL *, curl_socket_t socket, int what, void *self, void *)
{
    auto *multi = static_cast<CurlMulti *>(self);
    if (what == CURL_POLL_REMOVE)
        multi->unwatch(socket);
    else
        multi->watch(socket, what);
    return 0;
}

int CurlMulti::timerChanged(CURLM *, long milliseconds, void *self)
{
    auto *multi = static_cast<CurlMulti *>(self);
    // Never curl from within its own callback: a due timer runs from the event loop.
    if (milliseconds < 0)
        multi->m_timer.stop();
    else
        multi->m_timer.start(int(std::min<long>(milliseconds, 24L * 3600 * 1000)));
    return 0;
}

// A notifier for each direction curl waits on; the write one only while curl has something to
// send, since a socket is nearly always writable.
void CurlMulti::watch(curl_socket_t socket, int what)
{
    Watch &watch = m_watches[socket];
    auto want = [&](std::unique_ptr<QSocketNotifier> &notifier, QSocketNotifier::Type type, bool wanted, int event) {
        if (!wanted) {
            retire(notifier);
            return;
        }
        if (notifier)
            return;
        notifier = std::make_unique<QSocketNotifier>(socket, type);
        connect(notifier.get(), &QSocketNotifier::activated, this, [this, socket, event] { act(socket, event); });
    };
    want(watch.read, QSocketNotifier::Read, what & CURL_POLL_IN, CURL_CSELECT_IN);
    want(watch.write, QSocketNotifier::Write, what & CURL_POLL_OUT, CURL_CSELECT_OUT);
}

void CurlMulti::unwatch(curl_socket_t socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    retire(found->second.read);
    retire(found->second.write);
    m_watches.erase(found);
}

void CurlMulti::act(curl_socket_t socket, int events)
{
    // An event loop run from one of curl's callbacks (a dialog's, say) comes back here while curl
    // still works: curl cannot be called again then, and a ready socket would wake that loop over
    // and over. What comes meanwhile waits until curl has returned.
    if (m_acting) {
        if (socket == CURL_SOCKET_TIMEOUT)
            m_timeoutMissed = true;
        else
            rest(socket);
        return;
    }
    m_acting = true;
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    m_acting = false;
    wake();
    if (m_worked)
        m_worked();
    takeMessages();
}

void CurlMulti::rest(curl_socket_t socket)
{
    const auto found = m_watches.find(socket);
    if (found == m_watches.end())
        return;
    for (QSocketNotifier *notifier : {found->second.read.get(), found->second.write.get()}) {
        if (notifier)
            notifier->setEnabled(false);
    }
}

// Every notifier that curl still wants listens again, and a timeout that came meanwhile is due.
void CurlMulti::wake()
{
    for (auto &[socket, watch] : m_watches) {
        for (QSocketNotifier *notifier : {watch.read.get(), watch.write.get()}) {
            if (notifier)
                notifier->setEnabled(true);
        }
    }
    if (m_timeoutMissed) {
        m_timeoutMissed = false;
        m_timer.start(0);
    }
}

void CurlMulti::takeMessages()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            m_done(message->easy_handle, message->data.result);
    }
}
