#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/entryrights.h"
#include "server/furtherneed.h"
#include "server/quantityargs.h"
#include "server/receiptcharge.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"
#include "server/slipdiscount.h"

// The procedures of out-patient and cash request entry: the patient's class
// and discount, the discount rule, the out-patient charge (the in-patient
// charge's procedure with the out-patient's argument order), the reader's and
// professional fees of an exam, the cash receipt's items, the discount total
// of a slip, and the assistance fund's balance, allocations and payments.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr QLatin1String kSaveInCharge("RADIOLOGY..spRadio_SaveInCharge");
constexpr QLatin1String kSaveInCharges("RADIOLOGY..spRadio_SaveInCharges");
constexpr QLatin1String kDoctorCharge("RADIOLOGY..spRadio_DoctorCharge");

QVariant amountOf(const QString& text)
{
    bool ok = false;
    const Money m = Money::fromText(text, &ok);
    if (!ok)
        throw db::DbError(QStringLiteral("The amount \"%1\" is not a number.").arg(text.trimmed()));
    return m.toVariant();
}

Result oneRow(const QStringList& columns, const QVariantList& values)
{
    return Result::make(columns, {values});
}

// The visit's class: "P" pay patient, "S" service patient. No row for a
// visit that is not an out-patient's or has no class.
Result checkPatientClass(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT PatientClass FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?"
                                  " AND PatientClass IS NOT NULL"),
                   {a.text(0).trimmed()});
}

// Hospital number, visit number: the patient's discount type (DiscType).
Result getDiscountType(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT DiscType FROM RADIOLOGY..tbRadioPatientDiscount WHERE HospNum = ?"),
                   {a.text(0).trimmed()});
}

