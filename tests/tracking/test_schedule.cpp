/*
 * Checks the scheduling of radiology exams, from the plain rules that refuse a booking to the
 * screen that lists, books, revokes, verifies and processes schedules. The rules are called
 * directly with values; the form's tests open it through screen(), find a row with rowOf(), call a
 * handler and then read tbRadioSchedule to see what was kept. Process passes the chosen schedule
 * on to request entry, where a modal handler plays the user and decides whether the request is
 * saved. A schedule counts as handled only after that save, so many checks look at its Status
 * afterwards.
 */
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "platform/reports/render.h"
#include "platform/reports/report.h"
#include "platform/ui/screens.h"
#include "requests/inpatientgrid.h"
#include "support/accountrules.h"
#include "tracking/frmscheduling.h"
#include "tracking/schedule.h"
#include "tracking_fixture.h"
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimeEdit>

namespace talvir::test {
namespace {

using namespace tracking;

TEST(ScheduleRules, PatientSearchesNumbersRangesAndBookings)
{
    struct Search {
        PatientType type;
        const char* text;
        int kind, by;
    };
    // The patient type alone fixes the kind: 4, 3 or 2. For Previous the text then decides the
    // second number: a name or nothing gives 1, while the digits "260001" give 2.
    for (const Search& c : {Search{PatientType::OutPatients, "SANTOS", 4, 2}, Search{PatientType::Confined, "", 3, 2},
                            Search{PatientType::Previous, "SANTOS", 2, 1}, Search{PatientType::Previous, "", 2, 1},
                            Search{PatientType::Previous, "260001", 2, 2}}) {
        SCOPED_TRACE(c.text);
        const PatientSearch s = patientSearchOf(c.type, c.text);
        EXPECT_EQ(s.patientKind, c.kind);
        EXPECT_EQ(s.searchKind, c.by);
    }
    // "CASH" is no registration number, so the booking takes "TEMP"; a real number passes through
    // unchanged.
    EXPECT_EQ(bookedNumberOf("CASH"), "TEMP");
    EXPECT_EQ(bookedNumberOf("O260001"), "O260001");

    const QDate day(2026, 12, 12);
    // A refusal that tests false means the range is allowed, and a range of a single day is.
    EXPECT_FALSE(dateRangeRefusal(day, day));
    EXPECT_EQ(dateRangeRefusal(day, day.addDays(-1)), "The end of the date range is before its start.");

    // Two of the text fields are empty and the booking still passes, so no rule asks for them.
    const ScheduleBooking good{"", day, QTime(9, 0), "H000002", "O260001", "", "XR001", "E1002", "XR"};
    EXPECT_FALSE(bookingRefusal(good));
    struct Bad {
        const char* what;
        std::function<void(ScheduleBooking&)> change;
        const char* message;
    };
    // Each case spoils one field of a copy of the good booking, so the message can come from that
    // rule alone. A hospital number of one blank counts as missing, and QTime() is an invalid
    // time, not midnight.
    const Bad bad[] = {
        {"no patient", [](ScheduleBooking& b) { b.hospNum = " "; }, "Please find the patient to schedule first."},
        {"no number", [](ScheduleBooking& b) { b.idNum.clear(); }, "Please find the patient to schedule first."},
        {"no exam", [](ScheduleBooking& b) { b.examId.clear(); }, "Please choose the exam to schedule."},
        {"no time", [](ScheduleBooking& b) { b.time = QTime(); }, "Please enter the date and the time of the schedule."},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.what);
        ScheduleBooking b = good;
        c.change(b);
        EXPECT_EQ(bookingRefusal(b), c.message);
    }
}

class Scheduling : public TrackingFixture {
  protected:
    std::unique_ptr<frmScheduling> screen()
    {
        auto f = std::make_unique<frmScheduling>();
        // Form_Load is called directly, so the list is filled without show(); a test that needs
        // the form on screen calls show() itself.
        f->Form_Load();
        return f;
    }
    // The list row of a patient's schedule (by admission number and exam); -1 when not listed.
    static int rowOf(frmScheduling& f, const QString& idNum, const QString& exam)
    {
        // A row must be chosen to be read, so the search moves the form's selection: it ends on
        // the row found, or on the last one when the answer is -1. Both values are compared
        // because one admission can have several schedules, as 264001 has XR004 and US001.
        for (int r = 0; r < f.scheduleRows(); ++r) {
            f.chooseRow(r);
            const auto row = f.currentSchedule();
            if (row->cell(SchedColIdNum) == idNum && row->cell(SchedColExamId) == exam)
                return r;
        }
        return -1;
    }
    qint64 schedules() { return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule"); }
    // A column name cannot be bound as a parameter, so it is put into the text, which also lets
    // callers pass COUNT(*). The row is found by hospital number because Verify changes IDNum.
    QVariant scheduleValue(const char* column, const char* hospNum, const char* item)
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM RADIOLOGY..tbRadioSchedule WHERE HospNum = ? AND ItemID = ?")
                               .arg(QLatin1String(column)),
                           {hospNum, item});
    }
};

