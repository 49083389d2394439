// The mark-up run, the price cells and the triggers at load, driven through
// both entry forms.
#include "entryforms_fixture.h"
#include "platform/ui/scriptedui.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "requests/inpatientgrid.h"
#include "requests/markup.h"
#include "requests/outpatient.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <limits>
#include <optional>

using namespace talvir;
using namespace talvir::requests;
using namespace talvir::test;

namespace {

// The out-patient grid's columns the tests read.
enum OutCol : int { OutDept = 1, OutCode = 2, OutPrice = 4, OutQuantity = 5, OutAmount = 6, OutStat = 40 };

// Only the STAT mark-up of X-ray and ultrasound ("+ 100"), regular hours all
// day; the doctor look-up finds Dr. Cruz.
class MarkupForms : public EntryFormsFixture {
  protected:
    void SetUp() override
    {
        EntryFormsFixture::SetUp();
        session().gCodeSearch->setDoctorSearch([](const QString&) {
            return std::optional<suite::CodeSearchDoctor>(suite::CodeSearchDoctor{"DR006", "CRUZ", "JOSE", "M"});
        });
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsMarkUp = 0, ERPatientMarkUp = 0, HolidayMarkUp = 0,"
                  " PMarkUp = 0, HighestMarkUpLimit = 0");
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

