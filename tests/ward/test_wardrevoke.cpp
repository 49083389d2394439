#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "ward/wardrequests.h"
#include "platform/db/dberror.h"
#include "queue_fixture.h"
#include "support/otherwriters.h"
#include "support/questionsonscreen.h"
#include "support/waiting.h"
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <atomic>
#include <mutex>
#include <thread>

namespace talvir::test {
namespace {

using namespace ward;

class WardRevoke : public QueueFixture {
  protected:
    void revoke(frmNursingRequest& f, const char* request, const char* reason)
    {
        f.chooseRow(rowOf(f, request));
        f.cmdCancelRequest_Click();
        f.txtReason->setText(reason);
        f.cmdOkRevoke_Click();
    }

    QueueRow chosen(const char* request)
    {
        auto f = queue();
        f->chooseRow(rowOf(*f, request));
        return *f->currentRequest();
    }

    // The X-ray clerk, an administrator's approval proved: his revocation
    // waits for a row another holds up to `lockWaitMs`.
    std::unique_ptr<db::Database> clerk(int lockWaitMs = 15000)
    {
        db::ConnectionConfig c = config_;
        c.lockWaitMs = lockWaitMs;
        auto d = db::Database::open(c);
        d->setActingUser("E1002");
        d->setProvedApprover("E1001");
        return d;
    }

    // The ward's own connection, whose transaction may stay open a while.
    std::unique_ptr<db::Database> wardSystem()
    {
        db::ConnectionConfig c = config_;
        c.administrative = true;
        return db::Database::open(c);
    }

    // What the revocation of XR260101 wrote: the request closed, and the
    // reason in the ward's log book.
    void revokedWhole(const char* reason)
    {
        const QString remark = QStringLiteral("Revoke Reason: ") + QLatin1String(reason);
        EXPECT_EQ(wardValue("RECORDSTATUS", "XR260101").toString(), "R");
        EXPECT_TRUE(wardValue("Remarks", "XR260101").toString().endsWith(remark));
        EXPECT_TRUE(db().scalar("SELECT Remarks FROM STATION..tbNurseLogBook WHERE RequestNum = 'XR260101'")
                        .toString()
                        .endsWith(remark));
    }
    void nothingRevoked()
    {
        EXPECT_TRUE(wardValue("RECORDSTATUS", "XR260101").isNull());
        EXPECT_TRUE(wardValue("Revoke_UserID", "XR260101").isNull());
        EXPECT_FALSE(db().scalar("SELECT COALESCE(Remarks, '') FROM STATION..tbNurseLogBook WHERE RequestNum ="
                                 " 'XR260101'")
                         .toString()
                         .contains("Revoke Reason"));
    }
};

const Actor kApproved{"E1002", "E1001"};

TEST_F(WardRevoke, TheReasonIsKeptWhenTheRemarksWereEmptyAndTheApproverIsLogged)
{
    ASSERT_TRUE(wardValue("Remarks", "XR260101").isNull());
    auto f = queue();
    // The X-ray clerk holds no cancellation right: an administrator confirms.
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260101", "  Duplicate order ");
    EXPECT_TRUE(ui_->messages().contains("Nurse Request Cancelled.")) << ui_->messages().join("|").toStdString();
    EXPECT_EQ(wardValue("RECORDSTATUS", "XR260101").toString(), "R");
    EXPECT_EQ(wardValue("Remarks", "XR260101").toString(), "Revoke Reason: Duplicate order");
    EXPECT_EQ(wardValue("Revoke_UserID", "XR260101").toString(), "E1002");
    EXPECT_EQ(wardValue("RevokeApprover", "XR260101").toString(), "E1001");
    const db::Result book = db().query(
        "SELECT ProcessBy, Remarks FROM STATION..tbNurseLogBook WHERE RequestNum = 'XR260101'");
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book.first().text("ProcessBy"), "E1002");
    EXPECT_EQ(book.first().text("Remarks"), "Revoke Reason: Duplicate order");
    EXPECT_TRUE(f->frRevokeReason->isHidden());
    EXPECT_EQ(rowOf(*f, "XR260101"), -1);

