/*
 * Runs the openssl command line to build a small set of certificates in a temporary folder and
 * hands out their paths. The first request does all the work under a once flag; later ones get the
 * same static record. The steps depend on each other through files in that folder: the authority's
 * key and certificate come first, then the server's key and request, then the certificates signed
 * from them. A step that fails throws, so no caller sees a half-made set.
 */
#include "support/testtls.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace talvir::test {

const char* wireName(Wire wire)
{
    return wire == Wire::Tls ? "TLS" : "plain";
}

namespace {

// Runs one openssl command to its end, with relative file names in `args` resolved against
// `folder`. A program that cannot start, runs past 60 seconds, crashes or exits with a code other
// than 0 throws.
void openssl(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // openssl reports its errors on stderr; merged, they reach the exception's text through
    // readAll().
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QStringLiteral("openssl %1 failed: %2")
                                     .arg(args.join(u' '), QString::fromLocal8Bit(p.readAll()))
                                     .toStdString());
}

} // namespace

const TestCertificates& testCertificates()
{
    // An exception leaves the flag unset, so the next call starts again in a new folder, and
    // replacing `folder` removes the old one.
    static std::once_flag once;
    // Static, so that the files outlive every test that uses their paths; its destructor removes
    // them at program exit.
    static std::unique_ptr<QTemporaryDir> folder;
    static TestCertificates made;
    std::call_once(once, [] {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            throw std::runtime_error("no folder for the test certificates");
        const QString dir = folder->path();
        // Shared by the commands that make a new key. With -nodes the key is written unencrypted,
        // so nothing asks for a passphrase.
        const QStringList key = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                 QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        openssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                         QStringList{QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("2"),
                                     QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                     QStringLiteral("ca.crt"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=TALVIR Test Authority")});
        openssl(dir, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key +
                         QStringList{QStringLiteral("-sha256"), QStringLiteral("-days"), QStringLiteral("2"),
                                     QStringLiteral("-keyout"), QStringLiteral("other.key"), QStringLiteral("-out"),
                                     QStringLiteral("other.crt"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=Another Authority")});
        // Without -x509 this yields a signing request, not a self-signed certificate.
        openssl(dir, QStringList{QStringLiteral("req")} + key +
                         QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                     QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                     QStringLiteral("/CN=%1").arg(QLatin1String(tlsHost))});
        QFile ext(dir + QStringLiteral("/server.ext"));
        if (!ext.open(QIODevice::WriteOnly) ||
            ext.write(QStringLiteral("subjectAltName=IP:%1,DNS:localhost\n").arg(QLatin1String(tlsHost)).toUtf8()) < 0)
            throw std::runtime_error("the certificate's extensions cannot be written");
        // Closing flushes the buffered text, which the openssl process must find on disk.
        ext.close();
        openssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                      QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                      QStringLiteral("-CAcreateserial"), QStringLiteral("-days"), QStringLiteral("2"),
                      QStringLiteral("-sha256"), QStringLiteral("-extfile"), QStringLiteral("server.ext"),
                      QStringLiteral("-out"), QStringLiteral("server.crt")});
        // The expired one ends a day before it begins: valid at no moment.
        // The other host's names it in its subject too, which libpq reads
        // where no name of the certificate is an address.
        const auto signedAs = [&](const QString& request, const QString& out, const QString& days,
                                  const QString& extensions) {
            openssl(dir, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), request,
                          QStringLiteral("-CA"), QStringLiteral("ca.crt"),
                          QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                          QStringLiteral("-days"), days, QStringLiteral("-sha256"), QStringLiteral("-extfile"),
                          extensions, QStringLiteral("-out"), out});
        };
        QFile otherHost(dir + QStringLiteral("/elsewhere.ext"));
        if (!otherHost.open(QIODevice::WriteOnly) || otherHost.write("subjectAltName=DNS:db.elsewhere.lan\n") < 0)
            throw std::runtime_error("the certificate's extensions cannot be written");
        otherHost.close();
        // -key takes the existing server key, so serverKey fits this certificate as well.
        openssl(dir, {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-key"), QStringLiteral("server.key"),
                      QStringLiteral("-out"), QStringLiteral("elsewhere.csr"), QStringLiteral("-subj"),
                      QStringLiteral("/CN=db.elsewhere.lan")});
        // Same request and names as server.crt, so only the validity dates differ.
        signedAs(QStringLiteral("server.csr"), QStringLiteral("expired.crt"), QStringLiteral("-1"),
                 QStringLiteral("server.ext"));
        signedAs(QStringLiteral("elsewhere.csr"), QStringLiteral("elsewhere.crt"), QStringLiteral("2"),
                 QStringLiteral("elsewhere.ext"));
        // Filled by position: the order must match TestCertificates, whose members are all
        // QString, so a swap would still compile.
        made = {dir + QStringLiteral("/ca.crt"),     dir + QStringLiteral("/other.crt"),
                dir + QStringLiteral("/server.crt"), dir + QStringLiteral("/server.key"),
                dir + QStringLiteral("/expired.crt"), dir + QStringLiteral("/elsewhere.crt")};
    });
    return made;
}

} // namespace talvir::test