        auto out = charge();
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
        auto out = charge();
        out->show();
        out->enterText(1, OutCode, "XR001");
        out->chkStat->setChecked(box);
        const auto cell = [&] {
            emit out->grdTable->clicked(out->model().index(0, OutStat));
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

// A price typed 0 charges nothing of its own: it is refused as its cell is
// confirmed, in the words of any price that cannot be typed, on in-patient
// entry and on out-patient entry of a visit and of an admission's number.
// The line keeps its price, and the STAT mark-up ticked after it is charged
// on that price, never alone.
TEST_F(MarkupForms, APriceTyped0IsRefusedAtItsCellAndNoMarkUpIsChargedAlone)
{
    auto in = santosForm();
    in->enterText(1, ColCode, "XR001");
    ui_->clear();
    in->enterText(1, ColPrice, "0");
    EXPECT_EQ(ui_->messages(), QStringList{"Invalid Price!"});
    EXPECT_EQ(in->cell(1, ColPrice), "350.00");
    in->chkStat->setChecked(true);
    EXPECT_EQ(in->cell(1, ColAmount), "450.00");

    const QVariantMap admission = {{"txtOPDNo.text", "260001"},      {"txtHospNo.text", "H000001"},
                                   {"txtSname.text", "SANTOS"},      {"txtFname.text", "JUAN"},
                                   {"txtRoomNo.text", "301-A"},      {"txtDoctorID.text", "DR005"},
                                   {"txtDoctor.text", "REYES, MARIA"}, {"HospNum", "H000001"}};
    for (const auto& [what, handOver] : {std::pair{"a visit", rosarioChargeHandOver()},
                                         std::pair{"an admission's number", admission}}) {
        SCOPED_TRACE(what);
        auto out = std::make_unique<frmOutPatient>();
        ui::applyHandOver(out.get(), handOver);
        out->ensureLoaded();
        out->enterText(1, OutCode, "XR001");
        const QString price = out->cell(1, OutPrice);
        ASSERT_FALSE(pricing::isUnpricedExam(price));
        ui_->clear();
        out->enterText(1, OutPrice, "0");
        EXPECT_EQ(ui_->messages(), QStringList{"Invalid Price!"});
        EXPECT_EQ(out->cell(1, OutPrice), price);
        out->chkStat->setChecked(true);
        const Money charged = Money::fromText(price) + Money::fromText("100.00");
        EXPECT_EQ(out->cell(1, OutAmount), charged.toString());
        const qint64 before = slipCounter("XRAY");
        out->cmdSave_Click();
        ASSERT_EQ(out->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
        EXPECT_EQ(Money::fromDouble(db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?",
                                                {QStringLiteral("C%1X").arg(before)})
                                        .toDouble()),
                  charged);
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

    auto out = charge();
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
        auto out = charge();
        EXPECT_EQ(out->chkHoliday->isChecked(), c.holiday);
        out->enterText(1, OutCode, "XR001");
        EXPECT_EQ(out->cell(1, OutAmount), amount);
    }
}

// A section that lacks what entry needs says which and where it is set, and
// takes nothing until then: its regular hours (Settings, Markups) and the
// department codes under its revenue id (Settings, Mapping).
TEST_F(MarkupForms, ASectionWithoutItsHoursOrDepartmentCodesSaysWhereToSetThem)
{
    const struct {
        const char* what;
        const char* change;
        const char* message;
    } cases[] = {
        // The hours first: the codes stay gone for good.
        {"no regular hours", "UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsFrom = NULL WHERE RevenueID = 'XR'",
         "The X-Ray section has no regular hours: set the From and To of its \"Beyond Regular Hours Mark-up\" in "
         "Maintenance -> Build File -> Settings (Markups tab)."},
        {"no department codes", "DELETE FROM BUILD_FILE..tbCoRevenueCode WHERE SectionRevenueID = 'XR'",
         "The X-Ray section's revenue id \"XR\" has no department codes for its exams, supplies and doctors' fees: "
         "check the section's revenue id in Maintenance -> Build File -> Settings (Mapping tab)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE RADIOLOGY..tbRadioSetup SET BeyondRegHrsFrom = '00:00:00' WHERE RevenueID = 'XR'");
        db().exec(QLatin1String(c.change));
        ui_->clear();
        auto in = santosForm();
        auto out = charge();
        EXPECT_EQ(ui_->messages(), (QStringList{c.message, c.message}));
        for (QWidget* refused : std::initializer_list<QWidget*>{in->cmdSave, in->cmdPrint, out->cmdSave, out->cmdPrint})
            EXPECT_FALSE(refused->isEnabled()) << refused->objectName().toStdString();
    }
}

// The demo department's sections carry every mark-up and a limit, so that a
// newcomer sees a line marked up.
TEST_F(RequestsFixture, TheDemoSectionsCarryMarkUps)
{
    for (const char* revenueId : {"XR", "CT", "US", "MR", "WC", "NU", "MM"}) {
        SCOPED_TRACE(revenueId);
        const auto settings = markupSettingsOf(QLatin1String(revenueId));
        ASSERT_TRUE(settings);
        for (pricing::MarkupKind k : pricing::kAllMarkupKinds) {
            const pricing::MarkupResult r = pricing::applyMarkups(
                {pricing::Decimal::fromInt(1000), pricing::Decimal::fromInt(1)}, *settings,
                [k] {
                    pricing::MarkupConditions c;
                    c.stat = k == pricing::MarkupKind::Stat;
                    c.beyondHours = k == pricing::MarkupKind::BeyondHours;
                    c.erPatient = k == pricing::MarkupKind::ERPatient;
                    c.holiday = k == pricing::MarkupKind::Holiday;
                    c.portable = k == pricing::MarkupKind::Portable;
                    return c;
                }(),
                pricing::inPatientMarkupPolicy());
            EXPECT_GT(r.amount, Money::fromText("1000.00")) << int(k);
            EXPECT_TRUE(r.unrecognised.isEmpty()) << int(k);
        }
        pricing::MarkupConditions two;
        two.stat = two.holiday = true;
        const pricing::MarkupResult limited =
            pricing::applyMarkups({pricing::Decimal::fromInt(1000), pricing::Decimal::fromInt(1)}, *settings, two,
                                  pricing::inPatientMarkupPolicy());
        EXPECT_TRUE(limited.limit);
        EXPECT_EQ(limited.amount, Money::fromText("1600.00"));
    }
}

// Amounts never wrap: arithmetic beyond what a Decimal holds is an error, and
// a text beyond it is no number.
TEST(DecimalRange, OverflowIsAnErrorNeverAWrappedValue)
{
    using pricing::Decimal;
    EXPECT_FALSE(Decimal::parse("99999999999"));
    EXPECT_FALSE(Decimal::parse("123456789012"));
    EXPECT_FALSE(Decimal::parse("-99,999,999,999.00"));
    EXPECT_EQ(Decimal::parse("00000000000000092233720368")->toString(), "92233720368");
    const Decimal big = *Decimal::parse("90000000000");
    EXPECT_THROW(big * Decimal::fromInt(2), std::overflow_error);
    EXPECT_THROW(big + big, std::overflow_error);
    EXPECT_THROW(-big - big, std::overflow_error);
    EXPECT_THROW(big / *Decimal::parse("0.5"), std::overflow_error);
    EXPECT_THROW(Decimal::fromInt(100000000000), std::overflow_error);
    EXPECT_THROW(Decimal::fromMoney(Money::fromCents(9300000000000)), std::overflow_error);
    Decimal sum = big;
    EXPECT_THROW(sum += big, std::overflow_error);

    // What a cell or a save takes: 0 to 9,999,999,999.99, and no line amount beyond it.
    EXPECT_TRUE(pricing::isValidAmount("9999999999.99"));
    EXPECT_FALSE(pricing::isValidAmount("10000000000"));
    EXPECT_FALSE(pricing::isValidAmount("-0.01"));
    EXPECT_FALSE(pricing::isValidAmount("+5+"));
    EXPECT_TRUE(pricing::isValidPrice("5000000000", "1"));
    EXPECT_FALSE(pricing::isValidPrice("5000000000", "2"));
    EXPECT_TRUE(pricing::isValidQuantity("32767", "350.00"));
    EXPECT_FALSE(pricing::isValidQuantity("32768", "350.00"));
    EXPECT_FALSE(pricing::isValidQuantity("3", "5000000000"));
    EXPECT_FALSE(pricing::isValidQuantity("1.5", "350.00"));
}

// Rounding and request totals are checked like every other operation: a
// total beyond what a Decimal holds is an error, never a wrapped value.
TEST(DecimalRange, RoundingAndRunningTotalsNeverWrap)
{
    using pricing::Decimal;
    const Decimal nearest = *Decimal::parse("92233720368.546");
    EXPECT_THROW(nearest.rounded(2), std::overflow_error);
    EXPECT_THROW((-nearest).rounded(0), std::overflow_error);
    EXPECT_EQ(Decimal::parse("92233720368.544")->rounded(2).toString(), "92233720368.54");
    EXPECT_THROW(pricing::runningTotal({"92233720368.546"}), std::overflow_error);
    EXPECT_THROW(pricing::runningTotal(QStringList(10, "9999999999.99")), std::overflow_error);
    EXPECT_EQ(pricing::runningTotal(QStringList(9, "9999999999.99")), Money::fromCents(8999999999991));
}

// One reading of an amount for every money box, cell and save: the thousands
// separators in threes, never more exact than the cent.
TEST(AmountText, OneReadingForEveryMoneyText)
{
    const struct {
        const char* text;
        const char* amount; // nullptr: refused
    } cases[] = {
        {"1,000.00", "1000.00"}, {"1,000", "1000.00"},  {"12,345.5", "12345.50"}, {"350.000", "350.00"},
        {" 350 ", "350.00"},     {".5", "0.50"},        {"350.001", nullptr},     {"350.005", nullptr},
        {"1,00", nullptr},       {"10,00.00", nullptr}, {"1.000,00", nullptr},    {"-1,000.00", nullptr},
        {"", nullptr},           {"350.009999999", nullptr}, {"350.0000000001", nullptr}, {"350.000000000", "350.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QLatin1String(c.text);
        const auto amount = pricing::amountOfText(text);
        bool ok = false;
        const Money money = Money::fromText(text, &ok);
        EXPECT_EQ(pricing::isValidAmount(text), c.amount != nullptr);
        EXPECT_EQ(pricing::isValidPrice(text, "1"), c.amount != nullptr);
        if (!c.amount) {
            EXPECT_FALSE(amount);
            continue;
        }
        ASSERT_TRUE(amount);
        EXPECT_EQ(pricing::amountText(*amount), QLatin1String(c.amount));
        // The grids' reading of a cell and the money boxes' agree with it.
        EXPECT_EQ(pricing::amountText(pricing::valueOfText(text)), QLatin1String(c.amount));
        EXPECT_TRUE(ok);
        EXPECT_EQ(money.toString(), QLatin1String(c.amount));
    }
    // A quantity is a whole number: no separators.
    EXPECT_FALSE(pricing::isValidQuantity("1,000", "1.00"));

    // A cell's value is read by the same reader: a text that is no number is
    // nothing (its cell refuses it), never the number it starts with, and a
    // number beyond what pricing holds is an error, never 0.
    const struct {
        const char* text;
        const char* value;
    } values[] = {{"10,00.00", "0"}, {"1.000,00", "0"}, {"12a", "0"},         {"12abc", "0"},
                  {"+5+", "0"},      {"", "0"},         {"-1,000.50", "-1000.5"}, {"1,000", "1000"}};
    for (const auto& v : values)
        EXPECT_EQ(pricing::valueOfText(QLatin1String(v.text)).toString(), QLatin1String(v.value)) << v.text;
    for (const char* beyond : {"99999999999.99", "-99,999,999,999.00", "123456789012"})
        EXPECT_THROW(pricing::valueOfText(QLatin1String(beyond)), std::overflow_error) << beyond;
}

// A quantity is read once, the same for the cell and for every save: a whole
// number in digits alone, blanks around it, up to 32767; never the number a
// text starts with ("35" of "35", NUL, "0") nor a sign the save would refuse.
TEST(QuantityText, OneReadingForTheCellAndEverySave)
{
    const struct {
        QString text;
        std::optional<int> quantity;
    } cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"007", 7},
        {"0", 0},
        {"32767", 32767},
        {"32768", std::nullopt},
        {"0000000000032767", 32767},
        {QString("35") + QChar(0) + " 0", std::nullopt},
        {QString("35") + QChar(0), std::nullopt},
        {"+ 7", std::nullopt},
        {"+7", std::nullopt},
        {"-0", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"7.", std::nullopt},
        {"", std::nullopt},
        {"1e2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(pricing::storedQuantity(c.text), c.quantity);
        EXPECT_EQ(pricing::isValidQuantity(c.text, "350.00"), c.quantity.has_value());
    }
}

// A stored number beyond what pricing holds, or none, is an error, never a
// silent 0 that would price or charge nothing.
TEST(DecimalRange, AStoredNumberBeyondADecimalIsAnError)
{
    using pricing::Decimal;
    for (double beyond : {1e12, -1e12, 1e300, std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(beyond);
        EXPECT_THROW(Decimal::fromDouble(beyond), std::overflow_error);
        EXPECT_THROW(Decimal::fromVariant(QVariant(beyond)), std::overflow_error);
    }
    EXPECT_THROW(Decimal::fromVariant(QVariant(QStringLiteral("1e12"))), std::overflow_error);
    EXPECT_EQ(Decimal::fromDouble(92233720368.0).toString(), "92233720368");
    EXPECT_EQ(Decimal::fromVariant(QVariant(1.1))->toString(), "1.1");
}

// A price, quantity or amount beyond what a charge holds is refused at the
// cell, the line keeping what it held; and a save refuses a negative or
// out-of-range amount, discount or fee that reached the grid another way.
TEST_F(MarkupForms, AmountsBeyondWhatAChargeHoldsAreRefused)
{
    auto in = santosForm();
    in->enterText(1, ColCode, "XR001");
    const struct {
        int column;
        const char* typed;
        const char* message;
    } refused[] = {
        {ColPrice, "99999999999", "Invalid Price!"},   {ColPrice, "123456789012", "Invalid Price!"},
        {ColPrice, "+5+", "Invalid Price!"},           {ColQuantity, "40000", "Invalid Quantity!"},
        {ColAmount, "99999999999", "Invalid Amount!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        ui_->clear();
        in->enterText(1, r.column, r.typed);
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_EQ(ui_->lastMessage()->text, r.message);
        EXPECT_EQ(in->cell(1, ColPrice), "350.00");
        EXPECT_EQ(in->cell(1, ColQuantity), "1");
        EXPECT_EQ(in->cell(1, ColAmount), "350.00");
        EXPECT_EQ(in->txtTotal->text(), "350.00");
    }
    // The largest price that fits, then a quantity that would take it beyond.
    in->enterText(1, ColPrice, "9000000000");
    EXPECT_EQ(in->cell(1, ColAmount), "9000000000.00");
    in->enterText(1, ColQuantity, "2");
    EXPECT_EQ(ui_->lastMessage()->text, "Invalid Quantity!");
    EXPECT_EQ(in->cell(1, ColAmount), "9000000000.00");
    in->enterText(1, ColPrice, "350");

    // An amount that reached the grid without the cell's check is refused by
    // the save, which writes nothing.
    const qint64 before = charges("260001");
    for (const char* amount : {"-5.00", "99999999999.00", "1e20"}) {
        SCOPED_TRACE(amount);
        in->model().setCell(1, ColAmount, amount);
        in->cmdSave_Click();
        EXPECT_NE(in->result(), QDialog::Accepted);
        EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The amount of CHEST PA (line 1) cannot be charged"))
            << ui_->lastMessage()->text.toStdString();
        EXPECT_EQ(charges("260001"), before);
    }

    auto out = charge();
    out->enterText(1, OutCode, "XR001");
    out->enterText(1, OutPrice, "99999999999");
    EXPECT_EQ(ui_->lastMessage()->text, "Invalid Price!");
    out->enterText(1, OutPrice, "+5+");
    EXPECT_EQ(ui_->lastMessage()->text, "Invalid Price!");
    EXPECT_EQ(out->cell(1, OutPrice), "350.00");
    EXPECT_EQ(out->cell(1, OutAmount), "350.00");
    out->setCell(1, 41, "-70.00"); // the discount
    out->cmdSave_Click();
    EXPECT_NE(out->result(), QDialog::Accepted);
    EXPECT_TRUE(ui_->lastMessage()->text.startsWith("The discount of CHEST PA (line 1) cannot be charged"))
        << ui_->lastMessage()->text.toStdString();
    // Corrected, the line saves at its own price.
    out->setCell(1, 41, "70.00");
    const qint64 slip = slipCounter("XRAY");
    out->cmdSave_Click();
    ASSERT_EQ(out->result(), QDialog::Accepted) << ui_->messages().join("|").toStdString();
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?", {QStringLiteral("C%1X").arg(slip)})
            .toDouble(),
        350);
}

// A typed price or amount is read as it stands, thousands separators and all,
// and one more exact than the cent is refused; a line that would take the
// request's total beyond what a charge holds is refused at its cell, the line
// keeping what it held.
TEST_F(MarkupForms, TypedAmountsAndTheRequestTotalStayWithinACharge)
{
    auto in = santosForm();
    in->enterText(1, ColCode, "XR001");
    in->enterText(1, ColPrice, "1,000.00");
    EXPECT_EQ(in->cell(1, ColAmount), "1000.00");
    EXPECT_EQ(in->txtTotal->text(), "1000.00");
    in->model().setCell(2, ColDept, "MD");
    in->enterText(2, ColCode, "CRUZ");
    in->enterText(2, ColAmount, "2,500.00");
    EXPECT_EQ(in->cell(2, ColAmount), "2500.00");
    EXPECT_EQ(in->txtTotal->text(), "3500.00");
    const struct {
        int line, column;
        const char* typed;
        const char* message;
    } refused[] = {
        {1, ColPrice, "350.001", "Invalid Price!"},
        {2, ColAmount, "2500.005", "Invalid Amount!"},
        {1, ColPrice, "0.0001", "Invalid Price!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        ui_->clear();
        in->enterText(r.line, r.column, r.typed);
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_EQ(ui_->lastMessage()->text, r.message);
        EXPECT_EQ(in->cell(1, ColAmount), "1000.00");
        EXPECT_EQ(in->cell(2, ColAmount), "2500.00");
    }

    // The exam at 3,333,333,333: a fee, a quantity or a price that would take
    // the total beyond 9,999,999,999.99 is refused, the lines as they were;
    // a quantity of 3 keeps its own line within a charge (9,999,999,999.00)
    // and only the total beyond it.
    in->enterText(1, ColPrice, "3333333333");
    EXPECT_EQ(in->txtTotal->text(), "3333335833.00");
    const struct {
        int line, column;
        const char* typed;
    } beyond[] = {{2, ColAmount, "7000000000"},
                  {1, ColPrice, "9999999999.99"},
                  {2, ColAmount, "9999999999"},
                  {1, ColQuantity, "3"}};
    for (const auto& b : beyond) {
        SCOPED_TRACE(b.typed);
        ui_->clear();
        EXPECT_NO_THROW(in->enterText(b.line, b.column, b.typed));
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_EQ(ui_->lastMessage()->text, "Invalid Amount!");
        EXPECT_EQ(in->cell(1, ColPrice), "3333333333");
        EXPECT_EQ(in->cell(1, ColQuantity), "1");
        EXPECT_EQ(in->cell(1, ColAmount), "3333333333.00");
        EXPECT_EQ(in->cell(2, ColAmount), "2500.00");
        EXPECT_EQ(in->txtTotal->text(), "3333335833.00");
    }
    // Lowered, the fee fits again.
    in->enterText(2, ColAmount, "6666666666.99");
    EXPECT_EQ(in->txtTotal->text(), "9999999999.99");
}

// A code the look-up did not find, left on a line, is named by the save in
// both grids ("XR999 is not an exam of X-Ray."), never as a line without its
// quantity; nothing is written. The out-patient grid keeps the typed code;
// the in-patient grid clears it, so there it is left by another road.
TEST_F(MarkupForms, AnUnknownExamCodeLeftOnALineIsNamedAtSave)
{
    auto in = santosForm();
    auto out = charge();
    const qint64 before = charges("260001");
    const qint64 slip = slipCounter("XRAY");
    struct Grid {
        const char* name;
        std::function<void(int, int, const QString&)> enter;
        std::function<void()> leaveUnknownCode;
        std::function<void()> save;
        int code;
    } grids[] = {
        {"in-patient", [&](int l, int c, const QString& t) { in->enterText(l, c, t); },
         [&] {
             in->model().setCell(2, ColDept, "XR");
             in->model().setCell(2, ColCode, "XR999");
         },
         [&] { in->cmdSave_Click(); }, ColCode},
        {"out-patient", [&](int l, int c, const QString& t) { out->enterText(l, c, t); },
         [&] {
             out->model().setCell(2, OutDept, "XR");
             out->model().setCell(2, OutCode, "XR999");
         },
         [&] { out->cmdSave_Click(); }, OutCode},
    };
    for (Grid& g : grids) {
        SCOPED_TRACE(g.name);
        g.enter(1, g.code, "XR001");
        g.leaveUnknownCode();
        ui_->clear();
        g.save();
        ASSERT_TRUE(ui_->lastMessage());
        EXPECT_EQ(ui_->lastMessage()->text, "XR999 is not an exam of X-Ray.");
    }
    EXPECT_NE(in->result(), QDialog::Accepted);
    EXPECT_NE(out->result(), QDialog::Accepted);
    EXPECT_EQ(charges("260001"), before);
    EXPECT_EQ(slipCounter("XRAY"), slip);
}

// A code looked up at a price that would take the request's total beyond
// what a charge holds is refused like a typed one, in both grids: the line
// goes back as it was and the total stays; a save of lines whose total lies
// beyond (loaded, or left so by any other road) is refused with nothing
// written.
TEST_F(MarkupForms, ALookedUpPriceCannotTakeTheTotalBeyondACharge)
{
    db().exec("UPDATE BUILD_FILE..tbCoXrayExam SET RateA = 9999999999.99, RateB = 9999999999.99,"
              " RateC = 9999999999.99, RateD = 9999999999.99, RateE = 9999999999.99 WHERE XrayExamID = 'XR001'");
    auto in = santosForm();
    auto out = charge();
    struct Grid {
        const char* name;
        std::function<void(int, int, const QString&)> enter;
        std::function<QString(int, int)> cell;
        QLineEdit* total;
        int code, amount;
    } grids[] = {
        {"in-patient", [&](int l, int c, const QString& t) { in->enterText(l, c, t); },
         [&](int l, int c) { return in->cell(l, c); }, in->txtTotal, ColCode, ColAmount},
        {"out-patient", [&](int l, int c, const QString& t) { out->enterText(l, c, t); },
         [&](int l, int c) { return out->cell(l, c); }, out->txtTotal, OutCode, OutAmount},
    };
    for (Grid& g : grids) {
        SCOPED_TRACE(g.name);
        g.enter(1, g.code, "XR001");
        ASSERT_EQ(g.cell(1, g.amount), "9999999999.99");
        for (int line = 2; line <= 3; ++line) {
            ui_->clear();
            EXPECT_NO_THROW(g.enter(line, g.code, "XR002"));
            ASSERT_TRUE(ui_->lastMessage());
            EXPECT_EQ(ui_->lastMessage()->text, "Invalid Amount!");
            EXPECT_EQ(g.cell(line, g.code), "");
            EXPECT_EQ(g.cell(line, g.amount), "");
            EXPECT_EQ(g.total->text(), "9999999999.99");
        }
    }

    // Loaded past the grid, the lines are refused by the save (the refused
    // code left in its box first).
    pressKey(in->txtEntry, Qt::Key_Escape);
    in->model().setCell(2, ColDept, "XR");
    in->model().setCell(2, ColCode, "XR002");
    in->model().setCell(2, ColQuantity, "1");
    in->model().setCell(2, ColAmount, "520.00");
    const qint64 before = charges("260001");
    const qint64 slip = slipCounter("XRAY");
    in->cmdSave_Click();
    EXPECT_NE(in->result(), QDialog::Accepted);
    ASSERT_TRUE(ui_->lastMessage());
    EXPECT_EQ(ui_->lastMessage()->text.toStdString(),
              "The total of this request, 10,000,000,519.99, cannot be charged: it must be no more than "
              "9,999,999,999.99.");
    EXPECT_EQ(charges("260001"), before);
    EXPECT_EQ(slipCounter("XRAY"), slip);
}

// A mark-up box or a line's Stat choice that would take the request's total
// beyond what a charge holds (or beyond what pricing computes) goes back, the
// lines as they were, and never ends the program.
TEST_F(MarkupForms, AMarkUpBoxBeyondWhatPricingComputesGoesBack)
{
    // STAT nine times the amount again.
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET Markup = 9, MarkUpOperator = '*' WHERE RevenueID = 'XR'");
    auto in = santosForm();
    in->enterText(1, ColCode, "XR001");
    in->enterText(1, ColPrice, "4999999999.99");
    in->enterText(2, ColCode, "XR004");
    in->enterText(2, ColPrice, "4999999999.99");
    ASSERT_EQ(in->txtTotal->text(), "9999999999.98");
    ui_->clear();
    EXPECT_NO_THROW(in->chkStat->setChecked(true));
    EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Amount!");
    EXPECT_FALSE(in->chkStat->isChecked());
    EXPECT_EQ(in->cell(1, ColAmount), "4999999999.99");
    EXPECT_EQ(in->txtTotal->text(), "9999999999.98");
    // The same with the lines' own Stat choice: the first line's is taken, the
    // second's would take the total beyond and goes back.
    in->enterText(1, ColPrice, "100");
    in->enterText(2, ColPrice, "999999999.99");
    ASSERT_EQ(in->txtTotal->text(), "1000000099.99");
    in->show();
    for (int line : {1, 2}) {
        ui_->clear();
        emit in->grdTable->clicked(in->model().index(line - 1, ColStat));
        ASSERT_FALSE(in->cmbType->isHidden());
        QTest::keyClick(in->cmbType, Qt::Key_Up);
        EXPECT_NO_THROW(QTest::keyClick(in->cmbType, Qt::Key_Return));
    }
    EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Amount!");
    EXPECT_EQ(in->cell(1, ColAmount), "1000.00");
    EXPECT_EQ(in->cell(2, ColStat), "Routine");
    EXPECT_EQ(in->cell(2, ColAmount), "999999999.99");
    EXPECT_EQ(in->txtTotal->text(), "1000000999.99");
    // The box too: the second line marked up would take the total beyond.
    ui_->clear();
    EXPECT_NO_THROW(in->chkStat->setChecked(true));
    EXPECT_EQ(ui_->lastMessage() ? ui_->lastMessage()->text : QString(), "Invalid Amount!");
    EXPECT_FALSE(in->chkStat->isChecked());
    EXPECT_EQ(in->txtTotal->text(), "1000000999.99");
    in->hide();
    // At prices it can mark up, the box is taken.
    in->enterText(1, ColPrice, "350");
    in->enterText(2, ColPrice, "610");
    in->chkStat->setChecked(true);
    EXPECT_TRUE(in->chkStat->isChecked());
    EXPECT_EQ(in->txtTotal->text(), "9600.00");
}

} // namespace
