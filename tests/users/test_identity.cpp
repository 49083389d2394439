/*
 * Tests the ways a user proves who he is: a verifier's password, a fingerprint and the hospital
 * password, together with the enrolment of fingers and the choice of the reader. A handler
 * registered before a dialog is shown plays the user, and the outcome is read from the dialog's
 * fields, the messages or the database. The verifier dialogs are shared instances that keep values
 * from one showing to the next, and wrong passwords add up in a shared throttle, so tests with
 * many tries clear it between them. An accepted verifier is also noted on the session's
 * connection, where the signing procedure looks for it.
 */
#include "platform/db/database.h"
#include "platform/devices/simulatedfingerprint.h"
#include "suite/currentuser.h"
#include "platform/settings/settings.h"
#include "suite/loginthrottle.h"
#include "users/fingerprintreader.h"
#include "users/frmdeletepassword.h"
#include "users/frmfingerprintscan.h"
#include "users/frmpassentry.h"
#include "users/frmregfingerprint.h"
#include "users/identity.h"
#include "users_fixture.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

using namespace talvir;
using namespace talvir::test;

namespace {

// --- Verifier password ---------------------------------------------------

class VerifierPassword : public UsersFixture {
  protected:
    // Shows the dialog; the handler types the code and password and presses Enter.
    frmDeletePassword& verify(const QString& code, const QString& password)
    {
        // The code and password are captured by value, so the handler does not depend on the
        // arguments of this call.
        ui_->onModal("frmDeletePassword", [=](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            typeInto(child<QLineEdit>(form, "txtPassword"), password);
            pressKey(child<QLineEdit>(form, "txtPassword"), Qt::Key_Return);
            return 0;
        });
        // The reference returned is to the one shared dialog: a later call to verify overwrites
        // OKProceed, VerifyID and VerifyName, so they have to be read before it.
        frmDeletePassword& d = frmDeletePassword::instance();
        d.showDialog();
        return d;
    }
};

// Each case needs the right password, the verify right and the section's department together.
// E1005 with the same password is refused under department 11 and accepted under 13, so the
// section alone turns the answer.
TEST_F(VerifierPassword, TheDatabaseDecidesWhoMayVerifyForTheCurrentSection)
{
    struct Case {
        const char* what;
        const char* section;
        const char* code;
        const char* password;
        bool accepted;
    };
    const Case cases[] = {
        {"a radiologist of the X-ray department", "11", " E1004 ", " demo ", true},
        {"the wrong password", "11", "E1004", "demo2", false},
        {"the password in other letters", "11", "E1004", "DEMO", false},
        {"an empty password", "11", "E1004", "", false},
        {"a clerk without the verify right", "11", "E1002", "demo", false},
        {"a sonologist outside her department", "11", "E1005", "demo", false},
        {"the same sonologist in her department", "13", "E1005", "demo", true},
        {"a crafted code", "11", "' OR '1'='1", "demo", false},
        {"a crafted password", "11", "E1004", "' OR '1'='1", false},
        {"no code at all", "11", "", "demo", false},
    };
    for (const auto& c : cases) {
        // Several cases in a row fail for E1004. Without this, the throttle could hold back a
        // later one and its message would be the wrong one.
        suite::loginThrottle().forgetAll();
        session().gSectionDeptId = c.section;
        ui_->clear();
        frmDeletePassword& d = verify(c.code, c.password);
        EXPECT_EQ(d.OKProceed, c.accepted) << c.what;
        if (c.accepted) {
            // The code is stored without the blanks typed around it, here \"E1004\" for \" E1004
            // \". The fingerprint dialog differs and keeps them.
            EXPECT_EQ(d.VerifyID, QString(c.code).trimmed()) << c.what;
            EXPECT_EQ(frmDeletePassword::verificationListVerifier(), d.VerifyID);
            EXPECT_TRUE(ui_->messages().isEmpty()) << c.what;
        } else {
            EXPECT_EQ(d.VerifyID, "") << c.what;
            // One and the same text for a wrong password, a missing right, a foreign department
            // and an empty code, so the message does not tell which of them failed.
            EXPECT_EQ(ui_->messages(), QStringList{"User Name or Password may not be valid!"}) << c.what;
        }
    }
    // The verify right is read as a number, as the main window reads rights.
    session().gSectionDeptId = "11";
    // Kept so that the doctor's own rights can be put back after the loop; the last check of this
    // test needs her accepted again.
    const QVariant held =
        db().scalar("SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = 'E1004'");
    // \"|06\" reads as the number 6 and is accepted. \"|60|16\" has the digit 6 twice, but its
    // numbers are 60 and 16, so a search for the digit in the text would wrongly let it pass.
    for (const auto& [rights, accepted] : {std::pair{"|06", true}, std::pair{"|60|16", false}}) {
        suite::loginThrottle().forgetAll();
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = ? WHERE EmployeeID = 'E1004'", {rights});
        EXPECT_EQ(verify("E1004", "demo").OKProceed, accepted) << rights;
    }
    db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = ? WHERE EmployeeID = 'E1004'", {held});
    // The name comes from the accepted check.
    suite::loginThrottle().forgetAll();
    EXPECT_EQ(verify("E1004", "demo").VerifyName, "MARIA S. REYES, MD, FPCR");
}

// The texts are copied inside the handler, right after the refused try, because the Escape that
// follows ends the dialog. The checks on them come after it has closed.
TEST_F(VerifierPassword, TheLoggedInUsersCodeIsOfferedAndARefusalKeepsBothTexts)
{
    QString offered, codeAfter, passwordAfter;
    bool stillOpen = false;
    ui_->onModal("frmDeletePassword", [&](QWidget* form) {
        auto* user = child<QLineEdit>(form, "txtUserID");
        auto* password = child<QLineEdit>(form, "txtPassword");
        offered = user->text();
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        typeInto(password, "wrong");
        click(child<QPushButton>(form, "cmdEnter"));
        codeAfter = user->text();
        passwordAfter = password->text();
        stillOpen = !static_cast<QDialog*>(form)->result();
        pressKey(password, Qt::Key_Escape);
        return 0;
    });
    frmDeletePassword& d = frmDeletePassword::instance();
    d.showDialog();
    EXPECT_EQ(offered, "E1001");
    EXPECT_EQ(codeAfter, "E1001");
    EXPECT_EQ(passwordAfter, "wrong");
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(d.OKProceed);
    EXPECT_EQ(d.VerifyID, "");
}

// Three wrong tries are enough to start the throttle, so the fourth is refused although its
// password is right. The throttle is deliberately not cleared between the tries here.
TEST_F(VerifierPassword, RepeatedWrongPasswordsAreHeldBack)
{
    for (int i = 0; i < 3; ++i)
        verify("E1004", "guess");
    // Drops the messages of the three refusals, so that the single one counted below belongs to
    // the fourth try.
    ui_->clear();
    frmDeletePassword& d = verify("E1004", "demo");
    EXPECT_FALSE(d.OKProceed);
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages().first().startsWith("Too many wrong passwords"));
}

