// A server that cannot prove over TLS that it is the department's is told as
// what it is, with what the administrator does about it: a certificate
// expired or not valid yet, one for another host, a server without TLS,
// another authority's certificate, the authority's file missing, unreadable
// or holding no certificate in PEM form on the workstation.
#include "platform/db/database.h"
#include "platform/db/serverproof.h"
#include "platform/ui/ui.h"
#include "support/ownserver.h"
#include "support/testdb.h"
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QSslCertificate>
#include <QSslError>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace talvir::db;

namespace {

// The words libpq (13 to 17) and OpenSSL give for each, and what the advice
// then says: the cause, and the administrator's mend.
TEST(ServerProof, TheDriversWordsNameTheCauseAndTheMend)
{
    // The cause and mend are fragments looked for in the advice, so a row may give just the part
    // that matters to it. Several rows begin with the same words, "could not read root certificate
    // file", and differ in what follows the path: "Permission denied" means unreadable, "no
    // certificate or crl found" not PEM, and "bad end line", "PEM lib" or "bad base64 decode"
    // damaged. Where the driver quotes both host names the advice repeats them; where it quotes
    // none, the sentence ends without the brackets.
    const struct {
        const char* words;
        ProofFailure failure;
        const char *cause, *mend;
    } cases[] = {
        {"connection to server at \"10.0.0.5\", port 5432 failed: SSL error: certificate verify failed",
         ProofFailure::CertificateNotVerified,
         "its certificate did not pass the check against the hospital authority's certificate: it has expired or "
         "is not valid yet, or another authority signed it",
         "who compares the dates and the signer"},
        {"connection to server at \"10.0.0.5\", port 5432 failed: server certificate for \"db.hospital.lan\" does "
         "not match host name \"10.0.0.5\"",
         ProofFailure::AnotherHost,
         "its certificate is made for another host name than the one this workstation's settings name it by "
         "(\"db.hospital.lan\", not \"10.0.0.5\")",
         "who checks that the workstation's settings (Database\\Host) name the department's server"},
        {"server certificate for \"db.hospital.lan\" (and 2 other names) does not match host name \"db\"",
         ProofFailure::AnotherHost, "(\"db.hospital.lan\", not \"db\")", "gives the server a certificate for that name"},
        {"could not get server's host name from server certificate", ProofFailure::AnotherHost,
         "another host name than the one this workstation's settings name it by.", "Database\\Host"},
        {"connection to server at \"10.0.0.5\", port 5432 failed: root certificate file \"/etc/talvir/root.crt\" "
         "does not exist\nEither provide the file or change sslmode to disable server certificate verification.",
         ProofFailure::NoAuthorityFile,
         "this workstation lacks the hospital authority's certificate it checks the server with "
         "(/etc/talvir/root.crt)",
         "who copies the hospital authority's certificate there"},
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": Permission denied",
         ProofFailure::AuthorityFileUnreadable,
         "this workstation's user cannot read the hospital authority's certificate it checks the server with "
         "(/etc/talvir/hospital-ca.crt)",
         "who makes that file readable by every user"},
        // Read, but no certificate in it as libpq reads one (OpenSSL 1.1 and 3).
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": no certificate or crl found",
         ProofFailure::AuthorityFileNotPem,
         "the file that should hold the hospital authority's certificate it checks the server with "
         "(/etc/talvir/hospital-ca.crt) holds no certificate in the PEM form",
         "who puts the authority's certificate there in PEM form; one in DER form converts with \"openssl x509 "
         "-inform der -in <the DER file> -out /etc/talvir/hospital-ca.crt\""},
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": error:05800088:x509 certificate "
         "routines::no certificate or crl found",
         ProofFailure::AuthorityFileNotPem, "holds no certificate in the PEM form", "openssl x509 -inform der"},
        // Read, and a certificate begun in it but cut short (a copy that
        // stopped part way).
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": error:04800066:PEM routines::bad end "
         "line",
         ProofFailure::AuthorityFileDamaged,
         "the file that should hold the hospital authority's certificate it checks the server with "
         "(/etc/talvir/hospital-ca.crt) is damaged or cut short",
         "who copies the authority's certificate there again, whole"},
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": PEM lib",
         ProofFailure::AuthorityFileDamaged, "is damaged or cut short", "copies the authority's certificate there again"},
        {"could not read root certificate file \"/etc/talvir/hospital-ca.crt\": bad base64 decode",
         ProofFailure::AuthorityFileDamaged, "is damaged or cut short", "copies the authority's certificate there again"},
        {"connection to server at \"10.0.0.5\", port 5432 failed: server does not support SSL, but SSL was required",
         ProofFailure::NoTlsAtServer,
         "the server at that address does not speak TLS, and this workstation sends nothing unencrypted",
         "who switches TLS on at the department's server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        // The driver's words are put behind a sentence of the program's own, so the cause has to
        // be found inside a longer message and not just at its start.
        const ServerNotProvenError e(QStringLiteral("The database server could not be proved to be the "
                                                    "department's (database talvir on 10.0.0.5:5432): ") +
                                     QString::fromUtf8(c.words));
        EXPECT_EQ(e.finding().failure, c.failure);
        const std::string advice = e.advice().toStdString();
        EXPECT_NE(advice.find(c.cause), std::string::npos) << advice;
        EXPECT_NE(advice.find(c.mend), std::string::npos) << advice;
        EXPECT_NE(advice.find("Nothing was sent to it."), std::string::npos) << advice;
        // Once the cause is known, the advice must not fall back on this broader sentence, which
        // leaves open which of two things is wrong.
        EXPECT_EQ(advice.find("not one the hospital's authority signed, or this workstation lacks"), std::string::npos)
            << advice;
    }
    // Words nothing here knows (the ping judged it) name every cause it may be.
    EXPECT_EQ(ServerNotProvenError("SSL error: tlsv1 alert internal error").finding().failure, ProofFailure::NotKnown);
}

