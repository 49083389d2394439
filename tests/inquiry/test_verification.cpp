/*
 * Drives the waiting list of radiology results from the query that fills it to the signing of a
 * result by fingerprint, and the refusals in between. The fixture puts in a simulated fingerprint
 * reader and picks two draft requests of one patient. Tests read the list directly or operate the
 * dialogs through handlers given to ui_->onModal, which must be registered before the command that
 * opens the dialog. What happened is then read back from the database: the verifier on the result,
 * the status of the request, the history rows and the log. The refusal tests call the saving code
 * through userDb(), which has to throw when no accepted finger stands behind the call.
 */
#include "../requests/requests_fixture.h"
#include "inquiry/frmverificationlist.h"
#include "inquiry/screens.h"
#include "inquiry/verificationlist.h"
#include "lookups/storedprocs.h"
#include "platform/devices/fingerprint.h"
#include "platform/devices/simulatedfingerprint.h"
#include "platform/ui/screens.h"
#include "users/frmdeletepassword.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

namespace talvir::test {
namespace {

using namespace inquiry;

// The X-ray clerk's workstation with a simulated reader; the demo's two
// X-ray drafts of AGUILAR (H000341) wait for Dr. Reyes (DR001, E1004, right
// 6, fingers RI and LI enrolled). The sonologist E1005 (DR003, right 6,
// finger RT) is another verifier.
class VerificationList : public RequestsFixture {
  protected:
    // The base fixture goes first because the query for the drafts needs its database. Messages
    // raised while setting up are cleared at the end, so a test sees just its own.
    void SetUp() override
    {
        RequestsFixture::SetUp();
        auto reader = std::make_unique<devices::SimulatedFingerprintReader>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards and
        // the tests still have to place fingers on this reader.
        reader_ = reader.get();
        devices::setFingerprintReader(std::move(reader));
        registerInquiryScreens();
        drafts = requestsOf("H000341");
        // The tests index drafts[0] and drafts[1], so a different number stops here, before a test
        // body runs.
        ASSERT_EQ(drafts.size(), 2);
        ui_->clear();
    }
    void TearDown() override
    {
        // The reader is withdrawn before the base fixture is taken down; reader_ must not be used
        // after this line.
        devices::setFingerprintReader(nullptr);
        RequestsFixture::TearDown();
    }
    // Sorting by request number fixes which request is drafts[0] and which is drafts[1].
    QStringList requestsOf(const char* hospNum)
    {
        QStringList list;
        for (const auto& r : db().query("SELECT RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?"
                                        " ORDER BY RequestNum",
                                        {hospNum}))
            list << r.text("RequestNum");
        return list;
    }
    // Reads the X-ray section, number 2. An empty last name sets no name filter, and verified
    // switches between the results still waiting and those already signed.
    QStringList listed(const QString& verifier, bool verified, const QString& last = {})
    {
        QStringList list;
        for (const auto& r : readVerificationList(db(), "2", last, verifier, verified))
            list << r.requestNum;
        return list;
    }
    // The dialog of a listed request, Verify pressed with a finger placed.
    int verifyWithFinger(const QString& request, const QString& typedCode, const QString& person,
                         const QString& finger)
    {
        // The list is E1004's whatever code is typed later, so a test can open a row as one
        // verifier and try to sign it as another.
        frmVerificationList list("E1004");
        list.Form_Load();
        // The row keeps its default values when no listed request matches; the loop itself does
        // not report that.
        VerificationRow row;
        for (const auto& r : list.rows())
            if (r.requestNum == request)
                row = r;
        frmVerification dialog;
        EXPECT_TRUE(dialog.loadRow(row));
        // The handler has to be in place before the click, because the click opens the scan form
        // and waits for it. It passes on the form's own result, so acceptance or refusal comes
        // from the scan and not from the test.
        ui_->onModal("frmFingerPrintScan", [&](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), typedCode);
            reader_->placeFinger(person, finger);
            return static_cast<QDialog*>(form)->result();
        });
        click(dialog.cmdVerify);
        return dialog.result();
    }
    // A Null verifier turns into an empty string, so the tests compare with "" to say that a
    // result is unsigned.
    QString verifierOf(const QString& request)
    {
        return db().scalar("SELECT VerifyByID FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {request}).toString();
    }
    // Counts the history rows of a result: 0 after a refused attempt, 1 after a single accepted
    // one.
    qint64 versions(const QString& request)
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbXrResultHistory WHERE RequestNum = ?", {request});
    }

