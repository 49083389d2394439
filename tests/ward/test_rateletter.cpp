#include "patients/frmpatientlist.h"
#include "queue_fixture.h"
#include "requests/frmassess.h"
#include "requests/frmreceivableentry.h"
#include "requests/inpatientgrid.h"
#include "requests/outpatient.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace talvir::test {
namespace {

// NAVARRO's admission (260002) with its waiting ward request of XR002 and
// XR005, as every road of the department prices him: in-patient entry from
// the main window and from his ward's request, receivable entry typed and
// loaded from that request, the cash assessment.
class RateLetter : public QueueFixture {
  protected:
    void SetUp() override
    {
        QueueFixture::SetUp();
        givenTheClerkPostsReceivables();
        // The reader's and the professional fee of a chest PA per class.
        db().exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType, ReaderFeeA, ReaderFeeB,"
                  " ReaderFeeC, ReaderFeeD, ProfFeeA, ProfFeeB, ProfFeeC, ProfFeeD)"
                  " VALUES ('XR001', 'XR', '', 50, 60, 70, 80, 150, 160, 170, 180)");
    }

    // In-patient entry from the main window, NAVARRO found by his last name:
    // the chest PA's price, reader's and professional fee.
    QString typedInPatient()
    {
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("navarro");
        f->txtSname_Validate();
        f->enterText(1, requests::ColCode, "XR001");
        return f->cell(1, requests::ColPrice) + " fees " + f->cell(1, requests::ColReaderFee) + "/" +
               f->cell(1, requests::ColPFFee);
    }

    // In-patient entry opened by the ward queue on his request: the loaded
    // XR002 and the chest PA typed below it.
    QString wardInPatient()
    {
        auto queued = queue();
        queued->chooseRow(rowOf(*queued, "XR260102"));
        QString seen = "not opened";
        ui_->onModal("frmInPatient", [&](QWidget* w) {
            auto* e = static_cast<frmInPatient*>(w);
            seen = "XR002 not loaded";
            for (int line = 1; line <= e->lines(); ++line)
                if (e->cell(line, requests::ColCode) == u"XR002")
                    seen = e->cell(line, requests::ColPrice);
            const int typed = e->lines(); // the entry line below the request's
            e->enterText(typed, requests::ColCode, "XR001");
            seen += " typed " + e->cell(typed, requests::ColPrice);
            return int(QDialog::Rejected);
        });
        queued->cmdProcess_Click();
        return seen;
    }

    // Receivable entry as the billed-patient search hands him to it, or with
    // his ward's request loaded.
    std::unique_ptr<frmReceivableEntry> receivable(bool wardRequest)
    {
        auto f = std::make_unique<frmReceivableEntry>();
        QVariantMap handed = {{"txtHospNo.text", "H000005"}, {"txtOPDNo.text", "260002"},
                              {"txtAdmNo.text", "260002"},   {"txtSname.text", "NAVARRO"},
                              {"txtFname.text", "PEDRO"},    {"Account", "A260002"}};
        if (wardRequest)
            handed.insert("NursingRequest", true);
        EXPECT_TRUE(ui::applyHandOver(f.get(), handed));
        f->show();
        return f;
    }
    QString typedReceivable()
    {
        auto f = receivable(false);
        f->enterText(1, frmReceivableEntry::ColCode, "XR001");
        return f->cell(1, frmReceivableEntry::ColPrice);
    }
    QString wardReceivable()
    {
        session().gNurseRequestRevenueId = "XR"; // the request's section, as the ward queue hands it over
        auto f = receivable(true);
        session().gNurseRequestRevenueId.clear();
        for (int line = 1; line <= f->lines(); ++line)
            if (f->cell(line, frmReceivableEntry::ColCode) == u"XR002")
                return f->cell(line, frmReceivableEntry::ColPrice);
        return "XR002 not loaded";
    }

    // Processes the ward request from the queue and presses Save on the
    // entry form it opens, its requesting doctor named; whether a form
    // opened. What the clerk was told is in ui_.
    bool processedAndSaved(const char* requestNum)
    {
        auto queued = queue();
        queued->chooseRow(rowOf(*queued, requestNum));
        bool opened = false;
        for (const char* form : {"frmInPatient", "frmOutPatient"})
            ui_->onModal(form, [&](QWidget* w) {
                opened = true;
                w->findChild<QLineEdit*>("txtDoctorID")->setText("DR005");
                w->findChild<QLineEdit*>("txtDoctor")->setText("REYES, MARIA");
                click(static_cast<requests::EntryForm*>(w)->cmdSave);
                return static_cast<QDialog*>(w)->result();
            });
        ui_->clear();
        queued->cmdProcess_Click();
        return opened;
    }