// GetPassword is called without showing the dialog. As a refusal leaves the name of the last
// accepted employee in VerifyName, a caller must go by the returned value and not by the name.
TEST_F(VerifierPassword, GetPasswordAnswersForAnyEmployee)
{
    frmDeletePassword& d = frmDeletePassword::instance();
    EXPECT_TRUE(d.GetPassword("E1004", "demo"));
    EXPECT_EQ(d.VerifyName, "MARIA S. REYES, MD, FPCR");
    EXPECT_FALSE(d.GetPassword("E1004", "nope"));
    EXPECT_EQ(d.VerifyName, "MARIA S. REYES, MD, FPCR") << "a refusal leaves the name";
}

// --- Fingerprint verification --------------------------------------------

class FingerprintScan : public UsersFixture {
  protected:
    // A copy of what one showing left behind, so that a test can compare it after the shared
    // dialog has been used again.
    struct Outcome {
        bool ok = false;
        QString verifier, status;
    };
    // Shows the dialog with the code typed, then places each finger in turn.
    Outcome scan(const QString& code, const QList<std::pair<QString, QString>>& fingers)
    {
        Outcome out;
        ui_->onModal("frmFingerPrintScan", [&](QWidget* form) {
            typeInto(child<QLineEdit>(form, "txtUserID"), code);
            for (const auto& [person, finger] : fingers) {
                // \"smudge\" in the place of the person stands for a scan that cannot be
                // converted; the finger beside it is then ignored.
                if (person == "smudge")
                    reader_->placeSmudge();
                else
                    reader_->placeFinger(person, finger);
            }
            // Read after the last finger, so of several scans just the last one's message is
            // reported.
            out.status = child<QLabel>(form, "lblEvents")->text();
            return static_cast<QDialog*>(form)->result();
        });
        frmFingerPrintScan& f = frmFingerPrintScan::instance();
        f.showDialog();
        out.ok = f.OkFingerPrint;
        // Copied after a refusal too, and then it may still be the code of an earlier acceptance.
        // OkFingerPrint tells whether it counts.
        out.verifier = f.Verifier;
        return out;
    }
};