// The demo's X-ray clerk booked its schedules, and may open them.
TEST_F(Scheduling, TheDemoClerkWhoBookedTheSchedulesHoldsTheRightToTheScreen)
{
    // Counts the schedules booked by somebody else; zero ties the demo's rows to the user whose
    // right is asked for below.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule WHERE UserID <> 'E1002'").toInt(), 0);
    EXPECT_EQ(session().gCurrentUser->employeecode(), "E1002");
    EXPECT_TRUE(ModFunc::HoldsRight(32));
}

TEST_F(Scheduling, OpensOnTodaysSchedulesOfTheSectionOrOfEverySection)
{
    auto f = screen();
    // Stops the test when the count is off, as the loop below would otherwise follow null items of
    // missing rows.
    ASSERT_EQ(f->scheduleRows(), 3) << messages().toStdString();
    QStringList listed;
    for (int r = 0; r < 3; ++r)
        listed << f->grdSchedule->item(r, SchedColTime)->text() + " " + f->grdSchedule->item(r, SchedColIdNum)->text();
    // Sorted by the time itself: as text, "02:00 PM" would come before "09:00 AM".
    EXPECT_EQ(listed, QStringList({"09:00 AM O260001", "10:30 AM 264001", "02:00 PM TEMP"}));
    // No row is chosen yet, so there is nothing for these buttons to act on.
    for (QPushButton* b : {f->cmdVerify, f->cmdProcess, f->cmdRevoke, f->cmdSave})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(f->fmeSched->isEnabled());
    EXPECT_TRUE(f->optReg->isChecked());

    // The row tells the patient: an admission is an in-patient's.
    f->chooseRow(rowOf(*f, "264001", "XR004"));
    const auto cortez = f->currentSchedule();
    EXPECT_EQ(cortez->cell(SchedColLastName), "CORTEZ");
    EXPECT_EQ(cortez->cell(SchedColPatientKind), "I");
    EXPECT_EQ(cortez->cell(SchedColRoom), "205-B");
    EXPECT_EQ(cortez->cell(SchedColRevenueId), "XR");
    EXPECT_EQ(f->txtHospNum->text(), "H000163");
    EXPECT_EQ(f->txtExam->text(), "LUMBOSACRAL APL");
    EXPECT_EQ(f->dtSchedTime->time(), QTime(10, 30));
    EXPECT_TRUE(f->cmdProcess->isEnabled());
    EXPECT_FALSE(f->cmdVerify->isEnabled());
    // A "TEMP" schedule has no registration to open in request entry, so Process is off and Verify
    // is on, the reverse of the row before.
    f->chooseRow(rowOf(*f, "TEMP", "XR002"));
    EXPECT_FALSE(f->cmdProcess->isEnabled());
    EXPECT_TRUE(f->cmdVerify->isEnabled());

    // The form is already open, so the setting has to be read when Go reloads the list: 3 rows of
    // X-ray and 1 of ultrasound make 4.
    session().gUnifiedSections = true;
    f->cmdGo_Click();
    EXPECT_EQ(f->scheduleRows(), 4) << "the ultrasound schedule too";
    // Tomorrow's booking shows with a range that reaches it.
    f->dtEnd->setDate(f->dtEnd->date().addDays(1));
    f->cmdGo_Click();
    EXPECT_EQ(f->scheduleRows(), 5);
}