    // Remarks already there: the reason follows them.
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260102", "Patient transferred");
    EXPECT_TRUE(wardValue("Remarks", "XR260102").toString().endsWith("Revoke Reason: Patient transferred"));
    EXPECT_GT(wardValue("Remarks", "XR260102").toString().size(), QString("Revoke Reason: Patient transferred").size());
}

TEST_F(WardRevoke, RefusedWithoutAReasonWithoutTheRightOrWithoutAYes)
{
    auto f = queue();
    const auto untouched = [&] {
        EXPECT_TRUE(wardValue("RECORDSTATUS", "XR260101").isNull());
        EXPECT_TRUE(wardValue("Remarks", "XR260101").isNull());
    };
    // Blanks are no reason; the frame stays open.
    revoke(*f, "XR260101", "   ");
    EXPECT_TRUE(ui_->messages().contains("Please type a valid reason."));
    EXPECT_FALSE(f->frRevokeReason->isHidden());
    untouched();
    // No administrator confirms (the prompt is cancelled).
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
    revoke(*f, "XR260101", "Duplicate order");
    untouched();
    // Confirmed, but No is the default answer.
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    revoke(*f, "XR260101", "Duplicate order");
    untouched();
    EXPECT_FALSE(f->frRevokeReason->isHidden());
    EXPECT_EQ(f->txtReason->text(), "Duplicate order");
    EXPECT_GE(rowOf(*f, "XR260101"), 0);
}

TEST_F(WardRevoke, ARequestHandledElsewhereMeanwhileIsNotRevokedAgain)
{
    auto f = queue();
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R', Remarks = 'Revoke Reason: first'"
              " WHERE RequestNum = 'XR260101'");
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    revoke(*f, "XR260101", "second");
    EXPECT_EQ(wardValue("Remarks", "XR260101").toString(), "Revoke Reason: first");
    EXPECT_TRUE(db().scalar("SELECT Remarks FROM STATION..tbNurseLogBook WHERE RequestNum = 'XR260101'").isNull());
}

TEST_F(WardRevoke, ACreditMemoIsRecognisedWithTheApproverAndLeavesTheQueue)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260104"));
    ASSERT_FALSE(f->cmdAccept->isHidden());
    // No administrator: nothing happens.
    ui_->onModal("frmAdminPassword", [](QWidget*) { return 0; });
    f->cmdAccept_Click();
    EXPECT_TRUE(wardValue("ProcessDate", "XR260104").isNull());
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    f->cmdAccept_Click();
    EXPECT_TRUE(ui_->messages().contains("Credit memo is successfully recognized!"));
    EXPECT_FALSE(wardValue("ProcessDate", "XR260104").isNull());
    EXPECT_EQ(wardValue("CreditMemoBy", "XR260104").toString(), "E1002");
    EXPECT_EQ(wardValue("CreditMemoApprover", "XR260104").toString(), "E1001");
    EXPECT_EQ(rowOf(*f, "XR260104"), -1);
}