    // Not owned here: SetUp moves the reader itself to the device layer.
    devices::SimulatedFingerprintReader* reader_ = nullptr;
    QStringList drafts;
};

// Waiting and verified results are asked for with the same verifier, so the two lists can be shown
// to have no draft in common. "AGU" is the beginning of AGUILAR and must find both drafts.
TEST_F(VerificationList, TheVerifiersWaitingAndVerifiedResultsByLastName)
{
    EXPECT_EQ(listed("E1004", false), drafts);
    EXPECT_EQ(listed("E1004", false, "AGU"), drafts);
    // The apostrophe must reach the query as part of the name: the answer is an empty list and not
    // a broken statement.
    EXPECT_TRUE(listed("E1004", false, "O'B").isEmpty());
    EXPECT_TRUE(listed("E1005", false).isEmpty()) << "not the sonologist's results";
    const QStringList verified = listed("E1004", true);
    // With an empty verified list the loop below would pass without showing anything.
    EXPECT_FALSE(verified.isEmpty());
    for (const QString& n : drafts)
        EXPECT_FALSE(verified.contains(n));
    EXPECT_EQ(verificationSectionNumber("CTSCAN"), "1");
    EXPECT_EQ(verificationSectionNumber("ULTRA"), "3");
    // A section without a number gives an empty answer, which callers can test as false.
    EXPECT_FALSE(verificationSectionNumber("MRI"));
}

