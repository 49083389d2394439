/*
 * Runs out-patient request saves against a test database and reads tables and counters back to see
 * what was written. A test takes one of two sample patients, gives the entry its lines and hands
 * it to checkOutPatientEntry, which answers with a refusal or with nothing, or to
 * saveOutPatientCharges, which writes the whole entry or throws. Counters and row counts are
 * mostly read before a save and compared after it. A charge draws a slip number from its section's
 * counter, while a cash entry carries a receipt number that takes the slip's place and limits what
 * may be entered. Several tests save from many workstations at once, where numbers must stay
 * unique.
 */
#include "platform/db/procedures.h"
#include "requests/outpatientsave.h"
#include "requests_fixture.h"
#include <QRegularExpression>
#include <atomic>
#include <map>
#include <set>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

// Sample entries and lines shared by the tests below. The builders return fresh objects, so a test
// may change its entry freely. The entries come without lines, which the test adds before it
// checks or saves.
class OutPatientSave : public RequestsFixture {
  protected:
    // Quantity, amount and discount are passed as text, so a case can hand over an empty amount or
    // a quantity of 2.5. What has no parameter here, such as stat, readerCode, location or films,
    // is set by the test on the returned line.
    static OutPatientLine opLine(int row, const char* dept, const char* code, const char* exam, const char* quantity,
                                 const char* amount, const char* discount = "")
    {
        OutPatientLine l;
        // Assigning through a reference to the base fills just the EntryLine part that line()
        // builds; the members OutPatientLine adds keep their defaults until they are set one by
        // one.
        static_cast<EntryLine&>(l) = line(row, dept, code, exam, quantity, amount);
        l.discount = QLatin1String(discount);
        return l;
    }

    // The demo out-patient Rosario Dela Cruz (O260001), a senior citizen.
    static OutPatientEntry delaCruz()
    {
        // mode and orNumber keep their defaults, which the tests use as an ordinary charge entry:
        // a ward case has to set mode and a cash case orNumber. The discount type SM is what the
        // slip's discount row later shows as DiscType.
        OutPatientEntry e;
        e.opdNo = "O260001";
        e.hospNo = "H000002";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.roomNo = "OPD";
        e.accountNum = "P260001";
        e.lastName = "DELA CRUZ";
        e.discountType = "SM";
        e.clinical.reason = "Back pain";
        e.clinical.surgical = "NONE";
        return e;
    }

    // The walk-in who paid OR100231 for a chest X-ray, as the cash request
    // hands the receipt over.
    static OutPatientEntry walkInWithReceipt()
    {
        // Doctor, room and clinical data stay those of the other sample. The receipt number is
        // what makes the entry a cash request: its charges then carry OR100231 as their RefNum and
        // no slip is drawn.
        OutPatientEntry e = delaCruz();
        e.opdNo = "C260001";
        e.hospNo = "H000004";
        e.orNumber = "OR100231";
        e.discountType.clear();
        return e;
    }

    // A table name cannot be a bound parameter, so it is pasted into the statement: pass a name
    // written in the test, not a value read from data.
    qint64 rows(const char* table)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)));
    }
};

// Calls the check alone, without a save. Apart from the two cases that replace the lines, every
// entry keeps a sound chest X-ray in row 1, so a refusal of row 2 is due to the line the case
// added.
TEST_F(OutPatientSave, RefusalsComeBeforeAnythingIsWritten)
{
    // given turns a sound one-line entry into the case. An empty kind means that the check must
    // accept the entry. row is the line the refusal blames, 0 when it concerns the entry as a
    // whole, and a null message leaves the wording untested.
    struct Case {
        const char* what;
        std::function<void(OutPatientEntry&)> given;
        std::optional<OutPatientRefusal::Kind> kind;
        int row;
        const char* message;
    };
    // A line that holds just a department counts as empty, hence the two NoEntries cases. A supply
    // without its stock location and an exam of a section the workstation does not serve share one
    // kind, SupplyWithoutLocation.
    const Case cases[] = {
        {"only the empty entry line", [](OutPatientEntry& e) { e.lines = {opLine(1, "XR", "", "", "", "")}; },
         OutPatientRefusal::Kind::NoEntries, 0, "There are no entries to be saved."},
        {"an exam without an amount",
         [](OutPatientEntry& e) {
             // In this mode a zero amount is reported as a missing quantity, although the quantity
             // says 2. The name ends with a space that the expected message lacks, which shows
             // that the check trims it.
             e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL ", "2", "0.00"));
             // The price is given separately because the amount is zero: an exam without a price
             // is refused with another message, as the next test shows.
             e.lines.back().price = "610.00";
         },
         OutPatientRefusal::Kind::ZeroQuantity, 2, "Please indicate the quantity for the exam 'LUMBOSACRAL APL'."},
        {"a ward request tests the quantity",
         [](OutPatientEntry& e) {
             // The reverse of the case above: in ward mode the quantity itself is looked at, and 0
             // is refused though the amount of 610.00 is not zero.
             e.mode = EntryMode::Ward;
             e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "0", "610.00"));
         },
         OutPatientRefusal::Kind::ZeroQuantity, 2, nullptr},
        {"a cash request is never refused for its amount",
         [](OutPatientEntry& e) {
             // Accepted by the check alone. The save still compares the line with what the receipt
             // paid, and AReceiptsLineChargesWhatItPaid shows a zero amount being refused there.
             e.orNumber = "OR100231";
             e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "0.00"));
         },
         std::nullopt, 0, nullptr},
        {"a quantity that is no whole number",
         [](OutPatientEntry& e) { e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "2.5", "1525.00")); },
         OutPatientRefusal::Kind::ZeroQuantity, 2, nullptr},
        {"a supply without its stock location",
         [](OutPatientEntry& e) { e.lines.push_back(opLine(2, "CS", "100104", "GLOVES", "1", "12.00")); },
         OutPatientRefusal::Kind::SupplyWithoutLocation, 2, nullptr},
        {"a department alone",
         [](OutPatientEntry& e) { e.lines = {opLine(1, "CS", "", "CENTRAL SUPPLY", "", "")}; },
         OutPatientRefusal::Kind::NoEntries, 0, "There are no entries to be saved."},
        {"a ward line without its amount",
         [](OutPatientEntry& e) {
             // With a quantity of 1 and a price in place, the empty amount is the one thing
             // absent, and ward mode reports it under a kind of its own instead of ZeroQuantity.
             e.mode = EntryMode::Ward;
             e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "1", ""));
             e.lines.back().price = "610.00";
         },
         OutPatientRefusal::Kind::NoAmount, 2, nullptr},
        {"a doctor's fee on a cash receipt",
         [](OutPatientEntry& e) {
             // The receipt number is what makes the fee unacceptable: a similar MD line is saved
             // as a charge in AChargeEntryUnderOneSlipWithItsDiscount.
             e.orNumber = "OR100231";
             e.lines.push_back(opLine(2, "MD", "DR006", "DR. MENDOZA", "1", "500.00"));
         },
         OutPatientRefusal::Kind::FeeOnCashReceipt, 2,
         "The doctor's fee of DR. MENDOZA (line 2) cannot be saved on the cash receipt OR100231: remove the line, or "
         "save the fee as a charge without the receipt number."},
        {"a reader's fee on a cash receipt's exam",
         [](OutPatientEntry& e) {
             e.orNumber = "OR100231";
             // The fee hangs on the sound first line, so row 1 is refused although the entry has
             // no line of department MD.
             e.lines[0].readerCode = "DR001";
             e.lines[0].readerFee = "300.00";
         },
         OutPatientRefusal::Kind::FeeOnCashReceipt, 1, nullptr},
        {"an amount and fees whose total lies beyond what a charge holds",
         [](OutPatientEntry& e) {
             // 350.00 + 9,999,999,000.00 + 650.00 = 10,000,000,000.00, which is 0.01 above the
             // limit. Without the reader's fee the total would be 9,999,999,350.00 and would fit,
             // so the case also proves that fees are counted. The row blamed is the one that
             // carries the total over the limit.
             e.lines.push_back(opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "9999999000.00"));
             e.lines[1].readerCode = "DR001";
             e.lines[1].readerFee = "650.00";
         },
         OutPatientRefusal::Kind::AmountOutOfRange, 2,
         "The total of this request, 10,000,000,000.00, cannot be charged: it must be no more than 9,999,999,999.99."},
        {"another section's exam on a one-section workstation",
         [](OutPatientEntry& e) { e.lines.push_back(opLine(2, "US", "US001", "WHOLE ABDOMEN", "1", "1850.00")); },
         OutPatientRefusal::Kind::SupplyWithoutLocation, 2, nullptr},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so that the changes one case makes do not reach the next.
        OutPatientEntry e = delaCruz();
        e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        c.given(e);
        const auto refusal = checkOutPatientEntry(e, session());
        // Both optionals are compared for being filled before either is read. This has to be an
        // ASSERT: going on after a mismatch would dereference an empty refusal or an empty kind.
        ASSERT_EQ(bool(refusal), bool(c.kind)) << c.what;
        if (!c.kind)
            continue;
        EXPECT_EQ(refusal->kind, *c.kind) << c.what;
        EXPECT_EQ(refusal->row, c.row) << c.what;
        if (c.message) {
            EXPECT_EQ(refusal->message, QLatin1String(c.message)) << c.what;
        }
    }
}