    // The cash assessment, NAVARRO found as a confined patient.
    QString assessment()
    {
        auto f = std::make_unique<frmAssess>();
        f->show();
        f->chkHoliday->setChecked(false);
        ui_->onModal("frmPatientList", [&](QWidget* list) {
            auto* grid = child<QTableWidget>(list, "flexMSHList");
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 0)->text() == u"260002")
                    grid->setCurrentCell(r, 0);
            click(child<QPushButton>(list, "cmdOK"));
            return static_cast<QDialog*>(list)->result();
        });
        click(f->optConfined);
        typeInto(f->txtSname, "260002");
        pressKey(f->txtSname, Qt::Key_Return);
        f->enterText(1, frmAssess::Col::ColCode, "XR001");
        return f->cell(1, frmAssess::Col::ColPrice);
    }
};

// The rate letter of an admission is its room's class in the room master;
// the admission's own class counts only where its room is not on file (or
// its row there has no class). Admitted under one class and lying in a room
// of another, NAVARRO is priced by the room on every form, by each of its
// roads: the chest PA (XR001) and the ward's XR002 at that letter's rate,
// the reader's and professional fees of that class.
TEST_F(RateLetter, EveryFormPricesAnAdmissionByItsRoomsClass)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('NEW-1', '', '3W', 'A ROOM WITHOUT ITS CLASS YET')");
    const struct {
        const char* what;
        const char *room, *ownClass;
        const char* seen; // each road's price, one line a road
    } cases[] = {
        {"admitted as B, lying in the ICU (class C)", "ICU-2", "B",
         "in-patient: 437.50 fees 70.00/170.00\nward: 650.00 typed 437.50\nreceivable: 437.50\n"
         "receivable, ward: 650.00\nassessment: 437.50"},
        {"admitted as C, moved to 205-B (class B)", "205-B", "C",
         "in-patient: 385.00 fees 60.00/160.00\nward: 572.00 typed 385.00\nreceivable: 385.00\n"
         "receivable, ward: 572.00\nassessment: 385.00"},
        {"admitted as D, in a room not on file", "ICU-9", "D",
         "in-patient: 490.00 fees 80.00/180.00\nward: 728.00 typed 490.00\nreceivable: 490.00\n"
         "receivable, ward: 728.00\nassessment: 490.00"},
        {"admitted as B, in a room on file without a class", "NEW-1", "B",
         "in-patient: 385.00 fees 60.00/160.00\nward: 572.00 typed 385.00\nreceivable: 385.00\n"
         "receivable, ward: 572.00\nassessment: 385.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = ?, RoomClass = ? WHERE IdNum = '260002'",
                  {c.room, c.ownClass});
        const QString seen = "in-patient: " + typedInPatient() + "\nward: " + wardInPatient() +
                             "\nreceivable: " + typedReceivable() + "\nreceivable, ward: " + wardReceivable() +
                             "\nassessment: " + assessment();
        EXPECT_EQ(seen.toStdString(), c.seen);
    }
}

// An exam the room's class has no rate of is charged on no road: NAVARRO's
// STAT ward request of XR002 from a room of class H (Rate H, which it has,
// is never a room's), and from one of class F (it has no Rate F), opens
// no priced form: the clerk is told the exam, the class and what he can do,
// nothing is charged and the request stays waiting, whatever the STAT
// mark-up would add.
TEST_F(RateLetter, AWardRequestTheRoomsClassHasNoRateOfIsNotCharged)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('HMO-1', 'H', '3W', 'AN HMO SUITE'), ('FND-1', 'F', '3W', 'A FOUNDATION WARD')");
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET Stat = 'Y' WHERE RequestNum = 'XR260102'");
    // The exam has an HMO rate, which is still no room's.
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateH = 999 WHERE XrayExamID = 'XR002'");
    for (const auto& [room, letter] : {std::pair{"HMO-1", "H"}, std::pair{"FND-1", "F"}}) {
        SCOPED_TRACE(room);
        db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = ? WHERE IdNum = '260002'", {room});
        const qint64 charged = charges("260002");
        EXPECT_FALSE(processedAndSaved("XR260102"));
        EXPECT_EQ(ui_->messages(),
                  QStringList{QStringLiteral("Cannot process Zero Amount. CHEST PA/LATERAL has no rate for the room's "
                                             "class %1. Nothing was charged and the ward's request stays waiting: "
                                             "ask the EDP Department to give the exam a rate for the class, or "
                                             "cancel the request.")
                                  .arg(letter)});
        EXPECT_EQ(charges("260002"), charged);
        EXPECT_EQ(waiting("XR260102"), 1);
    }
}