// Whichever road a revocation comes by, it needs the queue's right, and
// besides either "Request Cancellation" or an administrator proved on the
// connection; a refusal changes nothing.
TEST_F(WardRevoke, TheRevocationNeedsTheCancellationRightOrAProvedAdministrator)
{
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260101"));
    const QueueRow row = *f->currentRequest();
    auto filmroom = connectAs("E1007"); // no queue right
    auto clerk = connectAs("E1002");    // the queue's right, no cancellation right
    const struct {
        db::Database* d;
        Actor who;
        bool proved, revokes;
        const char* what;
    } cases[] = {
        {filmroom.get(), {"E1007", "E1001"}, true, false, "without the queue's right"},
        {clerk.get(), {"E1002", ""}, false, false, "without the cancellation right or an approver"},
        {clerk.get(), {"E1002", "E1001"}, false, false, "an approver who gave no password here"},
        {clerk.get(), {"E1001", "E1001"}, true, false, "as another user"},
        {clerk.get(), {"E1002", "E1001"}, true, true, "approved by the administrator he proved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.d->setProvedApprover(c.proved ? "E1001" : "");
        if (c.revokes) {
            EXPECT_EQ(revokeWardRequest(*c.d, row, "Duplicate", c.who), HandlingOutcome::Done);
            EXPECT_EQ(wardValue("RevokeApprover", "XR260101").toString(), "E1001");
            continue;
        }
        EXPECT_THROW(revokeWardRequest(*c.d, row, "Duplicate", c.who), db::NoRightError);
        EXPECT_TRUE(wardValue("RECORDSTATUS", "XR260101").isNull());
        EXPECT_TRUE(wardValue("Remarks", "XR260101").isNull());
    }
}

// The request closed and its entry in the ward's log book are one write:
// the connection lost between the two keeps neither, and the clerk's try
// again writes both.
TEST_F(WardRevoke, ARevocationCutOffBeforeItsLogBookEntryKeepsNothingAndATryAgainWritesItWhole)
{
    const QueueRow row = chosen("XR260101");
    auto d = clerk();
    std::unique_ptr<db::Database> server;
    qint64 pid = 0;
    if (d->backend() == db::Backend::PostgreSQL) {
        server = db::Database::open(config_);
        pid = d->scalar("SELECT pg_backend_pid()").toLongLong();
    }
    bool cut = false;
    d->setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (cut || !sql.trimmed().startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) ||
            !sql.contains(QLatin1String("tbnurselogbook"), Qt::CaseInsensitive))
            return;
        cut = true;
        // The server ends the connection as the log book's entry goes out;
        // SQLite's file never goes away, so its statement fails as a lost
        // connection's does.
        if (!server)
            throw db::ConnectionLostError(QStringLiteral("The database cannot be reached"));
        server->query("SELECT pg_terminate_backend(?, 10000)", {pid});
    });
    EXPECT_THROW(revokeWardRequest(*d, row, "Duplicate order", kApproved), db::ConnectionLostError);
    ASSERT_TRUE(cut);
    nothingRevoked();

    d->setProvedApprover("E1001");
    EXPECT_EQ(revokeWardRequest(*d, row, "Duplicate order", kApproved), HandlingOutcome::Done);
    revokedWhole("Duplicate order");
}

// The ward writing the request itself or its log book entry: the
// revocation waits for it holding nothing, told in words that name the row
// and its writer. Past the connection's wait it is refused in those words,
// nothing kept and nothing in the server's log of its own; once the ward
// has written, a try again writes it whole.
TEST_F(WardRevoke, ARevocationWaitsForTheWardsRowsAndNamesThem)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    QFile log(config_.host + "/server.log");
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test server's log is not at hand here (" << log.fileName().toStdString() << ")";
    const QueueRow row = chosen("XR260101");
    const struct {
        const char* hold;
        const char* named; // the row, as the words name it, and its writer
    } holds[] = {
        {"UPDATE station.tbnurselogbook SET processby = 'N1001' WHERE requestnum = 'XR260101'",
         "The ward's log book entry of request XR260101 is %1 by the ward"},
        {"UPDATE station.tbnursecommunicationfile SET remarks = remarks WHERE requestnum = 'XR260101'",
         "The ward's request XR260101 (XR001) is %1 by the ward or at another workstation"},
    };
    for (const auto& h : holds) {
        SCOPED_TRACE(h.hold);
        log.seek(log.size());
        auto ward = wardSystem();
        QSqlQuery q(ward->qt());
        ASSERT_TRUE(q.exec("BEGIN") && q.exec(h.hold)) << q.lastError().text().toStdString();
        auto d = clerk(1000);
        const QString pid = d->scalar("SELECT pg_backend_pid()").toString();
        QStringList told;
        d->setWaitObserver([&](const QString& waitingFor) {
            if (!waitingFor.isEmpty() && !told.contains(waitingFor))
                told << waitingFor;
        });
        QString advice;
        try {
            revokeWardRequest(*d, row, "Duplicate order", kApproved);
            ADD_FAILURE() << "revoked while the ward held its row";
        } catch (const db::RowsHeldError& e) {
            advice = e.advice();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused otherwise: " << e.what();
        }
        const QString named = QString::fromLatin1(h.named);
        EXPECT_EQ(told, QStringList{named.arg("being written") + ": the revocation waits until it has finished."});
        EXPECT_EQ(advice, named.arg("still being written") + ". Revoke it again once it has finished.");
        nothingRevoked();
        QStringList errors;
        for (const QByteArray& l : log.readAll().split('\n'))
            if (l.contains(QByteArray("[") + pid.toLatin1() + "]") && l.contains("ERROR:"))
                errors << QString::fromUtf8(l);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        ASSERT_TRUE(q.exec("COMMIT"));
    }
    auto d = clerk(1000);
    EXPECT_EQ(revokeWardRequest(*d, row, "Duplicate order", kApproved), HandlingOutcome::Done);
    revokedWhole("Duplicate order");
}