TEST_F(FingerprintScan, AnyEnrolledFingerOfTheEmployeeIsAcceptedAndNothingElse)
{
    // E1004 has RI and LI enrolled, E1005 RT.
    Outcome o = scan(" E1004 ", {{"E1004", "LI"}});
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.verifier, " E1004 ") << "the code exactly as typed";
    EXPECT_EQ(o.status, "Fingerprint Accepted.");

    // RT is the employee's own finger but not an enrolled one, so belonging to the right person is
    // not enough.
    o = scan("E1004", {{"E1004", "RT"}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.verifier, " E1004 ") << "kept from the last acceptance";
    EXPECT_EQ(o.status, "Cannot continue to process your request. FINGERPRINT NOT ACCEPTED.");

    // Another doctor's enrolled finger does not pass for this code.
    o = scan("E1004", {{"E1005", "RT"}});
    EXPECT_FALSE(o.ok);

    // A refused scan leaves the dialog open for the next one.
    o = scan("E1005", {{"E1004", "RI"}, {"E1005", "RT"}});
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.verifier, "E1005");
}

// The second scan must be reported by its own failure. If the sample of the first were still in
// use, the status would be that of a finger not accepted.
TEST_F(FingerprintScan, TheScanJustTakenIsTheOnlyOneCompared)
{
    // A good scan of the wrong finger, then one that cannot be converted:
    // nothing of the first is compared again.
    Outcome o = scan("E1004", {{"E1004", "RT"}, {"smudge", ""}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, "Raw Sample Convert failed");
}

// An accepted finger or password proves the verifier on the workstation's
// connection for the one save that follows: a result is signed by another
// doctor only so.
TEST_F(FingerprintScan, AnAcceptedFingerOrPasswordProvesTheVerifierForOneSave)
{
    db::Database& d = *session().gCurrentUser->SqlConnection();
    // Tries to sign a result in the verifier's name and tells whether it was allowed. Just the
    // missing right is turned into false; another error passes through and fails the test.
    const auto signedBy = [&d](const char* verifier) {
        // The procedure is called inside a transaction of its own for each try, so the tries do
        // not share one.
        db::Transaction tx(d);
        try {
            d.call("RADIOLOGY..spRadio_SaveVerifiers", {"2", "27", verifier, ""});
            return true;
        } catch (const db::NoRightError&) {
            return false;
        }
    };
    EXPECT_TRUE(signedBy("E1001")); // the logged-in user
    EXPECT_FALSE(signedBy("E1004"));
    EXPECT_FALSE(scan("E1004", {{"E1004", "RT"}}).ok);
    EXPECT_FALSE(signedBy("E1004")) << "a finger refused proves nobody";
    EXPECT_TRUE(scan("E1004", {{"E1004", "RI"}}).ok);
    EXPECT_FALSE(signedBy("E1005")) << "another doctor than the finger's";
    // The finger is scanned again, so the signing that follows does not depend on whether the
    // refused save for E1005 used up the earlier proof.
    EXPECT_TRUE(scan("E1004", {{"E1004", "RI"}}).ok);
    EXPECT_TRUE(signedBy("E1004"));
    EXPECT_FALSE(signedBy("E1004")) << "the proof served its save";
    // An ASSERT, because without an accepted password the last check would say nothing about the
    // proof it gives. By now the finger's proof has been spent.
    ASSERT_TRUE(frmDeletePassword::instance().GetPassword("E1004", "demo"));
    EXPECT_TRUE(signedBy("E1004"));
}

// A doctor who left proves nothing by his finger, as by his password: the
// scan is not accepted, the dialog says why and nobody is proved.
TEST_F(FingerprintScan, AFingerOfAnAccountNoLongerActiveProvesNobody)
{
    // Just the login is switched off and the finger stays enrolled, so the refusal comes from the
    // account and not from a missing template.
    db().exec("UPDATE PASSWORD..tbEmployeeLogin SET Active = 0 WHERE EmployeeID = 'E1004'");
    const Outcome o = scan("E1004", {{"E1004", "RI"}});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.status.contains("E1004 is no active user")) << o.status.toStdString();
    EXPECT_EQ(session().gCurrentUser->SqlConnection()->proved(db::Database::Proof::Verifier), QString());
}

