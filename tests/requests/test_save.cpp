#include "lookups/storedprocs.h"
#include "platform/db/procedures.h"
#include "requests/assessment.h"
#include "requests/outpatientsave.h"
#include "requests/receivablesave.h"
#include "requests_fixture.h"
#include "support/accountrules.h"
#include "support/otherwriters.h"
#include "support/refusal.h"
#include <QDeadlineTimer>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <type_traits>

using namespace talvir;
using namespace talvir::test;
using namespace talvir::requests;

namespace {

class InPatientSave : public RequestsFixture {};

TEST_F(InPatientSave, RefusalsComeBeforeAnythingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(InPatientEntry&)> given;
        SaveRefusal::Kind kind;
        int row;
        const char* message;
    };
    const Case cases[] = {
        {"no requesting doctor", [](InPatientEntry& e) { e.doctorId = " "; }, SaveRefusal::Kind::NoDoctor, 0,
         "Please enter patient's requesting doctor"},
        {"an amount of 0 by hand",
         [](InPatientEntry& e) {
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "2", "0.00"));
             e.lines.back().price = "610.00";
         },
         SaveRefusal::Kind::ZeroQuantity, 2, "Enter the quantity for LUMBOSACRAL APL."},
        {"a quantity of 0 from the ward",
         [](InPatientEntry& e) {
             e.mode = EntryMode::Ward;
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "0", "610.00"));
         },
         SaveRefusal::Kind::ZeroQuantity, 2, "Enter the quantity for LUMBOSACRAL APL."},
        {"a quantity that is no whole number",
         [](InPatientEntry& e) { e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "1.5", "610.00")); },
         SaveRefusal::Kind::ZeroQuantity, 2, "Enter the quantity for LUMBOSACRAL APL."},
        {"a supply without its stock location",
         [](InPatientEntry& e) { e.lines.push_back(line(2, "CS", "SUP01", "SYRINGE 10CC", "1", "25.00")); },
         SaveRefusal::Kind::SupplyWithoutLocation, 2, nullptr},
        {"no line at all", [](InPatientEntry& e) { e.lines.clear(); }, SaveRefusal::Kind::NoEntries, 0,
         "There are no entries to be saved."},
        {"a department alone", [](InPatientEntry& e) { e.lines = {line(1, "CS", "", "CENTRAL SUPPLY", "", "")}; },
         SaveRefusal::Kind::NoEntries, 0, "There are no entries to be saved."},
        {"a STAT ward line priced 0, its amount the STAT mark-up's",
         [](InPatientEntry& e) {
             e.mode = EntryMode::Ward;
             EntryLine l = line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "100.00");
             l.price = "0.00";
             l.stat = "Stat";
             e.lines.push_back(l);
         },
         SaveRefusal::Kind::Unpriced, 2,
         "Cannot process Zero Amount. LUMBOSACRAL APL (line 2) has no rate for the room's class. Remove the line, "
         "or ask the EDP Department to give the exam a rate for the class."},
        {"a routine ward line priced 0",
         [](InPatientEntry& e) {
             e.mode = EntryMode::Ward;
             EntryLine l = line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "0.00");
             l.price = "0.00";
             e.lines.push_back(l);
         },
         SaveRefusal::Kind::Unpriced, 2, nullptr},
        {"a STAT ward line handed without its price",
         [](InPatientEntry& e) {
             e.mode = EntryMode::Ward;
             EntryLine l = line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "100.00");
             l.price.clear();
             l.stat = "Stat";
             e.lines.push_back(l);
         },
         SaveRefusal::Kind::Unpriced, 2,
         "Cannot process Zero Amount. LUMBOSACRAL APL (line 2) has no price: enter its code again to price it, or "
         "remove the line."},
        {"a ward line without its amount",
         [](InPatientEntry& e) {
             e.mode = EntryMode::Ward;
             e.lines.push_back(line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "0.00"));
             e.lines.back().price = "610.00";
         },
         SaveRefusal::Kind::NoAmount, 2,
         "LUMBOSACRAL APL (line 2) has no amount: enter its code again to price it, or remove the line."},
    };
    for (const Case& c : cases) {
        InPatientEntry e = santos();
        e.lines.push_back(line(1, "XR", "XR001", "CHEST PA", "1", "350.00"));
        c.given(e);
        const auto refusal = checkInPatientEntry(e, session());
        ASSERT_TRUE(refusal) << c.what;
        EXPECT_EQ(refusal->kind, c.kind) << c.what;
        EXPECT_EQ(refusal->row, c.row) << c.what;
        if (c.message)
            EXPECT_EQ(refusal->message, QLatin1String(c.message)) << c.what;
        else
            EXPECT_TRUE(refusal->message.contains(e.lines.back().exam)) << c.what;
    }
    // The save itself refuses an exam without a price, whoever calls it,
    // whatever a mark-up added: nothing is written.
    {
        InPatientEntry e = santos();
        e.mode = EntryMode::Ward;
        EntryLine l = line(1, "XR", "XR004", "LUMBOSACRAL APL", "1", "100.00");
        l.price = "0.00";
        l.stat = "Stat";
        e.lines = {l};
        const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
        const qint64 slip = slipCounter("XRAY");
        EXPECT_THROW(saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest),
                     db::RefusalError);
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
        EXPECT_EQ(slipCounter("XRAY"), slip);
    }
    // A doctor code of "0" (no requesting doctor) with no name passes.
    InPatientEntry e = santos();
    e.lines.push_back(line(1, "XR", "XR001", "CHEST PA", "1", "350.00"));
    e.doctorId = "0";
    e.doctorName = "";
    EXPECT_FALSE(checkInPatientEntry(e, session()));
}

// The saves that charge an exam line's amount, each handed one priced line
// of CHEST PA (line 1) with the amount given, as its caller would hand it,
// and what each tells of a line that charges nothing.
struct AmountSave {
    const char* save;
    std::function<void(const char*)> saved;
    QString chargesNothing;
};

class AmountSaves : public InPatientSave {
  protected:
    // One priced exam line of CHEST PA (line 1) charged `amount`.
    static EntryLine chestPa(const char* amount)
    {
        EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", amount);
        l.price = "350.00";
        return l;
    }
    // An out-patient or receivable entry of the visit, its requesting
    // doctor the demo's, and these lines.
    template <class Entry> static Entry entryOf(const char* visit, const char* hosp, const std::vector<EntryLine>& lines)
    {
        Entry e;
        if constexpr (std::is_same_v<Entry, OutPatientEntry>) {
            e.opdNo = visit;
            e.roomNo = "OPD";
            e.lastName = "DELA CRUZ";
        } else {
            e.admNo = visit;
            e.roomNo = "301-A";
        }
        e.hospNo = hosp;
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        e.lines.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i)
            static_cast<EntryLine&>(e.lines[i]) = lines[i];
        return e;
    }
    // A walk-in's cash assessment of these lines, each as the assessment
    // grid holds it (a supply under its location's department).
    static AssessmentEntry cashOf(const std::vector<EntryLine>& lines)
    {
        AssessmentEntry e;
        e.lastName = "O'NEIL";
        e.firstName = "ANNA";
        e.hospNum = "W000001";
        e.idNum = "CASH";
        e.doctorId = "DR005";
        e.doctorName = "REYES, MARIA";
        for (const EntryLine& l : lines) {
            AssessmentLine a;
            a.row = l.row;
            a.dept = l.location.isEmpty() ? l.dept : l.location;
            a.code = l.code;
            a.particular = l.exam;
            a.quantity = l.quantity;
            a.amount = l.amount;
            a.location = l.location;
            e.lines.push_back(a);
        }
        return e;
    }

    std::vector<AmountSave> saves()
    {
        givenTheClerkPostsReceivables();
        const auto inPatient = [this](const char* amount) {
            InPatientEntry e = santos();
            e.lines = {chestPa(amount)};
            saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
        };
        const auto outPatient = [this](const char* visit, const char* hosp) {
            return [=, this](const char* amount) {
                saveOutPatientCharges(user(), entryOf<OutPatientEntry>(visit, hosp, {chestPa(amount)}), session(),
                                      BusinessAction::SaveOpdRequest);
            };
        };
        const auto receivable = [this](const char* visit, const char* hosp) {
            return [=, this](const char* amount) {
                saveReceivableCharges(user(), entryOf<ReceivableEntry>(visit, hosp, {chestPa(amount)}), session(),
                                      BusinessAction::SaveOpdRequest);
            };
        };
        const auto assessment = [this](const char* amount) { saveAssessment(user(), cashOf({chestPa(amount)}), session()); };
        const QString noAmount =
            "CHEST PA (line 1) has no amount: enter its code again to price it, or remove the line.";
        const QString zeroAmount =
            "Cannot process Zero Amount. CHEST PA. Contact EDP Department for further instruction.";
        return {
            {"in-patient", inPatient, noAmount},
            {"out-patient, a visit", outPatient("O260001", "H000002"), noAmount},
            {"out-patient, an admission", outPatient("260001", "H000001"), noAmount},
            {"receivable, an admission", receivable("260001", "H000001"), noAmount},
            {"receivable, a visit", receivable("O260001", "H000002"), noAmount},
            {"cash assessment", assessment, zeroAmount},
        };
    }

    // Everything a save of the table writes, numbers drawn included.
    qint64 written()
    {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge") +
               count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests") +
               count("SELECT COUNT(*) FROM BILLING..tbCashAssessment") + slipCounter("XRAY") +
               count("SELECT AssessmentNum FROM BILLING..tbAssessmentNum");
    }
};

// An exam line handed with its price and an amount that is empty or 0.00
// would be stored as a charge of nothing: every save refuses it itself,
// whoever calls it, before anything is written or any number drawn. The
// cash assessment, whose lines carry no price, refuses a line that charges
// nothing.
TEST_F(AmountSaves, EverySaveRefusesAPricedExamLineThatChargesNothing)
{
    const std::vector<AmountSave> table = saves();
    for (const auto& save : table)
        for (const char* amount : {"", "0.00", "0"}) {
            SCOPED_TRACE(std::string(save.save) + ", amount \"" + amount + "\"");
            const qint64 before = written();
            EXPECT_EQ(refusalOf([&] { save.saved(amount); }), save.chargesNothing);
            EXPECT_EQ(written(), before);
        }
    // Priced and charged, each save writes: the table holds no save that
    // refuses for another reason.
    for (const auto& save : table) {
        SCOPED_TRACE(save.save);
        const qint64 before = written();
        save.saved("350.00");
        EXPECT_GT(written(), before);
    }
}