// The price of one piece of an item, as the discount rule reads it: the
// exam master's regular rate (RateA) for a section's exam, the stock's
// selling price for a supply, 0 for anything else (a doctor's fee).
Money itemPrice(Database& d, const QString& revenueId, const QString& itemId)
{
    QVariant price;
    if (const SectionTables* s = sectionOfRevenue(d, revenueId)) {
        QString sql = QStringLiteral("SELECT RateA FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(s->examTable), QLatin1String(s->examIdColumn));
        QVariantList args{itemId};
        if (s->billingList) {
            sql += QStringLiteral(" AND RevenueID = ?");
            args << revenueId;
        }
        price = d.scalar(sql, args);
    } else {
        price = d.scalar(QStringLiteral("SELECT MAX(SellingPriceIn) FROM BUILD_FILE..tbInvItem WHERE ItemID = ?"),
                         {itemId});
    }
    return Money::fromDouble(price.toDouble());
}

// Department, item, discount type, social-service classification, mark-up
// flag ("0"; "-1" is accepted and changes nothing: the discount is taken
// from the item's rate before any mark-up), and optionally the price of one
// piece as the line charges it (the rate of the patient's class): the
// discount is of that price, so that it is never worked out from another
// rate than the one charged; without it, of the item's regular rate.
// Answers one row: Price (one piece), Discount and NetAmount (Price less
// Discount).
//
// The rule: the discounts of the type in the department that are valid
// today, for the item itself or for every item of the department, for the
// patient's classification or for any. The most particular one counts (the
// item's own before the department's, the classification's own before any;
// among equals the latest entered). An Amount is taken as it stands, never
// more than the price; otherwise the Percentage of the price, to the cent.
// No type, or no discount of the type: nothing off.
Result getDiscount(Database& d, const ProcArgs& a)
{
    const QString revenueId = a.text(0).trimmed();
    const QString itemId = a.text(1).trimmed();
    const QString type = a.text(2).trimmed();
    const QString mss = a.text(3).trimmed();
    const QString charged = a.text(5).trimmed();
    bool ok = true;
    const Money price = charged.isEmpty() ? itemPrice(d, revenueId, itemId) : Money::fromText(charged, &ok);
    if (!ok || price < Money())
        throw db::DbError(QStringLiteral("The price \"%1\" of item %2 is not an amount.").arg(charged, itemId));
    Money discount;
    if (!type.isEmpty()) {
        const QDateTime now = d.serverNow();
        const Result r =
            d.query(QStringLiteral(
                        "SELECT Percentage, Amount FROM RADIOLOGY..tbRadioDiscount"
                        " WHERE DiscType = ? AND RevenueID = ? AND ItemID IN (?, '') AND MSSClassification IN (?, '')"
                        " AND (ValidFrom IS NULL OR ValidFrom <= ?) AND (ValidTo IS NULL OR ValidTo >= ?)"
                        " ORDER BY CASE WHEN ItemID = '' THEN 1 ELSE 0 END,"
                        " CASE WHEN MSSClassification = '' THEN 1 ELSE 0 END, DiscountID DESC"),
                    {type, revenueId, itemId, mss, now, QDateTime(now.date(), QTime(0, 0))});
        if (!r.empty()) {
            const db::Row& row = r.first();
            if (!row.isNull(QStringLiteral("Amount")))
                discount = std::min(Money::fromDouble(row.toDouble(QStringLiteral("Amount"))), price);
            else
                discount = Money::fromCents(
                    qRound64(double(price.cents()) * row.toDouble(QStringLiteral("Percentage")) / 100.0));
        }
    }
    return oneRow({QStringLiteral("Price"), QStringLiteral("Discount"), QStringLiteral("NetAmount")},
                  {price.toDouble(), discount.toDouble(), (price - discount).toDouble()});
}

// Visit number, hospital number, discount type, section revenue id, slip
// number, discount total, user: the discount given on a section's slip.
Result saveDiscount(Database& d, const ProcArgs& a)
{
    const QVariantList row = slipDiscountRow(a, d.serverNow());
    judgeSlipWrite(d, QStringLiteral("RADIOLOGY..spRadio_SaveDiscount"), a,
                   {SlipWrite::Kind::Discount, a.text(kSlipDiscountSlipAt).trimmed(), a.text(0).trimmed(), {}, 0, {}});
    d.exec(slipDiscountInsert(), row);
    return {};
}

// The name of a section's exam, from its master.
QString examName(Database& d, const QString& revenueId, const QString& code)
{
    const SectionTables* s = sectionOfRevenue(d, revenueId);
    if (!s)
        return code;
    QString sql = QStringLiteral("SELECT Exam FROM %1 WHERE %2 = ?")
                      .arg(QLatin1String(s->examTable), QLatin1String(s->examIdColumn));
    QVariantList args{code};
    if (s->billingList) {
        sql += QStringLiteral(" AND RevenueID = ?");
        args << revenueId;
    }
    const QString name = d.scalar(sql, args).toString();
    return name.isEmpty() ? code : name;
}

// Section revenue id, exam code: the exam's name as its out-patient charge
// writes it, for a save that reads it before it draws its numbers.
Result outChargeExamName(Database& d, const ProcArgs& a)
{
    return oneRow({QStringLiteral("Exam")}, {examName(d, a.text(0).trimmed(), a.text(1).trimmed())});
}

// The out-patient charge's values in the in-patient charge's order, with
// the exam's name: the one given after them, else read from the master.
QVariantList inChargeValues(Database& d, const ProcArgs& a)
{
    if (a.size() < 34)
        throw db::DbError(
            QStringLiteral("RADIOLOGY..spRadio_SaveOutCharge takes 34 values, %1 were given.").arg(a.size()));
    const QString dept = a.text(20);
    const QString name =
        a.size() > 34 && !a.text(34).isEmpty() ? a.text(34) : examName(d, dept.trimmed(), a.text(2).trimmed());
    QVariantList v = {a.text(0), a.text(1), a.text(2), name,      a.text(3), a.text(4),
                      a.text(5), a.text(6), a.text(9), a.text(7), a.text(8)};
    for (int i = 10; i <= 16; ++i)
        v << a.text(i);
    v << a.text(17) << a.text(18) << dept << a.text(19) << dept << a.text(21);
    for (int i = 22; i <= 30; ++i)
        v << a.text(i);
    v << a.text(31) << a.text(32) << a.text(33) << (a.size() > 35 ? a.text(35) : QString());
    return v;
}

// Section number, OPD number, code, quantity, amount, hospital number,
// requesting doctor, user, slip (or official receipt) number, room, films 1
// to 7, classification, doctor's name, portable (0/1), department, ward
// request reference, the nine clinical fields, the priority pair, remarks,
// and optionally the exam's name (spRadio_OutChargeExamName) when the caller
// read it before (empty: read here), then the film of size 8. The out-patient's exam request and its charge line: the
// in-patient charge's procedure, which takes the same values in its own
// order and the exam's name read from the section's master, and which
// judges the line on its slip (see judgeSlipWrite).
Result saveOutCharge(Database& d, const ProcArgs& a)
{
    return d.call(kSaveInCharge, inChargeValues(d, a));
}

// The charges of several exams of a save, each value the values of one
// exam as spRadio_SaveOutCharge takes them: the same rows as that procedure
// called for each in turn, written together (spRadio_SaveInCharges), with
// the discount of the slip they draw when one follows them.
Result saveOutCharges(Database& d, const ProcArgs& a)
{
    QVariantList lines;
    for (const QVariant& line : a.values()) {
        // The slip's discount rides with the exams, on the same slip.
        if (isSlipDiscount(line)) {
            lines << line;
            continue;
        }
        lines << QVariant(inChargeValues(d, ProcArgs(line.toList())));
    }
    return d.call(kSaveInCharges, lines);
}

// "O" or "I", slip number, visit number, the reader's or fee doctor's code,
// the fee, user, hospital number, account, and the quantity (1 when not
// given): the fee of an exam as a doctor's fee ("MD") on the slip. A
// cancellation sends the fee and the quantity negated.
Result doctorCharge1(Database& d, const ProcArgs& a)
{
    const QString quantity = a.size() > 8 && !a.text(8).trimmed().isEmpty() ? a.text(8) : QStringLiteral("1");
    return d.call(kDoctorCharge,
                  {a.text(0), a.text(1), a.text(2), a.text(3), a.text(4), a.text(5), QStringLiteral("MD"), quantity});
}

// Official receipt, item, section revenue id, quantity, amount: one paid
// line of the receipt is entered as a request. Exactly one waiting line of
// that quantity and amount is stamped, inside the save's transaction, in the
// cashier's communication and in the paid assessment alike; when none waits
// the whole save fails: a line that charges another quantity or amount than
// the receipt paid, an item another workstation entered first, one the
// receipt never paid, or one a credit memo refunded. So a receipt's item is
// charged once, and a cash request holds only what its receipt paid.
Result cashUpdate(Database& d, const ProcArgs& a)
{
    const QString receipt = a.text(0).trimmed();
    const QString item = a.text(1).trimmed();
    const QString section = a.text(2).trimmed();
    if (a.text(3).trimmed().isEmpty() || a.text(4).trimmed().isEmpty())
        throw db::DbError(QStringLiteral("Item %1 of official receipt %2 needs the quantity and the amount it charges.")
                              .arg(item, receipt));
    const qint64 quantity = quantityArgument(a.text(3), QStringLiteral("quantity of item %1").arg(item));
    const QVariant amount = amountOf(a.text(4));
    const Money paidAmount = Money::fromText(a.text(4));
    const QDateTime now = d.serverNow();
    // The outer test of ChargedDate is checked again against the row as it
    // is once a concurrent save that stamped it first has committed.
    const int communicated = d.exec(
        QStringLiteral("UPDATE RADIOLOGY..tbRadioCashCommunication SET ChargedDate = ? WHERE ChargedDate IS NULL"
                       " AND CashID = (SELECT MIN(CashID) FROM RADIOLOGY..tbRadioCashCommunication"
                       " WHERE ORNum = ? AND ItemID = ? AND RevenueID = ? AND ChargedDate IS NULL"
                       " AND CreditMemoNo IS NULL AND Quantity = ? AND Amount = ?)"),
        {now, receipt, item, section, quantity, amount});
    // The paid assessment line no longer waits in the cashier's list.
    const int assessed = d.exec(
        QStringLiteral("UPDATE BILLING..tbCashAssessment SET ChargedDate = ? WHERE ChargedDate IS NULL"
                       " AND TransNum = (SELECT MIN(TransNum) FROM BILLING..tbCashAssessment"
                       " WHERE ORNumber = ? AND ItemID = ? AND SectionRevenueID = ? AND ChargedDate IS NULL"
                       " AND CreditMemoNo IS NULL AND RecordStatus = '' AND Quantity = ? AND Amount = ?)"),
        {now, receipt, item, section, quantity, amount});
    if (communicated + assessed > 0) {
        // The one charge of the line this save may write.
        noteTakenUp(d, receipt, item, quantity, paidAmount);
        return {};
    }
    // Why nothing was stamped, read only when nothing was.
    const Result waiting = d.query(
        QStringLiteral("SELECT Quantity, Amount FROM RADIOLOGY..tbRadioCashCommunication WHERE ORNum = ?"
                       " AND ItemID = ? AND RevenueID = ? AND ChargedDate IS NULL AND CreditMemoNo IS NULL"
                       " UNION ALL SELECT Quantity, Amount FROM BILLING..tbCashAssessment WHERE ORNumber = ?"
                       " AND ItemID = ? AND SectionRevenueID = ? AND ChargedDate IS NULL AND CreditMemoNo IS NULL"
                       " AND RecordStatus = ''"),
        {receipt, item, section, receipt, item, section});
    if (!waiting.empty())
        throw db::RefusalError(
            QStringLiteral("Item %1 of official receipt %2 was paid as %3 for %4, not %5 for %6: nothing was saved.")
                .arg(item, receipt, QString::number(waiting.first().toLongLong(QStringLiteral("Quantity"))),
                     Money::fromDouble(waiting.first().toDouble(QStringLiteral("Amount"))).toString(),
                     QString::number(quantity), amount.toString()));
    const QString memo =
        d.scalar(QStringLiteral("SELECT COALESCE((SELECT MIN(CreditMemoNo) FROM BILLING..tbCashAssessment"
                                " WHERE ORNumber = ? AND ItemID = ? AND SectionRevenueID = ?),"
                                " (SELECT MIN(CreditMemoNo) FROM RADIOLOGY..tbRadioCashCommunication"
                                " WHERE ORNum = ? AND ItemID = ? AND RevenueID = ?))"),
                 {receipt, item, section, receipt, item, section})
            .toString();
    if (!memo.isEmpty())
        throw db::RefusalError(
            QStringLiteral("Item %1 of official receipt %2 was refunded by credit memo %3: it cannot be entered.")
                .arg(item, receipt, memo));
    const qint64 paid =
        d.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM RADIOLOGY..tbRadioCashCommunication"
                                " WHERE ORNum = ? AND ItemID = ? AND RevenueID = ?)"
                                " + (SELECT COUNT(*) FROM BILLING..tbCashAssessment"
                                " WHERE ORNumber = ? AND ItemID = ? AND SectionRevenueID = ?)"),
                 {receipt, item, section, receipt, item, section})
            .toLongLong();
    if (paid > 0)
        throw db::RefusalError(
            QStringLiteral("Item %1 of official receipt %2 was already entered (perhaps by this workstation's last "
                           "save): check the slip list. Nothing was saved.")
                .arg(item, receipt));
    throw db::RefusalError(
        QStringLiteral("Item %1 was not paid under %2: charge it on a slip of its own.").arg(item, receipt));
}

