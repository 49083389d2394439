#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/accountbilling.h"
#include "server/doctorfee.h"
#include "server/furtherneed.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The cancellation of charged request items: the lines still charged under a
// slip, and what cancelling an exam, a doctor's fee or a supply writes. A
// cancelled line keeps its row: its CancelDate takes it out of the slip's
// total and the daily reports, and the ledger credits it on that day.

namespace talvir::server {

using db::Database;
using db::Need;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// "Request Cancellation" opens the screen; "Cancel Billed Charges" is needed
// besides where the patient's account is billed.
constexpr int kCancellationRight = 15;
constexpr int kCancelBilledRight = 40;

// Whether an admission's account is billed: it has a billing date (not the
// "not billed" 01/01/1900; one that cannot be read is billed) and takes no
// late charges (`Latecharges` not 1). A visit without an admission row (a
// cash or out-patient slip) is never billed.
bool accountBilled(Database& d, const QString& idNum)
{
    if (idNum.isEmpty())
        return false;
    const Result r = d.query(QStringLiteral("SELECT BillingDate, Latecharges FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"),
                             {idNum});
    if (r.empty())
        return false;
    return billingDateMeansBilled(r.first().text(QStringLiteral("BillingDate"))) &&
           !opensLateCharges(r.first().value(QStringLiteral("Latecharges")));
}

// The charges of a billed account are cancelled only by a holder of the
// right to cancel billed charges, whichever road the cancellation comes by;
// the account is read as it stands now, not as a screen loaded it.
void judgeBilled(Database& d, const QString& procedure, const ProcArgs& a, const QString& idNum)
{
    if (accountBilled(d, idNum))
        judgeFurther(d, procedure, Need::right(kCancelBilledRight), a);
}

// Section number, reference number: every line still charged under the
// slip in the section, in the order it was charged. A supply carries the
// stock location and inventory code of its issue on the stock card; ChargeID
// is the line's key, which cancelling a fee or a supply names.
constexpr QLatin1String kLinesOfSlip(
    "SELECT c.ChargeID, c.ItemID AS Code, c.Description, c.Amount, c.Quantity, c.RevenueID, c.RequestNum,"
    " c.HospNum, c.IdNum FROM RADIOLOGY..tbRadioCharge c"
    " WHERE c.RefNum = ? AND c.SectionRevenueID = ? AND c.CancelDate IS NULL ORDER BY c.ChargeID");
constexpr QLatin1String kIssueOfSupply(
    "SELECT LocationID, StockKind FROM INVENTORY..tbInvStockCard WHERE RefNum = ? AND ItemID = ?"
    " AND COALESCE(Mark, '') = '' ORDER BY PostedAt LIMIT 1");

Result loadRequestByRefNum(Database& d, const ProcArgs& a)
{
    static const QStringList columns{"Code",       "Description", "Amount",        "Quantity", "RevenueID",
                                     "RequestNum", "LocationID",  "InventoryCode", "ChargeID"};
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    const QString refNum = a.text(1).trimmed();
    if (!section || refNum.isEmpty())
        return Result::make(columns, {});
    std::vector<QVariantList> rows;
    for (const db::Row& r : d.query(kLinesOfSlip, {refNum, revenueIdOfSection(d, *section)})) {
        QVariant location, inventoryCode;
        const bool exam = !r.text(QStringLiteral("RequestNum")).trimmed().isEmpty();
        if (!exam && !isFeeDepartment(r.text(QStringLiteral("RevenueID")))) {
            const Result issue = d.query(kIssueOfSupply, {refNum, r.text(QStringLiteral("Code")).trimmed()});
            if (!issue.empty()) {
                location = issue.first().value(QStringLiteral("LocationID"));
                inventoryCode = issue.first().value(QStringLiteral("StockKind"));
            }
        }
        rows.push_back({r.value(QStringLiteral("Code")), r.value(QStringLiteral("Description")),
                        r.value(QStringLiteral("Amount")), r.value(QStringLiteral("Quantity")),
                        r.value(QStringLiteral("RevenueID")), r.value(QStringLiteral("RequestNum")), location,
                        inventoryCode, r.value(QStringLiteral("ChargeID"))});
    }
    return Result::make(columns, rows);
}

// Cancels an exam's request in every table that holds it: the request, the
// section's own request and its line on the slip. A request that is not on
// the slip, or that was cancelled already (by another workstation since the
// screen was loaded), is refused, so that no charge is reversed twice.
void cancelExam(Database& d, const ProcArgs& a)
{
    const SectionTables* section = sectionOfNumber(a.text(0).trimmed());
    const QString requestNum = a.text(1).trimmed();
    const QString code = a.text(3).trimmed();
    const QString refNum = a.text(5).trimmed();
    if (!section)
        throw db::DbError(QStringLiteral("No section has the number \"%1\".").arg(a.text(0).trimmed()));
    judgeBilled(d, QStringLiteral("the cancellation of an exam"), a, a.text(2).trimmed());
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET swfin = 'C'"
                                              " WHERE RequestNum = ? AND RefNum = ? AND ItemID = ?"
                                              " AND COALESCE(swfin, 'X') <> 'C'"),
                               {requestNum, refNum, code});
    if (changed != 1)
        throw db::RefusalError(
            QStringLiteral("Request %1 (%2) is not an open request of slip %3: it may have been cancelled already.")
                .arg(requestNum, code, refNum));
    d.exec(QStringLiteral("UPDATE %1 SET swfin = 'C' WHERE RequestNum = ?").arg(QLatin1String(section->requestTable)),
           {requestNum});
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE RequestNum = ?"
                          " AND CancelDate IS NULL"),
           {d.serverNow(), requestNum});
}