// The three states differ in what is absent: an enrolled finger for the employee, the code itself,
// and the reader. The code is asked for even though the finger placed is an enrolled one.
TEST_F(FingerprintScan, WhatTheStatusLineSays)
{
    Outcome o = scan("E1002", {{"E1002", "RI"}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, "No registered fingerprint found!");

    o = scan("", {{"E1004", "RI"}});
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.status, "Please input first the Doctor Code then scan fingerprint.");

    reader_->setAttached(false);
    o = scan("E1004", {{"E1004", "RI"}});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.status.startsWith("Device disconnected. Check connection.")) << o.status.toStdString();
}

// The reader is exchanged before the dialog is shown and no finger is placed, so the status read
// is the one the dialog comes up with.
TEST_F(FingerprintScan, WithoutAReaderTheDialogSaysSo)
{
    devices::setFingerprintReader(std::make_unique<devices::NoFingerprintReader>());
    const Outcome o = scan("E1004", {});
    EXPECT_FALSE(o.ok);
    EXPECT_TRUE(o.status.contains("No fingerprint reader is installed on this workstation.")) << o.status.toStdString();
}

// Enter in the code box is no way to confirm: it accepts nobody, gives no message and leaves the
// right in the session as it was. The right is set to true first, so that losing it would be
// noticed.
TEST_F(FingerprintScan, EnterInTheCodeBoxKeepsTheVerifyRightAndTakesNoPassword)
{
    session().gRightVerifyResult = true;
    bool closed = true;
    ui_->onModal("frmFingerPrintScan", [&](QWidget* form) {
        auto* code = child<QLineEdit>(form, "txtUserID");
        typeInto(code, "demo"); // the hospital password
        pressKey(code, Qt::Key_Return);
        closed = static_cast<QDialog*>(form)->result() != 0;
        return 0;
    });
    frmFingerPrintScan::instance().showDialog();
    EXPECT_TRUE(session().gRightVerifyResult) << "the logged-in user's own right is not the typed code's business";
    EXPECT_FALSE(closed);
    EXPECT_FALSE(frmFingerPrintScan::instance().OkFingerPrint);
    EXPECT_TRUE(ui_->messages().isEmpty());
}

// --- The workstation's reader ---------------------------------------------

// Which reader the fingerprint screens get: the database decides, never the
// workstation's setting.
class WorkstationReader : public DbFixture {
  protected:
    void TearDown() override
    {
        // Drops the reader this test brought about, so that it does not stay in place for the next
        // one.
        devices::setFingerprintReader(nullptr);
        DbFixture::TearDown();
    }
    // The verification dialog as the user meets it: its simulation panel, if
    // any, and its status line.
    std::pair<QWidget*, QString> openScan()
    {
        devices::setFingerprintReader(nullptr); // chosen anew, as at start-up
        std::pair<QWidget*, QString> seen{nullptr, QString()};
        ui_->onModal("frmFingerPrintScan", [&](QWidget* form) {
            if (auto* panel = form->findChild<QWidget*>("fraSimulatedReader"))
                seen.first = panel;
            seen.second = child<QLabel>(form, "lblEvents")->text();
            // What the second value means depends on the first: with a panel it is the panel's
            // caption, or empty if the label is missing, and without one it is the status line.
            // The panel's pointer is meant for comparing with null after the dialog has closed.
            if (seen.first) {
                auto* caption = seen.first->findChild<QLabel*>("lblSimulatedReader");
                seen.second = caption ? caption->text() : QString();
            }
            return 0;
        });
        frmFingerPrintScan::instance().showDialog();
        return seen;
    }
    static void setKind(const QString& kind) { settings::SaveSetting("RIS", "FingerprintReader", "Kind", kind); }
};