// The revocation asks Yes/No just before it writes; after Yes it waits for
// the ward's log book entry, and the notice of the wait stands on the
// queue's window, the window the clerk sees once the box has closed.
TEST_F(WardRevoke, AfterYesTheNoticeOfTheWaitStandsOnTheScreen)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite: the ward's write and the revocation never meet";
    auto f = queue();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get(), kLoadedMachineMs));
    QuestionsOnTheScreen questions(*ui_);
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::Yes);
    HeldByAnotherSystem ward(db(),
                             {"UPDATE station.tbnurselogbook SET processby = 'N1001' WHERE requestnum = 'XR260101'"},
                             [&] { return questions.waited(); });
    revoke(*f, "XR260101", "Duplicate order");
    ward.finish();
    EXPECT_EQ(ward.failed.toStdString(), "");
    EXPECT_TRUE(questions.waited()) << "the revocation never waited for the ward";
    EXPECT_EQ(questions.noticeOver(), f.get()) << "the notice of the wait was not on the screen";
    EXPECT_TRUE(ui_->messages().contains("Nurse Request Cancelled.")) << ui_->messages().join("|").toStdString();
    revokedWhole("Duplicate order");
}

// "Recognize Credit Memo" while the ward writes the memo's request: it
// waits holding nothing, told that the ward writes the request, and
// recognises it once the ward has written.
TEST_F(WardRevoke, ARecognitionWaitsForTheWardsRequest)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    const QueueRow row = chosen("XR260104");
    ASSERT_TRUE(row.isCreditMemo());
    std::optional<HandlingOutcome> outcome;
    const BesideAHold b = saveBesideAHold(
        db(), "E1002",
        {"UPDATE station.tbnursecommunicationfile SET remarks = remarks WHERE requestnum = 'XR260104'"},
        [&](db::Database& d) {
            d.setProvedApprover("E1001");
            outcome = recognizeCreditMemo(d, row, kApproved);
        });
    EXPECT_FALSE(b.queued) << "the recognition waited in the server's queue for the ward's row";
    EXPECT_TRUE(b.words.startsWith("The ward's request XR260104 (")) << b.words.toStdString();
    EXPECT_TRUE(b.words.endsWith("the recognition waits until it has finished.")) << b.words.toStdString();
    EXPECT_EQ(b.holderFailed.toStdString(), "");
    EXPECT_EQ(b.saveFailed.toStdString(), "");
    EXPECT_EQ(outcome, HandlingOutcome::Done);
    EXPECT_EQ(waiting("XR260104"), 0);
}