// Official receipt, section revenue id: the section has taken the receipt up.
Result updateCashCommunication(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCashCommunication SET ProcessDate = ?"
                          " WHERE ORNum = ? AND RevenueID = ? AND ProcessDate IS NULL"),
           {d.serverNow(), a.text(0).trimmed(), a.text(1).trimmed()});
    return {};
}

// --- The assistance fund ------------------------------------------------------

constexpr QLatin1String kAllocationOfDepartment("(RevenueID IS NULL OR RevenueID = ?)");

// Hospital number, department: FundBalance, UtilizedFund and AllocatedFund
// of the patient's allocations; no row without any.
Result pdafBalance(Database& d, const ProcArgs& a)
{
    const Result r = d.query(QStringLiteral("SELECT COUNT(*) AS N, SUM(FundBalance) AS FundBalance,"
                                            " SUM(AllocatedFund) AS AllocatedFund FROM BILLING..tbPDAFAllocation"
                                            " WHERE HospNum = ? AND ") +
                                 kAllocationOfDepartment,
                             {a.text(0).trimmed(), a.text(1).trimmed()});
    if (r.empty() || r.first().toLongLong(QStringLiteral("N")) == 0)
        return Result::make(
            {QStringLiteral("FundBalance"), QStringLiteral("UtilizedFund"), QStringLiteral("AllocatedFund")}, {});
    const Money balance = Money::fromDouble(r.first().toDouble(QStringLiteral("FundBalance")));
    const Money allocated = Money::fromDouble(r.first().toDouble(QStringLiteral("AllocatedFund")));
    return oneRow({QStringLiteral("FundBalance"), QStringLiteral("UtilizedFund"), QStringLiteral("AllocatedFund")},
                  {balance.toDouble(), (allocated - balance).toDouble(), allocated.toDouble()});
}