// Section number, request number, receipt (admission) number, item, amount,
// reference number: a cash request's exam cancelled.
Result cashCancellation(Database& d, const ProcArgs& a)
{
    cancelExam(d, a);
    return {};
}

// Section number, request number, admission or visit number, item, amount,
// reference number, acting user, section revenue id: an admitted or
// out-patient's exam cancelled. The revocation record and the user log that
// follow it name the acting user.
Result chargedCancellation(Database& d, const ProcArgs& a)
{
    cancelExam(d, a);
    return {};
}

// Section revenue id, request number, acting user, reason: the revocation of
// an exam's charge, the reason as typed.
Result saveRevokeCharges(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioRevokeCharges (RevenueID, RequestNum, UserID, Reason,"
                          " RevokeDate) VALUES (?, ?, ?, ?, ?)"),
           {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3), d.serverNow()});
    return {};
}

// Section revenue id, request number, the line's key (ChargeID): a fee's or
// a supply's line on the slip cancelled, with its request when it has one.
// A line cancelled already is refused.
Result cancelRequestOnly(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString requestNum = a.text(1).trimmed();
    bool numeric = false;
    const qint64 chargeId = a.size() > 2 ? a.text(2).trimmed().toLongLong(&numeric) : 0;
    if (!numeric)
        throw db::DbError(QStringLiteral("The cancellation of a request line needs the line's key."));
    const Result line = d.query(QStringLiteral("SELECT IdNum FROM RADIOLOGY..tbRadioCharge WHERE ChargeID = ?"), {chargeId});
    if (!line.empty())
        judgeBilled(d, QStringLiteral("the cancellation of a request line"), a,
                    line.first().text(QStringLiteral("IdNum")).trimmed());
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET CancelDate = ? WHERE ChargeID = ?"
                                              " AND SectionRevenueID = ? AND CancelDate IS NULL"),
                               {d.serverNow(), chargeId, revenueId});
    if (changed != 1)
        throw db::RefusalError(QStringLiteral("This item is no longer charged: it may have been cancelled already."));
    if (!requestNum.isEmpty())
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET swfin = 'C' WHERE RequestNum = ?"),
               {requestNum});
    return {};
}

} // namespace