// An exam line without a price of its own is charged nothing, whatever a
// mark-up added to its amount: its STAT mark-up alone ("+ 100"), priced 0 or
// handed without its price, is refused by the check, naming the exam, and by
// the save itself, whoever calls it, for an out-patient's visit and for an
// admission's number alike: nothing written, no number drawn.
TEST_F(OutPatientSave, AnExamWithoutAPriceIsNotChargedItsMarkUpAlone)
{
    // The two texts send the clerk different ways: a price of 0.00 means that the patient has no
    // rate, which the clerk cannot mend, while an empty price can be filled by entering the code
    // again.
    const struct {
        const char* price;
        const char* told;
    } prices[] = {
        {"0.00", "Cannot process Zero Amount. LUMBOSACRAL APL (line 1) has no rate for this patient. Remove the line, "
                 "or ask the EDP Department to give the exam a rate for this patient."},
        {"", "Cannot process Zero Amount. LUMBOSACRAL APL (line 1) has no price: enter its code again to price it, or "
             "remove the line."},
    };
    // Two patients times two prices give four rounds; the trace names the round in a failure
    // message.
    for (const auto& [visit, hosp] : {std::pair{"O260001", "H000002"}, std::pair{"260001", "H000001"}})
        for (const auto& p : prices) {
            SCOPED_TRACE(std::string(visit) + " priced \"" + p.price + "\"");
            OutPatientEntry e = delaCruz();
            e.opdNo = visit;
            e.hospNo = hosp;
            // The amount of 100.00 is the mark-up and nothing else. Since it is not zero, a look
            // at the amount would let the line through; the price has to be tested.
            OutPatientLine l = opLine(1, "XR", "XR004", "LUMBOSACRAL APL", "1", "100.00");
            l.price = p.price;
            l.stat = "Stat";
            e.lines = {l};
            const auto refusal = checkOutPatientEntry(e, session());
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->row, 1);
            EXPECT_EQ(refusal->message, p.told);
            // Counted again in each round and compared for equality, not with zero, because the
            // patient may have charges before the test begins.
            const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?", {visit});
            const qint64 slip = slipCounter("XRAY");
            // The entry goes to the save although the check has just refused it: a caller that
            // leaves the check out must meet the same rule.
            EXPECT_THROW(saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest),
                         db::RefusalError);
            EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?", {visit}), charged);
            EXPECT_EQ(slipCounter("XRAY"), slip);
        }
}

