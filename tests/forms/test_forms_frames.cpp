#include "common/colorscheme.h"
#include "common/session.h"
#include "forms/formdescription.h"
#include "forms/frmstructuredform.h"
#include "patients/screens.h"
#include "platform/db/dberror.h"
#include "suite/components.h"
#include "formsfixture.h"
#include "support/fixture.h"
#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

// The frames beyond what every member shares in the table tests: F1 finding
// several requests lists them for the user to take one; another patient's
// file number is taken only with the approver, and the taking is logged;
// the older frame's load paints the colour scheme.

namespace talvir::test {

using forms::frmStructuredForm;

// The demo department, logged in as the sonologist in the OB ultrasound
// section, with its three trimester scans.
class FramesFixture : public DemoFormsFixture {
  protected:
    FramesFixture() : DemoFormsFixture(kObUltrasound) {}
    void SetUp() override
    {
        DemoFormsFixture::SetUp();
        session().gPasswordDialog = suite::createObjectAs<suite::clsPasswordDialog>("DuvidAdov.clsMain");
        for (const char* hosp : {"H000301", "H000302", "H000303"})
            obRequests_ << requestOf(hosp);
    }
    static const forms::FormDescription& trimester() { return *forms::describedForm("frmSecondThirdTriUS_V1"); }
    QPointer<frmStructuredForm> openEmpty()
    {
        auto* w = new frmStructuredForm(trimester());
        w->Form_Load();
        w->show();
        return w;
    }
    QPointer<frmStructuredForm> open(const QString& request) { return DemoFormsFixture::open(trimester(), request); }
    QString holderOf(const QString& fileNum)
    {
        return db().scalar("SELECT HospNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'WC' AND FileNum = ?",
                           {fileNum})
            .toString();
    }
    QStringList obRequests_; // the demo's three trimester scans
};

// Two requests on one slip: F1 on the slip's number lists both; Enter or a
// double click takes the line chosen, Escape none.
TEST_F(FramesFixture, F1WithSeveralRequestsListsThemToTakeOne)
{
    db().exec("UPDATE RADIOLOGY..tbRadiologyRequests SET RefNum = 'FS-77' WHERE RequestNum IN (?, ?)",
              {obRequests_[0], obRequests_[1]});
    enum class Take { Enter, DoubleClick, Escape };
    struct Case {
        Take take;
        int row;
        const char* hosp; // loaded; empty: none
    };
    const Case cases[] = {{Take::Enter, 1, "H000302"}, {Take::DoubleClick, 0, "H000301"}, {Take::Escape, 1, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ui_->clear();
        auto w = openEmpty();
        QStringList lines;
        ui_->onModal("frmPickRequest", [&](QWidget* form) {
            auto* list = child<QListWidget>(form, "lstRequests");
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            list->setCurrentRow(c.row);
            if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty()) {
                form->show();
                settleForGrab();
                form->grab().save(dir + "/frmPickRequest.png");
            }
            if (c.take == Take::Enter)
                pressKey(list, Qt::Key_Return);
            else if (c.take == Take::DoubleClick)
                emit list->itemDoubleClicked(list->item(c.row));
            else
                pressKey(list, Qt::Key_Escape);
            return static_cast<QDialog*>(form)->result();
        });
        typeInto(w->txtSname, "FS-77");
        pressKey(w->txtSname, Qt::Key_F1);
        EXPECT_EQ(ui_->modalCount("frmPickRequest"), 1);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(obRequests_[0])) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(obRequests_[1])) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains("TRIMESTER")) << lines[1].toStdString();
        EXPECT_EQ(w->txtHospNo->text(), QLatin1String(c.hosp));
        EXPECT_EQ(w->cmdSave->isEnabled(), *c.hosp != '\0');
        w->close();
    }
}