// Visit number, department: HospBill, what the visit was charged in the
// department, and Amount, what is left of it after the fund's payments.
Result pdafRemainingBill(Database& d, const ProcArgs& a)
{
    const QVariantList key{a.text(0).trimmed(), a.text(1).trimmed()};
    const Money bill =
        Money::fromDouble(d.scalar(QStringLiteral("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE IdNum = ?"
                                                  " AND SectionRevenueID = ? AND CancelDate IS NULL"),
                                   key)
                              .toDouble());
    const Money paid = Money::fromDouble(
        d.scalar(QStringLiteral("SELECT SUM(Amount) FROM BILLING..tbPDAFPayment WHERE IdNum = ? AND RevenueID = ?"
                                " AND CancelledAt IS NULL"),
                 key)
            .toDouble());
    return oneRow({QStringLiteral("Amount"), QStringLiteral("HospBill")}, {(bill - paid).toDouble(), bill.toDouble()});
}

// Hospital number, department: the allocations with a balance, oldest first.
Result pdafAllocations(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT AccountNum, FundBalance, CompanyID, SeqNum FROM BILLING..tbPDAFAllocation"
                                  " WHERE HospNum = ? AND FundBalance > 0 AND ") +
                       kAllocationOfDepartment + QStringLiteral(" ORDER BY SeqNum"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Hospital number, visit number, department: the allocation registered for
// the visit (its FundBalance).
Result pdafRegisteredAllocation(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT AccountNum, FundBalance, CompanyID, SeqNum FROM BILLING..tbPDAFAllocation"
                                  " WHERE HospNum = ? AND IdNum = ? AND ") +
                       kAllocationOfDepartment + QStringLiteral(" ORDER BY SeqNum"),
                   {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
}

// Visit, hospital number, account, amount, slip, debit/credit, department,
// allocation, user, item: pays the amount from the allocation, which must
// hold it. A payment is of a charge, so never negative: that would pay into
// the allocation.
Result pdafPay(Database& d, const ProcArgs& a)
{
    judgeSlipWrite(d, QStringLiteral("BILLING..sp_PARS_SaveCompanyPayment"), a,
                   {SlipWrite::Kind::FundPayment, a.text(4).trimmed(), a.text(0).trimmed(), a.text(9).trimmed(), 0, {}});
    const QVariant amount = amountOf(a.text(3));
    if (Money::fromText(a.text(3)) < Money())
        throw db::DbError(QStringLiteral("The fund's payment %1 is no amount to pay.").arg(amount.toString()));
    const QString seq = a.text(7).trimmed();
    const int changed = d.exec(QStringLiteral("UPDATE BILLING..tbPDAFAllocation SET FundBalance = FundBalance - ?"
                                              " WHERE SeqNum = ? AND FundBalance >= ?"),
                               {amount, seq, amount});
    if (changed != 1)
        throw db::DbError(QStringLiteral("The fund allocation %1 does not hold %2.").arg(seq, amount.toString()));
    const QString company =
        d.scalar(QStringLiteral("SELECT CompanyID FROM BILLING..tbPDAFAllocation WHERE SeqNum = ?"), {seq}).toString();
    d.exec(
        QStringLiteral("INSERT INTO BILLING..tbPDAFPayment (IdNum, HospNum, AccountNum, CompanyID, Amount, RefNum,"
                       " DrCr, RevenueID, SeqNum, UserID, ItemID, PaidAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), company, amount, a.text(4).trimmed(),
         a.text(5).trimmed(), a.text(6).trimmed(), seq, a.text(8).trimmed(), a.text(9).trimmed(), d.serverNow()});
    return {};
}

// Hospital number, visit number: the out-patient registration notes the
// fund's payment.
Result pdafUpdateRegistration(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbOutPatient SET PDAFUpdatedAt = ? WHERE HospNum = ? AND IdNum = ?"),
           {d.serverNow(), a.text(0).trimmed(), a.text(1).trimmed()});
    return {};
}