TEST_F(OutPatientSave, AChargeEntryUnderOneSlipWithItsDiscount)
{
    OutPatientEntry e = delaCruz();
    // The discounts add up to 70.00 + 208.00 + 4.80 = 282.80, the single amount expected on the
    // slip's discount row; the doctor's fee has none. The empty fifth line stands for the grid's
    // open entry line, which the save has to pass over.
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00", "70.00"),
               opLine(2, "XR", "XR002", "CHEST PA/LATERAL", "2", "1040.00", "208.00"),
               opLine(3, "MD", "DR006", "PROF. FEE: DR. CRUZ, JOSE", "1", "500.00"),
               opLine(4, "CS", "100104", "EXAMINATION GLOVES (PAIR)", "2", "24.00", "4.80"),
               opLine(5, "", "", "", "", "")};
    // The position is the film's column: the first text becomes Film1 and the eighth Film8. The
    // empty ones between them keep the places.
    e.lines[0].films = {"1", "", "", "", "", "", "", "2"};
    e.lines[1].stat = "Stat";
    e.lines[1].readerCode = "DR005";
    e.lines[1].readerFee = "150";
    // Without a location the check on the next lines would refuse the gloves with
    // SupplyWithoutLocation.
    e.lines[3].location = "CSR";
    e.lines[3].inventoryCode = "CS";
    ASSERT_FALSE(checkOutPatientEntry(e, session()));
    // The slip counter holds the next number to be given, so it must be read before the save: with
    // the counter at 120 the slip is C120X, and the counter then stands at 121.
    const qint64 before = slipCounter("XRAY");

    const OutPatientSaveOutcome out = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);

    const QString slip = QStringLiteral("C%1X").arg(before);
    ASSERT_EQ(out.slips.size(), 1u);
    EXPECT_EQ(out.lastSlip, slip);
    EXPECT_EQ(slipCounter("XRAY"), before + 1);
    // The caller supplies the total as text: 350 + 1040 + 500 + 24 = 1914. The reader's fee of 150
    // is not part of it, although it is charged. False stands for a workstation of one section,
    // which gets the message with a single slip.
    EXPECT_EQ(outPatientCompletionMessage(out, false, "1914.00"),
              "Saving completed...ChargeSlip No. : " + slip + " Total Amount : 1914.00");

    // The join drops a request that has no row in the X-ray section's own table, so the size below
    // tests both tables. Ordering by item puts XR001 at index 0 and XR002 at index 1.
    const db::Result req = db().query("SELECT r.ItemID, r.Exam, r.PatientType, r.Priority, r.PriorityText,"
                                      " x.Film1, x.Film8, r.ImagingReason FROM RADIOLOGY..tbRadiologyRequests r"
                                      " JOIN RADIOLOGY..tbXRRequest x ON x.RequestNum = r.RequestNum"
                                      " WHERE r.ChargeSlipNum = ? ORDER BY r.ItemID",
                                      {slip});
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].text("Exam"), "CHEST PA"); // the name comes from the exam's master
    EXPECT_EQ(req[0].text("PatientType"), "O");
    EXPECT_EQ(req[0].toInt("Film1"), 1);
    EXPECT_EQ(req[0].toInt("Film8"), 2);
    EXPECT_EQ(req[0].text("Priority"), "0");
    EXPECT_EQ(req[1].text("Priority"), "1");
    EXPECT_EQ(req[1].text("PriorityText"), "Stat");
    EXPECT_EQ(req[1].text("ImagingReason"), "Back pain");

    // Exams, the reader's fee, the doctor's fee and the supply, in order.
    const db::Result charges = db().query(
        "SELECT ItemID, RevenueID, Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? ORDER BY ChargeID", {slip});
    // Four filled lines make five charges, because the reader's fee of the second exam becomes a
    // charge of its own under the reader's code and revenue MD.
    ASSERT_EQ(charges.size(), 5);
    EXPECT_EQ(charges[2].text("ItemID"), "DR005");
    EXPECT_EQ(charges[2].text("RevenueID"), "MD");
    EXPECT_DOUBLE_EQ(charges[2].toDouble("Amount"), 150);
    EXPECT_EQ(charges[3].text("ItemID"), "DR006");
    EXPECT_EQ(charges[4].text("ItemID"), "100104");
    EXPECT_EQ(count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE RefNum = ?", {slip}), 1);

    // The slip's discount: every line on it.
    const db::Result discount = db().query(
        "SELECT Amount, DiscType, RevenueID, IdNum FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {slip});
    ASSERT_EQ(discount.size(), 1);
    EXPECT_DOUBLE_EQ(discount.first().toDouble("Amount"), 282.80);
    EXPECT_EQ(discount.first().text("DiscType"), "SM");
    // scalar takes the first row, so the descending order yields the newest log entry, the one
    // this save wrote.
    EXPECT_EQ(db().scalar("SELECT Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID DESC").toString(),
              "SAVE OPD REQUEST; HOSPNUM:H000002; IDNUM:O260001");
}

TEST_F(OutPatientSave, ACashRequestKeepsItsReceiptOnEveryLineOfEverySection)
{
    // Lets one entry hold X-ray and ultrasound lines together; on a one-section workstation the
    // check refuses the other section's exam.
    session().gUnifiedSections = true;
    OutPatientEntry e = walkInWithReceipt();
    // The receipt paid the chest X-ray (the demo's), the gloves and the ultrasound.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
              " Amount) VALUES ('OR100231', 'H000004', 'C260001', 'US', 'US001', 1, 1850),"
              " ('OR100231', 'H000004', 'C260001', 'XR', '100104', 1, 12)");
    // Items, quantities and amounts repeat the receipt's rows, because a line that differs from
    // what was paid is refused. The gloves were paid under revenue XR while their line names
    // department CS, and they must be accepted all the same.
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               opLine(2, "CS", "100104", "EXAMINATION GLOVES (PAIR)", "1", "12.00"),
               opLine(3, "US", "US001", "WHOLE ABDOMEN ULTRASOUND", "1", "1850.00")};
    e.lines[1].location = "CSR";
    ASSERT_FALSE(checkOutPatientEntry(e, session()));
    // Read to show that both stand still: a cash request uses its receipt number and draws no slip
    // from either section.
    const qint64 xr = slipCounter("XRAY"), us = slipCounter("ULTRA");

    const OutPatientSaveOutcome out = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);

    EXPECT_TRUE(out.cash);
    EXPECT_EQ(slipCounter("XRAY"), xr);
    EXPECT_EQ(slipCounter("ULTRA"), us);
    // One distinct reference proves that the sections share the receipt number; the count after it
    // proves that three charges stand behind that one row.
    const db::Result refs = db().query("SELECT DISTINCT RefNum FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'C260001'");
    ASSERT_EQ(refs.size(), 1);
    EXPECT_EQ(refs.first().text("RefNum"), "OR100231");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'C260001'"), 3);
    // The three rows are the demo's X-ray and the two inserted above. Both dates are asked for, so
    // a row stamped with one of them alone would not be counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR100231'"
                    " AND ChargedDate IS NOT NULL AND ProcessDate IS NOT NULL"),
              3);
    // 350 + 12 + 1850 = 2212. Even with the sections unified the message has no list by section,
    // since the receipt is the one number to name.
    EXPECT_EQ(outPatientCompletionMessage(out, true, "2212.00"),
              "Saving completed...ChargeSlip No. : OR100231 Total Amount : 2212.00");
}

TEST_F(OutPatientSave, AllSectionsGiveEachSectionItsSlipAndItsDiscount)
{
    session().gUnifiedSections = true;
    OutPatientEntry e = delaCruz();
    // The ultrasound is entered first, yet the expected message lists XR before US: the slips are
    // not told in the order of the lines.
    e.lines = {opLine(1, "US", "US001", "WHOLE ABDOMEN ULTRASOUND", "1", "1850.00", "370"),
               opLine(2, "XR", "XR001", "CHEST PA", "1", "350.00", "70")};
    const qint64 xr = slipCounter("XRAY"), us = slipCounter("ULTRA");

    const OutPatientSaveOutcome out = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);

    // Each section has its own counter and closing letter, U or X, so the two numbers are
    // unrelated and both counters have to be read before the save.
    const QString usSlip = QStringLiteral("C%1U").arg(us), xrSlip = QStringLiteral("C%1X").arg(xr);
    EXPECT_EQ(outPatientCompletionMessage(out, true, "2200.00"), "Saving completed...ChargeSlip No. : \r\n(XR) " +
                                                                     xrSlip + "\r\n(US) " + usSlip +
                                                                     "\r\n Total Amount : 2200.00");
    // The discounts are not added up to 440 on one slip: each slip carries the discount of its own
    // lines, 370 for the ultrasound and 70 for the X-ray.
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {usSlip}).toDouble(), 370);
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT Amount FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {xrSlip}).toDouble(), 70);
    EXPECT_EQ(
        db().scalar("SELECT RevenueID FROM RADIOLOGY..tbRadioDiscountSaved WHERE RefNum = ?", {usSlip}).toString(),
        "US");
}