// An amount no charge holds, handed to a save past the form's checks (a
// negative one, one beyond what a charge or pricing holds, more exact than
// the cent, or a text that is no number) is refused by every save in the
// words the forms say it, before anything is written or any number drawn:
// never a technical error, an overflow, or "has no amount".
TEST_F(AmountSaves, EverySaveRefusesAnAmountNoChargeHoldsInTheFormsWords)
{
    const std::string told = "The amount of CHEST PA (line 1) cannot be charged: it must be a number from 0.00 to "
                             "9,999,999,999.99.";
    for (const auto& save : saves())
        for (const char* amount : {"-350.00", "-0.01", "10000000000.00", "99999999999.00", "1e20", "350.001",
                                   "abc", "12abc", "1,00"}) {
            SCOPED_TRACE(std::string(save.save) + ", amount \"" + amount + "\"");
            const qint64 before = written();
            try {
                EXPECT_EQ(refusalOf([&] { save.saved(amount); }).toStdString(), told);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "not a refusal: " << e.what();
            }
            EXPECT_EQ(written(), before);
        }
}

// The out-patient save takes an exam's fees and discount with its line: one
// no charge holds is refused as its check says it, before anything is
// written, never dropped unsaid, an overflow or a technical error.
TEST_F(AmountSaves, TheOutPatientSaveRefusesAFeeOrDiscountNoChargeHoldsInTheFormsWords)
{
    const struct {
        const char* what;
        std::function<void(OutPatientLine&, const char*)> given;
    } values[] = {
        {"reader's fee",
         [](OutPatientLine& l, const char* v) {
             l.readerCode = "DR005";
             l.readerFee = QLatin1String(v);
         }},
        {"professional fee",
         [](OutPatientLine& l, const char* v) {
             l.pfCode = "DR006";
             l.pfFee = QLatin1String(v);
         }},
        {"discount", [](OutPatientLine& l, const char* v) { l.discount = QLatin1String(v); }},
    };
    for (const auto& value : values)
        for (const char* wrong : {"-500.00", "10000000000.00", "99999999999.00", "350.001", "abc"}) {
            SCOPED_TRACE(std::string(value.what) + " \"" + wrong + "\"");
            OutPatientEntry e = entryOf<OutPatientEntry>("O260001", "H000002", {chestPa("350.00")});
            value.given(e.lines[0], wrong);
            const qint64 before = written() + count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee");
            try {
                EXPECT_EQ(refusalOf([&] {
                              saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
                          }).toStdString(),
                          "The " + std::string(value.what) +
                              " of CHEST PA (line 1) cannot be charged: it must be a number from 0.00 to "
                              "9,999,999,999.99.");
            } catch (const std::exception& ex) {
                ADD_FAILURE() << "not a refusal: " << ex.what();
            }
            EXPECT_EQ(written() + count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee"), before);
        }
}

// A doctor's fee of 0.00 and a free supply (a section whose supplies are
// charged nothing) are charged as handed by every save that takes them:
// only an exam is refused for charging nothing.
TEST_F(AmountSaves, AFeeOrAFreeSupplyOfNothingIsChargedAsHanded)
{
    session().gSupplyNoPrice = true;
    const EntryLine exam = chestPa("350.00");
    const EntryLine fee = line(2, "MD", "DR006", "DR. CRUZ, JOSE", "1", "0.00");
    EntryLine supply = line(2, "CS", "100104", "EXAMINATION GLOVES (PAIR)", "1", "0.00");
    supply.location = "CSR";
    supply.inventoryCode = "CS";
    // Each save of the exam and the line; the slip the line stands on.
    const struct {
        const char* save;
        const char* table;
        std::function<QString(const EntryLine&)> saved;
    } saves[] = {
        {"in-patient", "RADIOLOGY..tbRadioCharge WHERE RefNum = ?",
         [&](const EntryLine& l) {
             InPatientEntry e = santos();
             e.lines = {exam, l};
             return saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).lastSlip;
         }},
        {"out-patient", "RADIOLOGY..tbRadioCharge WHERE RefNum = ?",
         [&](const EntryLine& l) {
             return saveOutPatientCharges(user(), entryOf<OutPatientEntry>("O260001", "H000002", {exam, l}),
                                          session(), BusinessAction::SaveOpdRequest)
                 .lastSlip;
         }},
        {"cash assessment", "BILLING..tbCashAssessment WHERE refnum = ?",
         [&](const EntryLine& l) { return saveAssessment(user(), cashOf({exam, l}), session()).lastSlip; }},
    };
    for (const auto& save : saves)
        for (const EntryLine* l : {&fee, static_cast<const EntryLine*>(&supply)}) {
            SCOPED_TRACE(std::string(save.save) + ", " + l->exam.toStdString());
            QString slip;
            try {
                slip = save.saved(*l);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "refused: " << e.what();
                continue;
            }
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 AND ItemID = ? AND Amount = 0").arg(save.table),
                            {slip, l->code}),
                      1);
        }
}

// Billing's "not billed", 01/01/1900, is read one way on every road that
// charges an admission and by the cancellation: not billed. Request entry
// charges the account, the Charge button's reader finds it open, and
// receivable entry tells an admission billing never closed (`Latecharges`
// empty) that it is not billed yet, not that it was closed long ago.
TEST_F(InPatientSave, BillingsNotBilledDateIsNotBilledOnEveryRoad)
{
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = NULL WHERE IdNum = '260001'",
              {QDateTime(QDate(1900, 1, 1), QTime(0, 0))});
    const QDate today = db().serverNow().date();
    EXPECT_FALSE(StoredProcs::IsAccountClosedOn("01/01/1900", today));
    EXPECT_FALSE(StoredProcs::IsAccountClosedOn("1900-01-01 00:00:00", today));
    const AccountVerdict entry = accountBar(user(), "260001", ChargeRoad::Entry, {"XRAY"});
    EXPECT_FALSE(entry.barred()) << entry.message().toStdString();
    EXPECT_EQ(accountBar(user(), "260001", ChargeRoad::LateCharges, {"XRAY"}).message(),
              "The patient's account is not billed yet: its charges are posted through In-Patient Request Entry, "
              "not as late charges.");
    const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged + 1);
}

TEST_F(InPatientSave, OneSectionOneSlipForEveryLine)
{
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00", "A"),
               line(2, "XR", "XR004", "LUMBOSACRAL APL", "2", "1220.00", "B"),
               line(3, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00"),
               line(4, "CS", "SUP01", "SYRINGE 10CC", "3", "75.00")};
    e.lines[0].films = {"1", "2", "", "", "", "", ""};
    e.lines[1].films = {"4", "", "", "", "", "", ""};
    e.lines[1].stat = "*  .5";
    e.lines[3].location = "CSR";
    e.lines[3].inventoryCode = "CS";
    e.fileNumber = "X-0099";
    ASSERT_FALSE(checkInPatientEntry(e, session()));
    const qint64 before = slipCounter("XRAY");

    const SaveOutcome out = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);

    const QString slip = QStringLiteral("C%1X").arg(before);
    ASSERT_EQ(out.slips.size(), 1u);
    EXPECT_EQ(out.slips[0].slip, slip);
    EXPECT_EQ(out.lastSlip, slip);
    EXPECT_EQ(slipCounter("XRAY"), before + 1);
    EXPECT_EQ(completionMessage(out, false), "Saving completed...ChargeSlip No. : " + slip);

    // Two requests, in the all-sections list and the section's own.
    const db::Result req = db().query(
        "SELECT r.ItemID, r.Quantity, r.Amount, r.Priority, r.PriorityText, r.ImagingReason, r.UserID,"
        " r.Status, r.swfin, x.Film1, x.Film2, x.By AS EnteredBy, x.RefNum FROM RADIOLOGY..tbRadiologyRequests r"
        " JOIN RADIOLOGY..tbXRRequest x ON x.RequestNum = r.RequestNum WHERE r.ChargeSlipNum = ?"
        " ORDER BY r.ItemID",
        {slip});
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].text("ItemID"), "XR001");
    EXPECT_EQ(req[0].text("Priority"), "0");
    EXPECT_EQ(req[0].text("ImagingReason"), "Cough for two weeks");
    EXPECT_EQ(req[0].toInt("Film1"), 1);
    EXPECT_EQ(req[0].toInt("Film2"), 2);
    EXPECT_EQ(req[0].text("EnteredBy"), "E1002");
    EXPECT_EQ(req[0].text("Status"), "X");
    EXPECT_EQ(req[0].text("swfin"), "X");
    // Films travel only with class A.
    EXPECT_TRUE(req[1].isNull("Film1"));
    EXPECT_EQ(req[1].toInt("Quantity"), 2);
    EXPECT_DOUBLE_EQ(req[1].toDouble("Amount"), 1220.0);
    EXPECT_EQ(req[1].text("Priority"), "1");
    EXPECT_EQ(req[1].text("PriorityText"), "*  .5");

    // Every line on the slip, in the order entered.
    const db::Result charges = db().query("SELECT ItemID, RevenueID, SectionRevenueID, Amount, Description"
                                          " FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? ORDER BY ChargeID",
                                          {slip});
    ASSERT_EQ(charges.size(), 4);
    EXPECT_EQ(charges[2].text("ItemID"), "DR006");
    EXPECT_EQ(charges[2].text("RevenueID"), "MD");
    EXPECT_EQ(charges[2].text("SectionRevenueID"), "XR");
    EXPECT_TRUE(charges[2].text("Description").startsWith("DR. "));
    EXPECT_EQ(charges[3].text("ItemID"), "SUP01");
    EXPECT_EQ(charges[3].text("SectionRevenueID"), "XR");
    EXPECT_DOUBLE_EQ(charges[3].toDouble("Amount"), 75.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ? AND DoctorID = 'DR006'", {slip}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM INVENTORY..tbInvStockCard WHERE RefNum = ? AND ItemID = 'SUP01'"
                    " AND LocationID = 'CSR'",
                    {slip}),
              1);
    EXPECT_EQ(db().scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR'"
                          " AND HospNum = 'H000001'")
                  .toString(),
              "X-0099");
    EXPECT_EQ(db().scalar("SELECT Remarks FROM BUILD_FILE..tbLogUserUpdate ORDER BY LogID DESC").toString(),
              "SAVE IN-PATIENT REQUEST; HOSPNUM:H000001; IDNUM:260001");
}

// The in-patient clerk holds "In-Patient Request Entry" (right 3) alone: the
// screen's save charges an admission's exam, supply and doctor's fee. The
// out-patient right alone charges no admission, not even a fee line by itself.
TEST_F(InPatientSave, TheInPatientRightAloneChargesExamsSuppliesAndFees)
{
    const auto holdOnly = [&](const char* rights) {
        db().exec("UPDATE RADIOLOGY..tbDuvidAdovRights SET EmployeeRights = ? WHERE EmployeeID = 'E1002'", {rights});
    };
    const auto lines = [&] {
        return count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'") +
               count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE IdNum = '260001'");
    };
    InPatientEntry fee = santos();
    fee.lines = {line(1, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00")};
    holdOnly("|2|");
    const qint64 before = lines();
    EXPECT_THROW(saveInPatientCharges(user(), fee, session(), BusinessAction::SaveInPatientRequest), db::NoRightError);
    EXPECT_EQ(lines(), before);

    holdOnly("|3|");
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00"),
               line(3, "CS", "SUP01", "SYRINGE 10CC", "3", "75.00")};
    e.lines[2].location = "CSR";
    e.lines[2].inventoryCode = "CS";
    ASSERT_FALSE(checkInPatientEntry(e, session()));
    const QString slip = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).lastSlip;
    const db::Result charged =
        db().query("SELECT ItemID FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ? ORDER BY ChargeID", {slip});
    ASSERT_EQ(charged.size(), 3);
    EXPECT_EQ(charged[0].text("ItemID"), "XR001");
    EXPECT_EQ(charged[1].text("ItemID"), "DR006");
    EXPECT_EQ(charged[2].text("ItemID"), "SUP01");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ?", {slip}), 1);
}