// Enter on another patient's file number asks (No by default); taking it
// needs the administrator's approval, and the save then moves the number to
// this patient and logs who allowed it. Refused or not approved, the save
// keeps the number where it is.
TEST_F(FramesFixture, AnotherPatientsFileNumberIsTakenOnlyWithTheApprover)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
              " VALUES ('WC', 'H000302', 'WC-5001', 'REYES', 'ANA', 'LIM')");
    // The series has given 41 numbers: the taken folder shows the next one.
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'WC'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('WC', 'WC-', 41)");
    enum class Answer { No, YesRefused, YesApproved };
    for (Answer a : {Answer::No, Answer::YesRefused, Answer::YesApproved}) {
        SCOPED_TRACE(static_cast<int>(a));
        ui_->clear();
        auto w = open(obRequests_[0]);
        QApplication::setActiveWindow(w);
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        w->txtXrayNo->clear();
        w->txtControlNum->setText("shown before");
        typeInto(w->txtXrayNo, "WC-5001");
        ui_->answer(a == Answer::No ? ui::Answer::No : ui::Answer::Yes);
        ui_->onModal("frmAdminPassword", a == Answer::YesApproved ? logInAs("admin", "demo") : logInAs("xray", "demo"));
        w->txtXrayNo->setFocus();
        pressKey(w->txtXrayNo, Qt::Key_Return);
        const auto asked = std::find_if(ui_->calls().cbegin(), ui_->calls().cend(), [](const auto& c) {
            return c.text.startsWith("The File Num. WC-5001 is assigned to ") &&
                   c.text.endsWith(". Do you want to continue to use this number?");
        });
        ASSERT_NE(asked, ui_->calls().cend());
        EXPECT_EQ(asked->defaultButton, ui::Answer::No);
        EXPECT_EQ(ui_->modalCount("frmAdminPassword"), a == Answer::No ? 0 : 1);
        EXPECT_EQ(QApplication::focusWidget(), a == Answer::YesApproved ? static_cast<QWidget*>(w->txtDoctorID)
                                                                        : static_cast<QWidget*>(w->txtXrayNo));
        EXPECT_EQ(w->txtControlNum->text(), a == Answer::YesApproved ? "0000000042" : "shown before");
        click(w->cmdSave);
        if (a != Answer::YesApproved) {
            QStringList said;
            for (const auto& c : ui_->calls())
                said << c.kind + ": " + c.text + " " + c.details;
            EXPECT_TRUE(said.join('|').contains("belongs to")) << said.join('|').toStdString();
            EXPECT_EQ(holderOf("WC-5001"), "H000302");
            w->close();
            continue;
        }
        EXPECT_EQ(holderOf("WC-5001"), "H000301") << ui_->messages().join('|').toStdString();
        EXPECT_EQ(db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE UserID = 'E1001' AND Remarks ="
                              " 'TAKE FILE NUMBER; FILENUM:WC-5001; SERIES:WC; FROM HOSPNUM:H000302; TO HOSPNUM:H000301'")
                      .toInt(),
                  1);
    }
}

// The approval given at Enter serves the save it was asked for whenever the
// user clicks Save: the events run between the two clicks, a command that
// stopped before writing (a verification declined at its question) leaves
// it, a server restart that ended the session's connection meanwhile
// leaves it (the connection is opened again as Save begins), and another
// screen shown modally meanwhile cannot name it. It ends
// with its window's record: the window loads another request or closes, and
// it approves nothing after.
TEST_F(FramesFixture, TheTakeOverApprovalLivesUntilItsSaveOrItsRecordEnds)
{
    // Each case takes a number of its own from H000302 (one number a patient).
    int cases = 0;
    const auto approvedTakeOver = [&](const QString& number) {
        db().exec("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'WC' AND HospNum = 'H000302'");
        db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName,"
                  " MiddleName) VALUES ('WC', 'H000302', ?, 'REYES', 'ANA', 'LIM')",
                  {number});
        auto w = open(obRequests_[0]);
        QApplication::setActiveWindow(w);
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        typeInto(w->txtXrayNo, number);
        ui_->answer(ui::Answer::Yes);
        ui_->onModal("frmAdminPassword", logInAs("admin", "demo"));
        w->txtXrayNo->setFocus();
        pressKey(w->txtXrayNo, Qt::Key_Return);
        EXPECT_EQ(ui_->modalCount("frmAdminPassword"), 1);
        QCoreApplication::processEvents(); // the user's next click comes from the event loop
        return w;
    };
    // The take-over named on the session's connection, as a save names it.
    const auto takeOverNamingTheApprover = [&](const QString& number) {
        userDb().call("RADIOLOGY..spRadio_FileNumTakeOver", {"WC", number, "H000301", "E1001", "OBULTRA"});
    };
    const auto taken = [&](const QString& number) {
        return holderOf(number) != "H000302" &&
               db().scalar("SELECT count(*) FROM BUILD_FILE..tbLogUserUpdate WHERE UserID = 'E1001' AND Remarks LIKE ?",
                           {"TAKE FILE NUMBER; FILENUM:" + number + ";%"})
                       .toInt() == 1;
    };

    enum class Before { Nothing, AVerificationDeclined, TheServerRestarted, AnotherScreen };
    for (Before before :
         {Before::Nothing, Before::AVerificationDeclined, Before::TheServerRestarted, Before::AnotherScreen}) {
        if (before == Before::TheServerRestarted && testBackend() != db::Backend::PostgreSQL)
            continue; // a file is never disconnected
        SCOPED_TRACE(static_cast<int>(before));
        const QString number = QStringLiteral("WC-50%1").arg(++cases);
        ui_->clear();
        auto w = approvedTakeOver(number);
        if (before == Before::TheServerRestarted) {
            ASSERT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {userDb().scalar("SELECT pg_backend_pid()")})
                            .toBool());
        }
        if (before == Before::AVerificationDeclined) {
            ui_->answer(ui::Answer::No);
            click(w->cmdSaveVerify);
            QCoreApplication::processEvents();
        }
        if (before == Before::AnotherScreen) {
            QDialog other;
            other.setObjectName("otherScreen");
            ui_->onModal("otherScreen", [&](QWidget*) {
                EXPECT_THROW(takeOverNamingTheApprover(number), db::NoRightError);
                return 0;
            });
            ui::ui().showModal(&other);
            EXPECT_FALSE(taken(number));
        }
        click(w->cmdSave);
        EXPECT_TRUE(taken(number)) << ui_->messages().join('|').toStdString();
        EXPECT_TRUE(ui_->errors().empty()) << ui_->messages().join('|').toStdString();
        // Spent by its save: it approves nothing more.
        EXPECT_THROW(takeOverNamingTheApprover(number), db::NoRightError);
        w->close();
    }

    enum class End { AnotherRequest, Closed };
    for (End end : {End::AnotherRequest, End::Closed}) {
        SCOPED_TRACE(static_cast<int>(end));
        const QString number = QStringLiteral("WC-50%1").arg(++cases);
        ui_->clear();
        auto w = approvedTakeOver(number);
        if (end == End::AnotherRequest) {
            w->pubRequestnum = obRequests_[2];
            w->Form_Load();
        } else {
            ui_->answer(ui::Answer::Yes); // abandon the entry
            w->close();
            ASSERT_FALSE(w->isVisible());
        }
        EXPECT_THROW(takeOverNamingTheApprover(number), db::NoRightError);
        EXPECT_FALSE(taken(number));
        if (w)
            w->close();
    }
}