// Consecutive exams of a section are written together, with their names
// read before the save draws its numbers: the rows are those of each exam
// written in turn by the one-exam procedure, in the same order, under the
// same numbers, whatever comes between them.
TEST_F(OutPatientSave, ExamsWrittenTogetherAreTheRowsOfEachExamWrittenInTurn)
{
    // One entry to be saved both ways. exams is the number of exam requests expected. charged
    // lists the item codes of the charges, fees and supplies included, slip by slip, so a line
    // entered later may come earlier when it belongs to the first slip.
    struct Case {
        const char* what;
        bool unified;
        const char* receipt;
        EntryMode mode;
        std::vector<OutPatientLine> lines;
        int exams;
        const char* charged; // the slips' lines, in the order entered
    };
    // The lines below are building blocks that the cases combine. filmed carries films and a
    // discount, read a STAT mark and a reader's fee, so rows that differ in these columns are
    // written together.
    OutPatientLine filmed = opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00", "70.00");
    filmed.films = {"1", "", "", "", "", "", "", "2"};
    OutPatientLine read = opLine(2, "XR", "XR002", "CHEST PA/LATERAL", "2", "1040.00", "208.00");
    read.stat = "Stat";
    read.readerCode = "DR005";
    read.readerFee = "150";
    // Quantity 1 for 520.00 matches the row added to the receipt further down, which lets this
    // line serve in the cash case too; read, with quantity 2, would be refused there.
    OutPatientLine plain = opLine(2, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00");
    const OutPatientLine fee = opLine(3, "MD", "DR006", "PROF. FEE: DR. CRUZ, JOSE", "1", "500.00");
    OutPatientLine supply = opLine(4, "CS", "100104", "EXAMINATION GLOVES (PAIR)", "2", "24.00", "4.80");
    supply.location = "CSR";
    supply.inventoryCode = "CS";
    const OutPatientLine us = opLine(5, "US", "US001", "WHOLE ABDOMEN ULTRASOUND", "1", "1850.00", "370");
    // Lines keep the row numbers they were built with, 1, 2 and 1 in the second case, so the order
    // expected is that of the vector and not of the row numbers. In the cash case the doctor's fee
    // is entered but absent from the charges expected.
    const Case cases[] = {
        {"one exam with its discount", false, "", EntryMode::Normal, {filmed}, 1, "XR001"},
        {"several exams", false, "", EntryMode::Normal, {filmed, plain, filmed}, 3, "XR001 XR002 XR001"},
        {"an exam's reader's fee, a doctor's fee and a supply between exams",
         false,
         "",
         EntryMode::Normal,
         {filmed, read, fee, supply, plain},
         3,
         "XR001 XR002 DR005 DR006 100104 XR002"},
        {"several exams from the ward", false, "", EntryMode::Ward, {filmed, plain}, 2, "XR001 XR002"},
        // The fee after the second X-ray exam is on the X-ray slip.
        {"two sections, two slips",
         true,
         "",
         EntryMode::Normal,
         {filmed, us, plain, fee},
         3,
         "XR001 XR002 DR006 US001"},
        // A cash patient's fee is paid at the cashier.
        {"a cash request of two sections",
         true,
         "OR100231",
         EntryMode::Normal,
         {filmed, plain, us, fee},
         3,
         "XR001 XR002 US001"},
    };
    // What the cash request's receipt paid besides the demo's chest X-ray.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
              " Amount) VALUES ('OR100231', 'H000004', 'C260001', 'XR', 'XR002', 1, 520),"
              " ('OR100231', 'H000004', 'C260001', 'US', 'US001', 1, 1850)");
    for (const Case& c : cases) {
        // Set for each case, since the session outlives the round and would otherwise keep the
        // previous case's setting.
        session().gUnifiedSections = c.unified;
        OutPatientEntry e = delaCruz();
        e.mode = c.mode;
        // An empty receipt leaves an ordinary charge entry that draws slips.
        e.orNumber = QLatin1String(c.receipt);
        e.lines = c.lines;
        // The save is handed over as a function of the database, so that the helper decides where
        // it runs. The return type is spelled out because saveOutPatientCharges yields an
        // OutPatientSaveOutcome and the helper takes a SaveOutcome.
        expectExamsWrittenTogetherAsInTurn(c.what, c.exams, c.charged, [&](db::Database& d) -> SaveOutcome {
            return saveOutPatientCharges(d, e, session(), BusinessAction::SaveOpdRequest);
        });
    }
}

TEST_F(OutPatientSave, AFailureMidwayWritesNothingAndConsumesNoNumber)
{
    // The series stands at 41, the last number given, so the entry's X-42 is the next one. A
    // failed save must leave it at 41.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    OutPatientEntry e = delaCruz();
    e.fileNumber = "X-42";
    e.fileNumberIsNew = true;
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00", "70")};
    const qint64 before = slipCounter("XRAY");
    // The order matters: tbXRRequest has to stay at index 1, where its count is corrected by
    // position below.
    const char* tables[] = {"RADIOLOGY..tbRadiologyRequests", "RADIOLOGY..tbXRRequest",
                            "RADIOLOGY..tbRadioCharge",       "BUILD_FILE..tbLogUserUpdate",
                            "RADIOLOGY..tbRadioFileNum",      "RADIOLOGY..tbRadioDiscountSaved"};
    std::vector<qint64> counts;
    for (const char* t : tables)
        counts.push_back(rows(t));
    // The exam's number is taken in the section's table: the save's last
    // write, which would go with the commit, fails.
    const QString clash = QString::number(requestCounter() + 1);
    db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, HospNum) VALUES (?, 'C1X', 'XR009', 'H9')",
              {clash});
    // The clashing row was added after the counts were taken and is not the save's doing.
    counts[1] += 1;

    EXPECT_THROW(saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest), db::DbError);

    // The slip number was drawn before the failure or together with it; it must be back where it
    // was, or the slips would show a gap.
    EXPECT_EQ(slipCounter("XRAY"), before);
    for (size_t i = 0; i < std::size(tables); ++i)
        EXPECT_EQ(rows(tables[i]), counts[i]) << tables[i];
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 41);
    // With the obstacle gone the same entry goes through, and it gets the very slip and file
    // number the failed attempt would have had.
    db().exec("DELETE FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?", {clash});
    const OutPatientSaveOutcome out = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(out.lastSlip, QStringLiteral("C%1X").arg(before));
    EXPECT_EQ(out.fileNumber, "X-42");
}