TEST_F(Scheduling, BooksARegisteredOutPatientAndATempPatient)
{
    auto f = screen();
    click(f->cmdAdd);
    EXPECT_TRUE(f->fmeSched->isEnabled());
    typeInto(f->txtIDNum, "O260001");
    f->cmdFind_Click();
    EXPECT_EQ(f->txtLastname->text(), "DELA CRUZ");
    EXPECT_EQ(f->txtHospNum->text(), "H000002");
    // LookUpExam turns the typed code into the exam's name; the patient and the exam are both in
    // place when Save is expected to be enabled.
    f->txtExamID->setText("XR005");
    f->LookUpExam();
    EXPECT_EQ(f->txtExam->text(), "ABDOMEN SUPINE/UPRIGHT");
    EXPECT_TRUE(f->cmdSave->isEnabled());
    // Two days ahead lies outside the listed range, so the booking is checked in the table and not
    // in the list.
    f->dtSchedDate->setDate(f->dtStart->date().addDays(2));
    f->dtSchedTime->setTime(QTime(15, 45));
    click(f->cmdSave);
    EXPECT_EQ(messages(), "Record Successfully Saved.");
    EXPECT_EQ(scheduleValue("IDNum", "H000002", "XR005").toString(), "O260001");
    EXPECT_EQ(scheduleValue("Exam", "H000002", "XR005").toString(), "ABDOMEN SUPINE/UPRIGHT");
    EXPECT_EQ(scheduleValue("UserID", "H000002", "XR005").toString(), "E1002");
    EXPECT_EQ(scheduleValue("RevenueID", "H000002", "XR005").toString(), "XR");
    // The two pickers end up in one SchedDate value.
    EXPECT_EQ(scheduleValue("SchedDate", "H000002", "XR005").toDateTime(),
              QDateTime(f->dtStart->date().addDays(2), QTime(15, 45)));
    EXPECT_TRUE(f->txtIDNum->text().isEmpty()) << "the boxes are emptied";
    EXPECT_FALSE(f->cmdSave->isEnabled());

    // A patient with no current registration is booked as "TEMP".
    ui_->clear();
    // The master file is searched by last name, and finds patients who have no number to book
    // under.
    click(f->optMasterFile);
    typeInto(f->txtIDNum, "ABELLERA");
    f->cmdFind_Click();
    EXPECT_EQ(f->txtIDNum->text(), "TEMP");
    EXPECT_EQ(f->txtHospNum->text(), "H000161");
    f->txtExamID->setText("XR001");
    f->LookUpExam();
    click(f->cmdSave);
    EXPECT_EQ(messages(), "Record Successfully Saved.");
    EXPECT_EQ(scheduleValue("IDNum", "H000161", "XR001").toString(), "TEMP");
}

TEST_F(Scheduling, EmptyBoxesAndAReversedRangeAreRefusedWithAMessage)
{
    auto f = screen();
    const qint64 before = schedules();
    // The handler is called directly, past the button's enabled state, so it has to refuse by
    // itself. The rules answer in order: the patient first and, once one is found, the exam.
    f->cmdSave_Click();
    EXPECT_EQ(messages(), "Please find the patient to schedule first.");
    typeInto(f->txtIDNum, "O260001");
    f->cmdFind_Click();
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_EQ(messages(), "Please choose the exam to schedule.");
    EXPECT_EQ(schedules(), before);

    ui_->clear();
    f->dtEnd->setDate(f->dtStart->date().addDays(-1));
    f->cmdGo_Click();
    EXPECT_EQ(messages(), "The end of the date range is before its start.");
    // The range is refused before the list is read again, so the three rows remain.
    EXPECT_EQ(f->scheduleRows(), 3) << "the list stays as it was";
}

