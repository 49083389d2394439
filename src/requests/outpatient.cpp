/*
 * Gathers facts, prices, discounts, fund plans and request lines for out-patient and cash request
 * entry, as free functions that keep no state between calls. Pricing runs in two steps:
 * outPatientFacts collects what holds for the visit, then priceOutPatientExam adds the rates that
 * depend on the exam and hands both to the out-patient price policy. The money rules (rowDiscount,
 * computeTotals, planFundPayment) touch no database, so planFundPayment yields a plan that its
 * caller must carry out. The other functions mostly read through userDb() and turn a missing row
 * into an empty or default result. revokeWardRequest writes inside its own transaction.
 */
#include "requests/outpatient.h"
#include "common/session.h"
#include "lookups/exammasters.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/base/examquantity.h"
#include "platform/db/database.h"
#include "requests/chargeaccount.h"
#include "requests/entrysave.h"

namespace talvir::requests {

namespace {
// Shared by isAssistanceFundOn and markupSettingsOf, which both pass "1" first and then the
// revenue id, and read different columns of the row that comes back.
constexpr QLatin1String kSetup("Radiology..Sp_RadioSetup");
}

bool isCashRequest(const QString& orNumber)
{
    return orNumber.startsWith(QStringLiteral("OR"));
}

std::optional<pricing::PricingFacts> outPatientFacts(const QString& opdNumber, const Session& s)
{
    const QString opd = opdNumber.trimmed();
    pricing::PricingFacts f;
    f.sectionCode = s.gSectionCode;
    // The factor belongs to the visit's account, so the account number is looked up first. Without
    // a factor the function stops here, before the remaining look-ups, and the caller must not
    // price with partial facts.
    const auto factor = StoredProcs::GetInternationalRateFactor(StoredProcs::GetAccountNum(opd));
    if (!factor)
        return std::nullopt;
    f.internationalFactor = pricing::Decimal::fromDouble(*factor);
    f.erPatient = StoredProcs::IsERPatient(opd);
    f.hmoClass = StoredProcs::GetHmoClass(opd);
    f.velmora = StoredProcs::IsVelmoraPatient(opd);
    f.allowErRate = s.gAllowERRate;
    f.companyBasis3 = s.gCompanyBasis3;
    f.companyRates = s.gCompanyRates;
    f.erOut = s.gEROut;
    f.velmoraOut = s.gVelmoraOut;
    // Looked up only under company rates. Otherwise specialHmo keeps its default, and
    // priceOutPatientExam asks for no special rate.
    if (f.companyRates)
        f.specialHmo = StoredProcs::IsSpecialHmo(opd);
    return f;
}

// Rates and facts are taken by value because the exam's own rates are written into them below. The
// caller can therefore reuse one set of visit facts for the next exam without carrying over this
// exam's special rate.
Money priceOutPatientExam(pricing::ExamRates rates, const QString& itemCode, pricing::PricingFacts facts)
{
    // Both the patient's ER status and the section's switch are needed. If either is missing,
    // rates.er stays as the caller gave it and the query is saved.
    if (facts.erPatient && facts.allowErRate)
        rates.er = Money::fromDouble(StoredProcs::GetExamErRate(itemCode, QStringLiteral("RateI")));
    if (facts.companyRates && !facts.specialHmo.isEmpty())
        facts.specialHmoRate = Money::fromDouble(StoredProcs::GetSpecialHmoRate(itemCode, facts.specialHmo));
    return pricing::priceExam(rates, facts, pricing::outPatientPricePolicy());
}

// Multiplies in Decimal and converts to Money once, at the end. A unit discount of 12.50 and unit
// net of 87.50 with quantity "3" give 37.50 and 262.50.
RowDiscount rowDiscount(Money unitDiscount, Money unitNet, const QString& quantityText)
{
    const pricing::Decimal q = pricing::valueOfText(quantityText);
    return {(pricing::Decimal::fromMoney(unitDiscount) * q).toMoney(),
            (pricing::Decimal::fromMoney(unitNet) * q).toMoney()};
}

// Sums the three columns independently: net is added up from its own cells, not derived as total
// minus discount. The sums stay in Decimal until the end, so conversion to cents happens once per
// total and not once per row. No rows give three zeros.
OutPatientTotals computeTotals(const std::vector<TotalsRow>& rows)
{
    pricing::Decimal total, discount, net;
    for (const TotalsRow& r : rows) {
        total += pricing::valueOfText(r.amount);
        discount += pricing::valueOfText(r.discount);
        net += pricing::valueOfText(r.net);
    }
    return {total.toMoney(), discount.toMoney(), net.toMoney()};
}

// The class is compared exactly, so it must come trimmed and in upper case, as "P" or "S". Another
// value falls through to the default labels: both texts empty and showAccountName still true.
PatientClassLabels patientClassLabels(const QString& patientClass, const QString& mssClassification,
                                      const QString& discountName)
{
    PatientClassLabels l;
    if (patientClass == u"P") {
        l.patientClass = QStringLiteral("Pay Patient");
        l.discount = discountName;
    } else if (patientClass == u"S") {
        l.patientClass = QStringLiteral("Service Patient");
        // With classification "C" and discount name "Senior" the label reads "Class: C Senior".
        const QString head = mssClassification.isEmpty() ? QString() : QStringLiteral("Class: ") + mssClassification;
        l.discount = head + u' ' + discountName;
        l.showAccountName = false;
    }
    return l;
}

// The fund counts as off in three cases: no setup row, a row without the CDFEnabled column, and a
// value that setupFlag cannot turn into yes or no.
bool isAssistanceFundOn(const QString& sectionRevenueId)
{
    const db::Result r = userDb().call(kSetup, {QStringLiteral("1"), sectionRevenueId});
    if (r.empty() || !r.first().has(QStringLiteral("CDFEnabled")))
        return false;
    return setupFlag(r.first().value(QStringLiteral("CDFEnabled"))).value_or(false);
}

// Walks the allocations in order, taking from each the smaller of its balance and what is still
// owed. For 100.00 with a registered balance of 30.00 and allocations of 50.00, 0.00, 40.00 and
// 60.00, index 0 pays 30.00, index 1 is skipped, index 2 pays 40.00 and index 3 the last 30.00,
// leaving unpaid at 0. Payments plus unpaid equal the amount whenever the amount is positive.
FundPlan planFundPayment(Money amount, std::optional<Money> registeredBalance,
                         const std::vector<FundAllocation>& allocations)
{
    FundPlan plan;
    // Must come before allocations.front() below, which needs a non-empty list. A positive amount
    // without allocations is returned whole as unpaid; an amount of zero or less leaves nothing
    // unpaid.
    if (amount.cents() <= 0 || allocations.empty()) {
        plan.unpaid = amount.cents() > 0 ? amount : Money();
        return plan;
    }
    Money remainder = amount;
    // A registered balance replaces the first allocation's own, even when it is zero. The first
    // allocation then pays nothing and the whole amount moves on to the next ones.
    const Money first = registeredBalance.value_or(allocations.front().balance);
    if (first.cents() > 0) {
        const Money paid = first.cents() > amount.cents() ? amount : first;
        plan.payments.push_back({0, paid});
        remainder = remainder - paid;
    }
    for (size_t i = 1; i < allocations.size() && remainder.cents() > 0; ++i) {
        const FundAllocation& a = allocations[i];
        // A blank account number ends the plan, so allocations after it are not reached, whereas a
        // spent balance below merely passes to the next one.
        if (a.accountNum.trimmed().isEmpty())
            break;
        if (a.balance.cents() <= 0)
            continue;
        const Money paid = a.balance.cents() < remainder.cents() ? a.balance : remainder;
        // The index is kept, not a copy, so the caller must look it up in the same, unreordered
        // list of allocations.
        plan.payments.push_back({int(i), paid});
        remainder = remainder - paid;
    }
    plan.unpaid = remainder;
    return plan;
}

} // namespace talvir::requests