// Visit, slip, department, item: the fund's payment of that charge that
// stands (RequestNum is its allocation).
Result pdafSavedPayment(Database& d, const ProcArgs& a)
{
    return d.query(
        QStringLiteral("SELECT PaymentID, SeqNum AS RequestNum, CompanyID, Amount FROM BILLING..tbPDAFPayment"
                       " WHERE IdNum = ? AND RefNum = ? AND RevenueID = ? AND ItemID = ?"
                       " AND CancelledAt IS NULL ORDER BY PaymentID"),
        {a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed()});
}

// Visit, hospital number, company, amount, slip, debit/credit, department,
// allocation, user, item: cancels the payment of that charge from the
// allocation and gives its amount back to it.
Result pdafCancel(Database& d, const ProcArgs& a)
{
    const Result r = d.query(
        QStringLiteral("SELECT PaymentID, Amount FROM BILLING..tbPDAFPayment WHERE IdNum = ?"
                       " AND RefNum = ? AND RevenueID = ? AND SeqNum = ? AND ItemID = ?"
                       " AND CancelledAt IS NULL ORDER BY PaymentID"),
        {a.text(0).trimmed(), a.text(4).trimmed(), a.text(6).trimmed(), a.text(7).trimmed(), a.text(9).trimmed()});
    if (r.empty())
        return {};
    const db::Row& p = r.first();
    d.exec(QStringLiteral("UPDATE BILLING..tbPDAFPayment SET CancelledAt = ?, CancelledBy = ? WHERE PaymentID = ?"),
           {d.serverNow(), a.text(8).trimmed(), p.value(QStringLiteral("PaymentID"))});
    d.exec(QStringLiteral("UPDATE BILLING..tbPDAFAllocation SET FundBalance = FundBalance + ? WHERE SeqNum = ?"),
           {p.value(QStringLiteral("Amount")), a.text(7).trimmed()});
    return {};
}

