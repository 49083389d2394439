/*
 * Sits between a workstation and a PostgreSQL server, passes both directions on, and breaks a
 * connection at a chosen moment around a COMMIT. An acceptor thread gives each connection a Link
 * and a relay thread; the links and the pending step are shared under mutex_. relay() splits both
 * streams into whole protocol messages, because a cut depends on a message and not on how bytes
 * arrive. Cuts on the request are made where the COMMIT is read, cuts on the answer where the
 * server's finished round is at hand, and an atomic exchange lets one link alone take each. TLS
 * ends at the proxy; the server is reached over its unix socket.
 */
#include "support/pgproxy.h"
#include "support/testdb.h"
#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <csignal>
#include <poll.h>
#include <pthread.h>
#include <stdexcept>
#include <utility>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace talvir::test {

namespace {

sockaddr_un addressOf(const QString& path)
{
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray bytes = path.toUtf8();
    // An equal length is refused too, which leaves a byte for the closing zero that the zeroed
    // struct supplies: with Linux's 108 bytes the longest path is 107.
    if (size_t(bytes.size()) >= sizeof(a.sun_path))
        throw std::runtime_error("socket path too long");
    std::memcpy(a.sun_path, bytes.constData(), size_t(bytes.size()));
    return a;
}

// send() may take only part of the data, so this goes on until all is sent. MSG_NOSIGNAL turns a
// vanished peer into a false return instead of a SIGPIPE.
bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

quint32 lengthAt(const QByteArray& b, qsizetype at)
{
    // Read as unsigned, since a signed byte above 127 would spill into the higher ones. The bytes
    // 0, 0, 1, 4 give 260. Callers check first that four bytes are there.
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

void putLength(QByteArray& b, qsizetype at)
{
    // A length in the protocol counts itself and what follows, but not the type byte before it: a
    // 6-byte message with its length at 1 gets 5.
    const quint32 n = quint32(b.size() - at);
    b[at] = char(n >> 24);
    b[at + 1] = char(n >> 16);
    b[at + 2] = char(n >> 8);
    b[at + 3] = char(n);
}

// Whether a message of the workstation's sends the COMMIT: a statement of
// its own ('Q'), or one parsed for the pipeline ('P': its name, then its text).
bool isCommit(const QByteArray& message)
{
    // Five bytes precede the content, the type and the length. In a 'P' message the statement's
    // name comes first: an unnamed one has its zero at 5, so the text starts at 6. If no zero is
    // found, text becomes 0 and the message is no COMMIT.
    qsizetype text = 5;
    if (message.at(0) == 'P')
        text = message.indexOf('\0', 5) + 1;
    else if (message.at(0) != 'Q')
        return false;
    // The closing zero is compared too, so the text has to be exactly COMMIT: neither "COMMIT
    // PREPARED" nor "commit" matches.
    return text > 0 && message.mid(text, 7) == QByteArray("COMMIT\0", 7);
}

// The code of a start-up packet that asks for TLS.
constexpr quint32 kSslRequest = 80877103;

} // namespace

// Held by both links_ and the relay thread, so the descriptors are closed only when the last of
// them lets go. Another thread may therefore call end() without hitting a number that was closed
// and given to something else.
struct PgProxy::Link {
    int client = -1;
    int server = -1;
    SSL* tls = nullptr; // the workstation's side, once it asked for TLS
    std::atomic<bool> ended{false};
    void end()
    {
        // The first caller alone acts. Shutting down instead of closing wakes a relay that is
        // waiting on either socket and leaves the descriptors to the destructor.
        if (!ended.exchange(true)) {
            ::shutdown(client, SHUT_RDWR);
            ::shutdown(server, SHUT_RDWR);
        }
    }
    // What the workstation sent (decrypted over TLS): 0 when it ended.
    ssize_t read(char* buffer, size_t size)
    {
        if (!tls)
            return ::recv(client, buffer, size, 0);
        const int n = SSL_read(tls, buffer, int(size));
        return n > 0 ? n : 0;
    }
    bool toClient(const char* data, qsizetype size)
    {
        if (!tls)
            return sendAll(client, data, size);
        while (size > 0) {
            const int n = SSL_write(tls, data, int(size));
            if (n <= 0)
                return false;
            data += n;
            size -= n;
        }
        return true;
    }
    ~Link()
    {
        // Freed before the socket it writes to; SSL_set_fd() leaves closing the descriptor to its
        // owner. server may be -1 by now, when relay() has moved it to held_.
        if (tls)
            SSL_free(tls);
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

PgProxy::PgProxy() : PgProxy(testServerConfig(QStringLiteral("postgres"))) {}

PgProxy::PgProxy(const db::ConnectionConfig& server, Wire wire) : wire_(wire)
{
    // The server's host has to be its socket folder, also when the workstation's side uses TLS.
    // The port is kept for a plain proxy, whose socket file then has the same name in another
    // folder; over TLS listen() replaces it with the port the kernel picked.
    port_ = server.port;
    serverSocket_ = QStringLiteral("%1/.s.PGSQL.%2").arg(server.host).arg(port_);
    if (wire_ == Wire::Tls) {
        const TestCertificates& certificates = testCertificates();
        tls_ = SSL_CTX_new(TLS_server_method());
        if (!tls_ ||
            SSL_CTX_use_certificate_chain_file(tls_, certificates.serverCertificate.toLocal8Bit().constData()) != 1 ||
            SSL_CTX_use_PrivateKey_file(tls_, certificates.serverKey.toLocal8Bit().constData(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("the proxy's certificate cannot be read");
    }
    listen();
}

void PgProxy::listen()
{
    if (!dir_.isValid())
        throw std::runtime_error("no folder for the proxy's socket");
    bool bound = false;
    if (wire_ == Wire::Tls) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        bound = listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size) == 0;
        port_ = ntohs(a.sin_port);
    } else {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un a = addressOf(QStringLiteral("%1/.s.PGSQL.%2").arg(dir_.path()).arg(port_));
        bound = listener_ >= 0 && ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    }
    if (!bound || ::listen(listener_, 16) != 0 || ::pipe(wake_) != 0)
        throw std::runtime_error("the proxy could not listen");
    // Started last, since the thread uses the listener and the pipe from its first step.
    acceptor_ = std::thread([this] { accept(); });
}

PgProxy::~PgProxy()
{
    // The order matters: the flag is set before the byte that wakes the acceptor, so the thread
    // sees it and returns. Once it is joined no links or threads are added, and the existing ones
    // can be ended.
    stopping_ = true;
    const char c = 0;
    (void)!::write(wake_[1], &c, 1);
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (auto& link : links_)
            link->end();
    }
    // Joined without the lock, because a relay in the middle of a cut may still need mutex_ to
    // finish. held_ is emptied after that, when no relay can add to it.
    for (std::thread& t : threads_)
        t.join();
    for (const int fd : held_)
        ::close(fd);
    if (tls_)
        SSL_CTX_free(tls_);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

// Takes user, database and the rest from the given config and replaces only how the server is
// reached.
db::ConnectionConfig PgProxy::configFor(const db::ConnectionConfig& server) const
{
    db::ConnectionConfig c = server;
    c.host = dir_.path();
    c.port = port_;
    if (wire_ == Wire::Tls) {
        c.host = QLatin1String(tlsHost);
        c.sslMode = QStringLiteral("verify-full");
        c.sslRootCert = testCertificates().authority;
    }
    return c;
}

void PgProxy::setDown(bool down)
{
    // Set before the links are ended, so a workstation that reconnects at once already finds the
    // server down. Coming up again only admits new connections; ended ones stay ended.
    down_ = down;
    if (!down)
        return;
    std::lock_guard lock(mutex_);
    for (auto& link : links_)
        link->end();
}

// Runs the test's step, then marks the cut as done. The step is taken out under the lock, so it
// runs once, but called outside it, so it may itself use methods that lock, such as setDown().
// With `end` false the caller ends the link, after sending part of an answer.
void PgProxy::cutDone(Link& link, bool end)
{
    std::function<void()> step;
    {
        std::lock_guard lock(mutex_);
        step = std::exchange(atCut_, {});
    }
    if (step)
        step();
    if (downAfterCut_)
        down_ = true;
    cutDone_ = true;
    if (end)
        link.end();
}

void PgProxy::accept()
{
    for (;;) {
        // There is no timeout: the pipe is the second descriptor so that the destructor's byte can
        // end the wait.
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (stopping_)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0)
            continue;
        // Accepted and closed at once: the workstation sees a connection that ends, not one that
        // is refused.
        if (down_) {
            ::close(client);
            continue;
        }
        if (wire_ == Wire::Tls) {
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        }
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        std::lock_guard lock(mutex_);
        // A server set as the next one serves a single connection; the exchange clears it, and
        // later ones go to the usual server again.
        const sockaddr_un a = addressOf(nextServer_.isEmpty() ? serverSocket_ : std::exchange(nextServer_, {}));
        if (::connect(link->server, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
            continue; // the workstation sees the connection end
        links_.push_back(link);
        // The lambda holds its own share of the link, which keeps it alive as long as the thread
        // runs.
        threads_.emplace_back([this, link] { relay(link); });
    }
}

void PgProxy::relay(std::shared_ptr<Link> link)
{
    // TLS writes to the workstation's socket with write(), which raises
    // SIGPIPE once the workstation has gone: blocked in this thread, it
    // stays pending here and the write fails instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    QByteArray fromClient; // what the workstation sent, not yet read whole
    bool started = false;  // the workstation's start-up packet went by
    QByteArray fromServer; // the server's answers, not yet read whole
    QByteArray round;      // whole answers of the round under way
    bool ready = false;    // the server was ready once: answers go a round at a time from then on
    char buffer[65536];
    while (!link->ended && !stopping_) {
        // TLS may hold what the workstation sent, read off the socket already.
        const bool held = link->tls && SSL_pending(link->tls) > 0;
        pollfd fds[2] = {{link->client, POLLIN, 0}, {link->server, POLLIN, 0}};
        // Wakes every 100 ms to look at stopping_ and ended. When TLS already holds decrypted
        // bytes the socket may stay silent, so there is no wait and the workstation's side is
        // treated as readable.
        const int n = ::poll(fds, 2, held ? 0 : 100);
        if (held)
            fds[0].revents |= POLLIN;
        else if (n <= 0)
            continue;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = link->read(buffer, sizeof buffer);
            if (got <= 0)
                break;
            fromClient.append(buffer, got);
            QByteArray pass;
            bool fail = false;
            for (;;) {
                if (!started) {
                    // The start-up packet has no type byte: it begins with its length, which
                    // counts itself. Until it is whole, the bytes stay in fromClient for the next
                    // read.
                    if (fromClient.size() < 4 || fromClient.size() < qsizetype(lengthAt(fromClient, 0)))
                        break;
                    const qsizetype size = lengthAt(fromClient, 0);
                    if (tls_ && size == 8 && lengthAt(fromClient, 4) == kSslRequest) {
                        // Answered here: the workstation's TLS ends at the proxy.
                        fromClient.remove(0, size);
                        link->tls = SSL_new(tls_);
                        if (!sendAll(link->client, "S", 1) || !link->tls ||
                            SSL_set_fd(link->tls, link->client) != 1 || SSL_accept(link->tls) != 1) {
                            link->end();
                            break;
                        }
                        continue;
                    }
                    pass += fromClient.left(size);
                    fromClient.remove(0, size);
                    // A request for TLS is answered "no" by the server, then the real packet follows.
                    started = size != 8;
                    continue;
                }
                if (fromClient.size() < 5 || fromClient.size() < 1 + qsizetype(lengthAt(fromClient, 1)))
                    break;
                // From here on a type byte precedes the length. A plain COMMIT has length 11, four
                // for the length and seven for the text with its zero, and so takes 12 bytes.
                const qsizetype size = 1 + lengthAt(fromClient, 1);
                const QByteArray message = fromClient.left(size);
                fromClient.remove(0, size);
                // Answered by the proxy with an error, once, and never shown to the server.
                if (message.at(0) == 'Q' && message.contains("SET search_path") && failFirst_.exchange(false)) {
                    fail = true;
                    break;
                }
                if (isCommit(message)) {
                    // A fresh variable for each try, because a failed compare_exchange_strong
                    // overwrites it with the value it found. Here the COMMIT never reaches the
                    // server, which rolls the transaction back when the session ends.
                    Cut before = Cut::BeforeTheCommit;
                    if (cut_.compare_exchange_strong(before, Cut::None)) {
                        cutDone(*link, true);
                        break;
                    }
                    Cut vanish = Cut::TheWorkstationVanishes;
                    if (cut_.compare_exchange_strong(vanish, Cut::None)) {
                        {
                            std::lock_guard lock(mutex_);
                            // Moved out of the link, so neither end() nor the destructor touches
                            // it: the server goes on seeing an open session with its transaction
                            // and locks, until the proxy itself goes.
                            held_.push_back(std::exchange(link->server, -1));
                        }
                        cutDone(*link, true);
                        break;
                    }
                    Cut sent = Cut::AsTheCommitIsSent;
                    if (cut_.compare_exchange_strong(sent, Cut::None)) {
                        // The rest of what the workstation sent with it (a
                        // pipeline's sync) goes too; nothing comes back.
                        pass += message + fromClient;
                        fromClient.clear();
                        // Sent before the link ends. Shutting down does not take back bytes
                        // already sent, so the server still gets the COMMIT while its answer is
                        // lost.
                        sendAll(link->server, pass.constData(), pass.size());
                        pass.clear();
                        cutDone(*link, true);
                        break;
                    }
                }
                pass += message;
            }
            if (fail) {
                // What the server says while it starts, with no code the
                // workstation would know; it then waits for the next statement.
                QByteArray error("E\0\0\0\0", 5);
                error += QByteArray("SFATAL", 7) + QByteArray("Mthe database system is starting up", 36) +
                         QByteArray(1, '\0');
                putLength(error, 1);
                // Tells the workstation that the session is idle, outside a transaction, so it may
                // send its next statement.
                QByteArray idle("Z\0\0\0\0I", 6);
                putLength(idle, 1);
                link->toClient(error.constData(), error.size());
                link->toClient(idle.constData(), idle.size());
                continue;
            }
            // A cut or a failed TLS handshake left the inner loop with the link ended; what was
            // gathered in pass is not sent then.
            if (link->ended)
                break;
            if (!pass.isEmpty() && !sendAll(link->server, pass.constData(), pass.size()))
                break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t got = ::recv(link->server, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            fromServer.append(buffer, got);
            // This byte has no length after it, so the loop below would wait in vain for the rest
            // of a message.
            if (!ready && fromServer.size() == 1 && fromServer.at(0) == 'N') {
                // The answer to a request for TLS: one byte.
                link->toClient(fromServer.constData(), 1);
                fromServer.clear();
                continue;
            }
            bool cut = false;
            while (fromServer.size() >= 5 && fromServer.size() >= 1 + qsizetype(lengthAt(fromServer, 1))) {
                const qsizetype size = 1 + lengthAt(fromServer, 1);
                const QByteArray message = fromServer.left(size);
                fromServer.remove(0, size);
                round += message;
                if (!ready && message.at(0) != 'Z') {
                    // The log-in's exchange may wait for the workstation.
                    link->toClient(round.constData(), round.size());
                    round.clear();
                    continue;
                }
                if (message.at(0) != 'Z')
                    continue;
                ready = true;
                // A whole round: is there a COMMIT's answer in it to cut?
                qsizetype commitAt = -1;
                qsizetype commitEnd = -1;
                // Steps from message to message by their lengths. 'C' reports a finished statement
                // and its text starts after five bytes. A COMMIT of a failed transaction is
                // answered ROLLBACK, so it is not found here and no cut is spent on it.
                for (qsizetype at = 0; at + 5 <= round.size();) {
                    const qsizetype length = 1 + lengthAt(round, at + 1);
                    if (round.at(at) == 'C' && round.mid(at + 5, 6) == "COMMIT") {
                        commitAt = at;
                        commitEnd = at + length;
                    }
                    at += length;
                }
                Cut asked = Cut::None;
                if (commitAt >= 0) {
                    // The three cuts made on the request are left in place for the next COMMIT
                    // sent. One of the others is claimed by the exchange; if another link was
                    // faster, the round goes through whole.
                    asked = cut_.load();
                    if (asked == Cut::BeforeTheCommit || asked == Cut::AsTheCommitIsSent ||
                        asked == Cut::TheWorkstationVanishes ||
                        !cut_.compare_exchange_strong(asked, Cut::None))
                        asked = Cut::None;
                }
                if (asked == Cut::None) {
                    if (!link->toClient(round.constData(), round.size()))
                        cut = true;
                    round.clear();
                    continue;
                }
                // Done before the workstation can hear of it.
                cutDone(*link, false);
                // By now the server has committed; only what the workstation learns differs. If
                // the COMMIT's answer starts at byte 10 and is 12 long, the first cut sends 10
                // bytes and the second 22, but not the message that says the server is ready. With
                // another value nothing of the round is sent.
                if (asked == Cut::AtTheCommit)
                    link->toClient(round.constData(), commitAt);
                else if (asked == Cut::AfterTheCommit)
                    link->toClient(round.constData(), commitEnd);
                link->end();
                cut = true;
                break;
            }
            if (cut)
                break;
        }
    }
    // Reached on every way out of the loop, so when one side goes the other is told. links_ may
    // keep the descriptors open for longer, so it is this shutdown that the peers notice.
    link->end();
}

} // namespace talvir::test
