/*
 * Loads a charged request with the lines of its slip, judges whether its account is billed or
 * closed, and cancels lines one at a time. cancelItems hands each line to cancelItem, which sorts
 * it by kind, checks its amount and runs the stored procedures for that kind in a transaction of
 * its own, so one failure leaves the other lines untouched. Failures inside that transaction come
 * back as a CancelOutcome, not as an exception, and closingMessage turns the outcomes into the
 * text for the clerk. cancelFundPayment stands apart: it returns an assistance fund payment and
 * lets database failures reach its caller.
 */
#include "orders/cancellation.h"
#include "cashier/cashpatients.h"
#include "common/businesslog.h"
#include "common/patienttexts.h"
#include "orders/stock.h"
#include "platform/base/failure.h"
#include "platform/base/money.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/chargeaccount.h"
#include "server/accountbilling.h"
#include <optional>

namespace talvir::orders {

namespace {

constexpr QLatin1String kLoadRequest("RADIOLOGY..spRadio_LoadRequest");
constexpr QLatin1String kLoadByRefNum("RADIOLOGY..spRadio_LoadRequest_ByRefNum");
// cancelExam runs one of these three for an exam: the first for a cash slip, the second for a
// visit number that is not numeric, the third for a numeric one.
constexpr QLatin1String kCashCancellation("RADIOLOGY..spRadio_CashCancellation");
constexpr QLatin1String kOutCancellation("RADIOLOGY..spRadio_OutCancellation2");
constexpr QLatin1String kInCancellation("RADIOLOGY..spRadio_InCancellation2");
constexpr QLatin1String kSaveRevokeCharges("Radiology..spRadio_SaveRevokeCharges");
constexpr QLatin1String kDoctorCharge1("RADIOLOGY..spRadio_DoctorCharge1");
constexpr QLatin1String kCancelRequestOnly("RADIOLOGY..spRadio_CancelRequestOnly");
constexpr QLatin1String kFundSavedPayment("BILLING..sp_PDAF_GetSavedPayment");
constexpr QLatin1String kFundCancelPayment("BILLING..sp_PARS_CancelCompanyPayment");

const QDate kNotBilled(1900, 1, 1);

QString dateText(const db::Row& r, const char* column)
{
    const QDateTime at = r.dateTime(QLatin1String(column));
    return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

bool isAdmission(const QString& admNo)
{
    // The number alone tells an admission from an outpatient visit: "1002345" passes, "1002345A"
    // and an empty text do not. The answer picks the exam's procedure and the "I" or "O" of a
    // doctor's fee.
    bool numeric = false;
    admNo.trimmed().toLongLong(&numeric);
    return numeric;
}

// The item's amount as every money text is read; nothing for one no sum of
// money holds (a stored amount the load could not read).
std::optional<Money> amountOf(const CancelItem& item)
{
    bool ok = false;
    const Money m = Money::fromText(item.amount, &ok);
    // A blank text is turned away by its own test, whatever the parser makes of it, so a missing
    // amount does not pass for zero.
    if (!ok || item.amount.trimmed().isEmpty())
        return std::nullopt;
    return m;
}

// The item's amount and quantity negated, as a reversal sends them.
QString negativeAmount(const CancelItem& item)
{
    // value() throws on an amount that cannot be read, so this is called only after cancelItem has
    // found the amount readable.
    return (-amountOf(item).value()).toString();
}

QString negativeQuantity(const CancelItem& item)
{
    // Fifteen significant digits keep fractions without binary noise: "2" is sent as "-2", "1.5"
    // as "-1.5".
    return QString::number(-text::Val(item.quantity), 'g', 15);
}

void cancelExam(db::Database& d, const CancelContext& c, const CancelItem& item)
{
    const QString section = cancelSectionNumber(c.sectionCode);
    // The six values that all three exam procedures take, in their order. The request number is
    // the line's own, since a slip can hold several requests.
    const QVariantList cancellation{section, item.requestNum, c.admNo, item.code, item.amount, c.refNum};
    if (isCashSlip(c.refNum)) {
        d.call(kCashCancellation, cancellation);
        return;
    }
    const bool admitted = isAdmission(c.admNo);
    d.call(admitted ? kInCancellation : kOutCancellation,
           cancellation + QVariantList{c.actingUser, c.sectionRevenueId});
    d.call(kSaveRevokeCharges, {c.sectionRevenueId, item.requestNum, c.actingUser, c.reason});
    writeBusinessLog(d, admitted ? BusinessAction::CancelIpdRequest : BusinessAction::CancelOpdRequest,
                     LogUser::Approver, {c.admNo, c.refNum});
}

} // namespace

QString cancelSectionNumber(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> numbers[] = {
        {"CTSCAN", "1"}, {"XRAY", "2"}, {"ULTRA", "3"}, {"MRI", "4"}, {"MAMMO", "5"}, {"OBULTRA", "6"}, {"NUCLEAR", "7"}};
    for (const auto& [code, number] : numbers)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(number);
    return {};
}

CancelLoad loadCancellation(db::Database& d, const QString& sectionCode, const QString& requestNums)
{
    CancelLoad load;
    const QString section = cancelSectionNumber(sectionCode);
    const db::Result header = d.call(kLoadRequest, {section, requestNums});
    if (header.empty())
        return load;
    const db::Row& r = header.first();
    CancelHeader h;
    h.requestNum = r.text(QStringLiteral("RequestNum"));
    h.transDate = dateText(r, "TransDate");
    h.refNum = r.text(QStringLiteral("RefNum"));
    h.idNum = r.text(QStringLiteral("IdNum"));
    h.hospNum = r.text(QStringLiteral("HospNum"));
    h.roomId = r.text(QStringLiteral("RoomID"));
    h.lastName = r.text(QStringLiteral("LastName"));
    h.firstName = r.text(QStringLiteral("FirstName"));
    h.middleName = r.text(QStringLiteral("MiddleName"));
    h.birthDate = dateText(r, "BirthDate");
    h.age = r.text(QStringLiteral("Age"));
    h.houseStreet = r.text(QStringLiteral("HouseStreet"));
    h.barangay = r.text(QStringLiteral("Barangay"));
    // Town and province read as an address: "Marikina, Metro Manila".
    h.townProvince = townAndProvince(r.text(QStringLiteral("Town")), r.text(QStringLiteral("Province")));
    h.sex = r.text(QStringLiteral("Sex"));
    h.civilStatus = r.text(QStringLiteral("CivilStatus"));
    h.billingDate = r.dateTime(QStringLiteral("BillingDate")).date();
    // A value that is no date leaves billingDate invalid. The raw text is then looked at, to tell
    // an account without a billing date from one whose date merely cannot be read.
    h.billingDateUnreadable = !h.billingDate.isValid() && server::billingDateMeansBilled(r.text(QStringLiteral("BillingDate")));
    h.openLateCharge = r.flag(QStringLiteral("OpenLateCharge"));
    // The lines below are built by position: all nine fields of CancelItem are QString, so a
    // swapped pair would still compile and put, say, a location into the request number.
    load.header = h;
    // Every request of the slip, each cancelled under its own request number.
    for (const db::Row& i : d.call(kLoadByRefNum, {section, h.refNum}))
        load.items.push_back({i.text(QStringLiteral("Code")), i.text(QStringLiteral("Description")),
                              cashier::storedAmountText(i.value(QStringLiteral("Amount"))),
                              i.text(QStringLiteral("Quantity")), i.text(QStringLiteral("RevenueID")),
                              i.text(QStringLiteral("RequestNum")), i.text(QStringLiteral("LocationID")),
                              i.text(QStringLiteral("InventoryCode")), i.text(QStringLiteral("ChargeID"))});
    return load;
}

bool isCashSlip(const QString& refNum)
{
    return refNum.trimmed().left(2) == u"OR";
}

bool meansNotBilled(const QDate& billingDate)
{
    return !billingDate.isValid() || billingDate == kNotBilled;
}

bool isBilled(const CancelHeader& h)
{
    // An account open for late charges is not billed, whatever its date says. Otherwise 01/01/1900
    // gives false, 05/03/2024 true, and an unreadable date true although billingDate itself is
    // invalid.
    return !h.openLateCharge && (h.billingDateUnreadable || !meansNotBilled(h.billingDate));
}

bool isClosedOn(const CancelHeader& h, const QDate& today)
{
    // An unreadable billing date also ends here, as billingDate is then invalid and gives no day
    // to compare: such an account can count as billed but not as closed.
    if (isCashSlip(h.refNum) || meansNotBilled(h.billingDate))
        return false;
    return h.billingDate == today;
}

bool isValidReason(const QString& reason)
{
    return !reason.isEmpty() && reason != u" ";
}

CancelKind cancelKindOf(const CancelItem& item, const QString& sectionRevenueId)
{
    // The order of the tests decides: a line of the section's own department is an exam even when
    // it has a stock location, and an "MD" line with a location is a fee. Only what remains can be
    // a supply.
    if (item.revenueId == sectionRevenueId)
        return CancelKind::Exam;
    if (item.revenueId == u"MD")
        return CancelKind::DoctorFee;
    if (!item.location.isEmpty())
        return CancelKind::Supply;
    return CancelKind::Other;
}

CancelOutcome cancelItem(db::Database& d, const CancelContext& c, const CancelItem& item)
{
    CancelOutcome out{item, false, {}, {}, false, {}};
    const CancelKind kind = cancelKindOf(item, c.sectionRevenueId);
    if (kind == CancelKind::Other) {
        // Nothing of it would be written: no transaction is begun for it.
        out.problem = QStringLiteral("nothing to cancel: it is not an exam of the section, a doctor's fee or a "
                                     "supply issued from stock");
        return out;
    }
    // Checked before the transaction begins, for exams too, though they send the stored text.
    // negativeAmount relies on this check, and the stock return takes the parsed value.
    const std::optional<Money> amount = amountOf(item);
    if (!amount) {
        out.problem = QStringLiteral("its stored amount cannot be read as a sum of money; nothing of it was written");
        return out;
    }
    // The transaction's start is inside the try too, so a failure while taking the account's rows
    // is reported in the outcome like a refused write.
    try {
        // The account's rows first: the judge of a billed account reads
        // them, and billing writes them. A cash receipt charges no account.
        db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::Recoverable,
                           requests::accountRowsFirst(d, {c.admNo},
                                                      isCashSlip(c.refNum)
                                                          ? requests::AccountRows()
                                                          : requests::AccountRow::Admission | requests::AccountRow::Flags,
                                                      QStringLiteral("the cancellation waits"),
                                                      QStringLiteral("Save again")));
        switch (kind) {
        case CancelKind::Exam:
            cancelExam(d, c, item);
            break;
        case CancelKind::DoctorFee:
            // A fee is reversed by an opposite entry: its amount and quantity go in negated, then
            // the request line itself is cancelled by its charge ID.
            d.call(kDoctorCharge1, {isAdmission(c.admNo) ? QStringLiteral("I") : QStringLiteral("O"), c.refNum,
                                    c.admNo, item.code, negativeAmount(item), c.employeeCode, c.hospNo, QString(),
                                    negativeQuantity(item)});
            d.call(kCancelRequestOnly, {c.sectionRevenueId, item.requestNum, item.chargeId});
            break;
        // Unlike a fee, a supply sends its quantity and amount unnegated: two pieces issued are
        // handed to returnToStock as 2.
        case CancelKind::Supply:
            // The stock card posts on the session's connection, inside this transaction.
            stock::returnToStock({item.inventoryCode, c.hospNo, c.admNo, item.code, c.refNum,
                                  // The quantity is the stored row's own number, never typed text.
                                  text::Val(item.quantity), amount->toDouble(), item.location, QString()});
            d.call(kCancelRequestOnly, {c.sectionRevenueId, item.requestNum, item.chargeId});
            break;
        case CancelKind::Other:
            break;
        }
        // The flag is set only after commit returns. A throw from a call above, or from the commit
        // itself, skips it and leads to the handler below.
        tx.commit();
        out.cancelled = true;
    } catch (const std::exception& e) {
        out.error = std::current_exception();
        const auto* failure = dynamic_cast<const Failure*>(&e);
        out.details = failure ? failure->technical() : QString::fromUtf8(e.what());
        const QString advice = failure ? failure->advice() : QString();
        // A failure that replaces the sentence means the result of the commit is not known, so the
        // line must be reported neither as cancelled nor as refused.
        if (failure && failure->replacesSentence()) {
            // Not "nothing written": the connection ended as it committed.
            out.unknown = true;
            out.problem = QStringLiteral("the connection to the database server ended as its cancellation was being "
                                         "written, and the server could not be asked whether it was; check the "
                                         "patient's charges before cancelling it again");
        } else {
            out.problem =
                advice.isEmpty() ? QStringLiteral("the database refused it; nothing of it was written") : advice;
        }
    }
    return out;
}

std::vector<CancelOutcome> cancelItems(db::Database& d, const CancelContext& c, const std::vector<CancelItem>& items)
{
    std::vector<CancelOutcome> outcomes;
    for (const CancelItem& item : items)
        outcomes.push_back(cancelItem(d, c, item));
    return outcomes;
}

bool cancelFundPayment(db::Database& d, const FundCharge& c)
{
    const QString visit = c.visitNo.trimmed(), slip = c.refNum.trimmed(), department = c.revenueId.trimmed(),
                  item = c.itemId.trimmed();
    // Billing writes the allocations' balances and the payments: both are
    // taken before the writer lock, so that a bill being written is waited
    // for holding nothing and the payment is read as it left it.
    const QString fund = QStringLiteral("the patient's assistance fund");
    const QList<requests::HospitalRows> billings{
        {QStringLiteral("BILLING..tbPDAFAllocation"), QStringLiteral("HospNum = ?"), {c.hospNo.trimmed()}, fund,
         QStringLiteral("billing")},
        {QStringLiteral("BILLING..tbPDAFPayment"),
         QStringLiteral("IdNum = ? AND RefNum = ? AND RevenueID = ? AND ItemID = ? AND CancelledAt IS NULL"),
         {visit, slip, department, item}, fund, QStringLiteral("billing")}};
    // No handler here: a failure leaves the function as an exception with the transaction
    // uncommitted, unlike cancelItem, which reports it in its outcome.
    db::Transaction tx(d, db::Writers::OneAtATime, db::Failures::FailTheSave,
                       requests::accountRowsFirst(d, {visit}, {}, QStringLiteral("the cancellation waits"),
                                                  QStringLiteral("Cancel it again"), billings));
    const db::Result saved = d.call(kFundSavedPayment, {visit, slip, department, item});
    if (saved.empty())
        return false;
    // Every standing payment of the charge is given back, each to the
    // allocation it was paid from: the save pays one charge from several
    // allocations where one does not hold it (planFundPayment), and the
    // charge is cancelled whole.
    for (const db::Row& p : saved)
        d.call(kFundCancelPayment, {visit, c.hospNo.trimmed(), p.text(QStringLiteral("CompanyID")), c.amount, slip,
                                    c.drCr, department, p.text(QStringLiteral("RequestNum")), c.userId, item});
    tx.commit();
    return true;
}

bool allCancelled(const std::vector<CancelOutcome>& outcomes)
{
    // An empty list counts as all cancelled, so a caller must turn away an empty selection first,
    // as the form does.
    return std::all_of(outcomes.begin(), outcomes.end(), [](const CancelOutcome& o) { return o.cancelled; });
}

QString closingMessage(const std::vector<CancelOutcome>& outcomes)
{
    if (allCancelled(outcomes))
        return QStringLiteral("Record Successfully Cancelled.");
    QStringList cancelled, unknown, failed;
    for (const CancelOutcome& o : outcomes) {
        // Name and problem are filled in by one arg call, so a "%2" inside a description stays
        // text and is not taken for a place marker.
        const QString name = (o.item.code + QStringLiteral(" ") + o.item.description).trimmed();
        if (o.cancelled)
            cancelled << QStringLiteral("  ") + name;
        else
            (o.unknown ? unknown : failed) << QStringLiteral("  %1: %2").arg(name, o.problem);
    }
    // With three items, two cancelled and one refused, this reads "2 of 3 item(s) cancelled." If
    // the third is unknown instead, it reads "Of 3 item(s), 2 cancelled, 0 not cancelled, and
    // whether 1 was cancelled is not known."
    QString text = unknown.isEmpty()
                       ? QStringLiteral("%1 of %2 item(s) cancelled.").arg(cancelled.size()).arg(outcomes.size())
                       : QStringLiteral("Of %1 item(s), %2 cancelled, %3 not cancelled, and whether %4 was cancelled "
                                        "is not known.")
                             .arg(outcomes.size())
                             .arg(cancelled.size())
                             .arg(failed.size())
                             .arg(unknown.size());
    if (!cancelled.isEmpty())
        text += QStringLiteral("\n\nCancelled:\n") + cancelled.join(u'\n');
    if (!unknown.isEmpty())
        text += QStringLiteral("\n\nNot known whether cancelled:\n") + unknown.join(u'\n');
    if (!failed.isEmpty())
        text += QStringLiteral("\n\nNot cancelled:\n") + failed.join(u'\n');
    return text;
}

} // namespace talvir::orders