// Mode ("1" one account number, "2" the count of the list, "0" the list by
// leading letters of the company's name or its account number), text: the
// companies behind the visits' accounts, for the code search's company kind.
Result searchCompanies(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString text = a.text(1).trimmed();
    // Names by their folded key, accounts by the account itself.
    const QVariantList name = KeyPrefix(d.backend(), text).args();
    const QVariantList code = db::StartsWith(text).args();
    const QString nameStarts = KeyPrefix::inside(QStringLiteral("m.CompanyKey"));
    const QString codeStarts = db::StartsWith::condition(QStringLiteral("m.AccountNum"));
    if (mode == QLatin1String("1"))
        return d.query(QStringLiteral("SELECT m.AccountNum AS ResultCode, m.Company AS CompanyName"
                                      " FROM BUILD_FILE..tbCoCompany m WHERE m.AccountNum = ?"),
                       {text});
    if (mode == QLatin1String("2"))
        // The companies by name, from the name key's index alone, and those
        // by account whose name does not match, so that each counts once.
        return countResult(
            d.scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM BUILD_FILE..tbCoCompany m WHERE %1)"
                                    " + (SELECT COUNT(*) FROM BUILD_FILE..tbCoCompany m WHERE %2 AND %3)")
                         .arg(nameStarts, codeStarts, KeyPrefix::outside(QStringLiteral("m.CompanyKey"))),
                     name + code + name)
                .toLongLong());
    if (mode == QLatin1String("0")) {
        // The rows the pick list shows: the first companies by name and the
        // first by account, each read in its index's order and stopping there,
        // merged; the key sorts as the name does. The accounts' part sorts by
        // the key written as an expression, so that no backend walks the name
        // index for it.
        const QString columns = QStringLiteral(
            "SELECT m.Company, m.AccountNum AS Code, m.CompanyKey FROM BUILD_FILE..tbCoCompany m WHERE ");
        const QVariant page = a.rowsWanted();
        return d.query(QStringLiteral("SELECT Company, Code FROM ("
                                      "SELECT * FROM (%1%2 ORDER BY m.CompanyKey, m.AccountNum LIMIT ?) AS n"
                                      " UNION SELECT * FROM (%1%3 ORDER BY m.CompanyKey || '', m.AccountNum LIMIT ?)"
                                      " AS c) AS p ORDER BY CompanyKey, Code LIMIT ?")
                           .arg(columns, nameStarts, codeStarts),
                       name + QVariantList{page} + code + QVariantList{page, page});
    }
    throw db::DbError(QStringLiteral("Unknown search mode of the company search"));
}

} // namespace