TEST_F(InPatientSave, AllSectionsModeOneSlipPerSection)
{
    session().gUnifiedSections = true;
    InPatientEntry e = santos();
    e.lines = {line(1, "MD", "DR006", "DR. CRUZ, JOSE", "1", "300.00"),
               line(2, "XR", "XR001", "CHEST PA", "1", "350.00"),
               line(3, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00"),
               line(4, "MD", "DR002", "DR. CRUZ, JOSE", "1", "400.00"),
               line(5, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    const qint64 xr = slipCounter("XRAY");
    const qint64 ct = slipCounter("CTSCAN");

    const SaveOutcome out = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);

    const QString xrSlip = QStringLiteral("C%1X").arg(xr);
    const QString ctSlip = QStringLiteral("C%1S").arg(ct);
    ASSERT_EQ(out.slips.size(), 2u);
    // Every section's line ends with a line break, the last one too; only
    // an OB ultrasound line, always the last, ends without one.
    EXPECT_EQ(completionMessage(out, true),
              "Saving completed...ChargeSlip No. : \n(XR) " + xrSlip + "\n(CT) " + ctSlip + "\n");
    EXPECT_EQ(out.lastSlip, xrSlip);
    // Receivable and assessment saves name every slip so.
    EXPECT_EQ(savedNumbers(out), xrSlip + ", " + ctSlip);
    // Both X-ray exams share the X-ray slip; a fee takes the slip of the
    // section reached last (the current one before any exam).
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE RefNum = ?", {xrSlip}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbCTRequest WHERE RefNum = ?", {ctSlip}), 1);
    EXPECT_EQ(db().scalar("SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE ItemID = 'DR006'").toString(), xrSlip);
    EXPECT_EQ(db().scalar("SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE ItemID = 'DR002'").toString(), ctSlip);
    EXPECT_EQ(db().scalar("SELECT SectionRevenueID FROM RADIOLOGY..tbRadioCharge WHERE ItemID = 'DR002'").toString(),
              "CT");
    // The session is read, not changed: the section stays the clerk's.
    EXPECT_EQ(session().gSectionCode, "XRAY");

    recordIssuedSlips(session(), out);
    EXPECT_EQ(session().gSlipNumXR, xrSlip);
    EXPECT_EQ(session().gSlipNumCT, ctSlip);
    EXPECT_EQ(session().gSlipNumUS, "");
}

// In all-sections mode a save charges each line to its own section: every
// section it reaches is judged for cash basis, not the first alone, on
// in-patient entry and on out-patient entry of the admission number, and the
// clerk is told which section is closed.
TEST_F(InPatientSave, AllSectionsModeJudgesEverySectionASaveReachesForCashBasis)
{
    session().gUnifiedSections = true;
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = NULL, Latecharges = 1 WHERE IdNum = '260001'");
    db().exec("DELETE FROM PATIENT_DATA..tbPatient2 WHERE IdNum = '260001'");
    db().exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT) VALUES ('260001', 1, 0)");
    const auto inPatient = [&] {
        InPatientEntry e = santos();
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                   line(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00")};
        saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    };
    const auto outPatient = [&] {
        OutPatientEntry e;
        e.opdNo = "260001";
        e.hospNo = "H000001";
        e.doctorId = "DR005";
        e.roomNo = "301-A";
        OutPatientLine x, ct;
        static_cast<EntryLine&>(x) = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
        static_cast<EntryLine&>(ct) = line(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00");
        e.lines = {x, ct};
        saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
    };
    for (const auto& [what, save] : {std::pair<const char*, std::function<void()>>{"in-patient entry", inPatient},
                                     {"out-patient entry of the admission", outPatient}}) {
        SCOPED_TRACE(what);
        const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
        QString refused;
        try {
            save();
        } catch (const db::RefusalError& e) {
            refused = e.advice();
        }
        EXPECT_EQ(refused, "Cannot post charges because the patient has been placed under cash basis. If you want "
                           "to post charges, please contact the credit and collections officer. Section under cash "
                           "basis: CT-Scan.");
        EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
    }
}

TEST_F(InPatientSave, OneSectionModeTakesAnotherSectionsLineAsASupply)
{
    InPatientEntry e = santos();
    e.lines = {line(1, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00")};
    const auto refusal = checkInPatientEntry(e, session());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->kind, SaveRefusal::Kind::SupplyWithoutLocation);
}

// A fee department typed in another case is a fee department, as the
// database compares department codes: its line is a doctor's fee, saved as
// one (its doctor's, on the doctors' statement), on every screen's kind of
// line alike, never a supply without its location.
TEST_F(InPatientSave, AFeeDepartmentInAnyCaseIsADoctorsFee)
{
    for (const char* dept : {"RD", "md", "Rd", " sN ", "rs"}) {
        SCOPED_TRACE(dept);
        EXPECT_EQ(lineKindOf(QLatin1String(dept), "XR"), LineKind::DoctorFee);
        ReceivableLine line;
        line.dept = QLatin1String(dept);
        EXPECT_EQ(receivableRowKind(line, session()), ReceivableRowKind::DoctorFee);
    }
    for (const char* dept : {"XRS", "MDX", "M D", ""})
        EXPECT_NE(lineKindOf(QLatin1String(dept), "XR"), LineKind::DoctorFee) << dept;

    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "md", "DR006", "DR. CRUZ, JOSE", "1", "500.00")};
    ASSERT_FALSE(checkInPatientEntry(e, session()));
    const QString slip = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).lastSlip;
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ? AND DoctorID = 'DR006'", {slip}),
              1);
}

TEST_F(InPatientSave, AFailureMidwayWritesNothingAndConsumesNoNumber)
{
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"), line(2, "MD", "DR006", "DR. CRUZ", "1", "500.00")};
    const qint64 before = slipCounter("XRAY");
    const qint64 requests = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests");
    const qint64 logs = count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate");
    const qint64 sectionRequests = count("SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest");
    const qint64 charges = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge");
    bool rowLocked = false;
    db::Need need;
    const db::Procedure* original = db::Procedures::find("RADIOLOGY..spRadio_DoctorCharge", &rowLocked, &need);
    ASSERT_TRUE(original);
    const db::Procedure keep = *original;
    db::Procedures::add("RADIOLOGY..spRadio_DoctorCharge", need,
                        [](db::Database&, const db::ProcArgs&) -> db::Result { throw db::DbError("disk full"); });

    EXPECT_THROW(saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest), db::DbError);
    rowLocked ? db::Procedures::addRowLocked("RADIOLOGY..spRadio_DoctorCharge", need, keep)
              : db::Procedures::add("RADIOLOGY..spRadio_DoctorCharge", need, keep);

    EXPECT_EQ(slipCounter("XRAY"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests"), requests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest"), sectionRequests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge"), charges);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"), logs);
    EXPECT_EQ(session().gSlipNumXR, "");
    // The next save gets the number the failed one did not use.
    const SaveOutcome out = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(out.lastSlip, QStringLiteral("C%1X").arg(before));
}

// Consecutive exams of a section are written together (their request
// numbers in one draw, each table's rows in one statement): the rows are
// those of each exam written in turn, in the same order, under the same
// numbers, whatever lines come between them.
TEST_F(InPatientSave, ExamsWrittenTogetherAreTheRowsOfEachExamWrittenInTurn)
{
    struct Case {
        const char* what;
        bool unified;
        EntryMode mode;
        std::vector<EntryLine> lines;
        int exams;
        const char* charged; // the slips' lines, in the order entered
    };
    EntryLine filmed = line(1, "XR", "XR001", "CHEST PA", "1", "350.00", "A");
    filmed.films = {"1", "2", "", "", "", "", "", "1"};
    EntryLine stat = line(2, "XR", "XR004", "LUMBOSACRAL APL", "2", "1220.00", "B");
    stat.stat = "*  .5";
    stat.wardRef = "XR0002";
    EntryLine supply = line(3, "CS", "SUP01", "SYRINGE 10CC", "3", "75.00");
    supply.location = "CSR";
    supply.inventoryCode = "CS";
    const EntryLine fee = line(3, "MD", "DR006", "DR. CRUZ, JOSE", "1", "500.00");
    const EntryLine third = line(4, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00");
    const EntryLine ct = line(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00");
    const Case cases[] = {
        {"one exam", false, EntryMode::Normal, {filmed}, 1, "XR001"},
        {"several exams", false, EntryMode::Normal, {filmed, stat, third}, 3, "XR001 XR004 XR002"},
        {"several exams from the ward", false, EntryMode::Ward, {filmed, stat, third}, 3, "XR001 XR004 XR002"},
        {"a doctor's fee between exams",
         false,
         EntryMode::Normal,
         {filmed, stat, fee, third},
         3,
         "XR001 XR004 DR006 XR002"},
        {"a supply between exams",
         false,
         EntryMode::Normal,
         {filmed, supply, stat, third},
         3,
         "XR001 SUP01 XR004 XR002"},
        // The fee after the CT exam is on the CT slip.
        {"two sections, two slips",
         true,
         EntryMode::Normal,
         {filmed, ct, fee, stat, third},
         4,
         "XR001 XR004 XR002 CT001 DR006"},
    };
    for (const Case& c : cases) {
        session().gUnifiedSections = c.unified;
        InPatientEntry e = santos();
        e.mode = c.mode;
        e.portable = c.mode == EntryMode::Ward;
        e.lines = c.lines;
        expectExamsWrittenTogetherAsInTurn(c.what, c.exams, c.charged, [&](db::Database& d) -> SaveOutcome {
            return saveInPatientCharges(d, e, session(), BusinessAction::SaveInPatientRequest);
        });
    }
}

TEST_F(InPatientSave, AFailureAmongExamsWrittenTogetherWritesNothingAndConsumesNoNumber)
{
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               line(2, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00"),
               line(3, "XR", "XR002", "CHEST PA/LATERAL", "1", "520.00")};
    const qint64 slips = slipCounter("XRAY");
    const qint64 requests = requestCounter();
    const qint64 written = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests");
    const qint64 logs = count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate");
    // The second exam's number is taken in the section's table: its row,
    // written after the first exam's, fails the save.
    const QString clash = QString::number(requests + 2);
    db().exec("INSERT INTO RADIOLOGY..tbXRRequest (RequestNum, RefNum, Code, HospNum) VALUES (?, 'C1X', 'XR009', 'H9')",
              {clash});

    EXPECT_THROW(saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest), db::DbError);

    EXPECT_EQ(slipCounter("XRAY"), slips);
    EXPECT_EQ(requestCounter(), requests);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests"), written);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"), logs);
    db().exec("DELETE FROM RADIOLOGY..tbXRRequest WHERE RequestNum = ?", {clash});
    const SaveOutcome out = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(out.lastSlip, QStringLiteral("C%1X").arg(slips));
    EXPECT_EQ(requestCounter(), requests + 3);
    const db::Result saved = db().query(
        "SELECT RequestNum, ItemID FROM RADIOLOGY..tbRadiologyRequests WHERE ChargeSlipNum = ? ORDER BY ItemID",
        {out.lastSlip});
    ASSERT_EQ(saved.size(), 3);
    // In the order of the lines: XR001, XR004, XR002.
    EXPECT_EQ(saved[0].toLongLong("RequestNum"), requests + 1);
    EXPECT_EQ(saved[1].toLongLong("RequestNum"), requests + 3);
    EXPECT_EQ(saved[2].toLongLong("RequestNum"), requests + 2);
}