// The server ends the workstation's connection (it restarted, or an
// administrator ended its process) between two saves, and during one (at its
// first write, or at its last, which goes with the commit): the save after
// it is written on the connection opened again; the one cut short writes
// nothing and keeps no number, says the program keeps trying, and pressed
// again it saves. The slips and requests are numbered without a gap.
TEST_F(OutPatientSave, ASaveAfterTheServerEndedTheConnectionSavesAndOneCutShortSavesWholeWhenPressedAgain)
{
    // The test ends a server process, so it needs the backend that has one for each connection.
    if (testBackend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "a file is never disconnected";
    OutPatientEntry e = delaCruz();
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    // Sent over db(), since the connection to be ended is user()'s. The second argument makes the
    // server wait up to 10,000 ms for the process to be gone, so the next statement on user()
    // surely meets a dead connection.
    const auto end = [&](const QVariant& pid) {
        EXPECT_TRUE(db().scalar("SELECT pg_terminate_backend(?, 10000)", {pid}).toBool());
    };
    const auto save = [&] { return saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest); };
    // Starting points for the whole test. Later expectations add the number of saves that
    // succeeded, so an attempt that was cut short must not show in them.
    const qint64 slips = slipCounter("XRAY");
    const qint64 numbers = requestCounter();
    const qint64 requests = rows("RADIOLOGY..tbRadiologyRequests");
    QStringList saved;
    saved << save().lastSlip;
    // Nothing is running on the connection at this moment, so the next save has to notice the loss
    // and connect again by itself, without an error for the clerk.
    end(user().scalar("SELECT pg_backend_pid()"));
    saved << save().lastSlip;

    const char* tables[] = {"RADIOLOGY..tbRadiologyRequests", "RADIOLOGY..tbXRRequest", "RADIOLOGY..tbRadioCharge",
                            "BUILD_FILE..tbLogUserUpdate", "RADIOLOGY..tbRadioDiscountSaved"};
    // A save of this entry sends two writes, so 1 cuts it at its first and 2 at its last.
    for (const int cutAtWrite : {1, 2}) {
        SCOPED_TRACE(cutAtWrite);
        std::vector<qint64> counts;
        for (const char* t : tables)
            counts.push_back(rows(t));
        // Asked anew in each round, because the connection was replaced after the previous cut and
        // has another process now.
        const QVariant pid = user().scalar("SELECT pg_backend_pid()");
        int writes = 0;
        user().setStatementObserver([&](const QString& sql, const QVariantList&) {
            // Statements are told apart by their first word. WITH is included because a write may
            // begin with a common table expression.
            static const QRegularExpression write(QStringLiteral("^\\s*(INSERT|UPDATE|WITH)\\b"),
                                                  QRegularExpression::CaseInsensitiveOption);
            // The counter moves only when the pattern matches, as && evaluates its right side
            // last; reads before the write do not shift the point of the cut.
            if (write.match(sql).hasMatch() && ++writes == cutAtWrite)
                end(pid);
        });
        try {
            save();
            ADD_FAILURE() << "a save whose connection ended was reported saved";
        } catch (const db::DbError& lost) {
            // The kind sets a lost connection apart from other database errors, and the advice is
            // what tells the clerk that pressing again makes sense.
            EXPECT_EQ(lost.kind(), db::DbErrorKind::ConnectionLost) << lost.message().toStdString();
            EXPECT_TRUE(lost.advice().contains("keeps trying")) << lost.advice().toStdString();
        }
        // Has to be taken off before the next save: the observer refers to writes and pid, which
        // live for this round only, and the repeated save must not be counted.
        user().setStatementObserver({});
        // Shows that the cut came where it was meant to, and that no further write was tried after
        // it.
        EXPECT_EQ(writes, cutAtWrite);
        for (size_t i = 0; i < std::size(tables); ++i)
            EXPECT_EQ(rows(tables[i]), counts[i]) << tables[i];
        // saved counts the successful saves, 2 in the first round and 3 in the second. If the
        // attempt cut short had kept a number, the counters would be one ahead.
        EXPECT_EQ(slipCounter("XRAY"), slips + saved.size());
        EXPECT_EQ(requestCounter(), numbers + saved.size());
        saved << save().lastSlip;
    }
    QStringList expected;
    // Four saves succeed: two before the loop and one in each of its two rounds. With the counter
    // at 50 at the start they are C50X to C53X.
    for (int i = 0; i < 4; ++i)
        expected << QStringLiteral("C%1X").arg(slips + i);
    EXPECT_EQ(saved, expected);
    EXPECT_EQ(requestCounter(), numbers + 4);
    EXPECT_EQ(rows("RADIOLOGY..tbRadiologyRequests"), requests + 4);
}

TEST_F(OutPatientSave, AFileNumberIsHeldByOnePatient)
{
    // With the series at 41, X-42 is both the number typed for the first patient and the one the
    // series would propose next.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    InPatientEntry santosEntry = santos();
    santosEntry.fileNumber = "X-42"; // typed by hand
    saveInPatientCharges(user(), santosEntry, session(), BusinessAction::SaveInPatientRequest);

    OutPatientEntry e = delaCruz();
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    // fileNumberIsNew is not set, so the number counts as typed by the clerk: a clash has to be
    // refused and not replaced by another number.
    e.fileNumber = "X-42";
    const qint64 slips = slipCounter("XRAY");
    try {
        saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
        ADD_FAILURE() << "another patient's number was stored";
    } catch (const FileNumberHeld& held) {
        EXPECT_EQ(held.advice(), "File number X-42 belongs to SANTOS, JUAN PEREZ (H000001): give this patient "
                                 "another number.");
    }
    // The refusal must come without a slip being used up.
    EXPECT_EQ(slipCounter("XRAY"), slips);
    // Proposed by the series, X-42 is passed over for the next free number.
    e.fileNumberIsNew = true;
    EXPECT_EQ(saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest).fileNumber, "X-43");
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 43);
    // The one holder left is the first patient: neither the refused save nor the one that moved on
    // to X-43 stored X-42 again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR' AND FileNum = 'X-42'"), 1);
}

TEST_F(OutPatientSave, TwoWorkstationsNeverTakeTheSameNewFileNumber)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    OutPatientEntry e = delaCruz();
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    // Both workstations proposed the series' next number, X-42, each save for
    // a patient who has no number yet.
    e.fileNumber = "X-42";
    e.fileNumberIsNew = true;
    // One copy made beforehand serves both workstations, which only read it.
    const Session s = session();
    constexpr int kSaves = 10;
    // One list for each workstation, so neither writes where the other does and no lock is needed.
    std::vector<QString> numbers[2];
    atOnce(2, kSaves, [&](db::Database& d, int w) {
        OutPatientEntry mine = e;
        // Each save needs a patient of its own, since a patient who has a number would not need a
        // new one. The number is built from the workstation and the count of its saves so far: the
        // fourth save of workstation 1 is for H09103.
        mine.hospNo = QStringLiteral("H09%1%2").arg(w).arg(numbers[w].size(), 2, 10, QLatin1Char('0'));
        numbers[w].push_back(saveOutPatientCharges(d, mine, s, BusinessAction::SaveOpdRequest).fileNumber);
    });
    // A set drops duplicates, so 20 members mean that no number was given twice. The series must
    // then stand at 41 + 20 = 61, which shows that none was skipped either.
    std::set<QString> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kSaves));
    EXPECT_TRUE(all.count("X-42"));
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 41 + 2 * kSaves);
}

} // namespace