void registerOutPatientProcedures()
{
    using db::Need;
    // The out-patient save's writers: the out-patient entry and whatever
    // opens it (the paid-items list's cash request, the ward queue, the
    // scheduling board, the receivable entry of a visit). The paid-items
    // list's right charges only its receipts (see judgeSlipWrite).
    const Need outPatientSave =
        Need::anyRight({kRightAssessment, kRightOutPatient, kRightPendingRequests, kRightReceivable, kRightScheduling});
    // What a cancellation reverses through the same writers. A doctor's fee
    // is never charged on a cash receipt, so the paid assessments' right,
    // which charges receipts only, writes none.
    const Need outPatientSaveOrReversal = Need::anyRight(
        {kRightOutPatient, kRightCancellation, kRightPendingRequests, kRightReceivable, kRightScheduling});
    Procedures::add("BUILD_FILE..spSearch_Companies", Need::reads(), searchCompanies);
    Procedures::add("RADIOLOGY..spRadio_CheckPatientClass", Need::reads(), checkPatientClass);
    Procedures::add("RADIOLOGY..spRadio_GetDiscountType", Need::reads(), getDiscountType);
    Procedures::add("RADIOLOGY..spRadio_GetDiscount", Need::reads(), getDiscount);
    // New rows of the save's own and one-statement updates of the rows they
    // name: such a save may run beside others (see spRadio_SaveInCharge).
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveDiscount", outPatientSave.actorOrApproverAt(6), saveDiscount);
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveOutCharge", outPatientSave.actorOrApproverAt(7), saveOutCharge);
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveOutCharges", outPatientSave.actorOrApproverInEachLineAt(7),
                             saveOutCharges);
    // A read of the exam master, which no save writes.
    Procedures::addRowLocked("RADIOLOGY..spRadio_OutChargeExamName", Need::reads(), outChargeExamName);
    // A cancellation reverses an exam's fees through it too.
    Procedures::addRowLocked("RADIOLOGY..spRadio_DoctorCharge1", outPatientSaveOrReversal.actorOrApproverAt(5),
                             doctorCharge1);
    Procedures::addRowLocked("RADIOLOGY..spRadio_CashUpdate", outPatientSave, cashUpdate);
    Procedures::addRowLocked("RADIOLOGY..Radio_UpdateCashCommunicationFile", outPatientSave, updateCashCommunication);
    Procedures::add("BILLING..sp_PDAF_GetBalance", Need::reads(), pdafBalance);
    Procedures::add("BILLING..sp_PDAF_GetRemBill", Need::reads(), pdafRemainingBill);
    Procedures::add("BILLING..sp_PDAF_GetAllocation", Need::reads(), pdafAllocations);
    Procedures::add("BILLING..sp_PDAF_GetAllocation_RegAccount", Need::reads(), pdafRegisteredAllocation);
    Procedures::add("BILLING..sp_PARS_SaveCompanyPayment", outPatientSave.actorOrApproverAt(8), pdafPay);
    Procedures::add("BILLING..SP_PDAF_UpdateOPDRegistration", outPatientSave, pdafUpdateRegistration);
    Procedures::add("BILLING..sp_PDAF_GetSavedPayment", Need::reads(), pdafSavedPayment);
    // A fund's payment is given back when its charge is cancelled.
    Procedures::add("BILLING..sp_PARS_CancelCompanyPayment", outPatientSaveOrReversal.actorOrApproverAt(8), pdafCancel);
}

void registerOutPatient()
{
    registerOutPatientSchema();
    registerOutPatientProcedures();
}

} // namespace talvir::server