TEST_F(InPatientSave, WardRequestsAreMarkedDone)
{
    session().gFromPendingRequest = "1";
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, Stat)"
              " VALUES ('XR0001', '260001', 'H000001', 'XR', 'XR001', 'Y'),"
              " ('XR0002', '260001', 'H000001', 'XR', 'XR004', NULL)");
    InPatientEntry e = santos();
    e.mode = EntryMode::Ward;
    EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
    l.wardRef = "XR0001";
    e.lines = {l};

    saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);

    EXPECT_FALSE(
        db().scalar("SELECT ProcessDate FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0001'").isNull());
    EXPECT_TRUE(
        db().scalar("SELECT ProcessDate FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0002'").isNull());
    EXPECT_EQ(db().scalar("SELECT NurseRequestRef FROM RADIOLOGY..tbRadiologyRequests WHERE ItemID = 'XR001'"
                          " AND IdNum = '260001' AND NurseRequestRef IS NOT NULL")
                  .toString(),
              "XR0001");
}

// A request saved from a schedule marks the schedule its line came from, by
// its sequence number: the patient's other schedules, of the section or
// another, stay waiting, and no ward request is touched even after the
// pending queue was opened.
TEST_F(InPatientSave, AScheduledRequestMarksItsOwnScheduleOnly)
{
    session().gFromPendingRequest = "1";
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
              " VALUES ('XR0001', '260001', 'H000001', 'XR', 'XR001')");
    db().exec("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, RevenueID, ItemID, Status)"
              " VALUES ('260001', 'XR', 'XR001', NULL), ('260001', 'XR', 'XR004', NULL), ('260001', 'CT', 'CT001', NULL)");
    const QString first =
        db().scalar("SELECT MIN(Sequencenum) FROM RADIOLOGY..tbRadioSchedule WHERE IDNum = '260001'").toString();
    InPatientEntry e = santos();
    e.mode = EntryMode::Scheduled;
    EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
    l.wardRef = first;
    e.lines = {l};

    saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);

    const auto status = [&](const char* item) {
        return db().scalar("SELECT Status FROM RADIOLOGY..tbRadioSchedule WHERE IDNum = '260001' AND ItemID = ?",
                           {item});
    };
    EXPECT_EQ(status("XR001").toString(), "X");
    EXPECT_TRUE(status("XR004").isNull());
    EXPECT_TRUE(status("CT001").isNull());
    EXPECT_TRUE(
        db().scalar("SELECT ProcessDate FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0001'").isNull());
}

// The save judges the admission's account, however its form was opened:
// whatever road charges SANTOS's admission (the last name typed, the ward's
// request, a schedule, out-patient entry of the admission's number), an
// account billed today or earlier takes nothing, and nothing of the save is
// written, no number drawn. Late charges stay receivable entry's road: only
// the day of the bill closes the account to them.
TEST_F(InPatientSave, NoRoadChargesAnAccountBillingClosed)
{
    givenTheClerkPostsReceivables();
    session().gFromPendingRequest = "1";
    int serial = 0;
    // Each road's save of a chest PA, with the ward request or schedule its
    // line comes from.
    const auto inPatient = [&](EntryMode mode) {
        InPatientEntry e = santos();
        e.mode = mode;
        EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
        if (mode == EntryMode::Ward) {
            l.wardRef = QStringLiteral("XR9%1").arg(++serial, 3, 10, QLatin1Char('0'));
            db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
                      " VALUES (?, '260001', 'H000001', 'XR', 'XR001')",
                      {l.wardRef});
        } else if (mode == EntryMode::Scheduled) {
            db().exec("INSERT INTO RADIOLOGY..tbRadioSchedule (IDNum, RevenueID, ItemID, Status)"
                      " VALUES ('260001', 'XR', 'XR001', NULL)");
            l.wardRef = db().scalar("SELECT MAX(Sequencenum) FROM RADIOLOGY..tbRadioSchedule").toString();
        }
        e.lines = {l};
        saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    };
    const struct {
        const char* what;
        std::function<void()> save;
        bool lateCharges;
    } roads[] = {
        {"typed", [&] { inPatient(EntryMode::Normal); }, false},
        {"ward", [&] { inPatient(EntryMode::Ward); }, false},
        {"scheduled", [&] { inPatient(EntryMode::Scheduled); }, false},
        {"out-patient entry of the admission",
         [&] {
             OutPatientEntry e;
             e.opdNo = "260001";
             e.hospNo = "H000001";
             e.doctorId = "DR005";
             e.roomNo = "301-A";
             OutPatientLine l;
             static_cast<EntryLine&>(l) = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
             e.lines = {l};
             saveOutPatientCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
         },
         false},
        {"receivable entry's late charges",
         [&] {
             ReceivableEntry e;
             e.admNo = "260001";
             e.hospNo = "H000001";
             e.roomNo = "301-A";
             e.doctorId = "DR005";
             e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
             saveReceivableCharges(user(), e, session(), BusinessAction::SaveOpdRequest);
         },
         true},
    };
    const QDateTime now = db().serverNow();
    const struct {
        const char* what;
        QVariant billed;
        bool closed, closedToLateCharges;
    } accounts[] = {
        {"not billed", QVariant(), false, false},
        {"billed tomorrow", now.addDays(1), false, false},
        {"billed today", now, true, true},
        {"billed yesterday", now.addDays(-1), true, false},
    };
    for (const auto& road : roads)
        for (const auto& a : accounts) {
            SCOPED_TRACE(std::string(road.what) + ", " + a.what);
            db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = ?, Latecharges = 1 WHERE IdNum = '260001'",
                      {a.billed});
            const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
            const qint64 slip = slipCounter("XRAY");
            const qint64 logs = count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate");
            const bool closed = road.lateCharges ? a.closedToLateCharges : a.closed;
            QString refused;
            try {
                road.save();
            } catch (const db::RefusalError& e) {
                refused = e.advice();
            }
            if (closed) {
                EXPECT_EQ(refused, "Cannot post charges. The patient's account has been already closed. Please "
                                   "contact billing for further instructions.");
                EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
                EXPECT_EQ(slipCounter("XRAY"), slip);
                EXPECT_EQ(count("SELECT COUNT(*) FROM BUILD_FILE..tbLogUserUpdate"), logs);
            } else {
                EXPECT_EQ(refused, "");
                EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged + 1);
            }
        }
    // A ward request a refused save named still waits.
    EXPECT_EQ(count("SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum LIKE 'XR9%'"
                    " AND ProcessDate IS NULL"),
              2);
}

// Billing's own connection, and a clerk's whose save waits for a bill
// longer than any test holds one (see support/otherwriters.h).
std::unique_ptr<db::Database> billingConnection(const db::Database& d)
{
    return otherSystemConnection(d);
}

std::unique_ptr<db::Database> patientClerk(const db::Database& d, const QString& actor)
{
    return patientClerkConnection(d, actor);
}

// Billing's transaction on a connection of its own: its first write, told
// by `firstWritten`, then `between` while that write is held, then its other
// writes and the commit. `failed` is billing's error, if any.
void billInParts(const db::Database& d, const QStringList& writes, std::promise<void>& firstWritten,
                 const std::function<void()>& between, QString& failed)
{
    auto own = billingConnection(d);
    QSqlQuery q(own->qt());
    const auto fail = [&] {
        failed = q.lastError().text();
        q.exec("ROLLBACK");
    };
    if (!q.exec("BEGIN") || !q.exec(writes.front())) {
        fail();
        firstWritten.set_value();
        return;
    }
    firstWritten.set_value();
    between();
    for (qsizetype i = 1; i < writes.size(); ++i)
        if (!q.exec(writes[i])) {
            fail();
            return;
        }
    if (!q.exec("COMMIT"))
        failed = q.lastError().text();
}

// Statements of this database queued in the server for a lock another
// transaction holds, for at least `forMs` (a save's statement waiting
// there, where a save should have been told that it waits and let go).
int queuedInTheServer(QSqlQuery& q, int forMs = 0)
{
    return statementsQueuedInTheServer(q, forMs);
}

// The server's check for a deadlock runs this long after a statement began
// to wait.
int deadlockTimeoutMs(QSqlQuery& q)
{
    if (!q.exec("SELECT EXTRACT(EPOCH FROM current_setting('deadlock_timeout')::interval) * 1000") || !q.next())
        return 1000;
    return q.value(0).toInt();
}

