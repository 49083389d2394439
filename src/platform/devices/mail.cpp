/*
 * Builds a MIME message from a sender, recipients, text and files, and hands it to an SMTP server
 * through libcurl. EMAIL fills the Message and calls send, which has composeMime check and
 * assemble the whole mail in memory before a connection is opened; readUpload then feeds those
 * bytes to libcurl piece by piece. Errors travel as text for the user: an empty string from send
 * means the server took the message.
 */
#include "platform/devices/mail.h"
#include "platform/settings/settings.h"
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <mutex>

namespace talvir::mail {

namespace {

const settings::Setting<QString> serverSetting{kMail, "Server"};
const settings::Setting<int> portSetting{kMail, "Port"}; // 0: the security's usual port
const settings::Setting<QString> securitySetting{kMail, "Security", QStringLiteral("starttls")};
const settings::Setting<QString> userSetting{kMail, "User"};
const settings::Setting<QString> passwordSetting{kMail, "Password"};

bool isAddress(const QString& a)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^[^\s<>()\[\],;:"@]+@[^\s<>()\[\],;:"@]+\.[^\s<>()\[\],;:"@]+$)"));
    return re.match(a).hasMatch();
}

// Header values never carry a line break, so nothing can add a header.
QString oneLine(const QString& s)
{
    QString t = s;
    t.replace(u'\r', u' ').replace(u'\n', u' ');
    return t;
}

// Printable ASCII goes out as it is; one other character puts the whole text into a UTF-8 encoded
// word, so "é" becomes =?UTF-8?B?w6k=?=.
QByteArray encodedWord(const QString& s)
{
    bool ascii = true;
    for (const QChar c : s)
        if (c.unicode() > 126 || c.unicode() < 32)
            ascii = false;
    if (ascii)
        return s.toLatin1();
    return "=?UTF-8?B?" + s.toUtf8().toBase64() + "?=";
}

// MIME allows at most 76 characters on a base64 line: 60 bytes encode to 80 characters, giving
// lines of 76 and 4.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

struct Upload {
    QByteArray data;
    qsizetype pos = 0;
};

// The read callback for libcurl, called until it returns 0, which marks the end of the mail. With
// 20 bytes left and room for 16 it delivers 16, then 4, then 0.
size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const qsizetype n = qMin(static_cast<qsizetype>(size * count), u->data.size() - u->pos);
    if (n <= 0)
        return 0;
    memcpy(buffer, u->data.constData() + u->pos, static_cast<size_t>(n));
    u->pos += n;
    return static_cast<size_t>(n);
}

} // namespace

MailSettings MailSettings::load()
{
    MailSettings s;
    s.server = serverSetting.get();
    const int port = portSetting.get();
    s.security = securitySetting.get().toLower();
    // A port of 0 or below selects the usual one: 465 for ssl, 587 for starttls, 25 for anything
    // else. The security was lower-cased first, so "SSL" matches too.
    s.port = port > 0 ? port : (s.security == u"ssl" ? 465 : s.security == u"starttls" ? 587 : 25);
    s.user = userSetting.get();
    s.password = passwordSetting.get();
    s.sender = mailSender.get();
    return s;
}

QString notConfiguredMessage()
{
    return QStringLiteral("No mail server is configured for this workstation, so nothing was sent. "
                          "Set the mail server in the settings (TALVIR, Mail).");
}

