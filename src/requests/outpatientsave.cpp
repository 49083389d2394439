#include "requests/outpatientsave.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/decimal.h"
#include "requests/pricing.h"
#include "requests/outpatient.h"
#include <algorithm>
#include <map>

namespace talvir::requests {

namespace {

constexpr QLatin1String kSaveOutCharges("RADIOLOGY..spRadio_SaveOutCharges");
constexpr QLatin1String kExamName("RADIOLOGY..spRadio_OutChargeExamName");
constexpr QLatin1String kCashUpdate("RADIOLOGY..spRadio_CashUpdate");
constexpr QLatin1String kDoctorCharge("RADIOLOGY..spRadio_DoctorCharge");
constexpr QLatin1String kDoctorCharge1("RADIOLOGY..spRadio_DoctorCharge1");
constexpr QLatin1String kSaveRequestOnly("RADIOLOGY..spRadio_SaveRequestOnly");
constexpr QLatin1String kInNurseUpdate("RADIOLOGY..spRadio_InNurseUpdate");
constexpr QLatin1String kUpdateCashCommunication("RADIOLOGY..Radio_UpdateCashCommunicationFile");
constexpr QLatin1String kSaveDiscount("RADIOLOGY..spRadio_SaveDiscount");
// Marks the last value of spRadio_SaveOutCharges that is the discount of the
// slip its exams draw, as spRadio_SaveDiscount takes it without the slip.
constexpr QLatin1String kSlipDiscountMark("DISCOUNT");
constexpr QLatin1String kFundAllocations("BILLING..sp_PDAF_GetAllocation");
constexpr QLatin1String kFundRegisteredAllocation("BILLING..sp_PDAF_GetAllocation_RegAccount");
constexpr QLatin1String kFundPay("BILLING..sp_PARS_SaveCompanyPayment");
constexpr QLatin1String kFundRegistration("BILLING..SP_PDAF_UpdateOPDRegistration");

QString amountOf(const QString& text)
{
    return pricing::amountText(pricing::valueOfText(text));
}

// The first of a line's amount, discount and fees that no charge holds (a
// negative one, one beyond, more exact than the cent, a text that is no
// number), in the words the form's check says it; nothing where each holds.
std::optional<QString> unchargeableValue(const OutPatientLine& l)
{
    for (const auto& [value, what] : {std::pair{l.amount, QStringLiteral("amount")},
                                      std::pair{l.discount, QStringLiteral("discount")},
                                      std::pair{l.readerFee, QStringLiteral("reader's fee")},
                                      std::pair{l.pfFee, QStringLiteral("professional fee")}})
        if (auto refusal = outOfRangeAmount(value, what, l))
            return refusal;
    return std::nullopt;
}

// An exam line charged without a price of its own: out-patient entry prices
// every patient by the out-patient rules, an admission number too. A cash
// receipt's lines are what the cashier took, charged to no account.
std::optional<UnpricedLine> unpricedLineOf(const OutPatientEntry& e, const Session& s)
{
    if (isCashRequest(e.orNumber))
        return std::nullopt;
    return unpricedExamLine(linesOf(e.lines), s, pricing::RateOf::Patient);
}


// Pays one charge from the patient's allocations of the assistance fund, as
// far as they reach.
void payFromFund(db::Database& d, const OutPatientEntry& e, const QString& sectionId, const QString& slip,
                 const QString& item, const QString& amount, const QString& user, OutPatientSaveOutcome& out)
{
    std::vector<FundAllocation> allocations;
    for (const db::Row& r : d.call(kFundAllocations, {e.hospNo.trimmed(), sectionId}))
        allocations.push_back({r.text(QStringLiteral("AccountNum")), r.text(QStringLiteral("CompanyID")),
                               r.text(QStringLiteral("SeqNum")),
                               Money::fromDouble(r.toDouble(QStringLiteral("FundBalance")))});
    if (allocations.empty())
        return;
    std::optional<Money> registered;
    const db::Result reg = d.call(kFundRegisteredAllocation, {e.hospNo.trimmed(), e.opdNo.trimmed(), sectionId});
    // The visit's registered allocation speaks for the first allocation only
    // when it is that one (a spent one is no longer listed).
    if (!reg.empty() && reg.first().text(QStringLiteral("SeqNum")) == allocations.front().seqNum)
        registered = Money::fromDouble(reg.first().toDouble(QStringLiteral("FundBalance")));
    const FundPlan plan = planFundPayment(Money::fromText(amount), registered, allocations);
    for (const FundPayment& p : plan.payments) {
        const FundAllocation& a = allocations[size_t(p.allocation)];
        d.call(kFundPay, {e.opdNo.trimmed(), e.hospNo.trimmed(), a.accountNum, p.amount.toString(), slip,
                          QStringLiteral("D"), sectionId, a.seqNum, user, item});
        out.fundPaid = out.fundPaid + p.amount;
    }
    if (!plan.payments.empty())
        d.call(kFundRegistration, {e.hospNo.trimmed(), e.opdNo.trimmed()});
    out.fundUnpaid = out.fundUnpaid + plan.unpaid;
}

// Exams and doctors' fees of one section, with their discount: rows under
// the save's own numbers (its slip, then each request's number, drawn in
// that order by every such save) and one-statement updates of a receipt's
// and a ward request's rows, so the save runs beside other such saves. A
// supply's stock card, a file number and the assistance fund read a balance
// or a series and write it back, and a second section's slip would be drawn
// after a request number: such a save runs one at a time.
db::Writers writersOf(const OutPatientEntry& e, const Session& s, const SectionInfo* home,
                      const std::vector<std::pair<const OutPatientLine*, const SectionInfo*>>& coded)
{
    if (!e.fileNumber.trimmed().isEmpty() || e.assistanceFund)
        return db::Writers::OneAtATime;
    for (const auto& [l, sec] : coded)
        if (sec != home || lineKindOf(l->dept.trimmed(), s.*home->revenueId) == LineKind::Supply)
            return db::Writers::OneAtATime;
    return db::Writers::Rows;
}

} // namespace

std::optional<OutPatientRefusal> checkOutPatientEntry(const OutPatientEntry& e, const Session& s)
{
    // A line of a department alone carries its name but no code: it is no entry.
    const bool anything = std::any_of(e.lines.begin(), e.lines.end(), [](const OutPatientLine& l) {
        return !l.exam.isEmpty() && !l.code.trimmed().isEmpty();
    });
    if (!anything)
        return OutPatientRefusal{OutPatientRefusal::Kind::NoEntries, 0,
                                 QStringLiteral("There are no entries to be saved."), QString()};
    // The grid refuses such amounts as they are typed; a line loaded or left
    // while being typed is checked again, so that a negative amount, discount
    // or fee, or one beyond what a charge carries, is never saved.
    std::vector<std::pair<int, QStringList>> amounts;
    for (const OutPatientLine& l : e.lines) {
        if (l.code.trimmed().isEmpty())
            continue;
        if (auto refusal = unchargeableValue(l))
            return OutPatientRefusal{OutPatientRefusal::Kind::AmountOutOfRange, l.row, *refusal,
                                     QStringLiteral("Outpatient Charges")};
        amounts.push_back({l.row, {l.amount, l.readerFee, l.pfFee}});
    }
    // Each line and fee holding alone, what the request charges must hold too.
    if (const auto beyond = totalBeyondACharge(amounts, QStringLiteral("request")))
        return OutPatientRefusal{OutPatientRefusal::Kind::AmountOutOfRange, beyond->row, beyond->message,
                                 QStringLiteral("Outpatient Charges")};
    // Whatever a mark-up added to its amount, an exam without a price of its
    // own is charged nothing: the line is named, never taken as a quantity.
    if (const auto unpriced = unpricedLineOf(e, s))
        return OutPatientRefusal{OutPatientRefusal::Kind::Unpriced, unpriced->row, unpriced->message,
                                 QStringLiteral("Outpatient Charges")};
    const bool cash = isCashRequest(e.orNumber);
    const bool byQuantity = e.mode != EntryMode::Normal;
    for (const OutPatientLine& l : e.lines) {
        if (l.code.trimmed().isEmpty())
            continue;
        // A quantity is read as the cell reads it (storedQuantity), never as
        // an amount: a text that is none is refused, not an error.
        const auto quantity = pricing::storedQuantity(l.quantity);
        if (!quantity || (!cash && (byQuantity ? *quantity == 0 : text::Val(amountOf(l.amount)) == 0)))
            return OutPatientRefusal{
                OutPatientRefusal::Kind::ZeroQuantity, l.row,
                QStringLiteral("Please indicate the quantity for the exam '%1'.").arg(l.exam.trimmed()),
                QStringLiteral("Outpatient Charges")};
        if (!cash && byQuantity && text::Val(amountOf(l.amount)) == 0)
            return OutPatientRefusal{OutPatientRefusal::Kind::NoAmount, l.row, noAmountMessage(l.exam, l.code, l.row),
                                     QStringLiteral("Outpatient Charges")};
    }
    // A cash receipt pays exams and supplies; a doctor's fee is charged to the
    // visit, never on the receipt, so it is refused by name rather than
    // dropped.
    if (cash)
        for (const OutPatientLine& l : e.lines) {
            if (l.code.trimmed().isEmpty())
                continue;
            QString fee;
            // The fees were read above by the one reader (outOfRangeAmount):
            // Val only tells a fee from none here.
            if (isDoctorFeeCode(l.dept))
                fee = l.exam.trimmed().isEmpty() ? l.code.trimmed() : l.exam.trimmed();
            else if (!l.readerCode.trimmed().isEmpty() && text::Val(l.readerFee) > 0)
                fee = l.readerCode.trimmed();
            else if (!l.pfCode.trimmed().isEmpty() && text::Val(l.pfFee) > 0)
                fee = l.pfCode.trimmed();
            if (!fee.isEmpty())
                return OutPatientRefusal{
                    OutPatientRefusal::Kind::FeeOnCashReceipt, l.row,
                    QStringLiteral("The doctor's fee of %1 (line %2) cannot be saved on the cash receipt %3: remove "
                                   "the line, or save the fee as a charge without the receipt number.")
                        .arg(fee)
                        .arg(l.row)
                        .arg(e.orNumber.trimmed()),
                    QStringLiteral("Outpatient Charges")};
        }
    // A supply line is issued from its stock location; one without it (its
    // department typed but not confirmed, or another section's exam in a
    // one-section workstation) would be dropped without a word.
    const QStringList sections = lineSectionIds(linesOf(e.lines), s);
    for (std::size_t i = 0; i < e.lines.size(); ++i) {
        const OutPatientLine& l = e.lines[i];
        if (l.code.trimmed().isEmpty())
            continue;
        if (lineKindOf(l.dept, sections[qsizetype(i)]) == LineKind::Supply && l.location.trimmed().isEmpty())
            return OutPatientRefusal{
                OutPatientRefusal::Kind::SupplyWithoutLocation, l.row,
                QStringLiteral("%1 (line %2) cannot be charged here: enter its department code %3 again and confirm it "
                               "with Enter, or enter it from its own section.")
                    .arg(l.exam.trimmed().isEmpty() ? l.code : l.exam.trimmed())
                    .arg(l.row)
                    .arg(l.dept.trimmed()),
                QStringLiteral("Outpatient Charges")};
    }
    return std::nullopt;
}

OutPatientSaveOutcome saveOutPatientCharges(db::Database& d, const OutPatientEntry& e, const Session& s,
                                            BusinessAction action)
{
    const SectionInfo* const home = sectionByRevenueId(s, s.gSectionRevenueId);
    if (!home)
        throw db::DbError(QStringLiteral("No section is chosen: the request has no section to be charged to."));
    // The form refused it before; whoever calls, no fee or discount is
    // charged that no charge holds, nor dropped unsaid; an exam is never
    // charged without a price, nor priced and charged nothing. A cash
    // receipt's lines are what the cashier took.
    for (const OutPatientLine& l : e.lines)
        if (!l.code.trimmed().isEmpty())
            if (const auto refusal = unchargeableValue(l))
                throw db::RefusalError(*refusal);
    if (!isCashRequest(e.orNumber))
        if (const auto uncharged = unchargedExamLine(linesOf(e.lines), s, pricing::RateOf::Patient))
            throw db::RefusalError(uncharged->message);
    const QString user = businessLogUser(LogUser::Approver);
    const QString employee = businessLogUser(LogUser::LoggedIn);
    const bool normal = e.mode == EntryMode::Normal;
    const bool cash = isCashRequest(e.orNumber);
    const QString receipt = e.orNumber.trimmed();
    const QStringList clinical = e.clinical.inOrder();

    // The lines that carry a code, with the section each is charged to: in
    // all-sections mode the one of the last exam reached, else the clerk's.
    std::vector<std::pair<const OutPatientLine*, const SectionInfo*>> coded;
    for (const OutPatientLine& l : e.lines) {
        if (l.code.trimmed().isEmpty())
            continue;
        const SectionInfo* sec = s.gUnifiedSections ? sectionByRevenueId(s, l.dept) : nullptr;
        coded.push_back({&l, sec ? sec : coded.empty() ? home : coded.back().second});
    }
    auto isExam = [&](const OutPatientLine& l, const SectionInfo* sec) {
        return lineKindOf(l.dept.trimmed(), s.*sec->revenueId) == LineKind::Exam;
    };

    OutPatientSaveOutcome out;
    out.cash = cash;
    std::map<const SectionInfo*, pricing::Decimal> discounts;
    auto knownSlip = [&](const SectionInfo* sec) {
        for (const SavedSlip& saved : out.slips)
            if (saved.section == sec)
                return saved.slip;
        return QString();
    };
    auto slipOf = [&](const SectionInfo* sec) {
        if (const QString slip = knownSlip(sec); !slip.isEmpty())
            return slip;
        const QString slip = cash ? receipt
                                  : QStringLiteral("C") + QString::number(StoredProcs::DrawSlipCounter(d, *sec)) +
                                        QLatin1String(sec->slipLetter);
        out.slips.push_back({sec, slip});
        return slip;
    };
    // Consecutive exams of one section are written together, when the next
    // thing to write is not one of them: their request numbers come in one
    // draw and each table takes their rows in one statement. Exams of a
    // section whose slip is not drawn yet leave it to that write ("*"),
    // which draws it with their numbers.
    QVariantList exams;
    const SectionInfo* examsSection = nullptr;
    auto writeExams = [&] {
        if (exams.isEmpty())
            return;
        const db::Result written = d.call(kSaveOutCharges, std::exchange(exams, {}));
        if (knownSlip(examsSection).isEmpty() && !written.empty())
            out.slips.push_back({examsSection, written.first().text(QStringLiteral("Slip"))});
    };

    // An admission's rows (and billing's note, where the caller writes it)
    // are locked first, before the department's writer lock: a bill being
    // written is waited for holding nothing.
    // So are the rows of the hospital's it writes that others write too:
    // the ward's requests it marks processed, the cashier's lines of the
    // receipt it takes up, the patient's assistance fund it pays from.
    QList<WardRequestLine> wardLines;
    if (e.mode == EntryMode::Ward)
        for (const auto& [l, sec] : coded)
            if (isExam(*l, sec) && !l->wardRef.trimmed().isEmpty())
                wardLines << WardRequestLine{l->code, s.*sec->revenueId, l->wardRef};
    QList<HospitalRows> others = wardRequestRows(e.opdNo, wardLines);
    if (!receipt.isEmpty()) {
        const QString lines = QStringLiteral("the cashier's record of receipt %1").arg(receipt);
        if (cash)
            others << HospitalRows{QStringLiteral("BILLING..tbCashAssessment"),
                                   QStringLiteral("ORNumber = ? AND ChargedDate IS NULL"), {receipt}, lines,
                                   QStringLiteral("the cashier")};
        others << HospitalRows{QStringLiteral("RADIOLOGY..tbRadioCashCommunication"),
                               QStringLiteral("ORNum = ? AND (ChargedDate IS NULL OR ProcessDate IS NULL)"),
                               {receipt}, lines, QStringLiteral("the cashier")};
    }
    if (e.assistanceFund)
        others << HospitalRows{QStringLiteral("BILLING..tbPDAFAllocation"), QStringLiteral("HospNum = ?"),
                               {e.hospNo.trimmed()}, QStringLiteral("the patient's assistance fund"),
                               QStringLiteral("billing")}
               << HospitalRows{QStringLiteral("PATIENT_DATA..tbOutPatient"), QStringLiteral("HospNum = ? AND IdNum = ?"),
                               {e.hospNo.trimmed(), e.opdNo.trimmed()},
                               QStringLiteral("the patient's out-patient registration"),
                               QStringLiteral("the registration or billing")};
    // A visit charged as a late charge is judged by its own row (its
    // `Latecharges`), taken first as an admission's.
    AccountRows accountRows;
    if (!cash)
        accountRows |= AccountRow::Admission | AccountRow::Flags;
    if (!cash && e.road == ChargeRoad::LateCharges)
        accountRows |= AccountRow::Visit;
    if (e.receivableNote)
        accountRows |= AccountRow::ReceivableNote;
    db::Transaction tx(d, writersOf(e, s, home, coded), db::Failures::FailTheSave,
                       accountLockFirst(d, e.opdNo, accountRows, others));
    // A save's counters stay held from the first draw to the commit: what
    // needs no number (the server's time, the exams' names, the receipt's and
    // the ward requests' updates, the business log's record, the file
    // number, the caller's write) comes before it, and no procedure call of
    // the save takes a savepoint of its own, since any failure undoes the
    // whole save.
    d.serverNow();
    // A visit that is an admission (an in-patient's request entered here) is
    // charged to its account: one billing closed takes nothing.
    if (!cash) {
        QStringList sectionsCharged;
        for (const auto& [l, sec] : coded)
            if (!sectionsCharged.contains(QLatin1String(sec->code)))
                sectionsCharged << QLatin1String(sec->code);
        refuseClosedAccount(d, e.opdNo, e.road, sectionsCharged);
    }
    std::map<const OutPatientLine*, QString> examNames;
    std::vector<const SectionInfo*> sectionsReached;
    for (const auto& [l, sec] : coded) {
        if (std::find(sectionsReached.begin(), sectionsReached.end(), sec) == sectionsReached.end())
            sectionsReached.push_back(sec);
        const QString sectionId = s.*sec->revenueId;
        // Every exam and supply of a receipt is one of its paid lines, taken
        // up here once, and only as the receipt paid it (a doctor's fee is
        // refused on a receipt before).
        if (cash && lineKindOf(l->dept.trimmed(), sectionId) != LineKind::DoctorFee)
            d.call(kCashUpdate, {e.orNumber, l->code, sectionId, l->quantity.trimmed(), amountOf(l->amount)});
        if (!isExam(*l, sec))
            continue;
        examNames[l] = d.call(kExamName, {l->dept.trimmed(), l->code.trimmed()}).first().text(QStringLiteral("Exam"));
        // Named by its number: a line of no ward request closes none.
        if (e.mode == EntryMode::Ward && !l->wardRef.trimmed().isEmpty())
            d.call(kInNurseUpdate, {e.hospNo, e.opdNo, l->code, sectionId, l->wardRef.trimmed()});
    }
    if (!receipt.isEmpty())
        for (const SectionInfo* sec : sectionsReached)
            d.call(kUpdateCashCommunication, {receipt, s.*sec->revenueId});
    if (e.mode == EntryMode::Scheduled) {
        QStringList scheduled;
        for (const auto& [line, sec] : coded)
            scheduled << line->wardRef;
        markSchedulesDone(d, e.opdNo, scheduled);
    }
    writeBusinessLog(d, action, LogUser::Approver, {e.hospNo, e.opdNo});

    const SectionInfo* current = home;
    for (const auto& [line, sec] : coded) {
        const OutPatientLine& l = *line;
        if (sec != current)
            writeExams();
        current = sec;
        const QString sectionId = s.*current->revenueId;
        const QString dept = l.dept.trimmed();
        const LineKind kind = lineKindOf(dept, sectionId);
        if (kind != LineKind::Exam)
            writeExams();
        QString slip = kind == LineKind::Exam && !cash && knownSlip(current).isEmpty() ? QStringLiteral("*")
                                                                                       : slipOf(current);
        const QString amount = amountOf(l.amount);
        const auto [priority, priorityText] = priorityPair(l.stat);
        auto requestLine = [&](const QString& code, const QString& quantity, const QString& lineAmount,
                               const QString& lineDept, const QString& by) {
            QVariantList v = {sectionId,  e.hospNo, e.opdNo, code,     e.doctorId, quantity,
                              lineAmount, e.roomNo, slip,    lineDept, by};
            for (const QString& c : clinical)
                v << c;
            d.call(kSaveRequestOnly, v << priority << priorityText);
        };
        switch (kind) {
        case LineKind::Exam: {
            const bool films = normal && QLatin1String(current->code) == QLatin1String("XRAY");
            QVariantList v = {QLatin1String(current->number),
                              e.opdNo,
                              l.code,
                              l.quantity,
                              amount,
                              e.hospNo,
                              e.doctorId,
                              user,
                              slip,
                              e.roomNo};
            for (size_t i = 0; i < 7; ++i)
                v << (films ? l.films[i] : QString());
            v << (normal ? QString() : l.classification) << e.doctorName.trimmed()
              << (e.portable ? QStringLiteral("1") : QStringLiteral("0")) << dept << l.wardRef.trimmed();
            for (const QString& c : clinical)
                v << c;
            v << priority << priorityText << e.remarks << examNames[&l] << (films ? l.films[7] : QString());
            exams << QVariant(v);
            examsSection = current;
            // The exam's fund payment and fees follow its own charge line.
            const auto fees = {std::pair{l.readerCode, l.readerFee}, std::pair{l.pfCode, l.pfFee}};
            // Fees the check read by the one reader (outOfRangeAmount); Val
            // only tells a fee from none.
            const bool charged = std::any_of(fees.begin(), fees.end(), [&](const auto& fee) {
                return !fee.first.trimmed().isEmpty() && text::Val(fee.second) > 0;
            });
            if (e.assistanceFund || (!cash && charged)) {
                writeExams();
                slip = slipOf(current);
            }
            if (e.assistanceFund)
                payFromFund(d, e, sectionId, slip, l.code, amount, employee, out);
            if (!cash)
                for (const auto& [feeCode, fee] : fees) {
                    if (feeCode.trimmed().isEmpty() || text::Val(fee) <= 0)
                        continue;
                    d.call(kDoctorCharge1, {QStringLiteral("O"), slip, e.opdNo, feeCode.trimmed(), amountOf(fee),
                                            employee, e.hospNo, e.accountNum});
                    requestLine(feeCode.trimmed(), l.quantity, amountOf(fee), QStringLiteral("MD"), employee);
                    if (e.assistanceFund)
                        payFromFund(d, e, sectionId, slip, feeCode.trimmed(), amountOf(fee), employee, out);
                }
            break;
        }
        case LineKind::DoctorFee:
            // A cash patient's fees are paid at the cashier with the receipt.
            if (cash)
                continue;
            d.call(kDoctorCharge, {QStringLiteral("O"), slip, e.opdNo, l.code, amount, user, dept, l.quantity});
            requestLine(l.code, l.quantity, amount, dept, user);
            if (e.assistanceFund)
                payFromFund(d, e, sectionId, slip, l.code, amount, employee, out);
            break;
        case LineKind::Supply:
            // Ward and scheduled lines carry no stock location of their own.
            // The quantity passed storedQuantity, which reads it here too, and
            // the amount is the checked amount's own "0.00" text: Val reads it
            // exactly.
            ModFunc::AppendDrugStockCard(normal ? l.inventoryCode : QString(), e.hospNo, e.opdNo, l.code, slip,
                                         pricing::storedQuantity(l.quantity).value_or(0), text::Val(amount),
                                         QString(), normal ? l.location : QString(), e.roomNo);
            requestLine(l.code, l.quantity, amount, dept, employee);
            break;
        }
        discounts[current] += pricing::valueOfText(l.discount);
        out.lastSectionRevenue = sectionId;
    }
    // The file number belongs to the section the entry was opened in.
    if (!e.fileNumber.trimmed().isEmpty())
        out.fileNumber = storeFileNumber(d, kOutPatientRight, s.*home->revenueId, s.*home->revenueId, e.fileNumber, e.fileNumberIsNew,
                                         {e.hospNo, e.lastName, e.firstName, e.middleName});
    // Each section's slip keeps the discount given on its own lines: the
    // slips drawn so far get it now, the one that the exams not written
    // yet draw gets it with them.
    auto discountOf = [&](const SectionInfo* section, const QString& slip) {
        return QVariantList{e.opdNo,   e.hospNo, e.discountType, s.*section->revenueId,
                            slip, discounts[section].toString(), employee};
    };
    for (const SavedSlip& saved : out.slips)
        if (!discounts[saved.section].isZero())
            d.call(kSaveDiscount, discountOf(saved.section, saved.slip));
    if (!exams.isEmpty() && knownSlip(examsSection).isEmpty() && !discounts[examsSection].isZero())
        exams << QVariant(QVariantList{QString(kSlipDiscountMark)} + discountOf(examsSection, QString()));
    if (e.callersWrite)
        e.callersWrite(d);
    // The exams not written yet are the save's last write, which draws
    // their numbers and goes with the commit.
    tx.commitWith(writeExams);
    out.lastSlip = knownSlip(current);
    return out;
}

QString outPatientCompletionMessage(const OutPatientSaveOutcome& outcome, bool unified, const QString& total)
{
    const QString head = QStringLiteral("Saving completed...ChargeSlip No. : ");
    const QString tail = QStringLiteral(" Total Amount : ") + total;
    if (!unified || outcome.cash)
        return head + outcome.lastSlip + tail;
    static const char* const kTags[] = {"(XR) ", "(CT) ", "(US) ", "(MI) ", "(MM) ", "(WC) ", "(NU) "};
    QString lines;
    for (size_t i = 0; i < sections().size(); ++i)
        for (const SavedSlip& saved : outcome.slips)
            if (saved.section == &sections()[i])
                lines += QLatin1String(kTags[i]) + saved.slip + QStringLiteral("\r\n");
    return head + QStringLiteral("\r\n") + lines + tail;
}

} // namespace talvir::requests