QStringList requestPatientColumns()
{
    return {"RoomID",   "CivilStatus", "Sex",  "BirthDate", "Age",         "HouseStreet",
            "Barangay", "Town",        "Province", "BillingDate", "OpenLateCharge"};
}

QVariantList requestPatientValues(Database& d, const QString& hospNum, const QString& idNum, const QVariant& room)
{
    QVariant civil, sex, birth, street, barangay, town, province, billingDate, lateCharge = 0;
    const Result master = d.query(QStringLiteral("SELECT CivilStatus, Sex, BirthDate, HouseStreet, Barangay, Town,"
                                                 " Province FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"),
                                  {hospNum.trimmed()});
    if (!master.empty()) {
        const db::Row& m = master.first();
        civil = m.value(QStringLiteral("CivilStatus"));
        sex = m.value(QStringLiteral("Sex"));
        birth = m.value(QStringLiteral("BirthDate"));
        street = m.value(QStringLiteral("HouseStreet"));
        barangay = m.value(QStringLiteral("Barangay"));
        town = m.value(QStringLiteral("Town"));
        province = m.value(QStringLiteral("Province"));
    } else {
        const Result cash = d.query(QStringLiteral("SELECT Sex, BirthDate, Address FROM PATIENT_DATA..tbCashPatient"
                                                   " WHERE HospNum = ? OR IdNum = ? ORDER BY VisitDate DESC LIMIT 1"),
                                    {hospNum.trimmed(), idNum.trimmed()});
        if (!cash.empty()) {
            sex = cash.first().value(QStringLiteral("Sex"));
            birth = cash.first().value(QStringLiteral("BirthDate"));
            street = cash.first().value(QStringLiteral("Address"));
        }
    }
    QVariant roomId = room;
    // An admission's account: its billing date and whether it still takes late charges.
    const Result admission = d.query(QStringLiteral("SELECT RoomID, BillingDate, Latecharges FROM PATIENT_DATA..tbPatient"
                                                    " WHERE IdNum = ?"),
                                     {idNum.trimmed()});
    if (!admission.empty()) {
        const db::Row& p = admission.first();
        billingDate = p.value(QStringLiteral("BillingDate"));
        lateCharge = opensLateCharges(p.value(QStringLiteral("Latecharges"))) ? 1 : 0;
        if (roomId.toString().trimmed().isEmpty())
            roomId = p.value(QStringLiteral("RoomID"));
    }
    const QDate birthDate = birth.toDate();
    const QVariant age = birthDate.isValid() ? QVariant(ageText(birthDate, d.serverNow().date())) : QVariant();
    return {roomId, civil, sex, birth, age, street, barangay, town, province, billingDate, lateCharge};
}

void registerCancel()
{
    registerCancelSchema();
    Procedures::add("RADIOLOGY..spRadio_LoadRequest_ByRefNum", Need::reads(), loadRequestByRefNum);
    // The acting user the screen names is the logged-in user, or the
    // administrator who approved the cancellation where the section asks.
    const Need cancellation = Need::right(kCancellationRight);
    Procedures::addRowLocked("RADIOLOGY..spRadio_CashCancellation", cancellation, cashCancellation);
    Procedures::addRowLocked("RADIOLOGY..spRadio_OutCancellation2", cancellation.approvedAt(6), chargedCancellation);
    Procedures::addRowLocked("RADIOLOGY..spRadio_InCancellation2", cancellation.approvedAt(6), chargedCancellation);
    Procedures::addRowLocked("Radiology..spRadio_SaveRevokeCharges", cancellation.approvedAt(2), saveRevokeCharges);
    Procedures::addRowLocked("RADIOLOGY..spRadio_CancelRequestOnly", cancellation, cancelRequestOnly);
}

} // namespace talvir::server