// What a handshake's errors tell, whichever certificate they are about.
TEST(ServerProof, AHandshakesErrorsTellTheCertificatesDatesAndSigner)
{
    // Both certificates are read from files. value(0) gives a null certificate when a path yields
    // none, and the two asserts stop the test there, before dates are taken from nothing.
    const auto& files = talvir::test::testCertificates();
    const QSslCertificate authority = QSslCertificate::fromPath(files.authority).value(0);
    const QSslCertificate server = QSslCertificate::fromPath(files.serverCertificate).value(0);
    ASSERT_FALSE(authority.isNull());
    ASSERT_FALSE(server.isNull());
    // The dates are taken in UTC and written month first, as the findings are expected to give
    // them. In local time a certificate that ends near midnight could show the neighbouring day.
    const QString from = server.effectiveDate().toUTC().date().toString("MM/dd/yyyy");
    const QString until = server.expiryDate().toUTC().date().toString("MM/dd/yyyy");
    const QString authorityUntil = authority.expiryDate().toUTC().date().toString("MM/dd/yyyy");
    // What detail holds depends on the failure: the end date for an expired certificate, the start
    // date for one not valid yet, the authority file's path for an untrusted signer, and nothing
    // for the last two rows. In the row with two errors the signer outweighs the date, although
    // the expiry stands first in the list.
    const struct {
        const char* what;
        QList<QSslError> errors;
        ProofFailure failure;
        QString detail;
        bool ofAuthority;
    } cases[] = {
        {"the server's expired", {QSslError(QSslError::CertificateExpired, server)}, ProofFailure::CertificateExpired,
         until, false},
        {"the authority's expired", {QSslError(QSslError::CertificateExpired, authority)},
         ProofFailure::CertificateExpired, authorityUntil, true},
        {"not valid yet", {QSslError(QSslError::CertificateNotYetValid, server)}, ProofFailure::CertificateNotYetValid,
         from, false},
        {"another authority's, expired too",
         {QSslError(QSslError::CertificateExpired, server), QSslError(QSslError::UnableToGetLocalIssuerCertificate, server)},
         ProofFailure::AuthorityNotTrusted, "/etc/talvir/hospital-ca.crt", false},
        {"another host's", {QSslError(QSslError::HostNameMismatch, server)}, ProofFailure::AnotherHost, "", false},
        {"nothing that tells", {QSslError(QSslError::UnspecifiedError, server)}, ProofFailure::CertificateNotVerified,
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The authority's certificate is handed in beside the errors. The first two rows have the
        // same error and differ only in the certificate it is about, which decides
        // authorityCertificate and whose end date is told.
        const ProofFinding f = findingOfHandshake(c.errors, {authority}, "/etc/talvir/hospital-ca.crt");
        EXPECT_EQ(f.failure, c.failure);
        EXPECT_EQ(f.detail, c.detail);
        EXPECT_EQ(f.authorityCertificate, c.ofAuthority);
    }
    // The findings are built by hand with fixed dates, so these sentences do not depend on the
    // clock or on the certificates read above. A finding written with two values leaves
    // authorityCertificate false.
    const auto advice = [](ProofFinding f) { return proofAdvice(f).toStdString(); };
    EXPECT_NE(advice({ProofFailure::CertificateExpired, "12/15/2026"})
                  .find("its certificate expired on 12/15/2026. Nothing was sent to it. This is no break of the "
                        "network, and trying again will not mend it: call the department's administrator, who makes "
                        "the server a new certificate, signed by the hospital's authority, and reloads the server."),
              std::string::npos);
    // The third value marks the expired certificate as the authority's, and the sentence changes
    // from the server's certificate to the one the workstation checks it with.
    EXPECT_NE(advice({ProofFailure::CertificateExpired, "12/15/2026", true})
                  .find("the hospital authority's certificate that this workstation checks it with expired on "
                        "12/15/2026"),
              std::string::npos);
    EXPECT_NE(advice({ProofFailure::CertificateNotYetValid, "12/17/2026"})
                  .find("its certificate is valid only from 12/17/2026 (or this workstation's clock is behind)"),
              std::string::npos);
}

// A department's server over TLS, as the workstation meets it: each way it
// fails to prove itself is told as what it is, never as an outage.
TEST(ServerProof, ARealServerIsToldByWhatItShows)
{
    // Only PostgreSQL runs as a server that can show a certificate. GTEST_SKIP leaves the test at
    // once, so no server is started for another backend.
    if (talvir::test::testBackend() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file has no server to prove";
    const auto& files = talvir::test::testCertificates();
    talvir::test::OwnServer own(talvir::test::OwnServer::Durability::None, talvir::test::Wire::Tls);
    own.start();
    const ConnectionConfig trusted = own.workstationConfig("postgres");
    // The untouched settings have to work first. Each failure below then comes from the one thing
    // changed after this point, in the settings or at the server.
    ASSERT_EQ(Database::open(trusted)->scalar("SELECT 1").toInt(), 1);
    QTemporaryDir dir;
    const QString today = QDateTime::currentDateTimeUtc().date().toString("MM/dd/yyyy");
    const QString yesterday = QDateTime::currentDateTimeUtc().date().addDays(-1).toString("MM/dd/yyyy");
    // Turns an attempt to open into text: "opened" when it succeeds, else the advice of the error.
    // Handlers are tried in order, so the one for ServerNotProvenError has to stand before the one
    // for DbError. The prefix and the added message in the second show in a failed test that the
    // error was of another kind. An exception of neither type passes through and fails the test.
    const auto told = [](const ConnectionConfig& config) -> std::string {
        try {
            Database::open(config);
            return "opened";
        } catch (const ServerNotProvenError& e) {
            return e.advice().toStdString();
        } catch (const DbError& e) {
            return "told otherwise: " + e.advice().toStdString() + " / " + e.message().toStdString();
        }
    };
    // Takes the words as a QString so that callers can join file paths and dates to them. Used
    // with EXPECT_PRED2, which prints both arguments when the words are not found.
    const auto says = [](const std::string& advice, const QString& words) {
        return advice.find(words.toStdString()) != std::string::npos;
    };

    // Each case on the workstation's side copies the working settings and changes the authority's
    // file alone, while the server keeps running as it is. Here the file is a sound certificate,
    // but of an authority that did not sign the server's.
    ConnectionConfig stranger = trusted;
    stranger.sslRootCert = files.otherAuthority;
    EXPECT_PRED2(says, told(stranger),
                 "its certificate was not signed by the hospital's authority, whose certificate this workstation "
                 "checks it with (" + files.otherAuthority + ")");
    // The temporary folder is new and nothing writes a root.crt into it, so the path is sure to
    // lead nowhere.
    ConnectionConfig noFile = trusted;
    noFile.sslRootCert = dir.filePath("root.crt");
    EXPECT_PRED2(says, told(noFile),
                 "this workstation lacks the hospital authority's certificate it checks the server with (" +
                     dir.filePath("root.crt") + ")");

    // An authority's file that is there and readable but holds no
    // certificate as libpq reads one: the authority's certificate in DER
    // form, an empty file, a folder. Each is named so, with the conversion,
    // never as a file the workstation's user may not read.
    {
        // This is the same authority certificate that works in PEM form, so the form of the file
        // is the one thing that can make it fail.
        const QString der = dir.filePath("hospital-ca.der");
        QFile out(der);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QSslCertificate::fromPath(files.authority).value(0).toDer());
        // Closing writes out what QFile still buffers. Without it the connection could meet a
        // shorter or empty file, and the DER case would test something else.
        out.close();
        const QString empty = dir.filePath("empty.crt");
        // Opening for writing creates the file, and the temporary QFile closes it at the end of
        // the statement with nothing written.
        QFile(empty).open(QIODevice::WriteOnly);
        const QString folder = dir.filePath("certificates");
        ASSERT_TRUE(QDir(dir.path()).mkdir("certificates"));
        // The three files get the same sentence and the same conversion command, with the path
        // just tried as its output. The check for "cannot read" keeps them apart from the case of
        // missing permission.
        for (const QString& file : {der, empty, folder}) {
            SCOPED_TRACE(file.toStdString());
            ConnectionConfig notPem = trusted;
            notPem.sslRootCert = file;
            const std::string advice = told(notPem);
            EXPECT_PRED2(says, advice,
                         "the file that should hold the hospital authority's certificate it checks the server with (" +
                             file + ") holds no certificate in the PEM form");
            EXPECT_PRED2(says, advice, "openssl x509 -inform der -in <the DER file> -out " + file);
            EXPECT_FALSE(says(advice, "cannot read")) << advice;
        }
    }

    // The authority's certificate cut short, as a copy that stopped part way
    // leaves it: named as a damaged file, never as one the user may not read
    // nor as one in another form.
    {
        QFile whole(files.authority);
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
        const QByteArray pem = whole.readAll();
        // indexOf gives -1 when the end line is not there. The assert after it stops the test
        // then, and also makes sure that enough text stands before the end line for the cuts to
        // differ.
        const qsizetype end = pem.indexOf("-----END CERTIFICATE-----");
        ASSERT_GT(end, 100);
        // The cuts grow: half of the text before the end line, all of that text, then 12
        // characters more, which leaves "-----END CER" as the last line. In all three the begin
        // line is there and the end line is not whole, which is what separates a damaged file from
        // one that holds no PEM at all.
        const std::pair<const char*, QByteArray> cuts[] = {
            {"within its text", pem.left(end / 2)},
            {"before its end line", pem.left(end)},
            {"within its end line", pem.left(end + 12)},
        };
        for (const auto& [where, bytes] : cuts) {
            SCOPED_TRACE(where);
            const QString cut = dir.filePath("cut.crt");
            QFile out(cut);
            // The three cuts share one path, so the file is emptied before each is written.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            ConnectionConfig damaged = trusted;
            damaged.sslRootCert = cut;
            const std::string advice = told(damaged);
            EXPECT_PRED2(says, advice,
                         "the file that should hold the hospital authority's certificate it checks the server with (" +
                             cut + ") is damaged or cut short");
            // These two phrases belong to the advice about permissions, which would send the
            // administrator to mend the wrong thing.
            EXPECT_FALSE(says(advice, "cannot read")) << advice;
            EXPECT_FALSE(says(advice, "readable by every user")) << advice;
        }
    }

    // From here on the settings stay as they were and the server changes instead. It is restarted
    // with another certificate while the workstation goes on using trusted.
    own.restartShowing(files.expiredCertificate);
    // Expired yesterday (it ends a day before it begins).
    const std::string expired = told(trusted);
    // Either of the two UTC dates taken near the start of the test is accepted as the day of
    // expiry.
    EXPECT_TRUE(says(expired, "its certificate expired on " + yesterday) ||
                says(expired, "its certificate expired on " + today))
        << expired;
    EXPECT_PRED2(says, expired, "who makes the server a new certificate");

    own.restartShowing(files.otherHostCertificate);
    EXPECT_PRED2(says, told(trusted),
                 "its certificate is made for another host name than the one this workstation's settings name it by "
                 "(\"db.elsewhere.lan\", not \"127.0.0.1\")");

    // The settings still ask for a proven server, so the connection has to be refused rather than
    // go on unencrypted.
    own.restartWithoutTls();
    EXPECT_PRED2(says, told(trusted),
                 "the server at that address does not speak TLS, and this workstation sends nothing unencrypted");

    // With its first certificate back, the server must be accepted again. This shows that the
    // refusals came from what the server showed, not from the restarts or from settings spoiled on
    // the way.
    own.restartShowing(files.serverCertificate);
    EXPECT_EQ(told(trusted), "opened");
}

// A picture of the message of an authority's file cut short, as the Qt
// service shows it, for a person to look at; taken only when
// TALVIR_SCREENSHOT_DIR names a folder (run under a real display).
TEST(ServerProof, Screenshots)
{
    // An unset variable and an empty one both give an empty string, and both skip the test. The
    // test has no expectations of its own; its result is the saved picture.
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set TALVIR_SCREENSHOT_DIR to take the screenshots";
    QTimer reader;
    // Runs while the message box is open. On a tick before the box is up, activeModalWidget gives
    // no QMessageBox, nothing happens, and the next tick tries again. Once the box is found, the
    // screen is saved and done() closes it, which ends the wait in showError.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/serverproof-cut-short.png");
            box->done(QMessageBox::Ok);
        }
    });
    // The timer has to be running before showError is called, since the open box holds up this
    // function and nobody is there to press its button.
    reader.start(300);
    // The ui() call below has to put up a real QMessageBox, as that is the widget the timer looks
    // for.
    talvir::ui::setUi(nullptr);
    talvir::ui::ui().showError(
        QStringLiteral("The department's database could not be opened."),
        ServerNotProvenError(QStringLiteral("could not read root certificate file \"/etc/talvir/hospital-ca.crt\": "
                                            "error:04800066:PEM routines::bad end line")));
}

} // namespace