// An empty result means failure, with the reason in error unless that is null; a composed mail is
// never empty.
QByteArray composeMime(const Message& m, const QDateTime& date, QString* error)
{
    auto fail = [&](const QString& e) {
        if (error)
            *error = e;
        return QByteArray();
    };
    if (!isAddress(m.sender))
        return fail(QStringLiteral("The sender \"%1\" is not an e-mail address.").arg(m.sender));
    if (m.recipients.isEmpty())
        return fail(QStringLiteral("The message has no recipient."));
    for (const QString& r : m.recipients)
        if (!isAddress(r))
            return fail(QStringLiteral("The recipient \"%1\" is not an e-mail address.").arg(r));

    // Both the text and the files are sent as base64, which has no hyphen, so no content line can
    // be mistaken for a boundary.
    const QByteArray boundary = "talvir-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray out;
    // The C locale keeps day and month names English, as mail headers require, whatever the
    // workstation's language; the fixed +0000 is right because the date is converted to UTC.
    out += "Date: " + QLocale::c().toString(date.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")).toLatin1() +
           " +0000\r\n";
    out += "From: <" + m.sender.toLatin1() + ">\r\n";
    out += "To: ";
    for (int i = 0; i < m.recipients.size(); ++i)
        out += (i ? ", <" : "<") + m.recipients[i].toLatin1() + ">";
    out += "\r\n";
    out += "Subject: " + encodedWord(oneLine(m.subject)) + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    QString body = m.body;
    // Folding CRLF to LF first keeps an existing CRLF from turning into CR CR LF.
    body.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n"));
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(body.toUtf8());
    for (const QString& path : m.attachments) {
        QFile f(path);
        // One unreadable file fails the whole message, so a mail does not leave with an attachment
        // missing.
        if (!f.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("The attachment %1 cannot be read: %2").arg(path, f.errorString()));
        const QByteArray name = encodedWord(oneLine(QFileInfo(path).fileName()));
        const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        out += "--" + boundary + "\r\n";
        out += QByteArray("Content-Type: ") + (pdf ? "application/pdf" : "application/octet-stream") + "; name=\"" +
               name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(f.readAll());
    }
    // The two hyphens after the boundary close the multipart body.
    out += "--" + boundary + "--\r\n";
    return out;
}

// Blocks the calling thread until the server has answered or a timeout strikes, and returns the
// error text, empty on success.
QString send(const Message& message, const MailSettings& s)
{
    if (!s.configured())
        return notConfiguredMessage();
    QString error;
    Upload upload{composeMime(message, QDateTime::currentDateTimeUtc(), &error)};
    if (upload.data.isEmpty())
        return error;

    static std::once_flag once;
    // libcurl's global setup belongs once in a process; call_once also holds back a second thread
    // until it is finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("The mail library could not be started.");
    // With smtps the connection is encrypted from its first byte; with smtp it starts in plain
    // text and may be upgraded.
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(s.security == u"ssl" ? QStringLiteral("smtps") : QStringLiteral("smtp"), s.server.trimmed())
            .arg(s.port)
            .toUtf8();
    const QByteArray from = "<" + message.sender.toUtf8() + ">";
    const QByteArray user = s.user.toUtf8(), password = s.password.toUtf8();
    curl_slist* rcpt = nullptr;
    // curl_slist_append copies the string, so the temporary may go; the list itself must live
    // until the transfer has ended.
    for (const QString& r : message.recipients)
        rcpt = curl_slist_append(rcpt, ("<" + r.toUtf8() + ">").constData());
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    if (s.security == u"starttls")
        curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // Upload mode is what makes libcurl send a mail from the read callback.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    // Keeps libcurl from using signals for its timeouts, which would be unsuited to a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc == CURLE_OK)
        return {};
    // libcurl may leave the buffer empty; the general text for the code then stands in.
    const QString detail = errbuf[0] ? QString::fromUtf8(errbuf) : QString::fromUtf8(curl_easy_strerror(rc));
    return QStringLiteral("The mail server %1 did not take the message: %2").arg(s.server, detail);
}

bool clsTALVIR::EMAIL(const QString& sender, const QString& recipients, const QString& subject, const QString& body)
{
    Message m;
    m.sender = sender.trimmed().isEmpty() ? settings_.sender.trimmed() : sender.trimmed();
    for (const QString& r : recipients.split(u';', Qt::SkipEmptyParts))
        if (!r.trimmed().isEmpty())
            m.recipients << r.trimmed();
    m.subject = subject;
    m.body = body;
    m.attachments = attachments_;
    // Overwritten on each call, so after a success error_ is empty again.
    error_ = send(m, settings_);
    if (!error_.isEmpty())
        return false;
    // Runs only after a successful send, and only when a handler is set.
    if (AfterEmailSent)
        AfterEmailSent();
    return true;
}

} // namespace talvir::mail