// The employee made here belongs to a department that is not the demo's. Even \"simulated\", in
// either spelling, must then give no panel and a reader that counts no devices.
TEST_F(WorkstationReader, ADepartmentOtherThanTheDemoGetsNoSimulatedReaderWhateverTheSetting)
{
    givenEmployee("E1", "doctor", "secret", {11}, "|6");
    ASSERT_TRUE(logIn("doctor", "secret"));
    for (const char* kind : {"", "simulated", "SIMULATED", "none"}) {
        setKind(kind);
        const auto [panel, status] = openScan();
        EXPECT_EQ(panel, nullptr) << kind;
        EXPECT_TRUE(status.startsWith("Device disconnected.")) << kind << ": " << status.toStdString();
        EXPECT_EQ(users::workstationFingerprintReader().deviceCount(), 0) << kind;
    }
}

TEST_F(WorkstationReader, TheDemoDepartmentGetsTheSimulatedReaderAndItsPanelSaysSo)
{
    loadDemo();
    ASSERT_TRUE(logIn("drreyes", "demo"));
    const auto [panel, caption] = openScan();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(caption.contains("demo department only")) << caption.toStdString();
    // In the demo department the setting can still switch the simulated reader off. Together with
    // the test above, it can take the reader away but cannot bring it where the database does not
    // allow it.
    setKind("none");
    EXPECT_EQ(openScan().first, nullptr);
}

// --- Fingerprint enrolment -------------------------------------------------

class Enrolment : public UsersFixture {
  protected:
    QStringList enrolled(const QString& employee)
    {
        QStringList out;
        for (const auto& f : users::enrolledFingers(employee))
            out << f.finger;
        return out;
    }
    // Reads the stored bytes straight from the table, so a test can compare them with the template
    // expected for that finger.
    QByteArray templateOf(const QString& employee, const QString& finger)
    {
        return db()
            .scalar("SELECT FingerPrint FROM RADIOLOGY..tbFingerPrint WHERE Empnum = ? AND Finger = ?",
                    {employee, finger})
            .toByteArray();
    }
    // Picks the employee through the list and chooses a finger.
    static void pick(QWidget* form, const QString& search, int finger)
    {
        // The order matters: New first, then Enter in the code box to fill the list, then Enter on
        // its first row to pick the employee. The finger is chosen last; button 6 is RI, 1 is LI
        // and 0 is LT.
        click(child<QPushButton>(form, "cmdNew"));
        auto* code = child<QLineEdit>(form, "txtRadioID");
        typeInto(code, search);
        pressKey(code, Qt::Key_Return);
        auto* grid = child<QTableWidget>(form, "grdUsers");
        grid->setCurrentCell(0, 1);
        pressKey(grid, Qt::Key_Return);
        click(child<QRadioButton>(form, QString("optFinger_%1").arg(finger)));
    }
};

// The old template is overwritten with \"stale\" first, so that finding the expected bytes
// afterwards proves that Save replaced it. LI must still be listed beside RI.
TEST_F(Enrolment, FourGoodSamplesMakeATemplateThatReplacesTheFingerOnly)
{
    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    // E1004 has RI and LI; a new right index replaces the old one.
    db().exec("UPDATE RADIOLOGY..tbFingerPrint SET FingerPrint = ? WHERE Empnum = 'E1004' AND Finger = 'RI'",
              {QByteArray("stale")});
    frmRegFingerPrint form;
    pick(&form, "REYES", 6);
    EXPECT_EQ(child<QLineEdit>(&form, "txtRadioID")->text(), "E1004");
    EXPECT_EQ(child<QLineEdit>(&form, "txtRadio")->text(), "REYES, MARIA SANTOS");
    EXPECT_EQ(child<QLineEdit>(&form, "txtFinger")->text(), "RI");
    // Enrolled fingers are marked.
    EXPECT_FALSE(child<QRadioButton>(&form, "optFinger_6")->styleSheet().isEmpty());
    EXPECT_FALSE(child<QRadioButton>(&form, "optFinger_1")->styleSheet().isEmpty());
    EXPECT_TRUE(child<QRadioButton>(&form, "optFinger_0")->styleSheet().isEmpty());

    auto* save = child<QPushButton>(&form, "cmdSave");
    reader_->placeFinger("E1004", "RI");
    reader_->placeFinger("E1004", "RI", devices::kQualityTooLight); // does not count
    reader_->placeFinger("E1004", "RI");
    reader_->placeFinger("E1004", "RI");
    // Four scans have been made, but the one that was too light is left out, so there are three
    // good samples and Save stays disabled. The next good one is the fourth and enables it.
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "lblQuality")->text(), "Good");
    reader_->placeFinger("E1004", "RI");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_EQ(child<QLabel>(&form, "lblEvents")->text(), "Done");
    EXPECT_FALSE(child<QLabel>(&form, "lblTemplateID")->text().isEmpty());

    click(save);
    EXPECT_EQ(ui_->messages(), QStringList{"Finger Print successfully saved!"});
    EXPECT_EQ(templateOf("E1004", "RI"), devices::SimulatedFingerprintReader::templateOf("E1004", "RI"));
    EXPECT_EQ(enrolled("E1004"), (QStringList{"LI", "RI"}));
    EXPECT_EQ(db().scalar("SELECT EnrolledBy FROM RADIOLOGY..tbFingerPrint WHERE Empnum = 'E1004' AND Finger = 'RI'")
                  .toString(),
              "E1001");
    EXPECT_TRUE(actionLog().contains("Save Finger Print of E1004 (RI) approved by E1001; "));
    // Ready for the next finger: chosen again, Save does nothing without a new template.
    EXPECT_EQ(child<QLineEdit>(&form, "txtFinger")->text(), "");
    // The messages of the first save are dropped, so that an empty list shows that the second
    // click did nothing. A template left over would otherwise be stored for LT as well.
    ui_->clear();
    click(child<QRadioButton>(&form, "optFinger_0"));
    click(save);
    EXPECT_TRUE(ui_->messages().isEmpty());
    EXPECT_EQ(enrolled("E1004"), (QStringList{"LI", "RI"}));
}