// Billing writes the bill on its own connection: while its update of the
// admission's row is not committed, a save on a server waits for it, told
// so, and is refused once the bill commits, nothing charged. (SQLite's save
// holds the one writer's lock from its start: no bill is written meanwhile.)
TEST_F(InPatientSave, ASaveWaitsForABillBeingWrittenAndIsRefusedOnceItCommits)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    db().exec("UPDATE PATIENT_DATA..tbPatient SET BillingDate = NULL WHERE IdNum = '260001'");
    const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
    std::promise<void> held;
    std::atomic<bool> told{false}, committed{false};
    QString failed;
    const QString today = db().serverNow().toString(Qt::ISODate);
    std::thread billing([&] {
        auto own = billingConnection(db());
        QSqlQuery q(own->qt());
        if (!q.exec("BEGIN") ||
            !q.exec(QStringLiteral("UPDATE patient_data.tbpatient SET billingdate = '%1' WHERE idnum = '260001'")
                        .arg(today))) {
            failed = q.lastError().text();
            held.set_value();
            return;
        }
        held.set_value();
        // The bill stays uncommitted until the save is seen waiting for it.
        QDeadlineTimer deadline(60000);
        while (!told && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        committed = true;
        q.exec("COMMIT");
    });
    held.get_future().wait();
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QString refused;
    user().setWaitObserver([&](const QString& waitingFor) { told = told || !waitingFor.isEmpty(); });
    try {
        requests::InPatientEntry e = santos();
        e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
        requests::saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    } catch (const db::RefusalError& e) {
        refused = e.advice();
    }
    user().setWaitObserver({});
    const bool waited = committed;
    billing.join();
    EXPECT_TRUE(told) << "the save was not told that it waits for the bill";
    EXPECT_TRUE(waited) << "the save did not wait for the bill";
    EXPECT_EQ(refused, "Cannot post charges. The patient's account has been already closed. Please contact billing "
                       "for further instructions.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
}

// The roads that charge an admission, each saving one chest PA on `d`.
struct AdmissionRoad {
    const char* what;
    bool lateCharges; // receivable entry's: the account billed and open to late charges
    std::function<void(db::Database& d, const Session& s)> save;
};

std::vector<AdmissionRoad> admissionRoads(const std::function<EntryLine()>& chestPa,
                                          const std::function<InPatientEntry()>& santos)
{
    return {
        {"in-patient entry", false,
         [=](db::Database& d, const Session& s) {
             InPatientEntry e = santos();
             e.lines = {chestPa()};
             saveInPatientCharges(d, e, s, BusinessAction::SaveInPatientRequest);
         }},
        {"out-patient entry of the admission number", false,
         [=](db::Database& d, const Session& s) {
             OutPatientEntry e;
             e.opdNo = "260001";
             e.hospNo = "H000001";
             e.doctorId = "DR005";
             e.roomNo = "301-A";
             OutPatientLine l;
             static_cast<EntryLine&>(l) = chestPa();
             e.lines = {l};
             saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
         }},
        {"receivable entry's late charges", true,
         [=](db::Database& d, const Session& s) {
             ReceivableEntry e;
             e.admNo = "260001";
             e.hospNo = "H000001";
             e.roomNo = "301-A";
             e.doctorId = "DR005";
             e.lines = {chestPa()};
             saveReceivableCharges(d, e, s, BusinessAction::SaveOpdRequest);
         }},
    };
}

// Billing writes an account's rows in the order it likes, or the flags'
// row alone, its second write as late as it likes (past the server's check
// for a deadlock, which then finds the bill waiting, not the save); a save
// of each road arriving between two of its writes is told that it waits for
// the bill (not queued in the server), never makes it fail, and is refused
// once the bill commits.
TEST_F(InPatientSave, ABillWritingTheAccountInAnyOrderCommitsAndTheSaveBetweenIsRefused)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    givenTheClerkPostsReceivables();
    const QString today = db().serverNow().toString(Qt::ISODate);
    const QString billed =
        QStringLiteral("UPDATE patient_data.tbpatient SET billingdate = '%1' WHERE idnum = '260001'").arg(today);
    const QString flagOff = "UPDATE patient_data.tbpatient2 SET okeyxray = 0 WHERE idnum = '260001'";
    const struct {
        const char* what;
        QStringList writes;
        QString refusal;
    } cases[] = {
        {"the admission's row, then the flags' row", {billed, flagOff}, kAccountClosed},
        {"the flags' row, then the admission's row", {flagOff, billed}, kAccountClosed},
        {"the flags' row alone (cash basis)", {flagOff}, kCashBasis},
    };
    const auto chestPa = [] { return line(1, "XR", "XR001", "CHEST PA", "1", "350.00"); };
    for (const AdmissionRoad& road : admissionRoads(chestPa, [] { return santos(); }))
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.what) + ": " + c.what);
            openAccount(db(), "260001", road.lateCharges);
            const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'");
            std::promise<void> firstWritten;
            std::atomic<bool> saving{false}, told{false}, queued{false}, committed{false};
            QString billFailed;
            std::thread billing([&] {
                billInParts(
                    db(), c.writes, firstWritten,
                    [&] {
                        // The save arrives between the bill's writes; the second
                        // comes once the save is told that it waits, or once a
                        // statement of the save has waited in the server past its
                        // check for a deadlock.
                        auto look = billingConnection(db());
                        QSqlQuery w(look->qt());
                        const int late = deadlockTimeoutMs(w) + 200;
                        QDeadlineTimer deadline(60000);
                        while (!(saving && told) && !deadline.hasExpired()) {
                            if (saving && queuedInTheServer(w) > 0)
                                queued = true;
                            if (saving && queuedInTheServer(w, late) > 0)
                                break;
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        }
                        committed = true;
                    },
                    billFailed);
            });
            firstWritten.get_future().wait();
            QString refused;
            try {
                user().setWaitObserver([&](const QString& waitingFor) { told = told || !waitingFor.isEmpty(); });
                saving = true;
                road.save(user(), session());
            } catch (const db::DbError& e) {
                refused = e.advice();
            }
            user().setWaitObserver({});
            const bool waited = committed;
            billing.join();
            EXPECT_EQ(billFailed, "") << "the bill failed";
            EXPECT_TRUE(told) << "the save was not told that it waits";
            EXPECT_FALSE(queued) << "the save waited in the server's queue for the bill";
            EXPECT_TRUE(waited) << "the save did not wait for the bill";
            EXPECT_EQ(refused, c.refusal);
            EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"), charged);
        }
}

// Another patient, NAVARRO (260002), in an ICU bed.
InPatientEntry navarro(const InPatientEntry& santos)
{
    InPatientEntry e = santos;
    e.admNo = "260002";
    e.hospNo = "H000005";
    e.roomNo = "ICU-2";
    e.lastName = "NAVARRO";
    e.firstName = "PEDRO";
    e.middleName = "CASTRO";
    return e;
}

// A one-at-a-time save of NAVARRO's: a supply line with the exam.
InPatientEntry navarroWithASupply(const InPatientEntry& santos, const EntryLine& exam, const EntryLine& supply)
{
    InPatientEntry e = navarro(santos);
    e.lines = {exam, supply};
    e.lines[1].location = "CSR";
    e.lines[1].inventoryCode = "CS";
    return e;
}