// An out-patient's STAT ward request whose exam has no Rate A (0, or none
// at all) opens no out-patient entry either: the clerk is told the exam and
// what he can do, nothing is charged, the request stays waiting, whatever
// the STAT mark-up ("+ 100") would add.
TEST_F(RateLetter, AnOutPatientsWardRequestWithoutARateIsNotCharged)
{
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET Stat = 'Y' WHERE RequestNum = 'XR260103'");
    for (const char* rate : {"0", "NULL"}) {
        SCOPED_TRACE(rate);
        db().exec(QStringLiteral("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = %1 WHERE XrayExamID = 'XR004'")
                      .arg(QLatin1String(rate)));
        const qint64 charged = charges("O260002");
        EXPECT_FALSE(processedAndSaved("XR260103"));
        EXPECT_EQ(ui_->messages(),
                  QStringList{"Cannot process Zero Amount. LUMBOSACRAL APL has no rate for this patient. Nothing was "
                              "charged and the ward's request stays waiting: ask the EDP Department to give the exam "
                              "a rate for this patient, or cancel the request."});
        EXPECT_EQ(charges("O260002"), charged);
        EXPECT_EQ(waiting("XR260103"), 1);
    }
}

// Out-patient entry prices a waiting line by the out-patient rules alone,
// whatever price the ward's row came with: NAVARRO's admission number on
// out-patient entry with his ward's request loaded, whose XR002 row comes
// priced by his room's class (650.00). Without the out-patient rate (Rate A
// 0) the line keeps no price and the request opens no priced form; with one
// the line takes it, not the row's.
TEST_F(RateLetter, OutPatientEntryPricesAWaitingLineByItsOwnRateNotTheWardRows)
{
    session().gNurseRequestRevenueId = "XR";
    const auto rowPrice = [] {
        for (const db::Row& r : requests::waitingRequestLines(true, "260002", session()))
            if (r.text("Code") == u"XR002")
                return r.text("Price");
        return QString("XR002 not waiting");
    };
    const struct {
        int rateA;
        const char* price; // the line's, as loaded
        bool refused;
    } cases[] = {{0, "0.00", true}, {300, "300.00", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rateA);
        db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = ? WHERE XrayExamID = 'XR002'", {c.rateA});
        EXPECT_EQ(rowPrice(), "650.00");
        auto f = std::make_unique<frmOutPatient>();
        ASSERT_TRUE(ui::applyHandOver(f.get(), {{"NursingRequest", true}, {"IdNum", "260002"}, {"HospNum", "H000005"}}));
        f->ensureLoaded();
        int line = 0;
        for (int l = 1; l <= f->lines(); ++l)
            if (f->cell(l, 2) == u"XR002")
                line = l;
        ASSERT_GT(line, 0);
        EXPECT_EQ(f->cell(line, 4), c.price);
        const auto refusal = f->unpricedWaitingLine();
        EXPECT_EQ(bool(refusal), c.refused);
        if (refusal) {
            EXPECT_TRUE(refusal->startsWith("Cannot process Zero Amount. CHEST PA/LATERAL has no rate for this "
                                            "patient."))
                << refusal->toStdString();
        }
    }
}

// Receivable entry with the ward's STAT request of a room of class H loaded:
// the exam has no rate there, and its Save charges nothing, neither the
// price nor the STAT mark-up alone; the request stays waiting.
TEST_F(RateLetter, ReceivableEntryChargesNoMarkUpOfAnExamWithoutARate)
{
    db().exec("INSERT INTO BUILD_FILE..tbCoroom (RoomID, RoomClassID, StationID, Description)"
              " VALUES ('HMO-1', 'H', '3W', 'AN HMO SUITE')");
    db().exec("UPDATE PATIENT_DATA..tbPatient SET RoomID = 'HMO-1', BillingDate = ?, Latecharges = 1"
              " WHERE IdNum = '260002'",
              {db().serverNow().addDays(-1)});
    db().exec("UPDATE STATION..tbNurseCommunicationFile SET Stat = 'Y' WHERE RequestNum = 'XR260102'");
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateH = 999 WHERE XrayExamID = 'XR002'");
    session().gNurseRequestRevenueId = "XR";
    auto f = receivable(true);
    session().gNurseRequestRevenueId.clear();
    ASSERT_TRUE(f->isVisible()) << ui_->messages().join(" | ").toStdString();
    int line = 0;
    for (int l = 1; l <= f->lines(); ++l)
        if (f->cell(l, frmReceivableEntry::ColCode) == u"XR002")
            line = l;
    ASSERT_GT(line, 0);
    ASSERT_TRUE(f->chkStat->isChecked());
    EXPECT_EQ(f->cell(line, frmReceivableEntry::ColPrice), "0.00");
    f->txtDoctorID->setText("DR005");
    f->txtDoctor->setText("REYES, MARIA");
    const qint64 charged = charges("260002");
    ui_->clear();
    f->cmdSave_Click();
    EXPECT_NE(f->result(), QDialog::Accepted);
    ASSERT_FALSE(ui_->messages().isEmpty());
    EXPECT_TRUE(ui_->messages().last().contains("CHEST PA/LATERAL")) << ui_->messages().join(" | ").toStdString();
    EXPECT_TRUE(ui_->messages().last().contains("has no rate for the room's class"))
        << ui_->messages().join(" | ").toStdString();
    EXPECT_EQ(charges("260002"), charged);
    EXPECT_EQ(waiting("XR260102"), 1);
}

} // namespace
} // namespace talvir::test