// The waiting list reads the verifier's doctor records first: a verifier with
// two records sees the waiting results of both, oldest first; their verified
// results and other doctors' stay off; a user with no doctor record has an
// empty list.
TEST_F(VerificationList, TheWaitingResultsOfEveryDoctorRecordOfTheVerifier)
{
    // DR091 carries the same UserID as the verifier's first record, DR001, which is what makes
    // both records belong to E1004.
    db().exec("INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, UserID, Radiologist, Active)"
              " VALUES ('DR091', 'REYES', 'MARIA', 'E1004', 'Y', '1')");
    QStringList others;
    // Three results of other patients, so that they can be told from the drafts by patient as well
    // as by date.
    for (const auto& r : db().query("SELECT RequestNum FROM RADIOLOGY..tbXRResult WHERE HospNum <> 'H000341'"
                                    " ORDER BY RequestNum LIMIT 3"))
        others << r.text("RequestNum");
    ASSERT_EQ(others.size(), 3);
    // The saved date of the first draft is the reference point. One result is put 60 seconds
    // before it and one 60 seconds after it, so the drafts must come out between the two.
    const QDateTime saved =
        db().scalar("SELECT SavedDate FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {drafts[0]}).toDateTime();
    // Moves a result to the second doctor record. An empty QVariant is stored as Null and leaves
    // the result waiting, while a code marks it as verified by that person.
    const auto assign = [&](const QString& request, const QVariant& verifier, const QDateTime& at) {
        db().exec("UPDATE RADIOLOGY..tbXRResult SET RadiologistID = 'DR091', VerifyByID = ?, SavedDate = ?"
                  " WHERE RequestNum = ?",
                  {verifier, at, request});
    };
    assign(others[0], QVariant(), saved.addSecs(-60));
    assign(others[1], QVariant(), saved.addSecs(60));
    // At 120 seconds before the reference this would head the list if it were waiting, so its
    // absence from the front shows that verified results are left out.
    assign(others[2], "E1005", saved.addSecs(-120));
    const QStringList waiting = listed("E1004", false);
    // Two drafts plus others[0] and others[1]; others[2] already has a verifier.
    ASSERT_EQ(waiting.size(), 4);
    EXPECT_EQ(waiting.front(), others[0]);
    EXPECT_EQ(waiting.back(), others[1]);
    // The two in the middle are compared as a set, because their order between themselves is not
    // what this test is about.
    EXPECT_EQ(QSet<QString>(waiting.begin() + 1, waiting.end() - 1), QSet<QString>(drafts.begin(), drafts.end()));
    // The name filter works across both doctor records: it drops the two results of other patients
    // and leaves the drafts.
    EXPECT_EQ(listed("E1004", false, "AGU"), drafts);
    EXPECT_FALSE(listed("E1004", true).contains(others[2])) << "verified by another verifier";
    EXPECT_TRUE(listed("E1002", false).isEmpty()) << "a clerk has no doctor record";
}

// The log line is the workstation's user's, and names the verifier as such.
TEST_F(VerificationList, AnAcceptedFingerVerifiesInOneTransactionAndTheLogNamesTheVerifier)
{
    // LI is one of the two fingers enrolled for E1004. The checks that follow cover each place the
    // verification writes to: the result, the request's status, the history and the log.
    EXPECT_EQ(verifyWithFinger(drafts[0], "E1004", "E1004", "LI"), QDialog::Accepted);
    EXPECT_EQ(verifierOf(drafts[0]), "E1004");
    EXPECT_EQ(db().scalar("SELECT Status FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {drafts[0]})
                  .toString(),
              "V");
    EXPECT_FALSE(db().scalar("SELECT VerifyDate FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {drafts[0]}).isNull());
    EXPECT_EQ(versions(drafts[0]), 1);
    const db::Result log = db().query("SELECT UserID, Remarks FROM BUILD_FILE..tbLogUserUpdate"
                                      " WHERE Remarks LIKE 'VERIFY RESULT; HOSPNUM:H000341%'");
    // Exactly one line is expected, so a second log entry for the same verification fails here.
    ASSERT_EQ(log.size(), 1);
    const QString clerk = session().gCurrentUser->employeecode();
    // If the clerk at the workstation were the verifier too, the next check could not tell whose
    // code was logged.
    ASSERT_NE(clerk, "E1004");
    EXPECT_EQ(log.first().text("UserID"), clerk);
    EXPECT_TRUE(log.first().text("Remarks").endsWith(" ;VERIFIER:E1004")) << log.first().text("Remarks").toStdString();
    EXPECT_EQ(verifierOf(drafts[1]), "") << "the other draft still waits";
}

// A refusal writes nothing, and the finger the refused command accepted
// signs nothing after it.
TEST_F(VerificationList, ARefusedFingerOrVerifierWritesNothingAndKeepsTheDialog)
{
    // Before the attempt, given changes rights or set-up in the database; message is a fragment
    // looked for in the joined texts of the messages shown.
    struct Case {
        const char* name;
        const char* typed;
        const char* person;
        const char* finger;
        std::function<void(db::Database&)> given;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"another person's finger", "E1004", "E1005", "RT", [](db::Database&) {},
         "Fingerprint is not accepted. Unable to continue verifying the result."},
        {"a verifier without the verify right", "E1005", "E1005", "RT",
         [](db::Database& d) {
             // The list has no 6, the verify right, so the finger is the person's own and the
             // refusal comes from the right alone.
             d.exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|2|3|4' WHERE EmployeeID = 'E1005'");
         },
         "right"},
        {"a verifier who is not the radiologist where only radiologists verify", "E1005", "E1005", "RT",
         [](db::Database& d) {
             // The cases share one database, so the rights cut down by the case before are still
             // in force. Putting 6 back makes sure this refusal comes from the radiologist rule
             // and not from a missing right.
             d.exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = '|2|3|4|6|36|37'"
                    " WHERE EmployeeID = 'E1005'");
             d.exec("UPDATE RADIOLOGY..tbRadioSetup SET ResultUpdateOnlyByRadiologist = 1 WHERE RevenueID = 'XR'");
         },
         "REYES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.given(db());
        // The section's set-up is loaded again after given has run, so that a change to
        // tbRadioSetup can reach the rules the dialog works with.
        StoredProcs::LoadSectionSetup("XR");
        // Messages of the case before are dropped, or one of them could satisfy the search below.
        ui_->clear();
        EXPECT_EQ(verifyWithFinger(drafts[0], c.typed, c.person, c.finger), QDialog::Rejected);
        EXPECT_TRUE(ui_->messages().join("|").contains(QLatin1String(c.message)))
            << ui_->messages().join("|").toStdString();
        EXPECT_EQ(verifierOf(drafts[0]), "");
        EXPECT_EQ(versions(drafts[0]), 0);
        // The count covers the whole log and not one request, so a line left by an earlier case
        // would also fail here.
        EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate WHERE Remarks LIKE 'VERIFY RESULT%'"), 0);
        // A finger accepted for the refused command signs nothing after it.
        EXPECT_THROW(userDb().call("RADIOLOGY..spRadio_SaveVerifiers", {"2", drafts[1], c.typed, ""}),
                     db::NoRightError);
        // The second draft was the target of the direct call, so its first verifier has to be
        // empty still: the throw must come before anything is stored.
        EXPECT_EQ(
            db().scalar("SELECT Verifier1 FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {drafts[1]}).toString(),
            "");
    }
}

// The password form is one shared instance whose VerifyID changes with each accepted log-in. The
// list must therefore keep the verifier it was opened for and not look at that instance again.
TEST_F(VerificationList, TheListIsTheAuthenticatedVerifiersWhateverScreenAsksLater)
{
    // The X-ray clerk may verify too, for the prompt of another screen.
    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = EmployeeRights || '|6' WHERE EmployeeID ="
              " 'E1002'");
    int shown = 0;
    QString owner;
    ui_->onModal("frmDeletePassword", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E1004");
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
        return 0;
    });
    ui_->onModal("frmVerificationList", [&](QWidget* form) {
        ++shown;
        // Another screen accepts another verifier meanwhile.
        ui_->onModal("frmDeletePassword", [](QWidget* password) {
            typeInto(child<QLineEdit>(password, "txtUserID"), "E1002");
            typeInto(child<QLineEdit>(password, "txtPassword"), "demo");
            pressKey(child<QLineEdit>(password, "txtPassword"), Qt::Key_Return);
            return 0;
        });
        frmDeletePassword::instance().showDialog();
        EXPECT_EQ(frmDeletePassword::instance().VerifyID, "E1002");
        // Read after the second log-in, when the shared form already names E1002; the list's own
        // property must still say E1004.
        owner = form->property("VerificationID").toString();
        click(child<QPushButton>(form, "cmdSearch"));
        // The search reads the list again. Two rows are E1004's drafts; a search made for E1002,
        // who has no doctor record, would find none.
        EXPECT_EQ(child<QTableWidget>(form, "grdVerify")->rowCount(), 2);
        return 0;
    });
    ui::openScreen("frmVerificationList");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(owner, "E1004");

    // A refused password opens no list.
    ui_->onModal("frmDeletePassword", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E1004");
        typeInto(child<QLineEdit>(form, "txtPassword"), "wrong");
        pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
        return 0;
    });
    ui::openScreen("frmVerificationList");
    EXPECT_EQ(shown, 1);
}

// The password that opens the list chooses whose list it is: it signs no
// result, there or later on the workstation.
TEST_F(VerificationList, TheOpeningPasswordSignsNothing)
{
    ui_->onModal("frmDeletePassword", [](QWidget* form) {
        typeInto(child<QLineEdit>(form, "txtUserID"), "E1004");
        typeInto(child<QLineEdit>(form, "txtPassword"), "demo");
        pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
        return 0;
    });
    ui_->onModal("frmVerificationList", [](QWidget*) { return 0; });
    ui::openScreen("frmVerificationList");
    // Shows that the password was accepted and the list did open; otherwise the refusal below
    // could be put down to a failed log-in.
    EXPECT_EQ(ui_->modalCount("frmVerificationList"), 1);
    const auto opened = resultentry::openRequest(userDb(), "2", drafts[0]);
    ASSERT_TRUE(opened);
    // The saving function is called directly, with no scan before it, so the password is the one
    // authentication that could have allowed it.
    EXPECT_THROW(verifyListedResult(userDb(), *opened, "XRAY", "E1004", resultentry::currentSectionRules(),
                                    session().gUserCode),
                 db::NoRightError);
    EXPECT_EQ(verifierOf(drafts[0]), "");
}

TEST_F(VerificationList, OtherSectionsAreToldTheListIsNotTheirs)
{
    // E1004 has two X-ray drafts waiting, so the empty list further down is due to the section and
    // not to a verifier without work.
    chooseSection("MRI");
    frmVerificationList list("E1004");
    list.Form_Load();
    EXPECT_FALSE(list.isEnabled());
    EXPECT_TRUE(list.rows().isEmpty());
    EXPECT_TRUE(ui_->messages().join("|").contains("CT scan, X-ray and ultrasound"));
}

} // namespace
} // namespace talvir::test