// Save is refused for one missing thing after another: the employee, a pick from the list, the
// finger, then the administrator. Each step supplies what the last refusal asked for, so the order
// follows the order of the checks.
TEST_F(Enrolment, NothingIsStoredWithoutAPickedEmployeeAFingerOrTheAdministrator)
{
    frmRegFingerPrint form;
    auto* save = child<QPushButton>(&form, "cmdSave");
    click(child<QPushButton>(&form, "cmdNew"));
    // The four samples are taken before anything is chosen, so Save is enabled and the refusals
    // below come from its own checks.
    for (int i = 0; i < 4; ++i)
        reader_->placeFinger("E1002", "LT");
    ASSERT_TRUE(save->isEnabled());

    click(save);
    EXPECT_EQ(ui_->lastMessage()->text, "Empnum is empty.");
    // A code typed but not picked from the list.
    typeInto(child<QLineEdit>(&form, "txtRadioID"), "E1002");
    click(save);
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("Please pick the employee from the list"));
    pressKey(child<QLineEdit>(&form, "txtRadioID"), Qt::Key_Return); // one match
    auto* grid = child<QTableWidget>(&form, "grdUsers");
    grid->setCurrentCell(0, 1);
    pressKey(grid, Qt::Key_Return);
    click(save);
    EXPECT_EQ(ui_->lastMessage()->text, "Please select finger to register.");
    click(child<QRadioButton>(&form, "optFinger_0"));
    ui_->onModal("frmAdminPassword", logInAs("admin", "wrong"));
    click(save);
    EXPECT_EQ(ui_->lastMessage()->text, "Access denied!");
    EXPECT_TRUE(enrolled("E1002").isEmpty());

    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    // No finger is placed again before this click: the template made at the start has outlasted
    // the refusals and is what gets stored.
    click(save);
    EXPECT_EQ(enrolled("E1002"), QStringList{"LT"});
    // Once the window is closed, the enrolled finger verifies.
    click(child<QPushButton>(&form, "cmdExit"));
    // The finger just enrolled has to reach the verification dialog, which shows that the
    // enrolment window no longer takes the scans once it is closed.
    ui_->onModal("frmFingerPrintScan", [&](QWidget* f) {
        typeInto(child<QLineEdit>(f, "txtUserID"), "E1002");
        reader_->placeFinger("E1002", "LT");
        return 1;
    });
    frmFingerPrintScan::instance().showDialog();
    EXPECT_TRUE(frmFingerPrintScan::instance().OkFingerPrint);
}

