/*
 * Tests outgoing mail at two levels: the plain mailer, and the result e-mail that renders a
 * patient's result as a PDF, attaches it, reports it as mailed and removes the file. SmtpSink
 * plays the server; configureMail points the settings at its port, and the tests then read back
 * the commands and data it received. ResultEmail installs two hooks in ModFunc, one that supplies
 * patient data and recipients and one that is called after sending. They have to be in place
 * before EmailResultAsPdf runs and are cleared in TearDown.
 */
#include "common/modfunc_reports.h"
#include "platform/base/paths.h"
#include "platform/db/dberror.h"
#include "platform/devices/mail.h"
#include "platform/settings/settings.h"
#include "report_fixture.h"
#include "support/smtpsink.h"
#include <QDir>
#include <sys/stat.h>

using namespace talvir;
using talvir::reports::testing::ReportTest;
using talvir::test::configureMail;
using talvir::test::part;
using talvir::test::SmtpSink;

// The unconfigured half has to come first, because configureMail changes the settings for the rest
// of the test.
TEST_F(ReportTest, MailGoesThroughTheConfiguredServerAndSaysSoWhenThereIsNone)
{
    const QString file = dir.path() + "/result.pdf";
    {
        // The inner block closes the file, so its content is written out before the mailer
        // attaches it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write("%PDF-1.4 test content\n");
    }
    mail::clsTALVIR unconfigured;
    unconfigured.AddAttachement(file);
    EXPECT_FALSE(unconfigured.EMAIL("", "patient@mail.test;", "s", "b"));
    EXPECT_EQ(unconfigured.lastError(), mail::notConfiguredMessage());

    SmtpSink sink;
    configureMail(sink.port());
    mail::clsTALVIR mailer;
    int after = 0;
    mailer.AfterEmailSent = [&] { ++after; };
    mailer.AddAttachement(file);
    // Recipients are separated by semicolons and the last one may be followed by one too. Each
    // address gets its own RCPT TO, but the whole list is one mail, so AfterEmailSent runs once.
    ASSERT_TRUE(mailer.EMAIL("", "patient@mail.test;second@mail.test;", "Résultat", "Line one\nLine two"))
        << mailer.lastError().toStdString();
    EXPECT_EQ(after, 1);
    const QStringList said = sink.commands();
    EXPECT_TRUE(said.contains("MAIL FROM:<radiology@hospital.test>")) << said.join(" | ").toStdString();
    EXPECT_TRUE(said.contains("RCPT TO:<patient@mail.test>"));
    EXPECT_TRUE(said.contains("RCPT TO:<second@mail.test>"));
    const QByteArray data = sink.data();
    // A header may hold only ASCII, so a subject with an accent goes out as an encoded word: its
    // UTF-8 bytes in base64 between =?UTF-8?B? and ?=.
    EXPECT_TRUE(data.contains("Subject: =?UTF-8?B?" + QString("Résultat").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(data.contains("filename=\"result.pdf\""));
    EXPECT_EQ(part(data, "Content-Disposition: attachment"), QByteArray("%PDF-1.4 test content\n"));
}

TEST_F(ReportTest, AddressesThatCouldAddHeadersAreRefusedBeforeAnythingIsSent)
{
    mail::MailSettings s;
    s.server = "127.0.0.1";
    s.port = 9; // nothing listens; nothing may be tried
    s.security = "none";
    // The first address holds a line break that would start a Bcc header of its own if written out
    // as it is, the second packs two addresses into one entry, and the third has no @.
    for (const QString& bad :
         {QString("a@b.test\r\nBcc: x@y.test"), QString("a@b.test, c@d.test"), QString("nobody")}) {
        mail::Message m;
        m.sender = "radiology@hospital.test";
        m.recipients = {bad};
        const QString error = mail::send(m, s);
        // Getting the address error and not a connection error shows that the check comes before
        // any attempt to connect.
        EXPECT_TRUE(error.contains("is not an e-mail address")) << error.toStdString();
    }
}

class ResultEmail : public ReportTest {
  protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        logIn();
        session().gSectionRevenueId = "US";
        session().gHospitalName = "TALVIR GENERAL HOSPITAL";
        addPatient("H12345", "SANTOS", "JUAN", "PEREZ");
        db().exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, Exam, Status,"
                  " VerifyDate) VALUES ('678', 'US', 'H12345', 'O260002', 'WHOLE ABDOMEN', 'V', ?)",
                  {QDateTime(QDate(2026, 12, 11), QTime(15, 20))});
        // The hook reads recipients when it is called, so a test can still change the list after
        // SetUp. It also writes the print row at that point, before the report is laid out.
        ModFunc::setResultEmailLookup([this](const QString&, const QString&, const QString&, const QString&) {
            // The print row the mailed report reads, as result entry writes it.
            QVariantList row{"SANTOS, JUAN PEREZ", "H12345", "", "WHOLE ABDOMEN", "Single", "36", "MALE",
                             "O260002", "678", "", "12/11/2026", "Normal abdomen.", "JOSE CRUZ", "", "", "", "",
                             "AdminEmail", "", "Remarks", "", "JOSE CRUZ", "", "", "US", "12/11/2026 15:20:00"};
            db().call("RADIOLOGY..spRadio_ResultPrint", row);
            ModFunc::ResultEmail r;
            r.patientName = "SANTOS, JUAN PEREZ";
            r.examination = "WHOLE ABDOMEN";
            r.verificationDate = "12/11/2026";
            // The print row carries an age but no birth date, so 06/21/1990 in the PDF can only
            // have come through this field.
            r.birthDate = QDate(1990, 6, 21);
            r.entryModule = "OUTPATIENT";
            r.recipients = recipients;
            return std::optional<ModFunc::ResultEmail>(r);
        });
        ModFunc::setResultEmailedAction([this](const QString&, const QString& req, const QString& hosp, bool flag) {
            // The flag is written as 0 or 1, so an entry reads like 678/H12345/0.
            emailed << QString("%1/%2/%3").arg(req, hosp).arg(flag);
        });
    }
    // Both hooks capture this fixture, so they are cleared before it goes away; left in place,
    // they would point at a destroyed object.
    void TearDown() override
    {
        ModFunc::setResultEmailLookup({});
        ModFunc::setResultEmailedAction({});
        ReportTest::TearDown();
    }
    QStringList recipients{"juan@mail.test"};
    QStringList emailed;
};