TEST_F(Scheduling, RevokeAsksWithNoAsDefaultAndWorksInTheRowsSection)
{
    session().gUnifiedSections = true; // the list holds every section's schedules
    auto f = screen();
    // No row has been chosen yet.
    f->cmdRevoke_Click();
    EXPECT_EQ(messages(), "Invalid selection!");
    const int row = rowOf(*f, "264001", "US001");
    // rowOf() gives -1 for a schedule that is not listed, and that must not be passed to
    // chooseRow().
    ASSERT_GE(row, 0);
    f->chooseRow(row);
    ui_->clear();
    f->cmdRevoke_Click(); // unanswered: the default button
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui_->lastMessage()->defaultButton, ui::Answer::No);
    EXPECT_EQ(scheduleValue("COUNT(*)", "H000163", "US001").toInt(), 1);

    // Looked up by its key again, so the test does not depend on the row number or the selection
    // having outlived the first Revoke.
    f->chooseRow(rowOf(*f, "264001", "US001"));
    ui_->answer(ui::Answer::Yes);
    f->cmdRevoke_Click();
    // The question asked before deleting is among the messages too, so only the end is compared.
    EXPECT_TRUE(messages().endsWith("Record Successfully Deleted.")) << messages().toStdString();
    EXPECT_EQ(scheduleValue("COUNT(*)", "H000163", "US001").toInt(), 0) << "removed in its own section, not X-ray";
    EXPECT_EQ(f->scheduleRows(), 3);
}

TEST_F(Scheduling, AListedScheduleIsBookedAgainInItsOwnSection)
{
    session().gUnifiedSections = true;
    auto f = screen();
    // Choosing the row fills the boxes with the schedule, so changing the time and saving books
    // that same one again.
    f->chooseRow(rowOf(*f, "264001", "US001"));
    f->dtSchedTime->setTime(QTime(16, 0));
    f->cmdSave_Click();
    EXPECT_EQ(messages(), "Record Successfully Saved.");
    EXPECT_EQ(scheduleValue("RevenueID", "H000163", "US001").toString(), "US");
    EXPECT_EQ(scheduleValue("SchedDate", "H000163", "US001").toDateTime().time(), QTime(16, 0));
    // The two are XR004 and US001; a save that inserted instead of replacing would make three.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioSchedule WHERE HospNum = 'H000163'"), 2)
        << "booked again, not added";
}

TEST_F(Scheduling, VerifyPatientGivesATempScheduleTheRegisteredNumber)
{
    auto f = screen();
    f->chooseRow(rowOf(*f, "TEMP", "XR002"));
    // Verify shows the registrations found under the schedule's hospital number, here one. The
    // handler picks it, and the form then asks whether to use its number.
    ui_->onModal("frmPatientListRad", [&](QWidget* form) {
        auto* grid = child<QTableWidget>(form, "flexMSHList");
        EXPECT_EQ(grid->rowCount(), 1);
        grid->setCurrentCell(0, 0);
        click(child<QPushButton>(form, "cmdOK"));
        return int(QDialog::Accepted);
    });
    f->cmdVerify_Click(); // the question's default: No
    EXPECT_TRUE(messages().contains("Patient: BAUTISTA, LIZA is currently registered with this number: O264001."))
        << messages().toStdString();
    EXPECT_EQ(scheduleValue("IDNum", "H000162", "XR002").toString(), "TEMP");

    f->chooseRow(rowOf(*f, "TEMP", "XR002"));
    ui_->answer(ui::Answer::Yes);
    f->cmdVerify_Click();
    EXPECT_EQ(scheduleValue("IDNum", "H000162", "XR002").toString(), "O264001");
    // The list now shows the schedule under its new number. rowOf() also leaves that row chosen,
    // so the button below is checked for it.
    ASSERT_GE(rowOf(*f, "O264001", "XR002"), 0);
    EXPECT_TRUE(f->cmdProcess->isEnabled());

    // A patient with no registration: the message, nothing changed.
    db().exec("UPDATE RADIOLOGY..tbRadioSchedule SET SchedDate = ? WHERE HospNum = 'H000161'",
              {QDateTime(f->dtStart->date(), QTime(11, 0))});
    // The date was changed directly in the table, so the list has to be read again before the row
    // can be chosen.
    f->cmdGo_Click();
    f->chooseRow(rowOf(*f, "TEMP", "XR003"));
    ui_->clear();
    f->cmdVerify_Click();
    EXPECT_EQ(messages(), "No match found for registered patient under Hospital Number: H000161.");
}