// Two fingers of the same person are enough to fail. The failure is reported at the second sample,
// without waiting for four.
TEST_F(Enrolment, SamplesOfAnotherFingerFailTheRegistration)
{
    frmRegFingerPrint form;
    click(child<QPushButton>(&form, "cmdNew"));
    reader_->placeFinger("E1002", "LT");
    reader_->placeFinger("E1002", "LI");
    EXPECT_EQ(child<QLabel>(&form, "lblEvents")->text(), "Registration failed");
    EXPECT_FALSE(child<QPushButton>(&form, "cmdSave")->isEnabled());
}

// --- Hospital password prompts ---------------------------------------------

class HospitalPassword : public UsersFixture {
  protected:
    void enter(QWidget* form, const QString& text)
    {
        auto* box = child<QLineEdit>(form, "txtPassword");
        typeInto(box, text);
        pressKey(box, Qt::Key_Return);
    }
};

// Letter case and a trailing blank both count here, so \"Demo\" and \"demo \" are refused. That is
// stricter than the verifier's dialog, which accepts \" demo \" with blanks around it.
TEST_F(HospitalPassword, OnlyTheExactPasswordOpensTheUserLogs)
{
    // Two wrong tries: a third would start the throttle.
    QStringList tries{"Demo", "demo ", "demo"};
    ui_->onModal("frmPassEntry", [&](QWidget* form) {
        for (const QString& t : tries)
            enter(form, t);
        EXPECT_EQ(child<QLineEdit>(form, "txtPassword")->text(), "");
        return static_cast<QDialog*>(form)->result();
    });
    frmPassEntry::display();
    EXPECT_EQ(ui_->messages(), (QStringList{"Invalid Password!", "Invalid Password!"}));
    EXPECT_EQ(ui_->lastMessage()->title, "Critical Error");
    // The logs opened once for three entries, so neither of the wrong ones led there.
    EXPECT_EQ(ui_->modalCount("frmUserLogs"), 1);
}

// With no hospital row there is nothing to compare with, and the entry is dropped without a
// message. This differs from a row without a password, which the next test has refused.
TEST_F(HospitalPassword, WithoutAHospitalRowNothingHappens)
{
    db().exec("DELETE FROM PATIENT_DATA..tbHospitalInfo");
    ui_->onModal("frmPassEntry", [&](QWidget* form) {
        enter(form, "demo");
        return 0;
    });
    frmPassEntry::display();
    EXPECT_TRUE(ui_->messages().isEmpty());
    EXPECT_EQ(ui_->modalCount("frmUserLogs"), 0);
}

TEST_F(HospitalPassword, AHospitalWithoutAPasswordRefusesEveryEntry)
{
    db().exec("UPDATE PATIENT_DATA..tbHospitalInfo SET OPDPasswordHash = NULL, OPDPasswordSalt = NULL");
    // The empty entry is the one to watch: a missing password must not match an empty one, or a
    // hospital that has set none would be open to anybody pressing Enter.
    EXPECT_EQ(users::checkHospitalPassword("").outcome, users::HospitalPasswordCheck::Refused);
    EXPECT_EQ(users::checkHospitalPassword("demo").outcome, users::HospitalPasswordCheck::Refused);
}

// Each prompt gets a single try and gives its answer through ask(). A refusal is told by false
// alone, as no message may have appeared by the end of the loop.
TEST_F(HospitalPassword, TheAccessPromptAnswersAndAlwaysCloses)
{
    struct Case {
        const char* typed;
        bool access;
    };
    for (const Case c : {Case{"demo", true}, Case{"DEMO", false}, Case{"", false}}) {
        // Two of the three entries are wrong, so the count is cleared to keep one case from
        // weighing on the next.
        suite::loginThrottle().forgetAll();
        ui_->onModal("frmAccess", [&](QWidget* form) {
            enter(form, c.typed);
            return static_cast<QDialog*>(form)->result();
        });
        EXPECT_EQ(frmAccess::ask(), c.access) << c.typed;
    }
    EXPECT_TRUE(ui_->messages().isEmpty());
}

TEST_F(HospitalPassword, TheStoredPasswordIsAHashNotTheText)
{
    // All columns are fetched and compared by their names in the row, so the plain password would
    // be found in whichever column it was stored.
    const db::Row row = db().query("SELECT * FROM PATIENT_DATA..tbHospitalInfo").first();
    EXPECT_FALSE(row.text("OPDPasswordHash").isEmpty());
    for (const QString& column : row.columnNames())
        EXPECT_NE(row.text(column), "demo") << column.toStdString();
}

} // namespace
