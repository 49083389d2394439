#include "requests/receivablesave.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/outpatientsave.h"
#include "requests/pricing.h"
#include <algorithm>

namespace talvir::requests {

namespace {

constexpr QLatin1String kUpdateReceivableOtherInfo("Billing..sp_Pars_UpdateReceivableOtherInfo");
const QString kChargesTitle = QStringLiteral("Outpatient Charges");

bool isReceipt(const QString& orNumber)
{
    return orNumber.left(2) == u"OR";
}

QString nameOf(const ReceivableLine& l)
{
    return l.exam.trimmed().isEmpty() ? l.code.trimmed() : l.exam.trimmed();
}

// The billing side learns that the account has charges posted to it, last,
// after every line: the second value is always 0.
void tellBilling(db::Database& d, const QString& admNo)
{
    d.call(kUpdateReceivableOtherInfo, {admNo.trimmed(), QStringLiteral("0")});
}

} // namespace

bool isAdmissionNumber(const QString& admNo)
{
    const QString a = admNo.trimmed();
    return !a.isEmpty() && std::all_of(a.begin(), a.end(), [](QChar c) { return c.isDigit(); });
}

ReceivableRowKind receivableRowKind(const ReceivableLine& l, const Session& s)
{
    const QString dept = l.dept.trimmed();
    if (!dept.isEmpty() && (dept == s.gSectionRevenueId.trimmed() ||
                            (s.gUnifiedSections && sectionByRevenueId(s, dept) != nullptr)))
        return ReceivableRowKind::Exam;
    if (isDoctorFeeCode(dept))
        return ReceivableRowKind::DoctorFee;
    if (!l.location.trimmed().isEmpty())
        return ReceivableRowKind::Supply;
    return ReceivableRowKind::Unpostable;
}

std::optional<ReceivableRefusal> checkReceivableEntry(const ReceivableEntry& e, const Session& s)
{
    using Kind = ReceivableRefusal::Kind;
    if (std::none_of(e.lines.begin(), e.lines.end(), [](const ReceivableLine& l) { return !l.exam.trimmed().isEmpty(); }))
        return ReceivableRefusal{Kind::NoEntries, 0, QStringLiteral("There are no entries to be saved."), QString(),
                                 true};
    const bool receipt = isReceipt(e.orNumber);
    const bool byQuantity = e.mode != EntryMode::Normal;
    // Whatever a mark-up added to its amount, an exam without a price of its
    // own is charged nothing; a receipt's lines are what the cashier took.
    if (!receipt)
        if (const auto unpriced =
                unpricedExamLine(linesOf(e.lines), s,
                                 isAdmissionNumber(e.admNo) ? pricing::RateOf::RoomClass : pricing::RateOf::Patient))
            return ReceivableRefusal{Kind::Unpriced, unpriced->row, unpriced->message, kChargesTitle};
    // The lines so far, whose total must hold as each holds alone.
    std::vector<std::pair<int, QStringList>> amounts;
    for (const ReceivableLine& l : e.lines) {
        // A line that names an item without its code was never looked up:
        // it would be left out of the save.
        if (l.code.trimmed().isEmpty()) {
            if (l.exam.trimmed().isEmpty())
                continue;
            return ReceivableRefusal{Kind::NoCode, l.row,
                                     QStringLiteral("%1 (line %2) has no code and cannot be charged: enter its code, "
                                                    "or remove the line.")
                                         .arg(l.exam.trimmed())
                                         .arg(l.row),
                                     kChargesTitle};
        }
        if (auto refusal = outOfRangeAmount(l.amount, QStringLiteral("amount"), l))
            return ReceivableRefusal{Kind::AmountOutOfRange, l.row, *refusal, kChargesTitle};
        amounts.push_back({l.row, {l.amount}});
        if (const auto beyond = totalBeyondACharge(amounts, QStringLiteral("request")))
            return ReceivableRefusal{Kind::AmountOutOfRange, beyond->row, beyond->message, kChargesTitle};
        // Read by the one reader, the amount checked above (outOfRangeAmount)
        // and a quantity as the cell reads it (storedQuantity), never as an
        // amount: a text that is none is refused, not an error.
        const auto quantity = pricing::storedQuantity(l.quantity);
        if (!quantity || (!receipt && (byQuantity ? *quantity == 0 : pricing::valueOfText(l.amount).isZero())))
            return ReceivableRefusal{Kind::ZeroAmount, l.row,
                                     QStringLiteral("Please indicate the quantity for the exam '%1'.")
                                         .arg(l.exam.trimmed()),
                                     kChargesTitle};
        switch (receivableRowKind(l, s)) {
        case ReceivableRowKind::Exam:
        case ReceivableRowKind::Supply:
            break;
        case ReceivableRowKind::DoctorFee:
            if (receipt)
                return ReceivableRefusal{
                    Kind::FeeOnReceipt, l.row,
                    QStringLiteral("The doctor's fee %1 (line %2) cannot be saved on the receipt %3: it is charged to "
                                   "the account, never paid on the receipt. Remove the line.")
                        .arg(nameOf(l))
                        .arg(l.row)
                        .arg(e.orNumber.trimmed()),
                    kChargesTitle};
            break;
        case ReceivableRowKind::Unpostable:
            return ReceivableRefusal{
                Kind::Unpostable, l.row,
                QStringLiteral("%1 (line %2) cannot be charged: its department %3 is not this section's, a doctor's "
                               "fee or a supply kept in stock. Enter its department code again and confirm it with "
                               "Enter, or remove the line.")
                    .arg(nameOf(l))
                    .arg(l.row)
                    .arg(l.dept.trimmed()),
                kChargesTitle};
        }
    }
    return std::nullopt;
}

SaveOutcome saveReceivableCharges(db::Database& d, const ReceivableEntry& e, const Session& s, BusinessAction action)
{
    // Lines with nothing to post were refused by the check; a line without a
    // code carries nothing at all.
    std::vector<ReceivableLine> lines;
    for (const ReceivableLine& l : e.lines)
        if (!l.code.trimmed().isEmpty())
            lines.push_back(l);
    const QString admNo = e.admNo;
    auto billing = [admNo](db::Database& db) { tellBilling(db, admNo); };

    if (isAdmissionNumber(e.admNo) && !isReceipt(e.orNumber)) {
        InPatientEntry in;
        in.mode = e.mode;
        in.admNo = e.admNo;
        in.hospNo = e.hospNo;
        in.doctorId = e.doctorId;
        in.doctorName = e.doctorName;
        in.roomNo = e.roomNo;
        in.clinical = e.clinical;
        in.portable = e.portable;
        in.callersWrite = billing;
        in.receivableNote = true;
        in.road = ChargeRoad::LateCharges;
        for (ReceivableLine l : lines) {
            // The films entered for an X-ray exam travel with it whatever its
            // class.
            if (e.mode == EntryMode::Normal)
                l.classification = QStringLiteral("A");
            in.lines.push_back(std::move(l));
        }
        // The in-patient save marks ward requests processed while the session
        // came from the pending queue; here only the ward-request mode does.
        Session own = s;
        own.gFromPendingRequest = e.mode == EntryMode::Ward ? QStringLiteral("1") : QStringLiteral("0");
        return saveInPatientCharges(d, in, own, action);
    }
    OutPatientEntry out;
    out.mode = e.mode;
    out.orNumber = e.orNumber;
    out.opdNo = e.admNo;
    out.hospNo = e.hospNo;
    out.doctorId = e.doctorId;
    out.doctorName = e.doctorName;
    out.roomNo = e.roomNo;
    out.clinical = e.clinical;
    out.portable = e.portable;
    out.callersWrite = billing;
    out.receivableNote = true;
    out.road = ChargeRoad::LateCharges;
    for (const ReceivableLine& l : lines) {
        OutPatientLine o;
        static_cast<EntryLine&>(o) = l;
        out.lines.push_back(std::move(o));
    }
    return saveOutPatientCharges(d, out, s, action);
}

} // namespace talvir::requests
