// The mark-up run, the price cells and the triggers at load, driven through
// both entry forms.
#include "platform/ui/screens.h"
#include "platform/ui/scriptedui.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/inpatientgrid.h"
#include "requests_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

// The out-patient grid's columns the tests read.
enum OutCol : int { OutDept = 1, OutCode = 2, OutPrice = 4, OutQuantity = 5, OutAmount = 6, OutStat = 40 };

class MarkupForms : public RequestsFixture {
  protected:
    void SetUp() override
    {
        RequestsFixture::SetUp();
        auto& s = session();
        s.gCodeSearch = std::make_shared<suite::clsCodeSearch>();
        s.gCodeSearch->Connection = &userDb();
        s.gCodeSearch->setDoctorSearch([](const QString&) {
            return std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"});
        });
        s.gImagingReason = false;
        s.gUnifiedSections = false;
        // X-ray's only mark-up is STAT "+ 100"; regular hours all day.
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 100, MarkUpOperator = '+', BeyondRegHrsMarkUp = 0,"
                  " ERPatientMarkUp = 0, HolidayMarkUp = 0, PMarkUp = 0, HighestMarkUpLimit = 0,"
                  " BeyondRegHrsFrom = '00:00:00', BeyondRegHrsTo = '23:59:59'");
    }

    std::unique_ptr<frmInPatient> santosForm()
    {
        auto f = std::make_unique<frmInPatient>();
        f->ensureLoaded();
        f->txtSname->setText("santos");
        f->txtSname_Validate();
        return f;
    }

    std::unique_ptr<frmOutPatient> delaCruzForm()
    {
        auto f = std::make_unique<frmOutPatient>();
        ui::applyHandOver(f.get(), {{"txtOPDNo.text", "O260001"},
                                    {"txtHospNo.text", "H000002"},
                                    {"txtSname.text", "DELA CRUZ"},
                                    {"txtFname.text", "ROSARIO"},
                                    {"txtAccountNum.text", "P260001"},
                                    {"txtRoomNo.text", "OPD"},
                                    {"txtDoctorID.text", "DR005"},
                                    {"txtDoctor.text", "REYES, MARIA"},
                                    {"HospNum", "H000002"}});
        f->ensureLoaded();
        return f;
    }
};