TEST_F(Scheduling, ProcessHandsAnOutPatientsScheduleToRequestEntryWhichMarksItOnSave)
{
    // A second schedule of the same visit in another section, as a control: saving the X-ray
    // request must leave it alone.
    db().exec("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, HospNum, RevenueID, ItemID, Exam, SchedDate)"
              " VALUES ('O260001', 'H000002', 'CT', 'CT001', 'CT BRAIN', ?)",
              {QDateTime(QDate(2027, 1, 15), QTime(9, 0))});
    auto f = screen();
    f->chooseRow(rowOf(*f, "O260001", "XR001"));
    bool opened = false;
    ui_->onModal("frmOutPatient", [&](QWidget* w) {
        opened = true;
        auto* e = static_cast<frmOutPatient*>(w);
        EXPECT_FALSE(f->isVisible()) << "the scheduling screen closed first";
        // Process sets the schedule's section in the session before request entry opens.
        EXPECT_EQ(session().gNurseRequestRevenueId, "XR");
        EXPECT_EQ(e->txtOPDNo->text(), "O260001");
        EXPECT_EQ(e->txtSname->text(), "DELA CRUZ");
        EXPECT_EQ(e->txtRoomNo->text(), "OPD");
        // The number came with the schedule, so it is locked and the request cannot be turned to
        // another patient.
        EXPECT_FALSE(e->txtOPDNo->isEnabled());
        EXPECT_EQ(e->cell(1, 2), "XR001");
        // The doctor is filled in here by the test, like a clerk completing the form before
        // saving.
        e->txtDoctorID->setText("DR005");
        e->txtDoctor->setText("REYES, MARIA");
        e->cmdSave_Click();
        EXPECT_EQ(e->result(), QDialog::Accepted) << messages().toStdString();
        // Passes on the result the form set for itself, so Process sees a real save.
        return e->result();
    });
    f->cmdProcess_Click();
    // The checks inside the handler count only if it ran, so this has to be asserted outside it.
    ASSERT_TRUE(opened);
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(scheduleValue("Status", "H000002", "XR001").toString(), "X");
    EXPECT_TRUE(scheduleValue("Status", "H000002", "CT001").isNull()) << "the CT schedule still waits";
    // The session is shared by the screens, so a section left behind could carry over into the
    // next request entered.
    EXPECT_TRUE(session().gNurseRequestRevenueId.isEmpty());
}

TEST_F(Scheduling, ProcessHandsAnAdmittedPatientsScheduleToInPatientEntry)
{
    auto f = screen();
    f->chooseRow(rowOf(*f, "264001", "XR004"));
    bool opened = false;
    // An admission opens this form and not the out-patient one; under any other form's name the
    // handler would not run and the ASSERT below would fail.
    ui_->onModal("frmInPatient", [&](QWidget* w) {
        opened = true;
        auto* e = static_cast<frmInPatient*>(w);
        EXPECT_EQ(e->txtAdmNo->text(), "264001");
        EXPECT_EQ(e->txtRoomNo->text(), "205-B");
        EXPECT_EQ(e->lblItemID->text(), "XR004");
        EXPECT_EQ(e->txtGender->text(), "Male");
        EXPECT_FALSE(e->txtAdmNo->isEnabled());
        EXPECT_EQ(e->cell(1, requests::ColCode), "XR004");
        return int(QDialog::Rejected); // closed unsaved
    });
    f->cmdProcess_Click();
    ASSERT_TRUE(opened);
    // The Status is written by the entry form's save, not by Process, so closing the form leaves
    // the schedule on the list.
    EXPECT_TRUE(scheduleValue("Status", "H000163", "XR004").isNull()) << "unsaved: the schedule still waits";
}

// A schedule whose exam the room's class has no rate for is refused as a
// ward's request is: the clerk is told why, and is still on the scheduling
// screen, the schedule still waiting, to cancel it or come back once the
// exam has a rate.
TEST_F(Scheduling, AScheduleRefusedForAnExamWithoutARateKeepsTheScreenOpen)
{
    // The admission is moved to a room of a class with no rate for the exam, before the scheduling
    // screen is opened.
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('HMO-1', 'H', '3W', 'AN HMO SUITE')");
    db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = 'HMO-1' WHERE IdNum = '264001'");
    auto f = screen();
    // Shown here because the test asks whether the form is still visible after the refusal.
    f->show();
    f->chooseRow(rowOf(*f, "264001", "XR004"));
    bool opened = false;
    ui_->onModal("frmInPatient", [&](QWidget*) {
        opened = true;
        return int(QDialog::Rejected);
    });
    ui_->clear();
    f->cmdProcess_Click();
    EXPECT_FALSE(opened);
    // Asserted first, as the next line reads message 0.
    ASSERT_EQ(ui_->messages().size(), 1);
    EXPECT_TRUE(ui_->messages()[0].startsWith("Cannot process Zero Amount.")) << ui_->messages()[0].toStdString();
    EXPECT_TRUE(f->isVisible()) << "the scheduling screen closed";
    // Accepted is the result of a schedule handed over, so a refusal must not leave it set.
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_TRUE(scheduleValue("Status", "H000163", "XR004").isNull());
    EXPECT_TRUE(session().gNurseRequestRevenueId.isEmpty());
}