namespace {

TEST_F(OutPatientSave, TheAssistanceFundPaysEachChargeAsFarAsItReaches)
{
    OutPatientEntry e;
    e.opdNo = "O260003";
    e.hospNo = "H000007";
    e.doctorId = "DR005";
    e.roomNo = "OPD";
    // Larger than one allocation on purpose: 350 and 4650 use up 5000, and the remaining 350 of
    // the second exam has to come from the next allocation.
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               opLine(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "5000.00")};
    // Without the section's switch nothing is paid.
    saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(rows("BILLING..tbPDAFPayment"), 0);

    // The same lines are saved again, now with the fund. The charges of the first save stay
    // unpaid: the fund pays 5350, those of this save alone.
    e.assistanceFund = true;
    const OutPatientSaveOutcome out = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(out.fundPaid, Money::fromText("5350"));
    EXPECT_EQ(out.fundUnpaid, Money());
    // The visit's registered allocation first, then the next one.
    const db::Result paid = db().query("SELECT ItemID, SeqNum, Amount, RefNum FROM BILLING..tbPDAFPayment"
                                       " ORDER BY PaymentID");
    // Two charges give three payments, because the second is split where the first allocation runs
    // out: 4650 + 350 = 5000.
    ASSERT_EQ(paid.size(), 3);
    EXPECT_EQ(paid[0].text("ItemID"), "XR001");
    EXPECT_DOUBLE_EQ(paid[0].toDouble("Amount"), 350);
    EXPECT_EQ(paid[1].text("SeqNum"), "PDAF000001");
    EXPECT_DOUBLE_EQ(paid[1].toDouble("Amount"), 4650);
    EXPECT_EQ(paid[2].text("SeqNum"), "PDAF000002");
    EXPECT_DOUBLE_EQ(paid[2].toDouble("Amount"), 350);
    EXPECT_EQ(paid[2].text("RefNum"), out.lastSlip);
    // 1650 is left over all allocations together, which sets the limit for the last save.
    EXPECT_DOUBLE_EQ(
        db().scalar("SELECT SUM(FundBalance) FROM BILLING..tbPDAFAllocation WHERE HospNum = 'H000007'").toDouble(),
        1650);
    EXPECT_FALSE(db().scalar("SELECT PDAFUpdatedAt FROM PATIENT_DATA..tbOutPatient WHERE IdNum = 'O260003'").isNull());

    // What the fund cannot cover is left to the patient.
    e.lines = {opLine(1, "XR", "XR002", "CHEST PA/LATERAL", "1", "2000.00")};
    const OutPatientSaveOutcome short_ = saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(short_.fundPaid, Money::fromText("1650"));
    EXPECT_EQ(short_.fundUnpaid, Money::fromText("350"));
}

} // namespace