// The section's switch on: the form's background, the title band and the
// header's outline, the title's text take the three stored colours, an
// absent one its sample's; off: the design colours stay.
TEST_F(FramesFixture, TheOlderFramePaintsTheColourSchemeOnlyWhenTheSectionSwitchesItOn)
{
    ModFunc::SaveColorSchemeNumber("BackColor", 0x102030);  // blue 0x10, green 0x20, red 0x30
    ModFunc::SaveColorSchemeNumber("OtherColor", 0x0000ff); // red
    const QColor back(0x30, 0x20, 0x10), other(0xff, 0, 0), band = ModFunc::ColorFromNumber(8421504);

    session().gColorScheme = false;
    auto off = openEmpty();
    EXPECT_NE(off->palette().color(QPalette::Window), back);
    EXPECT_NE(off->Label6->palette().color(QPalette::WindowText), other);
    EXPECT_TRUE(off->Shape2->styleSheet().isEmpty());
    off->close();

    session().gColorScheme = true;
    auto on = openEmpty();
    EXPECT_EQ(on->palette().color(QPalette::Window), back);
    EXPECT_EQ(on->Label6->palette().color(QPalette::WindowText), other);
    EXPECT_TRUE(on->Shape2->styleSheet().contains(band.name())) << on->Shape2->styleSheet().toStdString();
    EXPECT_TRUE(on->Shape1->styleSheet().contains(band.name())) << on->Shape1->styleSheet().toStdString();
    EXPECT_EQ(on->Label6->text(), "Result Entry");
    session().gColorScheme = false;
}


// Control No. beside File No.: a number nobody holds starts the folder at
// one; the patient's own number leaves it as it stands.
TEST_F(FramesFixture, TheControlNumberFollowsTheFileNumberTyped)
{
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
              " VALUES ('WC', 'H000301', 'WC-7001', 'OWN', 'FOLDER', '')");
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'WC'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber)"
              " VALUES ('WC', 'WC-', 9999999999)");
    auto w = open(obRequests_[0]);
    QApplication::setActiveWindow(w);
    ASSERT_EQ(w->txtHospNo->text().trimmed(), "H000301");
    const struct {
        const char* typed;
        const char* control;
    } cases[] = {{"WC-NEW-1", "0000000001"}, {"WC-7001", "shown before"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtXrayNo->clear();
        w->txtControlNum->setText("shown before");
        typeInto(w->txtXrayNo, c.typed);
        w->txtXrayNo->setFocus();
        pressKey(w->txtXrayNo, Qt::Key_Return);
        EXPECT_EQ(w->txtControlNum->text(), c.control);
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(w->txtDoctorID));
    }
    w->close();
}