// Each rule of an admission's account, as billing or credit and collections
// leave it, refuses the schedule's Process before in-patient entry shows
// priced, and refuses the Save when it comes while the form is open: nothing
// charged, the schedule still waits.
TEST_F(Scheduling, EachRuleOfTheAccountRefusesProcessAndSave)
{
    for (const AccountRule& r : accountRules())
        for (bool atSave : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(r.name, atSave ? "at Save" : "at Process").toStdString());
            // At Process, the rule is in force before the screen opens. At Save, the account is
            // opened first, which also lifts the rule left by the pass before, so that Process
            // goes through and the rule can come later.
            atSave ? openAccount(db(), "264001", false) : imposeAccountRule(db(), "264001", r, false);
            // Counted in each pass, since the passes share one database and only a change within
            // the pass matters.
            const qint64 charged = charges("264001");
            auto f = screen();
            f->chooseRow(rowOf(*f, "264001", "XR004"));
            bool opened = false;
            QStringList said;
            ui_->onModal("frmInPatient", [&](QWidget* w) {
                opened = true;
                auto* e = static_cast<frmInPatient*>(w);
                // The doctor is filled in so that the account's rule, not an empty box, is what
                // stops the Save.
                e->txtDoctorID->setText("DR005");
                e->txtDoctor->setText("REYES, MARIA");
                // The account changes while the form is open, so the Save must check it again and
                // not rely on what Process found.
                imposeAccountRule(db(), "264001", r, false);
                ui_->clear();
                e->cmdSave_Click();
                // Kept apart for the Save pass, since these are the messages of the Save alone,
                // cleared just before it.
                said = ui_->messages();
                return int(QDialog::Rejected);
            });
            ui_->clear();
            f->cmdProcess_Click();
            const QString refusal = accountRuleRefusal(r, false);
            EXPECT_EQ(opened, atSave);
            // Both passes expect a single message with the same refusal; at Save it follows the
            // text of kSaveRefused.
            EXPECT_EQ(atSave ? said : ui_->messages(), QStringList{atSave ? kSaveRefused + refusal : refusal});
            EXPECT_EQ(charges("264001"), charged);
            EXPECT_TRUE(scheduleValue("Status", "H000163", "XR004").isNull()) << "the schedule still waits";
        }
}

TEST_F(Scheduling, TheReportListsTheRangesSchedulesOfTheSection)
{
    session().gHospitalName = "TALVIR GENERAL HOSPITAL";
    QString printed;
    ui_->onModal("frmReport", [&](QWidget*) {
        // The report is read while its window is open and turned into plain text, so its wording
        // is checked without its layout.
        printed = reports::plainText(ModFunc::gReport->document());
        return 0;
    });
    auto f = screen();
    f->cmdViewReport_Click();
    ASSERT_FALSE(printed.isEmpty()) << messages().toStdString();
    EXPECT_TRUE(printed.contains("TALVIR GENERAL HOSPITAL"));
    EXPECT_TRUE(printed.contains("SCHEDULE"));
    EXPECT_TRUE(printed.contains("DELA CRUZ, ROSARIO"));
    EXPECT_TRUE(printed.contains("LUMBOSACRAL APL"));
    // The total agrees with the three X-ray schedules the screen opens on; the ultrasound one of
    // that day is neither counted nor printed.
    EXPECT_TRUE(printed.contains("Exams scheduled: 3"));
    EXPECT_FALSE(printed.contains("WHOLE ABDOMEN")) << "another section's schedule";
}

} // namespace
} // namespace talvir::test