// While a revocation waits for the ward's rows, another patient's request
// is saved from the queue: the revocation holds nothing the save needs.
TEST_F(WardRevoke, AnotherPatientsSaveGoesThroughWhileARevocationWaitsForTheWard)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    const QueueRow row = chosen("XR260101");
    auto ward = wardSystem();
    QSqlQuery q(ward->qt());
    ASSERT_TRUE(q.exec("BEGIN") &&
                q.exec("UPDATE station.tbnursecommunicationfile SET remarks = 'Portable' WHERE requestnum = 'XR260101'") &&
                q.exec("UPDATE station.tbnurselogbook SET processby = 'N1001' WHERE requestnum = 'XR260101'"))
        << q.lastError().text().toStdString();
    std::atomic<bool> waits{false}, done{false};
    QString failed;
    std::optional<HandlingOutcome> outcome;
    auto d = clerk(600000);
    d->setWaitObserver([&](const QString& waitingFor) { waits = waits || !waitingFor.isEmpty(); });
    std::thread revoking([&] {
        try {
            outcome = revokeWardRequest(*d, row, "Duplicate order", kApproved);
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return waits || done; })) << "the revocation was never told that it waits";

    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260102"));
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        auto* e = static_cast<frmInPatient*>(w);
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        return e->result();
    });
    f->cmdProcess_Click();
    EXPECT_EQ(waiting("XR260102"), 0) << "another patient's save waited for the revocation";
    EXPECT_FALSE(done) << "the revocation did not wait for the ward";

    EXPECT_TRUE(q.exec("COMMIT"));
    revoking.join();
    EXPECT_EQ(failed, "");
    EXPECT_EQ(outcome, HandlingOutcome::Done);
    revokedWhole("Duplicate order");
}

TEST_F(WardRevoke, TheRequestFormPrintsThePatientsWardRequestsAndABlankReferenceIsRefused)
{
    session().gHospitalName = "TALVIR GENERAL HOSPITAL";
    auto f = queue();
    f->chooseRow(rowOf(*f, "XR260102"));
    const QueueRow chosen = *f->currentRequest();
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    f->cmdPrint_Click();
    SCOPED_TRACE(printed.toStdString());
    EXPECT_TRUE(printed.contains("TALVIR GENERAL HOSPITAL"));
    EXPECT_TRUE(printed.contains("NAVARRO, PEDRO"));
    EXPECT_TRUE(printed.contains("CHEST PA/LATERAL"));
    EXPECT_TRUE(printed.contains("ABDOMEN SUPINE/UPRIGHT"));
    EXPECT_TRUE(printed.contains("Post-intubation check"));

    printed.clear();
    f->PrintRequestFormByNumber("XR260102");
    SCOPED_TRACE((printed + ui_->messages().join("|")).toStdString());
    EXPECT_TRUE(printed.contains("CHEST PA/LATERAL"));
    EXPECT_FALSE(printed.contains("ABDOMEN SUPINE/UPRIGHT"));

    ui_->clear();
    printed.clear();
    f->PrintRequestFormByNumber("  ");
    EXPECT_EQ(ui_->messages(), QStringList{"Request not valid for printing."});
    EXPECT_TRUE(printed.isEmpty());
    QueueRow blank = chosen;
    blank.cells[ColIdNum] = " ";
    EXPECT_FALSE(requestFormValues(blank, session()));
}

TEST_F(WardRevoke, TheChiefComplaintGoesToTheVisitsOwnHistory)
{
    EXPECT_EQ(updateChiefComplaint(db(), "260001", " Chest pain "), 1);
    EXPECT_EQ(db().scalar("SELECT ChiefComplaint FROM PATIENT_DATA..tbPatientHistory WHERE IDNum = '260001'")
                  .toString(),
              "Chest pain");
    EXPECT_EQ(updateChiefComplaint(db(), "O260001", "Pelvic pain, worse"), 1);
    EXPECT_EQ(db().scalar("SELECT ChiefComplaints FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = 'O260001'")
                  .toString(),
              "Pelvic pain, worse");
    // A visit without a history row is left alone.
    EXPECT_EQ(updateChiefComplaint(db(), "O260003", "Breast lump"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PATIENT_DATA..tbOutPatientHistory WHERE IDNum = 'O260003'"), 0);
}

} // namespace
} // namespace talvir::test
