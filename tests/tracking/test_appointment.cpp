/*
 * Checks the appointment rules on their own, then the ultrasound section's appointment list, its
 * entry form and its stored save against the fixture's database. The form tests set the mode in
 * the session, load the list, choose a row and press a button, then read the stored row back with
 * SQL. Prompts and dialogs open inside a click, so their handlers and answers have to be set
 * before it. Changes made without an administrator's approval are recorded under E1002, approved
 * ones under E1001.
 */
#include "platform/db/dberror.h"
#include "tracking/appointment.h"
#include "tracking/frmappointment.h"
#include "tracking_fixture.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace talvir::test {
namespace {

using namespace tracking;

TEST(AppointmentRules, NameDateAndTimeAreNeeded)
{
    // Valid although the time is in lower case and lacks its leading zero: the rule takes it as it
    // is, and appointmentTime turns it into "09:05 AM".
    const Appointment good{"", "GARCIA, ELENA", "PELVIC", "DR. REYES", QDate(2026, 12, 12), "9:05 am", "0917", ""};
    EXPECT_FALSE(appointmentRefusal(good));
    EXPECT_EQ(appointmentTime("9:05 am"), "09:05 AM");
    // An entry mask left unfilled counts as no time at all and gives an empty text.
    EXPECT_EQ(appointmentTime("__:__ "), "");
    struct Bad {
        const char* what;
        std::function<void(Appointment&)> change;
        const char* message;
    };
    // Each case spoils one field of the good appointment, so the message can only come from that
    // field. A name of blanks and a time holding just the colon count as missing, as does a null
    // date.
    const Bad bad[] = {
        {"no name", [](Appointment& a) { a.patientName = "   "; }, "Incomplete Record. Please Enter Patient Name"},
        {"no time", [](Appointment& a) { a.time = ":  "; }, "Please enter the time of the appointment as hh:mm AM or PM."},
        {"no date", [](Appointment& a) { a.date = QDate(); }, "Please enter the date of the appointment."},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.what);
        Appointment a = good;
        c.change(a);
        EXPECT_EQ(appointmentRefusal(a), c.message);
    }
}

// The ultrasound section's book in the demo department: today GARCIA, ELENA
// and MENDOZA, PAOLO; tomorrow GARCIA, TERESA and VILLANUEVA, GRACE M.;
// SANTIAGO, ROSA already present.
class Appointments : public TrackingFixture {
  protected:
    void SetUp() override
    {
        TrackingFixture::SetUp();
        chooseSection("ULTRA");
    }
    // The form takes no argument for its mode, so the session has to hold it before the form is
    // made and loaded. "SHOW" opens the day's book, "EDIT" the search by name.
    std::unique_ptr<frmEditAppointment> list(const char* mode)
    {
        session().gAppointmentMode = QLatin1String(mode);
        auto f = std::make_unique<frmEditAppointment>();
        f->Form_Load();
        return f;
    }
    // Matches the whole name in column 1 and gives the first such row. The -1 for a missing name
    // is also how tests assert that an appointment has left the list.
    static int rowOf(frmEditAppointment& f, const QString& name)
    {
        for (int r = 0; r < f.rows(); ++r)
            if (f.lstAppointment->topLevelItem(r)->text(1) == name)
                return r;
        return -1;
    }
    // The column goes into the SQL text because a placeholder can stand only for a value; the name
    // is bound. It reads a single value, so the name should belong to one appointment.
    QVariant value(const char* column, const char* name)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbUltraAppointment WHERE PatientName = ?")
                               .arg(QLatin1String(column)),
                           {name});
    }
    // Counts the whole table whatever the status, so an edit leaves the number alone and a booking
    // raises it by one.
    qint64 appointments() { return count("SELECT COUNT(*) FROM RADIOLOGY..tbUltraAppointment"); }
};