// Control No. of a new request is the section's next result control
// number, whatever the folder's series; past ten nines it keeps every
// digit. The save draws the number itself, so two forms opened together
// save two numbers, and the one whose number went to the other is told.
// A saved result shows the number it keeps.
TEST_F(FramesFixture, ANewRequestShowsTheSectionsNextControlNumberAndTheSaveDrawsItsOwn)
{
    const QString counter = "ResultControl:RADIOLOGY..tbULWomensResultOB";
    const auto given = [&](qint64 last) {
        db().exec("DELETE FROM RADIOLOGY..tbCounters WHERE CounterName = ?", {counter});
        db().exec("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES (?, ?)", {counter, last});
    };
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'WC'");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber)"
              " VALUES ('WC', 'WC-', 7)");
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
              " VALUES ('WC', 'H000301', 'WC-7001', 'OWN', 'FOLDER', '')");
    given(9999999999);
    auto big = open(obRequests_[0]);
    EXPECT_EQ(big->txtControlNum->text(), "10000000000");
    big->close();

    given(41);
    auto first = open(obRequests_[0]);
    auto second = open(obRequests_[1]);
    ASSERT_EQ(first->txtXrayNo->text().trimmed(), "WC-7001");
    EXPECT_EQ(first->txtControlNum->text(), "0000000042") << "the request's number, not the folder series'";
    EXPECT_EQ(second->txtControlNum->text(), "0000000042");
    if (const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR"); !dir.isEmpty()) {
        settleForGrab();
        first->grab().save(dir + "/frmSecondThirdTriUS_V1-control-number.png");
    }
    ui_->clear();
    for (const QPointer<frmStructuredForm>& w : {second, first}) {
        w->txtRadioID->setText("DR003");
        w->txtRadiologist->setText("LIZA TAN");
        click(w->cmdSave);
    }
    const auto stored = [&](const QString& request) {
        return db()
            .scalar("SELECT ControlNum FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request})
            .toString();
    };
    EXPECT_EQ(stored(obRequests_[1]), "0000000042");
    EXPECT_EQ(stored(obRequests_[0]), "0000000043") << "drawn at the save, never the number shown";
    const QStringList told = ui_->messages().filter("0000000043");
    ASSERT_EQ(told.size(), 1) << ui_->messages().join('|').toStdString();
    EXPECT_TRUE(told.first().contains("0000000042")) << told.first().toStdString();
    first->close();
    second->close();

    auto again = open(obRequests_[0]);
    EXPECT_EQ(again->txtControlNum->text(), "0000000043") << "a saved result shows its own number";
    again->close();
}

// "..." beside File No. lists the section's file numbers under the patient's
// last name; the number taken lands in the box (a list left without a choice
// changes nothing), and the shared search is back on the section's series.
TEST_F(FramesFixture, TheFileNumberListFillsTheBoxWithTheNumberTaken)
{
    registerPatientsScreens(); // the shared search's listing, as the program registers it
    session().gPatientSearch = suite::createObjectAs<suite::clsRadioSearch>("RadioSearch.clsRadioSearch");
    auto w = open(obRequests_[0]);
    QApplication::setActiveWindow(w);
    const QString surname = w->txtSname->text().trimmed();
    db().exec("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName, FirstName, MiddleName)"
              " VALUES ('WC', 'H000301', 'WC-8001', ?, 'A', ''), ('XR', 'H000301', 'XR-8001', ?, 'A', '')",
              {surname, surname});
    w->txtXrayNo->setText("kept");
    for (const bool take : {false, true}) {
        SCOPED_TRACE(take);
        QStringList listed;
        QString title;
        ui_->onModal("frmPatientListOPD", [&](QWidget* form) {
            title = form->windowTitle();
            auto* grid = child<QTableWidget>(form, "grdTable");
            for (int r = 0; r < grid->rowCount(); ++r) {
                listed << grid->item(r, 1)->text().trimmed();
                if (listed.last() == "WC-8001")
                    grid->setCurrentCell(r, 1);
            }
            click(child<QPushButton>(form, take ? "cmdSelect" : "cmdClose"));
            return static_cast<QDialog*>(form)->result();
        });
        click(w->cmdFileNum);
        EXPECT_EQ(title, "File Numbers");
        EXPECT_TRUE(listed.contains("WC-8001"));
        EXPECT_FALSE(listed.contains("XR-8001")) << "another section's series";
        EXPECT_EQ(w->txtXrayNo->text().trimmed(), take ? "WC-8001" : "kept");
        EXPECT_EQ(session().gPatientSearch->RevenueID, "WC");
    }
}

} // namespace talvir::test