namespace {

// Workstations saving requests at once: in-patient and out-patient exams of
// one section run beside each other (their reads lock what they write), a
// save taking a new file number one at a time beside them. Every slip and
// request number comes once, every counter and series moves on once per
// save, and every request is written.
TEST_F(OutPatientSave, RequestSavesOfManyWorkstationsLoseNothingAndShareNoNumber)
{
    // The series starts at 100, so X-101 below is the first number it proposes.
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 100)");
    InPatientEntry in = santos();
    in.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    OutPatientEntry out = delaCruz();
    out.lines = {opLine(1, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00", "104.00")};
    // Differs from out by the new file number alone, so the fourth workstation's saves also
    // compete for the slip and request counters.
    OutPatientEntry filed = out;
    filed.fileNumber = "X-101";
    filed.fileNumberIsNew = true;
    const Session s = session();
    const qint64 slipsBefore = slipCounter("XRAY");
    const qint64 requestsBefore = rows("RADIOLOGY..tbRadiologyRequests");
    const qint64 numbersBefore = requestCounter();
    constexpr int kSaves = 12;
    constexpr int kWorkstations = 4;
    // A list for each workstation; fileNumbers needs no such split, because only workstation 3
    // adds to it.
    std::vector<QString> slips[kWorkstations];
    std::vector<QString> fileNumbers;
    atOnce(kWorkstations, kSaves, [&](db::Database& d, int w) {
        // Workstations 0 and 1 save the same in-patient entry with two exams, 2 the out-patient's
        // one exam, and 3 the exam with a new file number.
        if (w < 2) {
            slips[w].push_back(saveInPatientCharges(d, in, s, BusinessAction::SaveInPatientRequest).lastSlip);
        } else if (w == 2) {
            slips[w].push_back(saveOutPatientCharges(d, out, s, BusinessAction::SaveOpdRequest).lastSlip);
        } else {
            // Each a patient who has no number yet.
            OutPatientEntry mine = filed;
            // The count of file numbers so far makes the patient: H09000, H09001 and so on, one
            // for each save.
            mine.hospNo = QStringLiteral("H09%1").arg(fileNumbers.size(), 3, 10, QLatin1Char('0'));
            const OutPatientSaveOutcome o = saveOutPatientCharges(d, mine, s, BusinessAction::SaveOpdRequest);
            slips[w].push_back(o.lastSlip);
            fileNumbers.push_back(o.fileNumber);
        }
    });
    std::set<QString> all;
    for (const auto& mine : slips)
        all.insert(mine.begin(), mine.end());
    // 4 workstations times 12 saves give 48 different slips, and the counter must have moved by
    // the same 48: no number shared and none lost.
    EXPECT_EQ(all.size(), size_t(kWorkstations * kSaves));
    EXPECT_EQ(slipCounter("XRAY"), slipsBefore + kWorkstations * kSaves);
    EXPECT_EQ(std::set<QString>(fileNumbers.begin(), fileNumbers.end()).size(), size_t(kSaves));
    EXPECT_EQ(count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'"), 100 + kSaves);
    // Two requests of each in-patient save, one of each out-patient save.
    const qint64 written = (2 * 2 + 2) * kSaves;
    EXPECT_EQ(rows("RADIOLOGY..tbRadiologyRequests"), requestsBefore + written);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT RequestNum) FROM RADIOLOGY..tbRadiologyRequests"), requestsBefore + written);
    // The request numbers come without a gap, and a save's exams in a row.
    EXPECT_EQ(requestCounter(), numbersBefore + written);
    const db::Result numbers = db().query("SELECT ChargeSlipNum, RequestNum FROM RADIOLOGY..tbRadiologyRequests");
    std::map<QString, std::vector<qint64>> bySlip;
    std::set<qint64> issued;
    // Requests that were there before the test have numbers up to numbersBefore and are left out,
    // so the grouping holds this test's saves alone.
    for (const db::Row& r : numbers)
        if (r.toLongLong("RequestNum") > numbersBefore) {
            bySlip[r.text("ChargeSlipNum")].push_back(r.toLongLong("RequestNum"));
            issued.insert(r.toLongLong("RequestNum"));
        }
    ASSERT_EQ(issued.size(), size_t(written));
    // The numbers are distinct, so a span from smallest to largest of exactly 72 leaves no room
    // for a gap.
    EXPECT_EQ(*issued.rbegin() - *issued.begin() + 1, written);
    for (auto& [slip, mine] : bySlip) {
        // The query has no order, so the numbers are sorted before first and last are taken. A
        // save with requests 207 and 208 gives 208 - 207 + 1 = 2, its number of exams; another
        // save's number in between would make the span larger.
        std::sort(mine.begin(), mine.end());
        EXPECT_EQ(mine.back() - mine.front() + 1, qint64(mine.size())) << slip.toStdString();
    }
}

// A save of exams draws its slip and request numbers as late as it can, so
// that other workstations wait for them the least: on a server of many
// writers the statement that draws them writes the exams' rows and is the
// save's last before its commit; where one writer holds the whole
// department (SQLite) the draws are followed by the numbered rows alone.
// A request save holds its counters from their draw to its commit, and
// every other save of the section waits: the draw is its last statement,
// which writes the exams' rows (and the discount of the slip it draws), and
// on a server it goes with the commit, in one round trip.
TEST_F(OutPatientSave, ASaveOfExamsDrawsItsNumbersInItsLastStatements)
{
    InPatientEntry in = santos();
    in.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    OutPatientEntry out = delaCruz();
    // Without a discount type or a discount amount no discount row is written, which gives the
    // plain case its count of 0.
    out.discountType.clear();
    out.lines = {opLine(1, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00")};
    OutPatientEntry discounted = delaCruz();
    discounted.lines = {opLine(1, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00", "104")};
    const Session s = session();
    // Decides which of the two patterns described above is expected.
    const bool oneWriter = db().backend() == db::Backend::SQLite;
    struct Case {
        const char* what;
        std::function<QString()> save;
        int exams;
        int discounts; // rows of the slip's discount
    } cases[] = {
        {"in-patient exams",
         [&] { return saveInPatientCharges(db(), in, s, BusinessAction::SaveInPatientRequest).lastSlip; }, 2, 0},
        {"an out-patient exam", [&] { return saveOutPatientCharges(db(), out, s, BusinessAction::SaveOpdRequest).lastSlip; },
         1, 0},
        {"an out-patient exam with its discount",
         [&] { return saveOutPatientCharges(db(), discounted, s, BusinessAction::SaveOpdRequest).lastSlip; }, 1, 1},
    };
    for (const Case& c : cases) {
        QStringList sent;
        std::vector<quint64> tripsBefore; // the round trips before each statement
        // Statements are kept with their white space reduced to single spaces, so the searches
        // below do not depend on how the SQL is laid out.
        db().setStatementObserver([&](const QString& sql, const QVariantList&) {
            sent << sql.simplified();
            tripsBefore.push_back(db().roundTrips());
        });
        const qint64 before = slipCounter("XRAY");
        const QString slip = c.save();
        // Taken at once after the save, before the queries below add round trips of their own.
        const quint64 tripsAfter = db().roundTrips();
        db().setStatementObserver({});
        EXPECT_EQ(slip, QStringLiteral("C%1X").arg(before)) << c.what;
        // A draw is a statement that both names one of the two counter tables and returns the
        // value. If none was sent, the index equals the size of the list, which the assertion
        // below reports together with the statements.
        const qsizetype firstDraw = std::find_if(sent.cbegin(), sent.cend(),
                                                 [](const QString& statement) {
                                                     return statement.contains("RETURNING") &&
                                                            statement.contains(QRegularExpression("tbXROPD|tbCounters"));
                                                 }) -
                                    sent.cbegin();
        ASSERT_LT(firstDraw, sent.size()) << c.what << "\n" << sent.join("\n").toStdString();
        const QStringList after = sent.mid(firstDraw + 1);
        // The first draw is left out of this list. What follows is the request number's draw and
        // three inserts, plus one for the discount; two exams take no more statements than one, as
        // their rows go together.
        if (oneWriter) {
            // One writer holds the file for the whole save: the draws, then the rows.
            ASSERT_EQ(after.size(), 4 + c.discounts) << c.what << "\n" << sent.join("\n").toStdString();
            EXPECT_TRUE(after[0].contains("tbCounters")) << after[0].toStdString();
            for (const QString& statement : after.mid(1))
                EXPECT_TRUE(statement.startsWith("INSERT INTO")) << statement.toStdString();
        } else {
            EXPECT_TRUE(after.isEmpty()) << c.what << "\n" << sent.join("\n").toStdString();
            // The trips were noted as the draw was about to go out. One more for the rest of the
            // save means that the commit did not travel separately.
            EXPECT_EQ(tripsAfter - tripsBefore[size_t(firstDraw)], 1u)
                << c.what << ": the draw and the commit in one round trip";
            // No commit follows in the list of statements, so this shows that the transaction was
            // ended nevertheless.
            EXPECT_EQ(db().transactionDepth(), 0) << c.what;
        }
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = ?", {slip})
                      .toInt(),
                  c.exams)
            << c.what;
        const db::Result discount =
            db().query("SELECT Amount, DiscType, RevenueID, IdNum, HospNum, UserID FROM RADIOLOGY..tbRadioDiscountSaved"
                       " WHERE RefNum = ?",
                       {slip});
        // An entry without a discount must leave no row, not a row of zero.
        ASSERT_EQ(discount.size(), size_t(c.discounts)) << c.what;
        if (c.discounts) {
            EXPECT_DOUBLE_EQ(discount.first().toDouble("Amount"), 104) << c.what;
            EXPECT_EQ(discount.first().text("DiscType"), "SM") << c.what;
            EXPECT_EQ(discount.first().text("RevenueID"), "XR") << c.what;
            EXPECT_EQ(discount.first().text("IdNum"), "O260001") << c.what;
            EXPECT_EQ(discount.first().text("HospNum"), "H000002") << c.what;
            EXPECT_FALSE(discount.first().text("UserID").isEmpty()) << c.what;
        }
    }
}

TEST_F(OutPatientSave, AReceiptsItemIsEnteredOnceWhateverTheWorkstations)
{
    OutPatientEntry e = walkInWithReceipt();
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const Session s = session();
    constexpr int kWorkstations = 6;
    // Atomic because the workstations count on it at the same time; the refusals go to a list for
    // each of them instead.
    std::atomic<int> saved = 0;
    std::vector<QString> refusals[kWorkstations];
    atOnce(kWorkstations, 1, [&](db::Database& d, int w) {
        try {
            saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
            ++saved;
        } catch (const db::RefusalError& refused) {
            refusals[w].push_back(refused.message());
        }
    });
    // The receipt paid the item once, so one of the six saves may enter it and the others must be
    // refused, however their reads and writes interleave.
    EXPECT_EQ(saved, 1);
    for (const auto& mine : refusals)
        for (const QString& message : mine)
            EXPECT_EQ(message, "Item XR001 of official receipt OR100231 was already entered (perhaps by this "
                               "workstation's last save): check the slip list. Nothing was saved.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = 'OR100231'"), 1);

    // A line the receipt never paid is refused, and with it the whole entry.
    OutPatientEntry more = e;
    // Puts the receipt back to waiting, with its charge removed, so that the refusal below can be
    // due to the unpaid XR002 alone and not to XR001 being entered already.
    db().exec("UPDATE RADIOLOGY..tbRadioCashCommunication SET ChargedDate = NULL WHERE ORNum = 'OR100231'");
    db().exec("DELETE FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'");
    more.lines.push_back(opLine(2, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00"));
    try {
        saveOutPatientCharges(user(), more, s, BusinessAction::SaveOpdRequest);
        ADD_FAILURE() << "an unpaid line was saved under the receipt";
    } catch (const db::RefusalError& refused) {
        EXPECT_EQ(refused.message(), "Item XR002 was not paid under OR100231: charge it on a slip of its own.");
    }
    // The paid XR001 shared the entry with the refused line, so it must not be charged either, and
    // its receipt row has to stay open for another save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR100231'"
                    " AND ChargedDate IS NULL"),
              1);
}

// A save whose answer was lost (the workstation died between the commit and
// the answer) is saved again by the clerk: the receipt's item is entered
// already, maybe by that very save, which the refusal says.
TEST_F(OutPatientSave, ASaveRepeatedAfterItsAnswerWasLostSaysItMayBeItsOwn)
{
    OutPatientEntry e = walkInWithReceipt();
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    try {
        saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
        ADD_FAILURE() << "the receipt's item was entered twice";
    } catch (const db::RefusalError& refused) {
        EXPECT_EQ(refused.message(), "Item XR001 of official receipt OR100231 was already entered (perhaps by this "
                                     "workstation's last save): check the slip list. Nothing was saved.");
    }
    // The repeated save must leave the charge of the first one alone and add none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'"), 1);
}

// A receipt that paid the same exam twice: each save enters one of its paid
// lines, the other waiting for the next, in the cashier's communication and
// the paid assessment alike.
TEST_F(OutPatientSave, AReceiptThatPaidAnItemTwiceIsEnteredOneLineAtATime)
{
    // Together with the demo's row the receipt now holds two paid lines for the same exam; the
    // paid assessment below gets two rows as well.
    db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID, Quantity,"
              " Amount) VALUES ('OR100231', 'H000004', 'C260001', 'XR', 'XR001', 1, 350)");
    db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Description,"
              " Quantity, Amount, PatientName, AssessDate, UserID, IdNum, HospNum, ORNumber, RecordStatus)"
              " VALUES ('XR80', 'XR', 'XR', 'XR001', 'CHEST PA', 1, 350, 'WALK-IN', ?, 'E1006', 'C260001',"
              " 'H000004', 'OR100231', ''), ('XR80', 'XR', 'XR', 'XR001', 'CHEST PA', 1, 350, 'WALK-IN', ?, 'E1006',"
              " 'C260001', 'H000004', 'OR100231', '')",
              {db().serverNow(), db().serverNow()});
    // Gives the lines still open as communication/assessment, so one comparison shows that both
    // tables move together.
    const auto waiting = [&] {
        return QStringLiteral("%1/%2")
            .arg(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR100231'"
                       " AND ItemID = 'XR001' AND ChargedDate IS NULL"))
            .arg(count("SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE ORNumber = 'OR100231'"
                       " AND ItemID = 'XR001' AND ChargedDate IS NULL"));
    };
    ASSERT_EQ(waiting(), "2/2");
    OutPatientEntry e = walkInWithReceipt();
    // The same entry with one line serves for all three saves. The third finds no open line and is
    // refused, and the two charges that remain share the receipt as their RefNum.
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(waiting(), "1/1");
    saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    EXPECT_EQ(waiting(), "0/0");
    EXPECT_THROW(saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest), db::RefusalError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'"), 2);
}

// The walk-in's receipt OR100231 paid one chest X-ray for 350.00: its line is
// charged as paid, and a line of another quantity or amount is refused with
// nothing written, whatever the grid let through.
TEST_F(OutPatientSave, AReceiptsLineChargesWhatItPaid)
{
    OutPatientEntry e = walkInWithReceipt();
    // The receipt's rows are read with their ChargedDate and not just counted, so a refused save
    // that had stamped the receipt would show as a difference.
    const auto written = [&] {
        return rowsAsText(db(), {"SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'",
                                 "SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = 'OR100231'",
                                 "SELECT CashID, ChargedDate FROM RADIOLOGY..tbRadioCashCommunication"
                                 " WHERE ORNum = 'OR100231'"});
    };
    const std::string before = written();
    // Covers a higher amount, a larger quantity at the right unit price (3 x 350.00 = 1050.00), a
    // larger quantity for the amount paid, an amount 0.01 short, and zero for both, which the
    // check lets a cash request pass.
    const struct {
        const char *quantity, *amount;
    } differing[] = {{"1", "99999.00"}, {"3", "1050.00"}, {"3", "350.00"}, {"1", "349.99"}, {"0", "0.00"}};
    for (const auto& c : differing) {
        SCOPED_TRACE(std::string(c.quantity) + " x " + c.amount);
        e.lines = {opLine(1, "XR", "XR001", "CHEST PA", c.quantity, c.amount)};
        try {
            saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
            ADD_FAILURE() << "a line that differs from what the receipt paid was saved";
        } catch (const db::RefusalError& refused) {
            // The message gives what was paid first and then the line's own quantity and amount as
            // they were entered.
            EXPECT_EQ(refused.message().toStdString(),
                      QStringLiteral("Item XR001 of official receipt OR100231 was paid as 1 for 350.00, not %1 for %2:"
                                     " nothing was saved.")
                          .arg(QLatin1String(c.quantity), QLatin1String(c.amount))
                          .toStdString());
        }
        EXPECT_EQ(written(), before);
    }

    // The refused attempts must not have used up the receipt: the line as paid is still accepted
    // and charged once.
    e.lines = {opLine(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    const db::Result charged =
        db().query("SELECT Quantity, Amount FROM RADIOLOGY..tbRadioCharge WHERE RefNum = 'OR100231'");
    ASSERT_EQ(charged.size(), 1);
    EXPECT_EQ(charged.first().toDouble("Quantity"), 1);
    EXPECT_EQ(charged.first().toDouble("Amount"), 350);
}

} // namespace