TEST_F(Appointments, TheDaysBookIsMarkedPresentOnlyOnAChosenRow)
{
    auto f = list("SHOW");
    EXPECT_EQ(f->rows(), 4) << messages().toStdString();
    EXPECT_EQ(rowOf(*f, "SANTIAGO, ROSA"), -1) << "already present";
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_FALSE(f->cmdPresent->isHidden());
    EXPECT_TRUE(f->cmdEdit->isHidden());

    // No row is chosen yet, so neither Present nor Revoke may write. The one status counted below
    // is the one SANTIAGO, ROSA already had.
    f->cmdPresent_Click();
    EXPECT_EQ(messages(), "Invalid selection!");
    f->cmdRevoke_Click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbUltraAppointment WHERE Status IS NOT NULL"), 1);

    f->chooseRow(rowOf(*f, "MENDOZA, PAOLO"));
    ui_->clear();
    f->cmdPresent_Click(); // the default: Cancel
    EXPECT_TRUE(value("Status", "MENDOZA, PAOLO").isNull());
    // The answer has to be given before the press that asks; without one the prompt cancels, as
    // the press above showed.
    ui_->answer(ui::Answer::OK);
    f->cmdPresent_Click();
    EXPECT_EQ(value("Status", "MENDOZA, PAOLO").toString(), "P");
    EXPECT_EQ(value("StatusBy", "MENDOZA, PAOLO").toString(), "E1002");
    EXPECT_EQ(f->result(), QDialog::Accepted) << "Present closes the list";
}

TEST_F(Appointments, RevokeRecordsTheAdministratorJustConfirmed)
{
    auto& s = session();
    // With this flag set, a revoke asks for the administrator's password before it changes
    // anything.
    s.gLoginID = true;
    // A code different from the administrator's own, E1001, so that a revoke recording this
    // earlier approval instead of the new one would fail the StatusApprover check.
    s.gApproverCode = "E1004"; // confirmed earlier in the session
    auto f = list("SHOW");
    f->chooseRow(rowOf(*f, "GARCIA, TERESA"));
    ui_->onModal("frmAdminPassword", logInAs("admin", "wrong"));
    ui_->answer(ui::Answer::OK);
    f->cmdRevoke_Click();
    EXPECT_TRUE(value("Status", "GARCIA, TERESA").isNull()) << "refused: nothing changes";

    ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
    ui_->answer(ui::Answer::OK);
    f->chooseRow(rowOf(*f, "GARCIA, TERESA"));
    f->cmdRevoke_Click();
    EXPECT_EQ(value("Status", "GARCIA, TERESA").toString(), "R");
    EXPECT_EQ(value("StatusApprover", "GARCIA, TERESA").toString(), "E1001");
    EXPECT_TRUE(messages().contains("Appointment has been revoked.")) << messages().toStdString();
    // The list is filled again by the search by name, whatever the mode: in
    // the day's book, with its empty name, every open appointment of the
    // section, with who recorded it.
    EXPECT_EQ(rowOf(*f, "GARCIA, TERESA"), -1);
    // Four appointments were open and one is now revoked.
    EXPECT_EQ(f->rows(), 3);
    EXPECT_EQ(f->lstAppointment->headerItem()->text(7), "Register By");
    EXPECT_FALSE(f->lstAppointment->topLevelItem(0)->text(7).isEmpty());
    EXPECT_FALSE(f->cmdPresent->isHidden()) << "the day's book keeps its buttons";

    // Searching by a name, the same name's appointments again.
    s.gLoginID = false;
    auto byName = list("EDIT");
    byName->txtName->setText("GARCIA");
    click(byName->Command1);
    // Only GARCIA, ELENA is left under this name, since GARCIA, TERESA was revoked above; without
    // that the search gives two rows.
    ASSERT_EQ(byName->rows(), 1);
    byName->chooseRow(0);
    ui_->answer(ui::Answer::OK);
    byName->cmdRevoke_Click();
    EXPECT_EQ(byName->rows(), 0);
}