// A doctor's fee typed as an amount is marked up from the fee itself on every
// run, with its own department's mark-ups, never those of the exam before it.
TEST_F(MarkupForms, AFeeTypedAsAnAmountIsMarkedUpOnceByItsOwnDepartment)
{
    // "MD" has a setup row of its own with STAT "+ 50"; "RD" has none.
    db().exec("INSERT INTO RADIOLOGY..tbRadioSetup (RevenueID, Markup, MarkUpOperator) VALUES ('MD', 50, '+')");
    const struct {
        const char* dept;
        const char* withStat;
    } cases[] = {{"MD", "550.00"}, {"RD", "500.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dept);
        auto in = santosForm();
        in->enterText(1, ColCode, "XR001");
        in->model().setCell(2, ColDept, c.dept);
        in->enterText(2, ColCode, "CRUZ");
        in->enterText(2, ColAmount, "500");
        EXPECT_EQ(in->cell(2, ColAmount), "500.00");
        in->chkStat->setChecked(true);
        EXPECT_EQ(in->cell(1, ColAmount), "450.00");
        EXPECT_EQ(in->cell(2, ColAmount), c.withStat);
        in->InitMarkUps();
        EXPECT_EQ(in->cell(2, ColAmount), c.withStat);
        in->chkStat->setChecked(false);
        EXPECT_EQ(in->cell(2, ColAmount), "500.00");
        EXPECT_EQ(in->txtTotal->text(), "850.00");

        auto out = delaCruzForm();
        out->enterText(1, OutCode, "XR001");
        out->enterText(2, OutDept, c.dept);
        out->enterText(2, OutCode, "CRUZ");
        out->enterText(2, OutAmount, "500");
        EXPECT_EQ(out->cell(2, OutAmount), "500.00");
        out->chkStat->setChecked(true);
        EXPECT_EQ(out->cell(1, OutAmount), "450.00");
        EXPECT_EQ(out->cell(2, OutAmount), c.withStat);
        out->InitMarkUps();
        EXPECT_EQ(out->cell(2, OutAmount), c.withStat);
        out->chkStat->setChecked(false);
        EXPECT_EQ(out->cell(2, OutAmount), "500.00");
    }
}

// The Stat cell shows what the line is charged and changes only with a
// choice confirmed by Enter: leaving it with Escape keeps the line as it was,
// and the line is saved with the priority it is charged.
TEST_F(MarkupForms, AStatChargedLineIsSavedAsStat)
{
    auto in = santosForm();
    in->show();
    in->enterText(1, ColCode, "XR001");
    const auto statCell = [&] {
        emit in->grdTable->clicked(in->model().index(0, ColStat));
        EXPECT_FALSE(in->cmbType->isHidden());
    };
    statCell();
    EXPECT_EQ(in->cmbType->currentText(), "Routine");
    QTest::keyClick(in->cmbType, Qt::Key_Up);
    QTest::keyClick(in->cmbType, Qt::Key_Return);
    EXPECT_EQ(in->cell(1, ColAmount), "450.00");
    EXPECT_EQ(in->cell(1, ColStat), "+  100");
    // Entering the cell again and leaving it, with or without a new choice.
    for (const auto key : {Qt::Key_Escape, Qt::Key_Down}) {
        statCell();
        EXPECT_EQ(in->cmbType->currentText(), "Stat");
        QTest::keyClick(in->cmbType, key);
        if (key == Qt::Key_Down)
            QTest::keyClick(in->cmbType, Qt::Key_Escape);
        EXPECT_EQ(in->cell(1, ColStat), "+  100");
        EXPECT_EQ(in->cell(1, ColAmount), "450.00");
    }
    const qint64 xray = slipCounter("XRAY");
    in->cmdSave_Click();
    ASSERT_EQ(in->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
    const db::Result saved = db().query("SELECT Priority, PriorityText, Amount FROM RADIOLOGY..tbRadiologyRequests"
                                        " WHERE ChargeSlipNum = ?",
                                        {QStringLiteral("C%1X").arg(xray)});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().text("Priority"), "1");
    EXPECT_EQ(saved.first().text("PriorityText"), "+  100");
    EXPECT_DOUBLE_EQ(saved.first().toDouble("Amount"), 450);
    in->hide();

    // Out-patient: the line's choice, and the STAT box, which charges every line.
    for (const bool box : {false, true}) {
        SCOPED_TRACE(box ? "the STAT box" : "the line's choice");
        auto out = delaCruzForm();
        out->show();
        out->enterText(1, OutCode, "XR001");
        out->chkStat->setChecked(box);
        const auto cell = [&] {
            emit out->grdTable->cellClicked(0, OutStat);
            EXPECT_FALSE(out->cmbType->isHidden());
        };
        cell();
        EXPECT_EQ(out->cmbType->currentText(), "Routine");
        if (!box) {
            QTest::keyClick(out->cmbType, Qt::Key_Up);
            QTest::keyClick(out->cmbType, Qt::Key_Return);
            EXPECT_EQ(out->cell(1, OutStat), "Stat");
            cell();
            EXPECT_EQ(out->cmbType->currentText(), "Stat");
        }
        EXPECT_EQ(out->cell(1, OutAmount), "450.00");
        // A choice not confirmed changes nothing.
        QTest::keyClick(out->cmbType, box ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(out->cmbType, Qt::Key_Escape);
        EXPECT_EQ(out->cell(1, OutStat), box ? "Routine" : "Stat");
        EXPECT_EQ(out->cell(1, OutAmount), "450.00");
        const qint64 before = slipCounter("XRAY");
        out->cmdSave_Click();
        ASSERT_EQ(out->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        const db::Result row = db().query("SELECT Priority, PriorityText, Amount FROM RADIOLOGY..tbRadiologyRequests"
                                          " WHERE ChargeSlipNum = ?",
                                          {QStringLiteral("C%1X").arg(before)});
        ASSERT_EQ(row.size(), 1);
        EXPECT_EQ(row.first().text("Priority"), "1");
        EXPECT_EQ(row.first().text("PriorityText"), "Stat");
        EXPECT_DOUBLE_EQ(row.first().toDouble("Amount"), 450);
        out->hide();
    }
}

// A fixed-rate exam's price stays locked on its line, also after a doctor's
// fee whose price is open.
TEST_F(MarkupForms, AFixedRateExamKeepsItsPrice)
{
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET FixRate = 'Y' WHERE XrayExamID = 'XR001'");
    auto in = santosForm();
    in->show();
    in->model().setCell(1, ColDept, "RD");
    in->enterText(1, ColCode, "CRUZ");
    in->enterText(1, ColPrice, "500");
    EXPECT_EQ(in->cell(1, ColAmount), "500.00");
    in->enterText(2, ColCode, "XR001");
    EXPECT_EQ(in->cell(2, ColCanEdit), "Y");
    // The cursor passes over the price; a typed one is not taken.
    emit in->grdTable->clicked(in->model().index(1, ColPrice));
    EXPECT_NE(in->grdTable->currentIndex(), in->model().index(1, ColPrice));
    in->enterText(2, ColPrice, "1");
    EXPECT_EQ(in->cell(2, ColPrice), "350.00");
    EXPECT_EQ(in->cell(2, ColAmount), "350.00");
    // The fee's price stays open.
    emit in->grdTable->clicked(in->model().index(0, ColPrice));
    EXPECT_FALSE(in->txtEntry->isHidden());
    in->hide();

    auto out = delaCruzForm();
    out->enterText(1, OutCode, "XR001");
    out->enterText(1, OutPrice, "1");
    EXPECT_EQ(out->cell(1, OutPrice), "350.00");
}

// What each form decides when it opens, from the server's clock, the
// section's regular hours and the holiday master: the Holiday/Sunday box and
// the beyond-regular-hours mark-up ("+ 50" here, the holiday "+ 200").
TEST_F(MarkupForms, TheTriggersAtLoadFollowTheClockTheHoursAndTheHolidays)
{
    db().exec(
        "UPDATE RADIOLOGY..tbRadioSetup SET Markup = 0, BeyondRegHrsMarkUp = 50, BeyondRegHrsMarkUpOperator = '+',"
        " HolidayMarkUp = 200, HolidayOperator = '+' WHERE RevenueID = 'XR'");
    db().exec("DELETE FROM BUILD_FILE..tbCoHolidays");
    db().exec("INSERT INTO BUILD_FILE..tbCoHolidays (HolidayDate, Description, isFixed) VALUES (?, 'Christmas', '1')",
              {QDateTime(QDate(2020, 12, 25), QTime(0, 0))});
    const QDate saturday(2026, 12, 12), sunday(2026, 12, 13), christmas(2026, 12, 25); // a Friday
    const struct {
        const char* what;
        QDate day;
        QTime time;
        const char *from, *to;
        bool holiday, beyond;
    } cases[] = {
        {"a weekday inside the hours", saturday, QTime(10, 0), "08:00:00", "17:00:00", false, false},
        {"a weekday before the hours", saturday, QTime(7, 30), "08:00:00", "17:00:00", false, true},
        {"a weekday after the hours", saturday, QTime(18, 0), "08:00:00", "17:00:00", false, true},
        {"a Sunday inside the hours", sunday, QTime(10, 0), "08:00:00", "17:00:00", true, false},
        {"a Sunday after the hours", sunday, QTime(20, 0), "08:00:00", "17:00:00", true, true},
        {"hours past midnight, inside", saturday, QTime(23, 0), "20:00:00", "06:00:00", false, false},
        {"hours past midnight, outside", saturday, QTime(12, 0), "20:00:00", "06:00:00", false, true},
        {"a fixed holiday of another year", christmas, QTime(10, 0), "08:00:00", "17:00:00", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsFrom = ?, BeyondRegHrsTo = ? WHERE RevenueID = 'XR'",
                  {c.from, c.to});
        const FixedClock clock(QDateTime(c.day, c.time));
        const QString amount =
            pricing::amountText(pricing::Decimal::fromInt(350 + (c.holiday ? 200 : 0) + (c.beyond ? 50 : 0)));
        auto in = santosForm();
        EXPECT_EQ(in->chkHoliday->isChecked(), c.holiday);
        in->enterText(1, ColCode, "XR001");
        EXPECT_EQ(in->cell(1, ColAmount), amount);
        auto out = delaCruzForm();
        EXPECT_EQ(out->chkHoliday->isChecked(), c.holiday);
        out->enterText(1, OutCode, "XR001");
        EXPECT_EQ(out->cell(1, OutAmount), amount);
    }
}

} // namespace