// A save waiting for one patient's bill holds nothing the department's
// other saves need: another patient's one-at-a-time save (a supply line)
// and plain save each go through while the bill is still being written.
TEST_F(InPatientSave, ASaveWaitingForOnePatientsBillHoldsUpNoOtherPatientsSave)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    openAccount(db(), "260001", false);
    const QString actor = userDb().actingUser();
    const Session s = session();
    std::atomic<bool> told{false}, billHeld{true};
    std::atomic<int> othersDone{0};
    QString billFailed;
    std::promise<void> held;
    std::thread billing([&] {
        auto own = billingConnection(db());
        QSqlQuery q(own->qt());
        if (!q.exec("BEGIN") || !q.exec("UPDATE patient_data.tbpatient SET billingdate = NULL WHERE idnum = '260001'"))
            billFailed = q.lastError().text();
        held.set_value();
        // Held until the other patients' saves are through (the waiting
        // save waits longer than this test runs: the bound is there only
        // to end a test that failed).
        QDeadlineTimer deadline(120000);
        while (othersDone < 2 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        billHeld = false;
        q.exec("ROLLBACK");
    });
    held.get_future().wait();
    ASSERT_EQ(billFailed, "") << "the bill could not be written";
    QString waitingFailed;
    std::thread waiting([&] {
        auto d = patientClerk(db(), actor);
        d->setWaitObserver([&](const QString& waitingFor) { told = told || !waitingFor.isEmpty(); });
        try {
            requests::InPatientEntry e = santos();
            e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
            saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
        } catch (const std::exception& ex) {
            waitingFailed = QString::fromUtf8(ex.what());
        }
    });
    {
        QSqlQuery w(db().qt());
        QDeadlineTimer deadline(60000);
        while (!told && queuedInTheServer(w) <= 0 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const requests::InPatientEntry supply =
        navarroWithASupply(santos(), line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                           line(2, "CS", "SUP01", "SYRINGE 10CC", "1", "25.00"));
    requests::InPatientEntry plain = navarro(santos());
    plain.lines = {line(1, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00")};
    std::atomic<bool> supplyWhileHeld{false}, plainWhileHeld{false};
    QString othersFailed;
    std::mutex m;
    const auto other = [&](const requests::InPatientEntry& e, std::atomic<bool>& whileHeld) {
        return std::thread([&, e] {
            auto d = connectAs(actor);
            try {
                saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
                whileHeld = billHeld.load();
            } catch (const std::exception& ex) {
                std::lock_guard lock(m);
                othersFailed += QString::fromUtf8(ex.what());
            }
            ++othersDone;
        });
    };
    std::thread oneAtATime = other(supply, supplyWhileHeld);
    std::thread rows = other(plain, plainWhileHeld);
    oneAtATime.join();
    rows.join();
    billing.join();
    waiting.join();
    EXPECT_EQ(othersFailed, "");
    EXPECT_TRUE(supplyWhileHeld) << "the one-at-a-time save waited for the other patient's bill";
    EXPECT_TRUE(plainWhileHeld) << "the plain save waited for the other patient's bill";
    // The bill let go, the waiting save went through.
    EXPECT_EQ(waitingFailed, "");
}

// Billing writes an account's note of charges (its first, or takes up the
// one the account has) and closes the account to late charges, in one
// transaction, in either order, or writes the first note alone. A receivable save of the admission or of an
// out-patient visit arriving between the writes meets the bill in no
// cycle: the bill commits, and the save is refused or charged as the bill
// decides, told meanwhile that it waits for billing. Another patient's
// one-at-a-time save goes through while billing holds its first note.
TEST_F(InPatientSave, BillingsFirstNoteOfAnAccountMeetsNoSaveInACycleInEitherOrder)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    givenTheClerkPostsReceivables();
    const QString actor = userDb().actingUser();
    const Session s = session();
    const struct {
        const char* what;
        const char* id;
        const char* hosp;
        const char* room;
        const char* closes;
    } accounts[] = {
        {"the admission", "260001", "H000001", "301-A",
         "UPDATE patient_data.tbpatient SET latecharges = 0 WHERE idnum = '260001'"},
        {"an out-patient visit", "O260001", "H000002", "OPD",
         "UPDATE patient_data.tboutpatient SET latecharges = 0 WHERE idnum = 'O260001'"},
    };
    enum Write { Note, TakeUp, Close };
    const struct {
        const char* what;
        std::vector<Write> writes;
    } orders[] = {
        {"the first note, then late charges off", {Note, Close}},
        {"late charges off, then the first note", {Close, Note}},
        {"the first note alone", {Note}},
        {"the note the account has taken up, then late charges off", {TakeUp, Close}},
    };
    for (const auto& a : accounts)
        for (const auto& o : orders) {
            SCOPED_TRACE(std::string(a.what) + ": " + o.what);
            const QString id = QLatin1String(a.id);
            openAccount(db(), "260001", true);
            db().exec("UPDATE PATIENT_DATA..tbOutPatient SET Latecharges = 1 WHERE IdNum = 'O260001'");
            db().exec("DELETE FROM BILLING..tbReceivableOtherInfo WHERE IdNum = ?", {id});
            if (o.writes.front() == TakeUp)
                db().exec("INSERT INTO BILLING..tbReceivableOtherInfo (IdNum, LastPosted, OtherInfo) VALUES (?, ?, '0')",
                          {id, db().serverNow()});
            const QString chargedSql = QStringLiteral("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '%1'").arg(id);
            const qint64 charged = count(chargedSql);
            const bool closes = std::find(o.writes.begin(), o.writes.end(), Close) != o.writes.end();
            const auto sqlOf = [&](Write w) {
                return w == Close    ? QString::fromLatin1(a.closes)
                       : w == TakeUp ? QStringLiteral("UPDATE billing.tbreceivableotherinfo SET otherinfo = '1'"
                                                      " WHERE idnum = '%1'")
                                           .arg(id)
                                     : QStringLiteral("INSERT INTO billing.tbreceivableotherinfo (idnum, lastposted, "
                                                      "otherinfo) VALUES ('%1', LOCALTIMESTAMP, '1')")
                                           .arg(id);
            };
            std::promise<void> firstWritten;
            std::atomic<bool> saving{false}, saveDone{false}, otherBeforeSave{false};
            QString billFailed, otherFailed, words;
            std::mutex m;
            QStringList writes;
            for (const Write w : o.writes)
                writes << sqlOf(w);
            std::thread billing([&] {
                billInParts(
                    db(), writes, firstWritten,
                    [&] {
                        // The save arrives and is told that it waits (in the
                        // server, for the note billing is inserting, or let go).
                        QDeadlineTimer deadline(60000);
                        const auto told = [&] {
                            std::lock_guard lock(m);
                            return !words.isEmpty();
                        };
                        while (!(saving && told()) && !deadline.hasExpired())
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        // Another patient's one-at-a-time save, billing's write held.
                        {
                            auto d = connectAs(actor);
                            try {
                                saveInPatientCharges(
                                    *d,
                                    navarroWithASupply(santos(), line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                                                       line(2, "CS", "SUP01", "SYRINGE 10CC", "1", "25.00")),
                                    s, BusinessAction::SaveInPatientRequest);
                            } catch (const std::exception& ex) {
                                otherFailed = QString::fromUtf8(ex.what());
                            }
                            otherBeforeSave = !saveDone;
                        }
                    },
                    billFailed);
            });
            firstWritten.get_future().wait();
            QString refused;
            {
                auto d = patientClerk(db(), actor);
                d->setWaitObserver([&](const QString& waitingFor) {
                    std::lock_guard lock(m);
                    if (words.isEmpty())
                        words = waitingFor;
                });
                saving = true;
                try {
                    ReceivableEntry e;
                    e.admNo = id;
                    e.hospNo = QLatin1String(a.hosp);
                    e.roomNo = QLatin1String(a.room);
                    e.doctorId = "DR005";
                    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
                    saveReceivableCharges(*d, e, s, BusinessAction::SaveOpdRequest);
                } catch (const db::DbError& e) {
                    refused = e.advice();
                }
                saveDone = true;
            }
            billing.join();
            EXPECT_EQ(billFailed.toStdString(), "") << "the bill failed";
            EXPECT_TRUE(words.startsWith("Billing is writing this patient's account")) << words.toStdString();
            EXPECT_EQ(otherFailed.toStdString(), "");
            EXPECT_TRUE(otherBeforeSave) << "the other patient's save waited for the save waiting for billing";
            EXPECT_EQ(refused.toStdString(), closes ? kLateChargesOff.toStdString() : "");
            EXPECT_EQ(count(chargedSql), charged + (closes ? 0 : 1));
            // Billing's note kept, or taken up by the save that came after it.
            EXPECT_EQ(db().scalar("SELECT OtherInfo FROM BILLING..tbReceivableOtherInfo WHERE IdNum = ?", {id})
                          .toString()
                          .toStdString(),
                      closes ? "1" : "0");
        }
}

// Billing inserts an admission's first note of charges and keeps its
// transaction open. A receivable save of the admission waits for billing
// holding nothing, the account's turn neither: the same admission's
// in-patient save, which writes no note, goes through meanwhile with a lock
// wait far under the receivable clerk's. Billing holding on past the
// receivable clerk's wait, the clerk is refused in billing's words, nothing
// charged, and the clerk's own connection leaves no ERROR in the server's log.
TEST_F(InPatientSave, AReceivableSaveWaitingForBillingsFirstNoteHoldsUpNoOtherSaveOfTheAccount)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    QFile log(config_.host + "/server.log");
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test server's log is not at hand here (" << log.fileName().toStdString() << ")";
    givenTheClerkPostsReceivables();
    const QString actor = userDb().actingUser();
    const Session s = session();
    // Open to the in-patient save, which is judged as ever once through.
    openAccount(db(), "260001", false);
    db().exec("DELETE FROM BILLING..tbReceivableOtherInfo WHERE IdNum = '260001'");
    const char* chargedSql = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'";
    const qint64 charged = count(chargedSql);
    auto billing = otherSystemConnection(db());
    QSqlQuery b(billing->qt());
    ASSERT_TRUE(b.exec("BEGIN") && b.exec("INSERT INTO billing.tbreceivableotherinfo (idnum, lastposted, otherinfo)"
                                          " VALUES ('260001', LOCALTIMESTAMP, '1')"))
        << b.lastError().text().toStdString();
    log.seek(log.size());
    std::atomic<bool> told{false}, done{false};
    QString refused, pid;
    std::thread receivable([&] {
        db::ConnectionConfig c = db().config();
        c.lockWaitMs = 5000;
        auto d = db::Database::open(c);
        d->setActingUser(actor);
        pid = d->scalar("SELECT pg_backend_pid()").toString();
        d->setWaitObserver([&](const QString& waitingFor) { told = told || !waitingFor.isEmpty(); });
        try {
            ReceivableEntry e;
            e.admNo = "260001";
            e.hospNo = "H000001";
            e.roomNo = "301-A";
            e.doctorId = "DR005";
            e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
            saveReceivableCharges(*d, e, s, BusinessAction::SaveOpdRequest);
        } catch (const db::DbError& e) {
            refused = e.advice();
        }
        done = true;
    });
    QDeadlineTimer deadline(60000);
    while (!told && !done && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(told) << "the receivable clerk was never told that the save waits";
    QString otherFailed;
    {
        db::ConnectionConfig c = db().config();
        c.lockWaitMs = 1500;
        auto d = db::Database::open(c);
        d->setActingUser(actor);
        try {
            InPatientEntry e = santos();
            e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
            saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
        } catch (const std::exception& ex) {
            otherFailed = QString::fromUtf8(ex.what());
        }
    }
    EXPECT_EQ(otherFailed.toStdString(), "") << "the admission's in-patient save waited for the receivable save";
    EXPECT_FALSE(done) << "the receivable save did not wait for billing";
    receivable.join();
    b.exec("ROLLBACK");
    EXPECT_EQ(refused.toStdString(), "Billing is writing this patient's account and still holds it. Save again once "
                                     "billing has finished.");
    EXPECT_EQ(count(chargedSql), charged + 1) << "the in-patient save's charge alone";
    QStringList errors;
    for (const QByteArray& l : log.readAll().split('\n'))
        if (l.contains(QByteArray("[") + pid.toLatin1() + "]") && l.contains("ERROR:"))
            errors << QString::fromUtf8(l);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Workstations saving on one admission without a pause while billing
// writes its row: billing waits for the one save that holds the account,
// not behind the stream of later ones (a save's share of the row let every
// later save in beside it while the bill waited, for minutes).
TEST_F(InPatientSave, ABillWaitsForOneSaveNotForAStreamOfSavesOnTheAdmission)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    openAccount(db(), "260001", false);
    const QString actor = userDb().actingUser();
    const Session s = session();
    const int workstations = 4;
    // The stream ends once the bill is in, or past this many saves (the
    // bill held off behind them).
    const int bound = 150;
    std::atomic<int> saved{0};
    std::atomic<bool> billIn{false};
    QString failed;
    std::mutex m;
    std::vector<std::thread> stream;
    for (int w = 0; w < workstations; ++w)
        stream.emplace_back([&] {
            auto d = patientClerk(db(), actor);
            while (!billIn && saved < bound) {
                try {
                    InPatientEntry e = santos();
                    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
                    saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
                    ++saved;
                } catch (const std::exception& ex) {
                    std::lock_guard lock(m);
                    failed += QString::fromUtf8(ex.what()) + "\n";
                    return;
                }
            }
        });
    // The bill comes while the stream runs.
    QDeadlineTimer started(60000);
    while (saved < workstations && !started.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto own = billingConnection(db());
    const QVariant billingPid = own->scalar("SELECT pg_backend_pid()");
    // The saves committed while the bill's update waits in the server's
    // queue for the row (from when it is seen there).
    std::atomic<bool> written{false};
    std::atomic<int> savedWhenQueued{-1};
    std::thread watch([&] {
        auto look = billingConnection(db());
        QSqlQuery w(look->qt());
        while (!written) {
            if (w.exec(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE pid = %1 AND NOT granted")
                           .arg(billingPid.toLongLong())) &&
                w.next() && w.value(0).toInt() > 0) {
                savedWhenQueued = saved.load();
                return;
            }
        }
    });
    QSqlQuery q(own->qt());
    const bool updated =
        q.exec("BEGIN") && q.exec("UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '260001'");
    const int savedWhenWritten = saved;
    written = true;
    watch.join();
    const bool committed = updated && q.exec("COMMIT");
    billIn = true;
    for (std::thread& t : stream)
        t.join();
    EXPECT_EQ(failed, "");
    EXPECT_TRUE(committed) << q.lastError().text().toStdString();
    // The save that held the account when the bill came, and one or two
    // that committed just before the bill was seen waiting but were
    // counted after.
    if (savedWhenQueued >= 0) {
        EXPECT_LE(savedWhenWritten - savedWhenQueued, 3) << "the bill waited behind a stream of saves";
    }
}

// Statements of this database waiting in the server for an account's turn
// (a save's advisory lock of the class "TALA").
int waitingForATurn(QSqlQuery& q)
{
    if (!q.exec("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND classid = 1413565505 AND NOT granted"
                " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())") ||
        !q.next())
        return -1;
    return q.value(0).toInt();
}

// Saves of one admission take the account's turn in the order they came:
// each queues for it in the server holding nothing and goes in as the one
// before commits. (A try repeated after a pause let whichever try came
// first after the commit in, the latest comer as often as the first, and
// left the turn idle between saves.)
TEST_F(InPatientSave, SavesOfOneAdmissionTakeTheAccountsTurnInTheOrderTheyCame)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    openAccount(db(), "260001", false);
    const QString actor = userDb().actingUser();
    const Session s = session();
    // A save of the account in hand: its rows and its turn held.
    auto holder = billingConnection(db());
    QSqlQuery h(holder->qt());
    ASSERT_TRUE(h.exec("BEGIN") &&
                h.exec("SELECT 1 FROM patient_data.tbpatient WHERE idnum = '260001' FOR NO KEY UPDATE") &&
                h.exec("SELECT pg_advisory_xact_lock(1413565505, hashtext(upper('260001')))"))
        << h.lastError().text().toStdString();
    auto look = billingConnection(db());
    QSqlQuery w(look->qt());
    const int saves = 3;
    std::vector<QString> slips(saves), failed(saves);
    std::vector<std::thread> clerks;
    bool queued = true;
    for (int i = 0; i < saves && queued; ++i) {
        clerks.emplace_back([&, i] {
            auto d = patientClerk(db(), actor);
            try {
                InPatientEntry e = santos();
                e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
                slips[size_t(i)] = saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest).lastSlip;
            } catch (const std::exception& ex) {
                failed[size_t(i)] = QString::fromUtf8(ex.what());
            }
        });
        // The next clerk saves once this one waits in the queue.
        QDeadlineTimer deadline(60000);
        while (waitingForATurn(w) < i + 1 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queued = waitingForATurn(w) == i + 1;
        EXPECT_TRUE(queued) << "save " << i + 1 << " did not queue for the account's turn";
    }
    h.exec("ROLLBACK");
    for (std::thread& t : clerks)
        t.join();
    for (int i = 0; i < int(clerks.size()); ++i)
        EXPECT_EQ(failed[size_t(i)].toStdString(), "") << "save " << i + 1;
    // The order they were written in: their charges' order.
    QStringList written;
    for (const db::Row& r : db().query("SELECT RefNum FROM RADIOLOGY..tbRadioCharge WHERE IdNum = '260001'"
                                       " GROUP BY RefNum ORDER BY MIN(ChargeID)"))
        if (std::find(slips.begin(), slips.end(), r.text("RefNum")) != slips.end())
            written << r.text("RefNum");
    QStringList came;
    for (const QString& slip : slips)
        if (!slip.isEmpty())
            came << slip;
    EXPECT_EQ(written.join(' ').toStdString(), came.join(' ').toStdString());
}

// An out-patient visit has no admission's rows: only its turn keeps a
// second save of the visit out while another save holds it. The second
// queues for the turn and goes through once the first is done.
TEST_F(InPatientSave, ASaveOfAVisitWaitsForTheVisitsTurnAnotherSaveHolds)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    const QString actor = userDb().actingUser();
    const Session s = session();
    // A save of the visit in hand: its turn held.
    auto holder = billingConnection(db());
    QSqlQuery h(holder->qt());
    ASSERT_TRUE(h.exec("BEGIN") && h.exec("SELECT pg_advisory_xact_lock(1413565505, hashtext(upper('O260001')))"))
        << h.lastError().text().toStdString();
    const qint64 charged = count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'");
    std::atomic<bool> done{false};
    QString failed;
    std::thread clerk([&] {
        auto d = patientClerk(db(), actor);
        try {
            OutPatientEntry e;
            e.opdNo = "O260001";
            e.hospNo = "H000002";
            e.doctorId = "DR005";
            e.roomNo = "OPD";
            OutPatientLine l;
            static_cast<EntryLine&>(l) = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
            e.lines = {l};
            saveOutPatientCharges(*d, e, s, BusinessAction::SaveOpdRequest);
        } catch (const std::exception& ex) {
            failed = QString::fromUtf8(ex.what());
        }
        done = true;
    });
    auto look = billingConnection(db());
    QSqlQuery w(look->qt());
    QDeadlineTimer deadline(60000);
    while (!done && waitingForATurn(w) < 1 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(done) << "the save went through while another save held the visit's turn";
    EXPECT_EQ(waitingForATurn(w), done ? 0 : 1);
    h.exec("ROLLBACK");
    clerk.join();
    EXPECT_EQ(failed.toStdString(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = 'O260001'"), charged + 1);
}

// A save that finds billing holding the account's rows lets go at once:
// it asks no writer lock meanwhile, which a one-at-a-time save of another
// patient may hold, so the clerk is told of billing, not queued behind the
// other save.
TEST_F(InPatientSave, ASaveFindingTheAccountHeldAsksNoWriterLock)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    openAccount(db(), "260001", false);
    const QString actor = userDb().actingUser();
    const Session s = session();
    auto bill = billingConnection(db());
    QSqlQuery b(bill->qt());
    ASSERT_TRUE(b.exec("BEGIN") &&
                b.exec("UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '260001'"))
        << b.lastError().text().toStdString();
    // The department's writer lock, as a one-at-a-time save holds it.
    auto other = billingConnection(db());
    QSqlQuery o(other->qt());
    ASSERT_TRUE(o.exec("BEGIN") && o.exec("SELECT pg_advisory_xact_lock(92639430330706)"))
        << o.lastError().text().toStdString();
    std::atomic<bool> told{false};
    QString failed;
    std::thread clerk([&] {
        auto d = patientClerk(db(), actor);
        d->setWaitObserver([&](const QString& waitingFor) { told = told || !waitingFor.isEmpty(); });
        try {
            InPatientEntry e = santos();
            e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
            saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
        } catch (const std::exception& ex) {
            failed = QString::fromUtf8(ex.what());
        }
    });
    auto look = billingConnection(db());
    QSqlQuery w(look->qt());
    bool queued = false;
    QDeadlineTimer deadline(60000);
    while (!told && !deadline.hasExpired()) {
        if (queuedInTheServer(w) > 0) {
            queued = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(queued) << "the save waited for the writer lock while billing held the account";
    EXPECT_TRUE(told) << "the save was not told that it waits for billing";
    b.exec("ROLLBACK");
    o.exec("ROLLBACK");
    clerk.join();
    EXPECT_EQ(failed.toStdString(), "");
}

// The hospital's rows a save writes beside the account's are other
// systems' rows too: the ward's request a ward-road save marks processed,
// the cashier's record of the receipt a cash save takes up, the fund a fund
// patient's save pays from. While their
// system writes one, the save waits holding nothing, told so in words that
// name it: another patient's one-at-a-time save goes through meanwhile, and
// once the row's writer commits the save writes it.
TEST_F(InPatientSave, AHospitalsRowAnotherSystemIsWritingIsWaitedForHoldingNothing)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    givenTheClerkPostsReceivables();
    openAccount(db(), "260001", false);
    const QString actor = userDb().actingUser();
    session().gFromPendingRequest = "1";
    const Session s = session();
    const auto wardRequestOf = [&](const char* visit, const char* hosp) {
        db().exec("DELETE FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0001'");
        db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID)"
                  " VALUES ('XR0001', ?, ?, 'XR', 'XR001')",
                  {QString::fromLatin1(visit), QString::fromLatin1(hosp)});
    };
    const auto outPatient = [](const char* visit, const char* hosp) {
        OutPatientEntry e;
        e.opdNo = visit;
        e.hospNo = hosp;
        e.doctorId = "DR005";
        e.roomNo = "OPD";
        OutPatientLine l;
        static_cast<EntryLine&>(l) = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
        e.lines = {l};
        return e;
    };
    struct Road {
        const char* name;
        std::function<void()> given;
        const char* held;  // the other system's write, left uncommitted
        const char* words; // what the notice names
        std::function<void(db::Database&)> save;
        const char* written; // one row once the save is through
    };
    const Road roads[] = {
        {"in-patient entry from the ward's queue", [&] { wardRequestOf("260001", "H000001"); },
         "UPDATE station.tbnursecommunicationfile SET remarks = 'PORTABLE' WHERE requestnum = 'XR0001'",
         "The ward's request XR0001 (XR001) is being written by the ward",
         [&](db::Database& d) {
             InPatientEntry e = santos();
             e.mode = EntryMode::Ward;
             EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
             l.wardRef = "XR0001";
             e.lines = {l};
             saveInPatientCharges(d, e, s, BusinessAction::SaveInPatientRequest);
         },
         "SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0001'"
         " AND ProcessDate IS NOT NULL"},
        {"out-patient entry from the ward's queue", [&] { wardRequestOf("O260001", "H000002"); },
         "UPDATE station.tbnursecommunicationfile SET remarks = 'PORTABLE' WHERE requestnum = 'XR0001'",
         "The ward's request XR0001 (XR001) is being written by the ward",
         [&](db::Database& d) {
             OutPatientEntry e = outPatient("O260001", "H000002");
             e.mode = EntryMode::Ward;
             e.lines[0].wardRef = "XR0001";
             saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
         },
         "SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE RequestNum = 'XR0001'"
         " AND ProcessDate IS NOT NULL"},
        {"a cash request with its receipt", [] {},
         "UPDATE radiology.tbradiocashcommunication SET amount = amount WHERE ornum = 'OR100231'",
         "The cashier's record of receipt OR100231 is being written by the cashier",
         [&](db::Database& d) {
             OutPatientEntry e = outPatient("C260001", "H000004");
             e.orNumber = "OR100231";
             saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
         },
         "SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = 'OR100231'"
         " AND ChargedDate IS NOT NULL"},
        {"receivable entry of an out-patient visit",
         [&] {
             db().exec("INSERT INTO BILLING..tbReceivableOtherInfo (IdNum, OtherInfo) VALUES ('O260001', '1')"
                       " ON CONFLICT (IdNum) DO NOTHING");
         },
         "UPDATE billing.tbreceivableotherinfo SET otherinfo = otherinfo WHERE idnum = 'O260001'",
         "Billing is writing this patient's account",
         [&](db::Database& d) {
             ReceivableEntry e;
             e.admNo = "O260001";
             e.hospNo = "H000002";
             e.roomNo = "OPD";
             e.doctorId = "DR005";
             e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
             saveReceivableCharges(d, e, s, BusinessAction::SaveOpdRequest);
         },
         "SELECT COUNT(*) FROM BILLING..tbReceivableOtherInfo WHERE IdNum = 'O260001' AND OtherInfo = '0'"},
        {"a cash request with its receipt's assessment",
         [&] {
             db().exec("INSERT INTO RADIOLOGY..tbRadioCashCommunication (ORNum, HospNum, IdNum, RevenueID, ItemID,"
                       " Quantity, Amount, PaidDate) VALUES ('OR100232', 'H000004', 'C260001', 'XR', 'XR001', 1, 350, ?)",
                       {db().serverNow()});
             db().exec("INSERT INTO BILLING..tbCashAssessment (refnum, SectionRevenueID, RevenueID, ItemID, Quantity,"
                       " Amount, IdNum, HospNum, ORNumber) VALUES ('XR9001', 'XR', 'XR', 'XR001', 1, 350, 'C260001',"
                       " 'H000004', 'OR100232')");
         },
         "UPDATE billing.tbcashassessment SET quantity = quantity WHERE ornumber = 'OR100232'",
         "The cashier's record of receipt OR100232 is being written by the cashier",
         [&](db::Database& d) {
             OutPatientEntry e = outPatient("C260001", "H000004");
             e.orNumber = "OR100232";
             saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
         },
         "SELECT COUNT(*) FROM BILLING..tbCashAssessment WHERE ORNumber = 'OR100232' AND ChargedDate IS NOT NULL"},
        {"an assistance-fund patient's request", [] {},
         "UPDATE billing.tbpdafallocation SET fundbalance = fundbalance WHERE hospnum = 'H000007'",
         "The patient's assistance fund is being written by billing",
         [&](db::Database& d) {
             OutPatientEntry e = outPatient("O260003", "H000007");
             e.assistanceFund = true;
             saveOutPatientCharges(d, e, s, BusinessAction::SaveOpdRequest);
         },
         "SELECT COUNT(DISTINCT RefNum) FROM BILLING..tbPDAFPayment WHERE IdNum = 'O260003'"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.given();
        auto other = billingConnection(db());
        QSqlQuery q(other->qt());
        ASSERT_TRUE(q.exec("BEGIN") && q.exec(road.held)) << q.lastError().text().toStdString();
        QString words, saveFailed;
        std::mutex m;
        std::thread saving([&] {
            auto d = patientClerk(db(), actor);
            d->setWaitObserver([&](const QString& waitingFor) {
                std::lock_guard lock(m);
                if (words.isEmpty())
                    words = waitingFor;
            });
            try {
                road.save(*d);
            } catch (const std::exception& ex) {
                saveFailed = QString::fromUtf8(ex.what());
            }
        });
        auto look = billingConnection(db());
        QSqlQuery w(look->qt());
        bool queued = false;
        {
            QDeadlineTimer deadline(60000);
            for (;;) {
                {
                    std::lock_guard lock(m);
                    if (!words.isEmpty())
                        break;
                }
                if (queuedInTheServer(w) > 0)
                    queued = true;
                if (deadline.hasExpired() || queuedInTheServer(w, 2000) > 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        EXPECT_FALSE(queued) << "the save waited in the server's queue for the row";
        {
            std::lock_guard lock(m);
            EXPECT_TRUE(words.startsWith(QLatin1String(road.words))) << words.toStdString();
        }
        // Another patient's one-at-a-time save while the row is held.
        QString otherFailed;
        {
            auto d = connectAs(actor);
            try {
                saveInPatientCharges(*d,
                                     navarroWithASupply(santos(), line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
                                                        line(2, "CS", "SUP01", "SYRINGE 10CC", "1", "25.00")),
                                     s, BusinessAction::SaveInPatientRequest);
            } catch (const std::exception& ex) {
                otherFailed = QString::fromUtf8(ex.what());
            }
        }
        EXPECT_EQ(otherFailed.toStdString(), "") << "another patient's save waited for the save waiting for the row";
        EXPECT_TRUE(q.exec("COMMIT"));
        saving.join();
        EXPECT_EQ(saveFailed.toStdString(), "");
        EXPECT_EQ(count(road.written), 1);
    }
}

// While a save waits for a bill, the server's log stays clean: no error a
// try, which an administrator watching the log would take for a fault.
TEST_F(InPatientSave, ASaveWaitingForABillLeavesNoErrorInTheServersLog)
{
    if (db().backend() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "one writer at a time on SQLite";
    QFile log(db().config().host + "/server.log");
    if (!log.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the test server's log is not at hand here (" << log.fileName().toStdString() << ")";
    log.seek(log.size());
    openAccount(db(), "260001", false);
    auto own = billingConnection(db());
    // The cluster's log is shared with other databases and runs: only what
    // this test's own server processes wrote is read.
    QSet<QByteArray> ours{"[" + own->scalar("SELECT pg_backend_pid()").toByteArray() + "]"};
    QSqlQuery q(own->qt());
    ASSERT_TRUE(q.exec("BEGIN") &&
                q.exec("UPDATE patient_data.tbpatient SET latecharges = latecharges WHERE idnum = '260001'"))
        << q.lastError().text().toStdString();
    std::atomic<int> tries{0};
    const QString actor = userDb().actingUser();
    const Session s = session();
    QString failed;
    std::mutex m;
    std::thread saving([&] {
        auto d = patientClerk(db(), actor);
        {
            const QByteArray pid = "[" + d->scalar("SELECT pg_backend_pid()").toByteArray() + "]";
            std::lock_guard lock(m);
            ours.insert(pid);
        }
        d->setWaitObserver([&](const QString& waitingFor) {
            if (!waitingFor.isEmpty())
                ++tries;
        });
        try {
            InPatientEntry e = santos();
            e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
            saveInPatientCharges(*d, e, s, BusinessAction::SaveInPatientRequest);
        } catch (const std::exception& ex) {
            failed = QString::fromUtf8(ex.what());
        }
    });
    // A wait of several tries, then the bill ends.
    QDeadlineTimer deadline(60000);
    while (tries < 5 && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    q.exec("COMMIT");
    saving.join();
    EXPECT_GE(tries, 5) << "the save was not told that it waits";
    EXPECT_EQ(failed, "");
    QStringList errors;
    for (const QByteArray& l : log.readAll().split('\n'))
        if (l.contains("ERROR:") && std::any_of(ours.begin(), ours.end(), [&](const QByteArray& p) { return l.contains(p); }))
            errors << QString::fromUtf8(l);
    EXPECT_TRUE(errors.isEmpty()) << errors.size()
                                  << " errors in the server's log, the first: " << errors.value(0).toStdString();
}

// The rule every road's opening and save ask: the billing date as a look-up
// gives it, on the server's date.
TEST(ChargeAccount, AnAccountIsClosedToEntryFromItsBillAndToLateChargesOnItsDay)
{
    const QDate today(2026, 12, 12);
    const struct {
        const char* billed;
        bool entry, lateCharges;
    } cases[] = {
        {"", false, false},
        {"12/13/2026", false, false},
        {"12/12/2026", true, true},
        {"2026-12-12T10:30:00", true, true},
        {"12/11/2026", true, false},
        {"not a date", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isClosedAccount(ChargeRoad::Entry, c.billed, today), c.entry) << c.billed;
        EXPECT_EQ(isClosedAccount(ChargeRoad::LateCharges, c.billed, today), c.lateCharges) << c.billed;
    }
}

TEST_F(InPatientSave, AWardRequestSavedAtTwoWorkstationsIsChargedOnce)
{
    session().gFromPendingRequest = "1";
    db().exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID, RECORDSTATUS)"
              " VALUES ('XR0001', '260001', 'H000001', 'XR', 'XR001', NULL),"
              " ('XR0002', '260001', 'H000001', 'XR', 'XR004', 'R')");
    InPatientEntry e = santos();
    e.mode = EntryMode::Ward;
    EntryLine l = line(1, "XR", "XR001", "CHEST PA", "1", "350.00");
    l.wardRef = "XR0001";
    e.lines = {l};
    const Session s = session();
    const qint64 slips = slipCounter("XRAY");
    const QString xrRows = "SELECT COUNT(*) FROM RADIOLOGY..tbXRRequest WHERE IdNum = '260001'";
    const qint64 rows = count(xrRows);
    std::atomic<int> saved{0};
    std::mutex m;
    QStringList refusals;
    atOnce(2, 1, [&](db::Database& d, int) {
        try {
            saveInPatientCharges(d, e, s, BusinessAction::SaveInPatientRequest);
            ++saved;
        } catch (const db::BusyError&) {
            throw;
        } catch (const db::DbError& ex) {
            std::lock_guard lock(m);
            refusals << ex.advice();
        }
    });
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refusals, QStringList{"Ward request XR0001 (XR001) has already been processed at another workstation."});
    EXPECT_EQ(count("SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE NurseRequestRef = 'XR0001'"), 1);
    EXPECT_EQ(count(xrRows), rows + 1);
    EXPECT_EQ(slipCounter("XRAY"), slips + 1);

    // A request the ward revoked meanwhile is refused too, and nothing of
    // the save is written.
    e.lines[0] = line(1, "XR", "XR004", "LUMBOSACRAL APL", "1", "610.00");
    e.lines[0].wardRef = "XR0002";
    try {
        saveInPatientCharges(user(), e, s, BusinessAction::SaveInPatientRequest);
        ADD_FAILURE() << "a revoked ward request was charged";
    } catch (const db::DbError& ex) {
        EXPECT_EQ(ex.advice(), "Ward request XR0002 (XR004) has been revoked by the ward.");
    }
    EXPECT_EQ(count(xrRows), rows + 1);
    EXPECT_EQ(slipCounter("XRAY"), slips + 1);
}

TEST_F(InPatientSave, AFileNumberIsDrawnOnlyWhenProposedAndKeptUnderTheSectionItWasDrawnFor)
{
    db().exec(
        "INSERT INTO RADIOLOGY..tbRadioFileNoSetup (RevenueID, FileNoPrefix, FileNumber) VALUES ('XR', 'X-', 41)");
    const auto series = [&] {
        return count("SELECT FileNumber FROM RADIOLOGY..tbRadioFileNoSetup WHERE RevenueID = 'XR'");
    };
    const auto stored = [&](const char* section) {
        return db()
            .scalar("SELECT FileNum FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = 'H000001' AND RevenueID = ?",
                    {section})
            .toString();
    };
    InPatientEntry e = santos();
    // Typed by hand, even the number the series would give next: no series moves.
    for (const char* typed : {"X-7", "X-42"}) {
        e.fileNumber = typed;
        EXPECT_EQ(saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).fileNumber, typed);
        EXPECT_EQ(series(), 41) << typed;
    }
    // Proposed by the series while the patient holds a number: his own is
    // kept, nothing drawn.
    e.fileNumber = "X-42";
    e.fileNumberIsNew = true;
    SaveOutcome kept = saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(kept.fileNumber, "X-42");
    EXPECT_EQ(series(), 41);
    // Proposed for a patient who has none: the save draws it.
    db().exec("DELETE FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = 'H000001' AND RevenueID = 'XR'");
    EXPECT_EQ(saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest).fileNumber, "X-42");
    EXPECT_EQ(series(), 42);

    // All sections, the last line a CT exam: the number stays the X-ray section's.
    session().gUnifiedSections = true;
    e.fileNumber = "X-9";
    e.fileNumberIsNew = false;
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00"),
               line(2, "CT", "CT001", "CRANIAL CT SCAN PLAIN", "1", "4200.00")};
    saveInPatientCharges(user(), e, session(), BusinessAction::SaveInPatientRequest);
    EXPECT_EQ(stored("XR"), "X-9");
    EXPECT_TRUE(stored("CT").isEmpty());
}

TEST_F(InPatientSave, TwoWorkstationsSavingAtOnceNeverShareASlipNumber)
{
    InPatientEntry e = santos();
    e.lines = {line(1, "XR", "XR001", "CHEST PA", "1", "350.00")};
    const Session s = session();
    const qint64 before = count("SELECT COUNT(DISTINCT RefNum) FROM RADIOLOGY..tbXRRequest");
    constexpr int kSaves = 15;
    std::vector<QString> slips[2];
    atOnce(2, kSaves, [&](db::Database& d, int w) {
        slips[w].push_back(saveInPatientCharges(d, e, s, BusinessAction::SaveInPatientRequest).lastSlip);
    });
    std::set<QString> all(slips[0].begin(), slips[0].end());
    all.insert(slips[1].begin(), slips[1].end());
    EXPECT_EQ(all.size(), size_t(2 * kSaves));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT RefNum) FROM RADIOLOGY..tbXRRequest"), before + 2 * kSaves);
}

} // namespace