TEST_F(Appointments, EditingChangesTheAppointmentInsteadOfAddingOne)
{
    auto f = list("EDIT");
    f->txtName->setText("GARCIA");
    click(f->Command1);
    ASSERT_EQ(f->rows(), 2);
    EXPECT_EQ(f->lstAppointment->headerItem()->text(7), "Register By");
    const qint64 before = appointments();
    f->chooseRow(rowOf(*f, "GARCIA, ELENA"));
    // Runs while the entry form is open, inside the click on Edit below; what it returns becomes
    // the dialog's result.
    ui_->onModal("frmAppointment", [&](QWidget* w) {
        auto* single = static_cast<frmAppointment*>(w);
        // An appointment opened for editing can be changed at once, while a form opened for a new
        // one keeps this frame disabled until New is pressed.
        EXPECT_TRUE(single->Frame1->isEnabled());
        EXPECT_EQ(single->txtProcedure->text(), "PELVIC ULTRASOUND");
        single->txtProcedure->setText("TRANSVAGINAL ULTRASOUND");
        single->txtTime->setText("11:15 AM");
        click(single->cmdSave);
        return single->result();
    });
    click(f->cmdEdit);
    EXPECT_EQ(appointments(), before);
    EXPECT_EQ(value("Procedure", "GARCIA, ELENA").toString(), "TRANSVAGINAL ULTRASOUND");
    EXPECT_EQ(value("AppTime", "GARCIA, ELENA").toString(), "11:15 AM");
    EXPECT_EQ(value("EditedBy", "GARCIA, ELENA").toString(), "E1002");
    // The row is looked up again because the list may have been refilled after the save.
    EXPECT_EQ(f->lstAppointment->topLevelItem(rowOf(*f, "GARCIA, ELENA"))->text(2), "TRANSVAGINAL ULTRASOUND");
}

// The save itself refuses a time that is not a time, whoever calls it, as it
// refuses a date that is none; a time it takes is kept as the book keeps it.
TEST_F(Appointments, TheSaveRefusesATimeThatIsNotATime)
{
    const qint64 before = appointments();
    // Hours and minutes out of range, with and without AM; a minute one past the last, 12:60; an
    // empty text; and a word.
    for (const char* bad : {"25:99", "25:99 AM", "12:60 PM", "", "noon"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(db().call("Radiology..spUltra_Appointment",
                               {"CRUZ, ANA", "PELVIC", "DR. REYES", "12/14/2026", bad, "0917", "E1002", "ULTRA", ""}),
                     db::RefusalError);
    }
    EXPECT_EQ(appointments(), before);
    // The same arguments with a real time are saved, which shows that the time alone caused the
    // refusals above.
    db().call("Radiology..spUltra_Appointment",
              {"CRUZ, ANA", "PELVIC", "DR. REYES", "12/14/2026", "9:05 am", "0917", "E1002", "ULTRA", ""});
    EXPECT_EQ(value("AppTime", "CRUZ, ANA").toString(), "09:05 AM");
}

// A name far beyond any person's is refused by the save in words, on either
// backend (PostgreSQL's index of the book's names cannot hold it), and
// nothing is written; the longest name the book keeps is saved.
TEST_F(Appointments, TheSaveRefusesANameLongerThanTheBookKeeps)
{
    const qint64 before = appointments();
    // Caught by hand rather than with EXPECT_THROW because the wording of the refusal is checked
    // too. Any other database error fails the test, with its message cut to 200 characters.
    try {
        db().call("Radiology..spUltra_Appointment",
                  {QString(1000000, u'A'), "PELVIC", "DR. REYES", "12/14/2026", "9:05 am", "0917", "E1002", "ULTRA", ""});
        ADD_FAILURE() << "a name of a million characters was saved";
    } catch (const db::RefusalError& e) {
        EXPECT_EQ(e.advice(), "The patient's name is 1000000 characters long; the appointment book keeps at most 200.");
    } catch (const db::DbError& e) {
        ADD_FAILURE() << "told as " << e.advice().toStdString() << " " << e.message().left(200).toStdString();
    }
    EXPECT_EQ(appointments(), before);
    // "CRUZ, " is 6 characters and 194 more make exactly 200, the limit named in the refusal.
    const QString longest = "CRUZ, " + QString(194, u'B');
    db().call("Radiology..spUltra_Appointment",
              {longest, "PELVIC", "DR. REYES", "12/14/2026", "9:05 am", "0917", "E1002", "ULTRA", ""});
    EXPECT_EQ(appointments(), before + 1);
}

// Where the section confirms each save, the administrator approves a
// booking or a revoke at its press; a server restart that ended the
// session's connection as the prompt closed leaves that approval to the
// change it was asked for (the connection is opened again as it saves),
// which records him.
TEST_F(Appointments, AnApprovalOutlastsAServerRestartBeforeItsSave)
{
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never disconnected";
    session().gLoginID = true;
    // The log-in finishes first and its result is kept; only then is the connection ended, so the
    // loss falls between the approval and the save.
    ui_->onModal("frmAdminPassword", [this](QWidget* form) {
        const int result = logInAs("admin", "demo")(form);
        // The process number is asked for on the user's connection and the ending is sent over the
        // fixture's own. With a timeout of 10000 milliseconds the call waits for the process to
        // go, and returns true only once it has.
        EXPECT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {userDb().scalar("SELECT pg_backend_pid()")})
                        .toBool());
        return result;
    });
    auto f = list("SHOW");
    ui_->onModal("frmAppointment", [&](QWidget* w) {
        auto* single = static_cast<frmAppointment*>(w);
        click(single->cmdNew);
        typeInto(single->txtPatientName, "lim, ana");
        single->txtProcedure->setText("KUB ULTRASOUND");
        single->dtpDate->setDate(QDate(2026, 12, 14));
        single->txtTime->setText("08:00 AM");
        click(single->cmdSave);
        return int(QDialog::Rejected);
    });
    click(f->cmdNew);
    // The booking carries the approving administrator; without the approval it would be E1002, as
    // in the next test.
    EXPECT_EQ(value("RecordedBy", "LIM, ANA").toString(), "E1001") << messages().toStdString();

    f->chooseRow(rowOf(*f, "GARCIA, TERESA"));
    ui_->answer(ui::Answer::OK);
    f->cmdRevoke_Click();
    EXPECT_EQ(value("Status", "GARCIA, TERESA").toString(), "R") << messages().toStdString();
    EXPECT_EQ(value("StatusApprover", "GARCIA, TERESA").toString(), "E1001");
    // One prompt for the booking and one for the revoke: the first approval is not carried over to
    // the second change, and reconnecting does not ask again.
    EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 2);
    EXPECT_TRUE(ui_->errors().empty()) << messages().toStdString();
}