namespace talvir::requests {

namespace {
constexpr QLatin1String kExamQuantity("SELECT OpenQuantity, MaxQty FROM RADIOLOGY..tbBillExamListing"
                                      " WHERE ItemID = ? AND RevenueID = ?");
constexpr QLatin1String kDepartmentCodes("SELECT RevenueID, Revenue FROM BUILD_FILE..tbCoRevenueCode"
                                         " WHERE SectionRevenueID = ? ORDER BY RevenueID");
constexpr QLatin1String kBriefHistory("RADIOLOGY..Radio_BriefHistory");
constexpr QLatin1String kPatientClass("RADIOLOGY..spRadio_CheckPatientClass");
constexpr QLatin1String kVelmora("SELECT Velmora FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
} // namespace

// Gives nothing both when the master could not be read and when it has no such exam, so a caller
// cannot tell the two apart. The code is returned as it was passed in, not as the row spells it.
std::optional<OutPatientExam> readOutPatientExam(const QString& code, const QString& revenueId)
{
    const Session& s = session();
    db::Database& d = userDb();
    const auto r = readExamMaster(d, s, revenueId, code,
                                  QStringLiteral("Exam, Classification, RateA, RateB, RateC, RateD, RateE, RateF,"
                                                 " RateG, RateH"),
                                  OtherSections::Nothing);
    if (!r || r->empty())
        return std::nullopt;
    const db::Row& m = r->first();
    OutPatientExam e;
    e.code = code;
    e.name = m.text(QStringLiteral("Exam"));
    e.classification = m.text(QStringLiteral("Classification")).trimmed();
    if (e.classification.isEmpty())
        e.classification = QStringLiteral("A");
    // Builds the column name from the index: 0 reads RateA into letters[0] and 7 reads RateH into
    // letters[7]. The names must stay in step with the column list requested above.
    for (int i = 0; i < 8; ++i)
        e.rates.letters[size_t(i)] = Money::fromDouble(m.toDouble(QStringLiteral("Rate") + QChar(u'A' + i)));
    return e;
}

ExamQuantity readExamQuantity(const QString& code, const QString& revenueId)
{
    const db::Result r = userDb().query(kExamQuantity, {code.trimmed(), revenueId.trimmed()});
    if (r.empty())
        return {};
    const bool open = r.first().flag(QStringLiteral("OpenQuantity"));
    // The maximum depends on the open flag as well as on MaxQty, so the flag is read first and
    // passed along.
    return {open, examMaximumQuantity(open, r.first().value(QStringLiteral("MaxQty")))};
}

QStringList departmentCodes(const QString& sectionRevenueId)
{
    QStringList out;
    // Both parts are trimmed before joining, so padded columns such as "PM  " still give "PM-"
    // followed directly by the name.
    for (const db::Row& r : userDb().query(kDepartmentCodes, {sectionRevenueId}))
        out << r.text(QStringLiteral("RevenueID")).trimmed() + u'-' + r.text(QStringLiteral("Revenue")).trimmed();
    return out;
}

std::optional<pricing::MarkupSettings> markupSettingsOf(const QString& revenueId)
{
    const db::Result r = userDb().call(kSetup, {QStringLiteral("1"), revenueId});
    if (r.empty())
        return std::nullopt;
    return pricing::MarkupSettings::fromSetupRow(r.first(), revenueId);
}

// Trimming makes a text of blanks count as empty, so it does not replace what is stored.
void keepBriefHistory(const QString& opdNumber, const QString& reason, const QString& surgical)
{
    userDb().call(kBriefHistory, {QStringLiteral("1"), opdNumber, reason.trimmed(), surgical.trimmed()});
}

// Trimmed because patientClassLabels compares the whole text: "P " would match neither class. A
// visit without a registration gives an empty class, which shows no labels.
QString patientClassOf(const QString& opdNumber)
{
    const db::Result r = userDb().call(kPatientClass, {opdNumber.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("PatientClass")).trimmed();
}

bool isVelmoraOutPatient(const QString& opdNumber)
{
    const db::Result r = userDb().query(kVelmora, {opdNumber.trimmed()});
    return !r.empty() && r.first().flag(QStringLiteral("Velmora"));
}

} // namespace talvir::requests

namespace talvir::requests {

namespace {
constexpr QLatin1String kFixedHolidays("SELECT HolidayDate FROM BUILD_FILE..tbCoHolidays WHERE isFixed = '1'");
// The cashier's communication names the section a line was paid to; the
// item's own department (a supply's stock) is its assessment line's. A paid
// item a credit memo refunded is no longer offered.
constexpr QLatin1String kCashItems(
    "SELECT c.RevenueID, c.ItemID, c.Quantity, c.Amount,"
    " (SELECT MIN(a.RevenueID) FROM BILLING..tbCashAssessment a WHERE a.ORNumber = c.ORNum"
    " AND a.ItemID = c.ItemID AND a.SectionRevenueID = c.RevenueID) AS ItemRevenueID,"
    " (SELECT MIN(a.Description) FROM BILLING..tbCashAssessment a WHERE a.ORNumber = c.ORNum"
    " AND a.ItemID = c.ItemID AND a.SectionRevenueID = c.RevenueID) AS Description"
    " FROM RADIOLOGY..tbRadioCashCommunication c"
    " WHERE c.ORNum = ? AND c.RevenueID = ? AND c.ChargedDate IS NULL AND c.CreditMemoNo IS NULL"
    " ORDER BY c.CashID");
constexpr QLatin1String kFundBalance("BILLING..sp_PDAF_GetBalance");
} // namespace

QList<QDate> fixedHolidays()
{
    QList<QDate> out;
    for (const db::Row& r : userDb().query(kFixedHolidays))
        out << r.value(QStringLiteral("HolidayDate")).toDate();
    return out;
}

// Lists the receipt's lines that are neither charged nor refunded, in the order of CashID.
// Quantity and amount become text, ready for the entry's cells.
std::vector<CashItem> cashReceiptItems(const QString& orNumber, const QString& sectionRevenueId)
{
    std::vector<CashItem> out;
    for (const db::Row& r : userDb().query(kCashItems, {orNumber.trimmed(), sectionRevenueId})) {
        const QString itemRevenue = r.text(QStringLiteral("ItemRevenueID")).trimmed();
        // The item's department comes from its assessment line; where none matches, the section
        // the line was paid to stands in for it.
        CashItem i{itemRevenue.isEmpty() ? r.text(QStringLiteral("RevenueID")) : itemRevenue,
                   r.text(QStringLiteral("ItemID")), QString(),
                   QString::number(r.toLongLong(QStringLiteral("Quantity"))),
                   Money::fromDouble(r.toDouble(QStringLiteral("Amount"))).toString()};
        // The name is searched in the master of the section that was paid, not under i.revenueId.
        // An item that section's master does not hold takes the assessment's description below.
        if (const auto exam = readOutPatientExam(i.itemId, r.text(QStringLiteral("RevenueID"))))
            i.name = exam->name;
        if (i.name.trimmed().isEmpty())
            i.name = r.text(QStringLiteral("Description"));
        out.push_back(i);
    }
    return out;
}

// Nothing and a zero balance differ here: the first means no row came back, the second a fund that
// is used up. fundView calls the same procedure but shows zeros in both cases.
std::optional<Money> fundBalance(const QString& hospNum, const QString& revenueId)
{
    const db::Result r = userDb().call(kFundBalance, {hospNum.trimmed(), revenueId});
    if (r.empty())
        return std::nullopt;
    return Money::fromDouble(r.first().toDouble(QStringLiteral("FundBalance")));
}

} // namespace talvir::requests

namespace talvir::requests {

// Joins two independent reads: the fund by the patient's hospital number and the bill by the
// visit's number. Either may come back empty without affecting the other, and its fields then keep
// their defaults.
FundView fundView(const QString& hospNum, const QString& idNum, const QString& revenueId)
{
    FundView v;
    db::Database& d = userDb();
    const db::Result balance = d.call(QStringLiteral("BILLING..sp_PDAF_GetBalance"), {hospNum.trimmed(), revenueId});
    if (!balance.empty()) {
        v.fundBalance = Money::fromDouble(balance.first().toDouble(QStringLiteral("FundBalance")));
        v.utilized = Money::fromDouble(balance.first().toDouble(QStringLiteral("UtilizedFund")));
        v.totalFund = Money::fromDouble(balance.first().toDouble(QStringLiteral("AllocatedFund")));
    }
    const db::Result bill = d.call(QStringLiteral("BILLING..sp_PDAF_GetRemBill"), {idNum.trimmed(), revenueId});
    if (!bill.empty()) {
        v.netBill = Money::fromDouble(bill.first().toDouble(QStringLiteral("Amount")));
        v.hospitalBill = Money::fromDouble(bill.first().toDouble(QStringLiteral("HospBill")));
    }
    return v;
}

} // namespace talvir::requests

namespace talvir::requests {

// Picks one of four procedures by the kind of request and the session's mode. Ward requests are
// read across sections only when sections are unified and requests are not received by modality.
// Scheduled requests look at the unified switch alone, and wardRequestNum plays no part in them.
db::Result waitingRequestLines(bool ward, const QString& idNum, const Session& s, const QString& wardRequestNum)
{
    db::Database& d = userDb();
    const QString id = idNum.trimmed();
    if (ward) {
        const QString number = wardRequestNum.trimmed();
        if (s.gUnifiedSections && !s.gReceiveRequestsByModality)
            return d.call(QStringLiteral("RADIOLOGY..spRadio_NurseRequestByIdNum_AllSecs"),
                          number.isEmpty() ? QVariantList{id} : QVariantList{id, number});
        QVariantList args{s.gSectionNumber, id, s.gNurseRequestRevenueId};
        // Arguments are positional: the empty string fills the fourth place so that the request
        // number lands in the fifth.
        if (!number.isEmpty())
            args << QString() << number;
        return d.call(QStringLiteral("RADIOLOGY..spRadio_NurseRequestByIdNum"), args);
    }
    if (s.gUnifiedSections)
        return d.call(QStringLiteral("RADIOLOGY..spRadio_SchedRequestByIdNum_AllSecs"), {id});
    return d.call(QStringLiteral("RADIOLOGY..spRadio_SchedRequestByIdNum"), {id, s.gNurseRequestRevenueId});
}

// The rows locked first are the same item's requests that are still unprocessed and not marked
// 'R'. COALESCE lets a row with a null status count as waiting, where a plain comparison would
// drop it.
void revokeWardRequest(const QString& revenueId, const QString& itemCode, const QString& idNum, const QString& user)
{
    db::Database& d = userDb();
    // The ward writes its requests too: the waiting request of the item is
    // taken before the department's writer lock, so that while the ward
    // holds it the revocation waits holding nothing another save needs,
    // and says so (WaitNotice).
    const QList<HospitalRows> ward{{QStringLiteral("STATION..tbNurseCommunicationFile"),
                                    QStringLiteral("RevenueID = ? AND ItemID = ? AND IDNum = ? AND ProcessDate IS NULL"
                                                   " AND COALESCE(RECORDSTATUS, '') <> 'R'"),
                                    {revenueId.trimmed(), itemCode.trimmed(), idNum.trimmed()},
                                    QStringLiteral("the ward's request of %1").arg(itemCode.trimmed()),
                                    QStringLiteral("the ward or at another workstation")}};
    // Declared before the transaction so that it already exists while the transaction's opening
    // waits for the rows, and is destroyed after it.
    WaitNotice waitShown(&d);
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave,
                       accountRowsFirst(d, {idNum.trimmed()}, {}, QStringLiteral("the cancellation waits"),
                                        QStringLiteral("Cancel it again"), ward));
    d.call(QStringLiteral("Radiology..spRadio_RevokedStatusNurse"), {revenueId, itemCode.trimmed(), idNum.trimmed(), user});
    // Reached only when the procedure call did not throw; a failure leaves the transaction
    // uncommitted.
    tx.commit();
}

// Despite the procedure's name this is a read: called with "0" first, it returns the exam's
// supplies as rows. The quantity stays text, and an exam without supplies gives an empty list.
std::vector<BuildSupply> buildSupplies(const QString& examCode, const QString& revenueId)
{
    std::vector<BuildSupply> out;
    for (const db::Row& r : userDb().call(QStringLiteral("Radiology..Radio_SaveBuildSupplies"),
                                          {QStringLiteral("0"), revenueId, examCode.trimmed()}))
        out.push_back({r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID")),
                       r.text(QStringLiteral("Itemdesc")), r.text(QStringLiteral("Quantity")),
                       r.text(QStringLiteral("Location")), r.text(QStringLiteral("InventoryCode"))});
    return out;
}

} // namespace talvir::requests
