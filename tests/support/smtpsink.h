/*
 * Plays the receiving end of one SMTP session, so that a test can send mail and then check what
 * arrived. The constructor opens the socket and starts a thread that answers the client and
 * records its lines. The recording is unlocked: the accessors join the thread before they read, so
 * they belong after the sending. Free functions decode a part of the recorded message and write
 * the mail settings.
 */
#pragma once
#include "platform/settings/settings.h"
#include <QByteArray>
#include <QStringList>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace talvir::test {

// A mail server on the loopback address that takes one message and keeps
// what it was told. Every wait is bounded.
class SmtpSink {
  public:
    SmtpSink()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listen_, 1);
        // The port was left at 0, so the system picked a free one; it is read back here.
        socklen_t len = sizeof a;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~SmtpSink()
    {
        // The thread may still be polling or accepting on the listening socket, so it is joined
        // before the close.
        finish();
        ::close(listen_);
    }
    int port() const { return port_; }
    // What the client said, once the session is over.
    QStringList commands()
    {
        finish();
        return commands_;
    }
    QByteArray data()
    {
        finish();
        return data_;
    }

  private:
    void finish()
    {
        if (thread_.joinable())
            thread_.join();
    }

    // Bytes after the line stay in buf for the next call: "DATA\r\nSubj" gives "DATA" and leaves
    // "Subj". False means ten seconds of silence, a closed connection or an error.
    bool readLine(int fd, QByteArray& buf, QByteArray& line)
    {
        for (;;) {
            const qsizetype at = buf.indexOf("\r\n");
            if (at >= 0) {
                line = buf.left(at);
                buf.remove(0, at + 2);
                return true;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) <= 0)
                return false;
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buf.append(chunk, n);
        }
    }

    void serve()
    {
        pollfd p{listen_, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            return;
        const int fd = ::accept(listen_, nullptr, nullptr);
        // MSG_NOSIGNAL keeps a client that hung up from ending the test program with SIGPIPE.
        auto say = [fd](const char* s) { ::send(fd, s, strlen(s), MSG_NOSIGNAL); };
        say("220 sink ready\r\n");
        QByteArray buf, line;
        while (readLine(fd, buf, line)) {
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "DATA") {
                commands_ << "DATA";
                say("354 go ahead\r\n");
                // The message ends at a line holding a single dot, which is not kept.
                while (readLine(fd, buf, line) && line != ".")
                    data_ += line + "\r\n";
                say("250 queued\r\n");
            } else if (verb == "QUIT") {
                commands_ << "QUIT";
                say("221 bye\r\n");
                break;
            } else {
                commands_ << QString::fromUtf8(line);
                // This one-line EHLO answer offers no extensions, neither STARTTLS nor a login.
                say(verb == "EHLO" ? "250 sink\r\n" : "250 ok\r\n");
            }
        }
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    QStringList commands_;
    QByteArray data_;
};

// The decoded body of the part of a message that has this header.
inline QByteArray part(const QByteArray& data, const char* header)
{
    const qsizetype at = data.indexOf(header);
    if (at < 0)
        return {};
    // The body starts past the four bytes of the blank line that ends the part's headers, and
    // stops before the next boundary.
    const qsizetype start = data.indexOf("\r\n\r\n", at) + 4;
    const qsizetype end = data.indexOf("\r\n--", start);
    return QByteArray::fromBase64(data.mid(start, end - start).replace("\r\n", ""));
}

inline void configureMail(int port)
{
    talvir::settings::SaveSetting("TALVIR", "Mail", "Server", "127.0.0.1");
    talvir::settings::SaveSetting("TALVIR", "Mail", "Port", QString::number(port));
    // The sink speaks plain text only.
    talvir::settings::SaveSetting("TALVIR", "Mail", "Security", "none");
    talvir::settings::SaveSetting("TALVIR", "Mail", "Sender", "radiology@hospital.test");
}

} // namespace talvir::test