TEST_F(Appointments, TheSearchAndANewAppointmentOpenFromTheDaysBook)
{
    auto f = list("SHOW");
    // Switching to the search reverses the day's book: the search button is enabled, Edit appears
    // and Present goes.
    click(f->cmdSearchMode);
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_FALSE(f->cmdEdit->isHidden());
    EXPECT_TRUE(f->cmdPresent->isHidden());
    const qint64 before = appointments();
    ui_->onModal("frmAppointment", [&](QWidget* w) {
        auto* single = static_cast<frmAppointment*>(w);
        EXPECT_FALSE(single->Frame1->isEnabled());
        click(single->cmdNew);
        // Saving with no name is refused and leaves the form open, so the same form is then filled
        // in and saved.
        click(single->cmdSave);
        EXPECT_EQ(ui_->lastMessage()->text, "Incomplete Record. Please Enter Patient Name");
        // Typed in lower case, yet the stored name is found below as "LIM, ANA".
        typeInto(single->txtPatientName, "lim, ana");
        single->txtProcedure->setText("KUB ULTRASOUND");
        single->dtpDate->setDate(QDate(2026, 12, 14));
        single->txtTime->setText("08:00 AM");
        click(single->cmdSave);
        EXPECT_EQ(ui_->lastMessage()->text, "New Record has been added");
        EXPECT_TRUE(single->txtPatientName->text().isEmpty()) << "ready for the next one";
        return int(QDialog::Rejected);
    });
    click(f->cmdNew);
    // Save was pressed twice but the count rises by one, so the refused press wrote nothing.
    EXPECT_EQ(appointments(), before + 1);
    EXPECT_EQ(value("RecordedBy", "LIM, ANA").toString(), "E1002");
    // The row holds the section's revenue code, "US", not the code "ULTRA" by which the section
    // was chosen.
    EXPECT_EQ(value("RevenueID", "LIM, ANA").toString(), "US");
    f->txtName->setText("LIM");
    click(f->Command1);
    EXPECT_EQ(f->rows(), 1);
}

} // namespace
} // namespace talvir::test
