/*
 * Finds out why a database server could not prove who it is, and words the cause for a clerk. A
 * failure is known in one of two ways: by matching the error text libpq gave, or by opening a
 * separate TLS connection to the same server and reading which checks its certificate fails. Both
 * ways end in a ProofFinding, which one function turns into the message and, where the cause is
 * known, the remedy. The separate look blocks its caller while it waits on the network, and gives
 * an empty finding where it learned nothing.
 */
#include "platform/db/serverproof.h"
#include "platform/db/database.h"
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QtEndian>

namespace talvir::db {

namespace {

// The day is taken in UTC, so workstations in different time zones name the same date for one
// certificate: 00:30 on March 1 at UTC+2 is told as 02/28.
QString dateText(const QDateTime& t)
{
    return t.toUTC().date().toString(QStringLiteral("MM/dd/yyyy"));
}

// Where libpq reads the authority's certificate from when the settings name
// none.
QString authorityFileOf(const ConnectionConfig& config)
{
    // The first non-empty source wins: the settings, then the environment, then the file in the
    // user's home. A variable that is set but empty counts as not set.
    if (!config.sslRootCert.isEmpty())
        return config.sslRootCert;
    const QString fromEnvironment = qEnvironmentVariable("PGSSLROOTCERT");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.postgresql/root.crt");
}

// The handshake of a look, with the server's request for TLS first (the
// number PostgreSQL's protocol asks for it by), all within `deadline`; the
// server's answer to the request, or 0 when none came.
char requestTls(QSslSocket& socket, const QDeadlineTimer& deadline)
{
    // Four bytes of length, which count themselves and so make 8, then four bytes of request code,
    // both in network byte order.
    uchar request[8];
    qToBigEndian<quint32>(8, request);
    qToBigEndian<quint32>(80877103, request + 4);
    // Each wait gets only what the earlier steps left of the deadline, so the steps together
    // cannot add up to several full timeouts.
    if (socket.write(reinterpret_cast<const char*>(request), 8) != 8 ||
        !socket.waitForBytesWritten(int(deadline.remainingTime())))
        return 0;
    // The answer may have arrived during the wait for the write. waitForReadyRead waits for new
    // data, so without the first test it could sit out the deadline with the answer already in the
    // buffer.
    if (!socket.bytesAvailable() && !socket.waitForReadyRead(int(deadline.remainingTime())))
        return 0;
    // Exactly one byte is taken, since the answer is a single letter and what follows it belongs
    // to the TLS handshake.
    char answer = 0;
    return socket.read(&answer, 1) == 1 ? answer : 0;
}

} // namespace

// Tries the phrases from the most telling to the most general and returns at the first that
// matches. They are English, so a message in another language matches none and gives an empty
// finding.
ProofFinding proofFindingOfWords(const QString& text)
{
    if (text.contains(QLatin1String("server does not support SSL")))
        return {ProofFailure::NoTlsAtServer, {}};
    static const QRegularExpression missing(QStringLiteral("root certificate file \"([^\"]*)\" does not exist"));
    if (const auto m = missing.match(text); m.hasMatch())
        return {ProofFailure::NoAuthorityFile, m.captured(1)};
    // libpq says "could not read" both for a file it may not open and for
    // one it read and found no certificate in (one in DER form, an empty
    // file, a folder): OpenSSL's words after it tell them apart.
    static const QRegularExpression unreadable(
        QStringLiteral("could not read root certificate file \"([^\"]*)\"(:[^\n]*)?"));
    // The second group is the rest of the line after the file name, and is empty where nothing
    // follows. With `"/etc/ca.crt": no certificate or crl found` the finding is
    // AuthorityFileNotPem with /etc/ca.crt as its detail.
    if (const auto m = unreadable.match(text); m.hasMatch()) {
        const QString said = m.captured(2);
        if (said.contains(QLatin1String("no certificate or crl found"), Qt::CaseInsensitive))
            return {ProofFailure::AuthorityFileNotPem, m.captured(1)};
        // A certificate begun in the file and cut short (a copy that stopped
        // part way): OpenSSL found its first line and no proper end, text
        // that does not decode, or says only that its PEM reader failed
        // ("PEM lib", a file cut just before its end line); the file was
        // read, so its rights are no cause.
        for (const char* words :
             {"bad end line", "bad base64 decode", "PEM lib", "asn1", "too long", "not enough data"})
            if (said.contains(QLatin1String(words), Qt::CaseInsensitive))
                return {ProofFailure::AuthorityFileDamaged, m.captured(1)};
        // What is left, such as "Permission denied", is put down to the file not being open to
        // this user.
        return {ProofFailure::AuthorityFileUnreadable, m.captured(1)};
    }
    // The two names become the detail: a certificate for "db1" (and 2 other names) checked against
    // host "db2" gives `"db1", not "db2"`.
    static const QRegularExpression otherHost(
        QStringLiteral("server certificate for \"([^\"]*)\"(?: \\(and \\d+ other names?\\))? does not match host "
                       "name \"([^\"]*)\""));
    if (const auto m = otherHost.match(text); m.hasMatch())
        return {ProofFailure::AnotherHost, QStringLiteral("\"%1\", not \"%2\"").arg(m.captured(1), m.captured(2))};
    // These wordings are matched without taking names from them, so the detail stays empty and
    // proofAdvice leaves out its bracket.
    for (const char* words : {"host name from server certificate", "SSL certificate's name", "SSL certificate's address"})
        if (text.contains(QLatin1String(words)))
            return {ProofFailure::AnotherHost, {}};
    // These words alone do not tell an expired certificate from one signed by another authority;
    // the error list that findingOfHandshake reads can.
    if (text.contains(QLatin1String("certificate verify failed")))
        return {ProofFailure::CertificateNotVerified, {}};
    return {};
}

// `cause` must read on after a colon and `mend` after "the department's administrator, who", hence
// its verbs in the third person. What `detail` holds depends on the failure: a date, a file's path
// or a pair of names.
QString proofAdvice(const ProofFinding& f)
{
    QString cause, mend;
    const QString detail = f.detail;
    switch (f.failure) {
    // With no single cause there is no remedy to name: `mend` stays empty and the message ends at
    // the administrator.
    case ProofFailure::NotKnown:
        cause = QStringLiteral("its certificate is not one the hospital's authority signed, has expired or names another "
                               "host, or this workstation lacks the authority's certificate file, or the server does "
                               "not speak TLS");
        break;
    case ProofFailure::CertificateNotVerified:
        cause = QStringLiteral("its certificate did not pass the check against the hospital authority's certificate: "
                               "it has expired or is not valid yet, or another authority signed it");
        mend = QStringLiteral("compares the dates and the signer of the server's certificate with the authority's "
                              "certificate this workstation holds, and makes the server a new certificate where it is "
                              "out of date");
        break;
    case ProofFailure::CertificateExpired:
        // The two remedies differ in reach: a new server certificate concerns the server alone,
        // while a new authority also means a new server certificate and a new file at every
        // workstation.
        if (f.authorityCertificate) {
            cause = QStringLiteral("the hospital authority's certificate that this workstation checks it with "
                                   "expired on %1")
                        .arg(detail);
            mend = QStringLiteral("makes the authority anew, gives the server a new certificate signed by it and every "
                                  "workstation the new authority's certificate");
        } else {
            cause = QStringLiteral("its certificate expired on %1").arg(detail);
            mend = QStringLiteral("makes the server a new certificate, signed by the hospital's authority, and "
                                  "reloads the server");
        }
        break;
    case ProofFailure::CertificateNotYetValid:
        cause = f.authorityCertificate ? QStringLiteral("the hospital authority's certificate that this workstation "
                                                        "checks it with is valid only from %1")
                                             .arg(detail)
                                       : QStringLiteral("its certificate is valid only from %1").arg(detail);
        // Added for either certificate, because a clock set before the first valid day makes a
        // good certificate look not yet valid.
        cause += QStringLiteral(" (or this workstation's clock is behind)");
        mend = QStringLiteral("sets this workstation's clock right, or makes the certificate anew, valid from today");
        break;
    case ProofFailure::AnotherHost:
        cause = QStringLiteral("its certificate is made for another host name than the one this workstation's settings "
                               "name it by");
        // Empty where the finding came from a handshake, which gives no names.
        if (!detail.isEmpty())
            cause += QStringLiteral(" (%1)").arg(detail);
        mend = QStringLiteral("checks that the workstation's settings (Database\\Host) name the department's server by "
                              "a name its certificate holds, or gives the server a certificate for that name");
        break;
    case ProofFailure::NoTlsAtServer:
        cause = QStringLiteral("the server at that address does not speak TLS, and this workstation sends nothing "
                               "unencrypted");
        mend = QStringLiteral("switches TLS on at the department's server (ssl = on, with its certificate), or points "
                              "the workstation's settings at the department's server");
        break;
    case ProofFailure::AuthorityNotTrusted:
        cause = QStringLiteral("its certificate was not signed by the hospital's authority, whose certificate this "
                               "workstation checks it with (%1): another machine may be answering at that address, or "
                               "the server or this workstation holds another authority's certificate")
                    .arg(detail);
        mend = QStringLiteral("checks that the server's certificate was signed by the hospital's authority and that "
                              "this workstation holds that authority's certificate");
        break;
    case ProofFailure::NoAuthorityFile:
        cause = QStringLiteral("this workstation lacks the hospital authority's certificate it checks the server with "
                               "(%1)")
                    .arg(detail);
        mend = QStringLiteral("copies the hospital authority's certificate there, readable by every user of the "
                              "workstation");
        break;
    case ProofFailure::AuthorityFileUnreadable:
        cause = QStringLiteral("this workstation's user cannot read the hospital authority's certificate it checks the "
                               "server with (%1)")
                    .arg(detail);
        mend = QStringLiteral("makes that file readable by every user of the workstation (it holds no secret)");
        break;
    case ProofFailure::AuthorityFileNotPem:
        cause = QStringLiteral("the file that should hold the hospital authority's certificate it checks the server "
                               "with (%1) holds no certificate in the PEM form (a text beginning \"-----BEGIN "
                               "CERTIFICATE-----\"): it may hold the certificate in the binary DER form, be empty, "
                               "or be a folder")
                    .arg(detail);
        mend = QStringLiteral("puts the authority's certificate there in PEM form; one in DER form converts with "
                              "\"openssl x509 -inform der -in <the DER file> -out %1\"")
                   .arg(detail);
        break;
    case ProofFailure::AuthorityFileDamaged:
        cause = QStringLiteral("the file that should hold the hospital authority's certificate it checks the server "
                               "with (%1) is damaged or cut short: a certificate begins in it but does not end as one "
                               "in PEM form ends (\"-----END CERTIFICATE-----\"), as when a copy stopped part way")
                    .arg(detail);
        mend = QStringLiteral("copies the authority's certificate there again, whole (the file holds no secret)");
        break;
    }
    // Both texts go in by one arg() call, which does not search inserted text for markers, so a
    // file path in `cause` that contains "%2" stays as it is.
    return QStringLiteral("The server at the department's database address could not prove that it is the "
                          "department's database server: %1. Nothing was sent to it. This is no break of the network, "
                          "and trying again will not mend it: call the department's administrator%2.")
        .arg(cause, mend.isEmpty() ? QString() : QStringLiteral(", who ") + mend);
}

// Chooses one finding from several errors by rank, not by their order in the list: signer first,
// then dates, then host name. A list of CertificateExpired and SelfSignedCertificate gives
// AuthorityNotTrusted, since the dates of a certificate from an unknown signer explain nothing.
ProofFinding findingOfHandshake(const QList<QSslError>& errors, const QList<QSslCertificate>& authority,
                                const QString& authorityFile)
{
    for (const QSslError& e : errors)
        switch (e.error()) {
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::UnableToDecryptCertificateSignature:
        case QSslError::UnableToDecodeIssuerPublicKey:
        case QSslError::CertificateSignatureFailed:
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::InvalidCaCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
        case QSslError::SubjectIssuerMismatch:
        case QSslError::AuthorityIssuerSerialNumberMismatch:
            return {ProofFailure::AuthorityNotTrusted, QDir::toNativeSeparators(authorityFile)};
        // This break leaves the switch only; the loop goes on to the next error.
        default:
            break;
        }
    for (const QSslError& e : errors) {
        // An error names the certificate it concerns. If that is one of those loaded from the
        // authority's file, the authority itself is out of date, and proofAdvice gives the other
        // remedy.
        const bool ofAuthority = authority.contains(e.certificate());
        if (e.error() == QSslError::CertificateExpired)
            return {ProofFailure::CertificateExpired, dateText(e.certificate().expiryDate()), ofAuthority};
        if (e.error() == QSslError::CertificateNotYetValid)
            return {ProofFailure::CertificateNotYetValid, dateText(e.certificate().effectiveDate()), ofAuthority};
    }
    for (const QSslError& e : errors)
        if (e.error() == QSslError::HostNameMismatch)
            return {ProofFailure::AnotherHost, {}};
    // Reached with errors of other kinds, and with an empty list too, so the caller must rule that
    // one out first.
    return {ProofFailure::CertificateNotVerified, {}};
}

// Sends the server only the request for TLS and the handshake, no user name or password.
ProofFinding lookAtServerCertificate(const ConnectionConfig& config)
{
    const QString host = config.host.isEmpty() ? qEnvironmentVariable("PGHOST") : config.host;
    // An empty host or one beginning with a slash means a local socket to libpq, and a comma means
    // a list of hosts ("db1,db2"); this look can connect to one network host only.
    if (host.isEmpty() || host.startsWith(u'/') || host.contains(u',') || !QSslSocket::supportsSsl())
        return {};
    const QString authorityFile = authorityFileOf(config);
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(authorityFile, QSsl::Pem);
    QSslSocket socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the system's own list of authorities, so that a certificate signed by a public one
    // does not pass here.
    tls.setCaCertificates(authority);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(tls);
    socket.setPeerVerifyName(host);
    // One limit for all the waits below: if connecting takes 3 seconds, 2 remain for the request,
    // the answer and the handshake.
    const QDeadlineTimer deadline(5000);
    // Connects unencrypted at first, because PostgreSQL expects its own request before TLS begins.
    socket.connectToHost(host, quint16(config.port > 0 ? config.port : 5432));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return {};
    const char answer = requestTls(socket, deadline);
    // 'N' is the server's refusal of TLS and 'S' its consent. Anything else, including 0 for no
    // answer, proves nothing about the certificate.
    if (answer == 'N')
        return {ProofFailure::NoTlsAtServer, {}};
    if (answer != 'S')
        return {};
    socket.startClientEncryption();
    if (socket.waitForEncrypted(int(deadline.remainingTime()))) {
        socket.abort();
        return {}; // proved now: nothing this look can tell
    }
    const QList<QSslError> errors = socket.sslHandshakeErrors();
    socket.abort();
    // A handshake that timed out or was cut off leaves no certificate errors; passed on, the empty
    // list would be reported as CertificateNotVerified.
    if (errors.isEmpty())
        return {};
    return findingOfHandshake(errors, authority, authorityFile);
}

} // namespace talvir::db