TEST_F(ResultEmail, SendsTheResultAsAPdfAndLeavesNoFileBehind)
{
    const QString pdf = ModFunc::ResultPdfPath("H12345", "678");
    EXPECT_TRUE(pdf.endsWith("/Results_PDF/H12345_US678.pdf"));
    EXPECT_EQ(ModFunc::ResultEmailTag("678", "O260002", "H12345"), "|REQ,ID,HN,DE,UID|678|O260002|H12345|US");

    SmtpSink sink;
    configureMail(sink.port());
    ASSERT_TRUE(ModFunc::EmailResultAsPdf("3", "H12345", "678", "O260002", false))
        << ui_->messages().join("\n").toStdString();
    EXPECT_TRUE(ui_->messages().isEmpty()) << ui_->messages().join("\n").toStdString();
    const QByteArray data = sink.data();
    EXPECT_TRUE(data.contains("Subject: Email Result of SANTOS, JUAN PEREZ - [WHOLE ABDOMEN] "));
    EXPECT_TRUE(data.contains("filename=\"H12345_US678.pdf\""));
    EXPECT_EQ(part(data, "Content-Type: text/plain"),
              QByteArray("Patient Name: SANTOS, JUAN PEREZ\r\n\r\nVerification Date: 12/11/2026\r\n"
                         "Department: OUTPATIENT\r\nProcedure Name: WHOLE ABDOMEN\r\n\r\n\r\n"));
    // The program's own PDF is already deleted by now, so the attachment is taken from the mail
    // and saved under another name for the text check.
    const QString sent = dir.path() + "/sent.pdf";
    {
        QFile f(sent);
        f.open(QIODevice::WriteOnly);
        f.write(part(data, "Content-Disposition: attachment"));
    }
    // pdfText gives empty text when pdftotext is not installed, and the checks below then fail.
    const QString text = pdfText(sent);
    EXPECT_TRUE(text.contains("RADIOLOGY RESULT")) << text.toStdString();
    EXPECT_TRUE(text.contains("SANTOS, JUAN PEREZ"));
    EXPECT_TRUE(text.contains("WHOLE ABDOMEN"));
    EXPECT_TRUE(text.contains("06/21/1990"));
    EXPECT_TRUE(text.contains("Normal abdomen."));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(emailed, QStringList{"678/H12345/0"});
    EXPECT_FALSE(ModFunc::gReport);
}

