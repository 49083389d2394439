#pragma once
#include "platform/settings/setting.h"
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Mail: the stand-in for the suite's mail component. It sends through the
// SMTP server configured for the workstation, and says plainly when none is.
namespace talvir::mail {

// Settings under application "TALVIR", section "Mail": Server, Port,
// Security ("none", "starttls" or "ssl"), User, Password (kept with the
// secrets, never in the plain settings file), Sender.
inline const settings::Section kMail{"TALVIR", "Mail"};
// The sender's address of every mail the workstation sends.
inline const settings::Setting<QString> mailSender{kMail, "Sender"};

struct MailSettings {
    QString server;
    int port = 25;
    QString security = QStringLiteral("starttls");
    QString user;
    QString password;
    QString sender;

    static MailSettings load();
    bool configured() const { return !server.trimmed().isEmpty(); }
};

QString notConfiguredMessage();

struct Message {
    QString sender;
    QStringList recipients;
    QString subject;
    QString body;
    QStringList attachments; // file paths
};

// The message as sent: headers, a text part and the attachments, all in
// base64. Returns an empty array and sets error when an address is not an
// e-mail address or an attachment cannot be read.
QByteArray composeMime(const Message& message, const QDateTime& date, QString* error);

// Sends one message. Empty text on success, else what went wrong.
QString send(const Message& message, const MailSettings& settings);

// The suite's mail component as the program uses it: the caller sets a tag,
// attaches files, and sends; after a successful send the component runs the
// action it was given (the original gave it SQL text to run; here it is code
// of the caller's, so nothing sent or stored can change what is written).
class clsTALVIR {
  public:
    QString Remarks; // the caller's tag of the message; kept, not sent
    std::function<void()> AfterEmailSent;

    void AddAttachement(const QString& path) { attachments_ << path; }
    // Sender, recipients (each followed by ";"), subject, body. True when sent;
    // otherwise lastError() says why (no mail server configured included).
    bool EMAIL(const QString& sender, const QString& recipients, const QString& subject, const QString& body);
    QString lastError() const { return error_; }

    // The settings to send with; the workstation's unless a caller sets others.
    void setSettings(const MailSettings& s) { settings_ = s; }

  private:
    MailSettings settings_ = MailSettings::load();
    QStringList attachments_;
    QString error_;
};

} // namespace talvir::mail