// The PDF holds a patient's result: it lives in the user's own data folder,
// readable by its owner only, while the mail is sent, and is gone however
// the mail ends (here the release mark after the send fails).
TEST_F(ResultEmail, ThePdfIsTheUsersOnlyWhileItIsSentAndGoneHoweverTheMailEnds)
{
    const QString pdf = ModFunc::ResultPdfPath("H12345", "680");
    EXPECT_TRUE(pdf.startsWith(paths::dataFolder() + "/")) << pdf.toStdString();
    // One left behind by a program that died while sending, readable by all.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(pdf).path()));
    ::chmod(QFile::encodeName(QFileInfo(pdf).path()).constData(), 0755);
    {
        // The leftover has the very name the next mail will use, so the run has to replace its
        // content and also narrow the modes, from 0644 to 0600 for the file and from 0755 to 0700
        // for the folder.
        QFile stale(pdf);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        stale.write("%PDF-1.4 an older result\n");
    }
    ::chmod(QFile::encodeName(pdf).constData(), 0644);

    SmtpSink sink;
    configureMail(sink.port());
    // Keeps the permission bits and drops the file type. A path that does not exist gives -1,
    // which cannot be mistaken for a mode.
    auto modeOf = [](const QString& path) {
        struct stat st{};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    int fileMode = -1, folderMode = -1;
    // Takes the place of the hook from SetUp. It runs while the PDF still exists, which makes it
    // the moment to read the modes; if it were never called, both would stay -1 and fail below.
    ModFunc::setResultEmailedAction([&](const QString&, const QString&, const QString&, bool) {
        fileMode = modeOf(pdf);
        folderMode = modeOf(QFileInfo(pdf).path());
        throw db::DbError("the release mark could not be written");
    });
    // The error has to reach the caller, and the file has to be gone all the same.
    EXPECT_THROW(ModFunc::EmailResultAsPdf("3", "H12345", "680", "O260002", false), db::DbError);
    EXPECT_EQ(fileMode, 0600);
    EXPECT_EQ(folderMode, 0700);
    EXPECT_FALSE(QFile::exists(pdf));
    // The mail had gone out before the mark failed, so the sink holds the new PDF.
    const QByteArray sent = part(sink.data(), "Content-Disposition: attachment");
    EXPECT_TRUE(sent.startsWith("%PDF"));
    EXPECT_FALSE(sent.contains("an older result"));
}

TEST_F(ResultEmail, WithoutAMailServerOrAnAddressNothingIsSentAndTheUserIsTold)
{
    // Tests run side by side and share the program's folder: a file name of its own.
    ASSERT_FALSE(ModFunc::EmailResultAsPdf("3", "H12345", "679", "O260002", true));
    EXPECT_EQ(ui_->lastMessage()->text, mail::notConfiguredMessage());
    EXPECT_TRUE(emailed.isEmpty());
    EXPECT_FALSE(QFile::exists(ModFunc::ResultPdfPath("H12345", "679")));

    recipients.clear();
    // A server is now configured, but on a port where nothing listens: the missing recipient has
    // to be noticed before connecting.
    configureMail(9);
    // Drops the message of the first attempt, so the count of two below covers the second attempt
    // alone.
    ui_->clear();
    ASSERT_FALSE(ModFunc::EmailResultAsPdf("3", "H12345", "679", "O260002", true));
    const QStringList said = ui_->messages();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], "Patient email address not found.");
    EXPECT_EQ(said[1], "The message has no recipient.. (Object Reference TalvirClass_DLL)");
    EXPECT_TRUE(emailed.isEmpty());
}

TEST_F(ResultEmail, FileNamesTakenFromDataStayInTheResultsFolder)
{
    // Each dot and slash becomes one underscore: "../../etc/x" turns into "______etc_x" and "1/2"
    // into "1_2". With no separator left, the name cannot lead out of the folder.
    const QString pdf = ModFunc::ResultPdfPath("../../etc/x", "1/2");
    EXPECT_TRUE(pdf.endsWith("/Results_PDF/______etc_x_US1_2.pdf")) << pdf.toStdString();
}
