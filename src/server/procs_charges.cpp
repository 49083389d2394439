#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/doctorfee.h"
#include "server/entryrights.h"
#include "server/furtherneed.h"
#include "server/quantityargs.h"
#include "server/rateletter.h"
#include "server/receiptcharge.h"
#include "server/schema.h"
#include "server/sectiontables.h"
#include "server/slipdiscount.h"
#include <algorithm>
#include <map>
#include <optional>
#include <vector>

// The procedures of request entry: the charge, request, fee and supply rows
// a save writes, the ward-request and schedule updates, the file-number
// store and counters, the brief history of a visit, and the ward and
// scheduled requests an entry form loads into its grid.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

// Each section's request table and the column naming who entered the
// request, by the section number the workstations send ("1" CT scan to "7"
// nuclear medicine), with the letter that ends the section's slip numbers
// and the section's column in RADIOLOGY..tbradiorevenuecodes.
struct SectionRequests {
    const char* number;
    const char* table;
    const char* userColumn;
    const char* slipLetter;
    const char* revenueColumn;
    const char* slipCounterTable; // the section's charge-slip counter: table and column
    const char* slipCounterColumn;
};
const SectionRequests kSectionRequests[] = {
    {"1", "RADIOLOGY..tbCTRequest", "By", "S", "CTScan", "RADIOLOGY..tbCTOPD", "CSlip"},
    {"2", "RADIOLOGY..tbXRRequest", "By", "X", "XRay", "RADIOLOGY..tbXROPD", "CSlip"},
    {"3", "RADIOLOGY..tbULRequest", "By", "U", "Ultrasound", "RADIOLOGY..tbULOPD", "CSlip"},
    {"4", "RADIOLOGY..tbMRIRequest", "By", "I", "MRI", "RADIOLOGY..tbMRIRequestNum", "CSlip"},
    {"5", "RADIOLOGY..tbMammoMaster", "UserID", "E", "Mammography", "RADIOLOGY..tbMammoSlip", "RefNum"},
    {"6", "RADIOLOGY..tbOBULRequest", "By", "W", "OBUltraSound", "RADIOLOGY..tbOBULOPD", "CSlip"},
    {"7", "NUCLEAR..tbNucMaster", "UserID", "J", "Nuclear", "NUCLEAR..tbNucSlip", "ChargeSlip"},
};

const SectionRequests& sectionOfNumber(const QString& number)
{
    for (const auto& s : kSectionRequests)
        if (number.trimmed() == QLatin1String(s.number))
            return s;
    throw db::DbError(QStringLiteral("No section has the number \"%1\".").arg(number.trimmed()));
}

// The section revenue ids of the department, by section column.
QString revenueIdOfColumn(Database& d, const char* column)
{
    const Result r = d.query(QStringLiteral("SELECT * FROM RADIOLOGY..tbradiorevenuecodes"));
    return r.empty() ? QString() : r.first().text(QLatin1String(column)).trimmed();
}

// The section a slip number belongs to, by its last letter ("C815X" is X-ray).
QString sectionOfSlip(Database& d, const QString& slip)
{
    const QString s = slip.trimmed();
    if (s.isEmpty())
        return {};
    for (const auto& sec : kSectionRequests)
        if (s.endsWith(QLatin1String(sec.slipLetter), Qt::CaseInsensitive))
            return revenueIdOfColumn(d, sec.revenueColumn);
    return {};
}

// A line's quantity as the grids take it and every save reads it
// (quantityArgument: 0 to 32767 in digits alone). Anything else, a sign, a
// point, a NUL among the digits or no quantity at all, fails the line
// rather than storing a number read up to where the text stops being one.
int quantityOf(const QString& text)
{
    return quantityArgument(text, QStringLiteral("quantity"));
}

// The largest amount a charge holds.
constexpr Money kLargestCharge = Money::fromCents(Money::kLargestChargeCents);

// A line's amount, a fee or a discount, refused in the forms' words where no
// charge holds it (chargeAmountArgument).
QVariant amountOf(const QString& text, const QString& what, const QString& item)
{
    return chargeAmountArgument(text, what, item).toVariant();
}

// Refuses lines that would take what a slip charges (its lines not
// cancelled, from 0.00 up) beyond what a charge holds: each line holding
// alone, the slip must hold too, over every save that adds to it. A
// negative line a slip holds (written before the writers refused one)
// makes no room for more. The read only refuses; a slip is its own save's
// but for a receipt, whose lines are what it paid.
void refuseSlipBeyondACharge(Database& d, const QString& slip, Money added)
{
    const QVariant stored = d.scalar(QStringLiteral("SELECT SUM(Amount) FROM RADIOLOGY..tbRadioCharge WHERE RefNum = ?"
                                                    " AND CancelDate IS NULL AND Amount > 0"),
                                     {slip});
    bool within = false;
    Money total;
    try {
        total = Money::fromDouble(stored.toDouble()) + added;
        within = total <= kLargestCharge;
    } catch (const std::overflow_error&) {
    }
    if (!within)
        throw db::DbError(QStringLiteral("The total of slip %1 would lie beyond what a charge holds (%2): %3 more "
                                         "cannot be charged on it.")
                              .arg(slip, kLargestCharge.toString(), added.toString()));
}

// A film count of an exam, as the films dialog takes it; no value when the
// exam was sent none.
QVariant filmOf(const QString& text)
{
    const std::optional<int> n = optionalQuantityArgument(text, QStringLiteral("film count"));
    return n ? QVariant(*n) : QVariant();
}

QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// "I" for an admission (a number), "O" for any other visit.
QString patientTypeOf(const QString& idNum)
{
    bool numeric = false;
    idNum.trimmed().toLongLong(&numeric);
    return numeric ? QStringLiteral("I") : QStringLiteral("O");
}

// Inserts rows of one table, as many in a statement as fit its values:
// `head` is the statement up to VALUES, `row` one row's placeholders (and
// fixed values). The rows are inserted in their order, so the table's own
// numbering (an identity column) follows them.
void insertRows(Database& d, const QString& head, const QString& row, const std::vector<QVariantList>& rows)
{
    if (rows.empty())
        return;
    // Well under what either server binds in one statement.
    constexpr size_t kValuesPerStatement = 900;
    const size_t perStatement = std::max<size_t>(1, kValuesPerStatement / size_t(rows.front().size()));
    for (size_t first = 0; first < rows.size(); first += perStatement) {
        QString sql = head;
        QVariantList params;
        for (size_t i = first; i < std::min(rows.size(), first + perStatement); ++i) {
            sql += (i == first ? QString() : QStringLiteral(", ")) + row;
            params += rows[i];
        }
        d.exec(sql, params);
    }
}

constexpr QLatin1String kInsertCharge(
    "INSERT INTO RADIOLOGY..tbRadioCharge (RefNum, SectionRevenueID, RevenueID, PatientType, IdNum, HospNum, ItemID,"
    " Description, Quantity, Amount, DoctorID, RoomID, RequestNum, Priority, PriorityText, UserID, ChargeDate)"
    " VALUES ");
constexpr QLatin1String kChargeRow("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// One line on a slip (tbRadioCharge), in the order of its columns above.
void insertCharge(Database& d, const QVariantList& row)
{
    insertRows(d, kInsertCharge, kChargeRow, {row});
}

constexpr QLatin1String kInsertRequest(
    "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
    " RequestDate, DoctorID, PatientType, ChargeSlipNum, Amount, UserID, Status, swfin, Quantity, RoomID,"
    " DoctorName, isPortable, NurseRequestRef, Priority, PriorityText, Remarks, Classification,"
    " ContrastMedia, Creatinine, EKGMonitor, PulseOximeter, ParticularAttention, RelevantData, Precaution,"
    " ImagingReason, SurgicalHistory) VALUES ");
constexpr QLatin1String kRequestRow("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', 'X', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                    "?, ?, ?, ?, ?, ?, ?, ?)");
constexpr QLatin1String kInsertSectionRequest(
    "INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, Quantity, Amount, DoctorID, RoomID,"
    " RequestDate, Classification, swfin, %2, Film1, Film2, Film3, Film4, Film5, Film6, Film7, Film8) VALUES ");
constexpr QLatin1String kSectionRequestRow("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'X', ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// An exam's charge as spRadio_SaveInCharge takes it (see there), read and
// checked before anything is written.
struct ExamCharge {
    const SectionRequests* section = nullptr;
    ProcArgs args;
    QString idNum, code, exam, hospNum, doctorId, room, user, slip, classification, dept;
    QVariant quantity, amount;
    QVariantList films; // film codes 1 to 8, no value where none was sent
    bool routine = true;
};

ExamCharge examChargeOf(const ProcArgs& a)
{
    ExamCharge c;
    c.section = &sectionOfNumber(a.text(0));
    c.args = a;
    c.idNum = a.text(1).trimmed();
    c.code = a.text(2).trimmed();
    c.exam = a.text(3);
    c.quantity = quantityOf(a.text(4));
    c.amount = amountOf(a.text(5), QStringLiteral("amount"), c.exam.trimmed().isEmpty() ? c.code : c.exam);
    c.hospNum = a.text(6).trimmed();
    c.doctorId = a.text(7).trimmed();
    c.room = a.text(8).trimmed();
    c.user = a.text(9).trimmed();
    c.slip = a.text(10).trimmed();
    c.classification = a.text(18);
    c.dept = a.text(22).trimmed().isEmpty() ? a.text(20).trimmed() : a.text(22).trimmed();
    if (c.code.isEmpty() || c.hospNum.isEmpty() || c.dept.isEmpty())
        throw db::DbError(QStringLiteral("A charge needs its item, the patient's hospital number and a department."));
    c.routine = a.text(33) == u"0" && a.text(34) == u"0";
    for (int i = 11; i <= 17; ++i)
        c.films << filmOf(a.text(i));
    // The eighth size comes last, after the remarks (absent from older callers).
    c.films << (a.size() > 36 ? filmOf(a.text(36)) : QVariant());
    return c;
}

// The request of every section (tbRadiologyRequests).
QVariantList requestRow(const ExamCharge& c, const QString& requestNum, const QDateTime& now)
{
    const ProcArgs& a = c.args;
    return {requestNum,
            c.dept,
            c.hospNum,
            c.idNum,
            c.slip,
            c.code,
            c.exam,
            now,
            c.doctorId,
            patientTypeOf(c.idNum),
            c.slip,
            c.amount,
            c.user,
            c.quantity,
            c.room,
            a.text(19),
            a.text(21).trimmed() == u"1" ? 1 : 0,
            orNull(a.text(23).trimmed()),
            c.routine ? QStringLiteral("0") : QStringLiteral("1"),
            c.routine ? QString() : a.text(34),
            a.text(35),
            c.classification,
            a.text(24),
            a.text(25),
            a.text(26),
            a.text(27),
            a.text(28),
            a.text(29),
            a.text(30),
            a.text(31),
            a.text(32)};
}

// The section's own request, with its films.
QVariantList sectionRequestRow(const ExamCharge& c, const QString& requestNum, const QDateTime& now)
{
    QVariantList row{requestNum, c.slip,     c.code, c.exam, c.hospNum,        c.idNum, c.quantity,
                     c.amount,   c.doctorId, c.room, now,    c.classification, c.user};
    return row + c.films;
}

// The exam's line on the slip.
QVariantList examChargeRow(const ExamCharge& c, const QString& requestNum, const QDateTime& now)
{
    return {c.slip,
            c.dept,
            c.dept,
            patientTypeOf(c.idNum),
            c.idNum,
            c.hospNum,
            c.code,
            c.exam,
            c.quantity,
            c.amount,
            c.doctorId,
            c.room,
            requestNum,
            c.routine ? QStringLiteral("0") : QStringLiteral("1"),
            c.routine ? QString() : c.args.text(34),
            c.user,
            now};
}

// The request numbers' counter.
const QString kRequestCounter = QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum");

// The slip a save leaves to its exams' write: the section's next slip,
// drawn with their request numbers.
constexpr QLatin1String kSlipDrawnHere("*");

// The i-th placeholder of a row's text, counted from 0, where a number or
// slip goes, replaced by the expression that gives it.
QString rowWith(const QString& row, const std::map<int, QString>& expressions)
{
    QString out;
    int placeholder = 0;
    for (const QChar c : row) {
        if (c != u'?') {
            out += c;
            continue;
        }
        const auto e = expressions.find(placeholder++);
        out += e == expressions.end() ? QStringLiteral("?") : e->second;
    }
    return out;
}

// The exams' rows as the one writer of the department writes them: the
// slip when it is drawn here, then the request numbers, then each table's
// rows in one statement.
Result writeExamChargesInTurn(Database& d, std::vector<ExamCharge> charges, bool drawSlip,
                              std::optional<QVariantList> discount, const QDateTime& now)
{
    QString drawnSlip;
    if (drawSlip) {
        const SectionRequests& section = *charges.front().section;
        const QString table = QLatin1String(section.slipCounterTable);
        const QString column = QLatin1String(section.slipCounterColumn);
        const Result r = d.draw(table, QStringLiteral("UPDATE %1 SET %2 = %2 + 1 WHERE CounterKey = 1%3"
                                                      " RETURNING %2 - 1 AS Issued")
                                           .arg(table, column, QStringLiteral("%1")));
        if (r.size() != 1)
            throw db::DbError(QStringLiteral("The charge-slip counter %1 has no row.").arg(table));
        drawnSlip = QStringLiteral("C") + QString::number(r.first().toLongLong(QStringLiteral("Issued"))) +
                    QLatin1String(section.slipLetter);
        for (ExamCharge& c : charges)
            c.slip = drawnSlip;
    }
    const qint64 first = d.nextNumbers(kRequestCounter, int(charges.size()));
    std::vector<QVariantList> numbers, requests, lines;
    std::vector<std::pair<const SectionRequests*, std::vector<QVariantList>>> ownRequests;
    for (size_t i = 0; i < charges.size(); ++i) {
        const ExamCharge& c = charges[i];
        const QString requestNum = QString::number(first + qint64(i));
        numbers.push_back({requestNum, c.slip});
        requests.push_back(requestRow(c, requestNum, now));
        lines.push_back(examChargeRow(c, requestNum, now));
        auto own = std::find_if(ownRequests.begin(), ownRequests.end(),
                                [&](const auto& rows) { return rows.first == c.section; });
        if (own == ownRequests.end())
            own = ownRequests.insert(ownRequests.end(), {c.section, {}});
        own->second.push_back(sectionRequestRow(c, requestNum, now));
    }
    insertRows(d, kInsertRequest, kRequestRow, requests);
    for (const auto& [section, rows] : ownRequests)
        insertRows(
            d, QString(kInsertSectionRequest).arg(QLatin1String(section->table), QLatin1String(section->userColumn)),
            kSectionRequestRow, rows);
    insertRows(d, kInsertCharge, kChargeRow, lines);
    if (discount) {
        (*discount)[kSlipDiscountSlipAt] = charges.front().slip;
        d.exec(slipDiscountInsert(), *discount);
    }
    return Result::make({QStringLiteral("RequestNum"), QStringLiteral("Slip")}, numbers);
}

// The exams' rows on a server of many writers: the slip (when drawn here)
// and the request numbers are drawn by the statement that writes the rows,
// the save's last before its commit, so that the counters' turns are held
// for that statement and the commit alone.
Result writeExamChargesAtOnce(Database& d, const std::vector<ExamCharge>& charges, bool drawSlip,
                              const std::optional<QVariantList>& discount, const QDateTime& now)
{
    // The counter's row is made before the turn is taken, as a draw of a
    // counter not made yet makes it (starting from 0); seen once made, it is
    // not looked for again on this connection.
    d.memo(QStringLiteral("counter made:") + kRequestCounter, [&d] {
        if (!d.query(QStringLiteral("SELECT 1 FROM RADIOLOGY..tbCounters WHERE CounterName = ?"), {kRequestCounter})
                 .empty())
            return QVariant(true);
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES (?, 0)"
                              " ON CONFLICT (CounterName) DO NOTHING"),
               {kRequestCounter});
        return QVariant(); // made by this save, which may yet be undone
    });
    const SectionRequests& section = *charges.front().section;
    const int count = int(charges.size());
    QString sql = QStringLiteral("WITH ");
    QVariantList params;
    if (drawSlip) {
        const QString table = QLatin1String(section.slipCounterTable);
        const QString column = QLatin1String(section.slipCounterColumn);
        sql += QStringLiteral("s AS (UPDATE %1 SET %2 = %2 + 1 WHERE CounterKey = 1%3"
                              " RETURNING 'C' || CAST(%2 - 1 AS TEXT) || ? AS Slip), ")
                   .arg(table, column, d.dialect().drawSql(table, false));
        params << QLatin1String(section.slipLetter);
    }
    sql += QStringLiteral("n AS (UPDATE RADIOLOGY..tbCounters SET Value = Value + ? WHERE CounterName = ?%1"
                          " RETURNING Value - ? + 1 AS First)")
               .arg(d.dialect().drawSql(kRequestCounter, false));
    params << count << kRequestCounter << count;
    const QString number = QStringLiteral("CAST((SELECT First FROM n) + ? AS TEXT)");
    const QString slip = QStringLiteral("(SELECT Slip FROM s)");
    // Each table's rows, the number and slip given by the draws above.
    auto insert = [&](const QString& name, const QString& head, const QString& row, int numberAt,
                      std::initializer_list<int> slipsAt, const auto& rowOf, const SectionRequests* only) {
        std::map<int, QString> expressions{{numberAt, number}};
        if (drawSlip)
            for (int at : slipsAt)
                expressions[at] = slip;
        const QString text = rowWith(row, expressions);
        QString values;
        for (int i = 0; i < count; ++i) {
            if (only && charges[size_t(i)].section != only)
                continue;
            values += (values.isEmpty() ? QString() : QStringLiteral(", ")) + text;
            const QVariantList all = rowOf(charges[size_t(i)], QString(), now);
            for (int v = 0; v < all.size(); ++v) {
                if (v == numberAt)
                    params << i;
                else if (!(drawSlip && std::find(slipsAt.begin(), slipsAt.end(), v) != slipsAt.end()))
                    params << all[v];
            }
        }
        if (!values.isEmpty())
            sql += QStringLiteral(", %1 AS (%2%3)").arg(name, head, values);
    };
    insert(QStringLiteral("r"), kInsertRequest, kRequestRow, 0, {4, 10}, requestRow, nullptr);
    std::vector<const SectionRequests*> sections;
    for (const ExamCharge& c : charges)
        if (std::find(sections.begin(), sections.end(), c.section) == sections.end())
            sections.push_back(c.section);
    for (size_t i = 0; i < sections.size(); ++i)
        insert(QStringLiteral("q%1").arg(i),
               QString(kInsertSectionRequest)
                   .arg(QLatin1String(sections[i]->table), QLatin1String(sections[i]->userColumn)),
               kSectionRequestRow, 0, {1}, sectionRequestRow, sections[i]);
    insert(QStringLiteral("c"), kInsertCharge, kChargeRow, 12, {0}, examChargeRow, nullptr);
    if (discount) {
        QVariantList values = *discount;
        if (drawSlip)
            values.removeAt(kSlipDiscountSlipAt);
        else
            values[kSlipDiscountSlipAt] = charges.front().slip;
        sql += QStringLiteral(", dsc AS (%1)")
                   .arg(drawSlip ? rowWith(slipDiscountInsert(), {{kSlipDiscountSlipAt, slip}}) : slipDiscountInsert());
        params << values;
    }
    // The slip's turn is taken before the request numbers', as every save takes them.
    sql += drawSlip ? QStringLiteral(" SELECT (SELECT Slip FROM s) AS Slip, (SELECT First FROM n) AS First")
                    : QStringLiteral(" SELECT (SELECT First FROM n) AS First");
    const Result drawn = d.draw(sql, params);
    const db::Row& r = drawn.first();
    if (r.isNull(QStringLiteral("First")))
        throw db::DbError(QStringLiteral("The request numbers' counter has no row."));
    if (drawSlip && r.isNull(QStringLiteral("Slip")))
        throw db::DbError(
            QStringLiteral("The charge-slip counter %1 has no row.").arg(QLatin1String(section.slipCounterTable)));
    const qint64 first = r.toLongLong(QStringLiteral("First"));
    std::vector<QVariantList> numbers;
    for (int i = 0; i < count; ++i)
        numbers.push_back(
            {QString::number(first + i), drawSlip ? r.text(QStringLiteral("Slip")) : charges[size_t(i)].slip});
    return Result::make({QStringLiteral("RequestNum"), QStringLiteral("Slip")}, numbers);
}

// Writes the charges of exams, in their order: their request numbers are
// drawn together (consecutive, the first exam's the lowest), and each table
// gets their rows together, so a save holds the request counter for a few
// round trips however many exams it writes (on PostgreSQL for the one
// statement that draws and writes). Exams whose slip is "*" are one
// section's, written under the section's next slip, drawn with their
// numbers. The slip's discount, when given (a row of slipDiscountRow), is
// written under it with them. Answers the request numbers and slips, one
// row per exam.
Result writeExamCharges(Database& d, const std::vector<ExamCharge>& charges,
                        const std::optional<QVariantList>& discount = std::nullopt)
{
    if (charges.empty())
        return Result::make({QStringLiteral("RequestNum"), QStringLiteral("Slip")}, {});
    const QDateTime now = d.serverNow();
    const bool drawSlip = charges.front().slip == kSlipDrawnHere;
    for (const ExamCharge& c : charges)
        if ((c.slip == kSlipDrawnHere) != drawSlip || (drawSlip && c.section != charges.front().section))
            throw db::DbError(QStringLiteral("Exams written under a slip drawn with them are all one section's."));
    for (const ExamCharge& c : charges)
        if (discount && c.slip != charges.front().slip)
            throw db::DbError(QStringLiteral("A slip's discount is written with the exams of that slip alone."));
    // Each line on its slip, whichever writer brings it (the out-patient's
    // too), then what the slips already hold.
    std::map<QString, Money> added;
    for (const ExamCharge& c : charges) {
        // A line under a fee department is a doctor's fee, charged to a doctor.
        if (isFeeDepartment(c.dept))
            feeDoctor(d, c.dept, c.code);
        else
            refuseBeyondExamMaximum(d, c.dept, c.code, c.quantity.toLongLong());
        const Money amount = Money::fromText(c.amount.toString());
        judgeSlipWrite(d, QStringLiteral("RADIOLOGY..spRadio_SaveInCharge"), c.args,
                       {SlipWrite::Kind::Line, c.slip, c.idNum, c.code, c.quantity.toLongLong(), amount});
        if (!drawSlip)
            added[c.slip] += amount;
    }
    // The discount is judged as spRadio_SaveDiscount judges one: by the
    // visit it is written for (its row's first value), which may be another
    // than its exams'.
    if (discount)
        judgeSlipWrite(d, QStringLiteral("RADIOLOGY..spRadio_SaveDiscount"), ProcArgs(*discount),
                       {SlipWrite::Kind::Discount, charges.front().slip, discount->value(0).toString(), {}, 0, {}});
    for (const auto& [slip, amount] : added)
        refuseSlipBeyondACharge(d, slip, amount);
    // A database of one writer at a time (SQLite) holds the whole save to
    // itself: its counters are drawn in turn, as they always were.
    if (d.backend() != db::Backend::PostgreSQL)
        return writeExamChargesInTurn(d, charges, drawSlip, discount, now);
    return writeExamChargesAtOnce(d, charges, drawSlip, discount, now);
}

// Section number, admission number, code, name, quantity, amount, hospital
// number, requesting doctor, room, user, slip number, films 1 to 7,
// classification, doctor's name, department, portable (0/1), department,
// ward-request reference, the nine clinical fields (contrast media,
// creatinine, EKG, oximeter, particular attention, relevant data,
// precaution, reason, surgical history), the priority pair, remarks, and
// the film of size 8 (optional). Writes the request of every section, the
// section's own request and the charge line; answers the request number.
Result saveInCharge(Database& d, const ProcArgs& a)
{
    return writeExamCharges(d, {examChargeOf(a)});
}

// The charges of several exams of a save, each value the values of one
// exam as spRadio_SaveInCharge takes them: the same rows as that procedure
// called for each in turn, written together (see writeExamCharges). A last
// value may be the discount of the slip they are written under (see
// isSlipDiscount). Answers the request numbers, one row per exam.
Result saveInCharges(Database& d, const ProcArgs& a)
{
    std::vector<ExamCharge> charges;
    std::optional<QVariantList> discount;
    Money total;
    for (const QVariant& line : a.values()) {
        if (discount)
            throw db::DbError(QStringLiteral("A slip's discount is written after its exams, not before."));
        if (isSlipDiscount(line)) {
            discount = slipDiscountRow(ProcArgs(line.toList().mid(1)), d.serverNow(), true);
            continue;
        }
        charges.push_back(examChargeOf(ProcArgs(line.toList())));
        // Each line holding alone, the exams written together hold too.
        total += Money::fromText(charges.back().amount.toString());
        if (total > kLargestCharge)
            throw db::DbError(QStringLiteral("The exams' total %1 lies beyond what a charge holds (%2).")
                                  .arg(total.toString(), kLargestCharge.toString()));
    }
    if (discount && charges.empty())
        throw db::DbError(QStringLiteral("A slip's discount is written with the slip's exams."));
    return writeExamCharges(d, charges, discount);
}

// The fee a reversal names: a reversal sends a fee's amount and quantity
// negated ("-500.00" and "-1"; "0.00" and "-1" for a fee of 0.00, "-500.00"
// and "0" for one of quantity 0). Nothing for any other values.
struct ReversedFee {
    Money amount;
    int quantity = 0;
};
std::optional<ReversedFee> reversedFeeOf(const QString& amountText, const QString& quantityText)
{
    bool ok = false;
    const Money amount = Money::fromText(amountText, &ok);
    const QString q = quantityText.trimmed();
    const bool minus = q.startsWith(u'-');
    const std::optional<int> quantity = storedQuantity(minus ? q.mid(1) : q);
    if (!ok || !quantity || amount > Money() || (!minus && (*quantity > 0 || amount.isZero())))
        return std::nullopt;
    return ReversedFee{-amount, *quantity};
}

// The visit a fee was charged to and its patient type ("I" or "O", as the
// fee's line on the slip holds it).
struct FeeVisit {
    QString idNum;
    QString type;
};

// The visits of the fee of the doctor and fee code that stands on the slip
// and was not reversed yet: its line is not cancelled, and fewer such fees
// were reversed than such lines were charged (a cancellation reverses a fee
// before it cancels its line, so every line charged less the reversals is
// what is left to reverse). Empty when none is left to reverse.
std::vector<FeeVisit> unreversedFeeVisits(Database& d, const QString& slip, const QString& doctor, const QString& dept,
                                          const ReversedFee& fee)
{
    const QString ofTheFee =
        QStringLiteral("RefNum = ? AND ItemID = ? AND RevenueID = ? AND Amount = ? AND Quantity = ?");
    const QVariantList charged{slip, doctor, dept, fee.amount.toVariant(), fee.quantity};
    const QVariantList reversed{slip, doctor, dept, (-fee.amount).toVariant(), -fee.quantity};
    const Result r =
        d.query(QStringLiteral("SELECT (SELECT COUNT(*) FROM RADIOLOGY..tbRadioCharge WHERE %1) AS Charged,"
                               " (SELECT COUNT(*) FROM RADIOLOGY..tbRadioDoctorFee WHERE RefNum = ? AND DoctorID = ?"
                               " AND RevenueID = ? AND Amount = ? AND Quantity = ?) AS Reversed")
                    .arg(ofTheFee),
                charged + reversed);
    const db::Row& n = r.first();
    if (n.toLongLong(QStringLiteral("Charged")) <= n.toLongLong(QStringLiteral("Reversed")))
        return {};
    std::vector<FeeVisit> visits;
    for (const db::Row& line : d.query(QStringLiteral("SELECT IdNum, PatientType FROM RADIOLOGY..tbRadioCharge WHERE %1"
                                                      " AND CancelDate IS NULL ORDER BY ChargeID")
                                           .arg(ofTheFee),
                                       charged))
        visits.push_back({line.text(QStringLiteral("IdNum")).trimmed(),
                          line.text(QStringLiteral("PatientType")).trimmed().toUpper() == u"O" ? QStringLiteral("O")
                                                                                               : QStringLiteral("I")});
    return visits;
}

QString visitShown(const QString& idNum, const QString& type)
{
    return QStringLiteral("%1 %2").arg(type == u"O" ? QStringLiteral("out-patient visit") : QStringLiteral("admission"),
                                       idNum.isEmpty() ? QStringLiteral("(none)") : idNum);
}

// "I" or "O", slip number, visit number, doctor code, amount, user,
// department (the fee code), quantity (1 when not given). The doctor's fee
// and its line on the slip; or a fee's reversal (a cancellation's, see
// reversedFeeOf), which writes the negative fee for the doctors' statements
// and no line.
Result doctorCharge(Database& d, const ProcArgs& a)
{
    const QString type = a.text(0).trimmed();
    const QString slip = a.text(1).trimmed();
    const QString idNum = a.text(2).trimmed();
    const QString doctor = a.text(3).trimmed();
    const QString user = a.text(5).trimmed();
    const QString dept = a.text(6).trimmed();
    const QString quantityText = a.size() > 7 ? a.text(7) : QStringLiteral("1");
    if (slip.isEmpty() || doctor.isEmpty())
        throw db::DbError(QStringLiteral("A doctor's fee needs its slip number and the doctor's code."));
    const auto writeFee = [&](const FeeVisit& visit, const QVariant& amount, int quantity, const QDateTime& now) {
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDoctorFee (PatientType, RefNum, IdNum, DoctorID,"
                              " RevenueID, Quantity, Amount, UserID, ChargeDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {visit.type, slip, visit.idNum, doctor, dept, quantity, amount, user, now});
    };
    // A reversal is the negative of a fee that stands on the slip, by the
    // right that reverses it; anything else is a charge, judged as one and
    // held to what the grids take.
    if (const std::optional<ReversedFee> reversed = reversedFeeOf(a.text(4), quantityText)) {
        judgeFurther(d, QStringLiteral("RADIOLOGY..spRadio_DoctorCharge"), db::Need::right(kRightCancellation), a);
        // Decided by what the slip's rows hold rather than by a row it
        // locks, a reversal runs one at a time, so that two reversals of one
        // fee never both pass.
        db::Transaction oneAtATime(d);
        const std::vector<FeeVisit> visits = unreversedFeeVisits(d, slip, doctor, dept, *reversed);
        if (visits.empty())
            throw db::RefusalError(QStringLiteral("This item is no longer charged: no fee of %1 for %2 x %3 stands on "
                                                  "slip %4 to be reversed (it may have been cancelled already). "
                                                  "Nothing was written.")
                                       .arg(doctor, reversed->amount.toString())
                                       .arg(reversed->quantity)
                                       .arg(slip));
        // The reversal belongs to the visit and patient type of the fee it
        // reverses: booked to another, it would leave the fee standing on
        // its patient's statement and take it off another patient's.
        const QString namedType = type.toUpper() == u"O" ? QStringLiteral("O") : QStringLiteral("I");
        const auto feeVisit = std::find_if(visits.begin(), visits.end(), [&](const FeeVisit& v) {
            return v.type == namedType && v.idNum.compare(idNum, Qt::CaseInsensitive) == 0;
        });
        if (feeVisit == visits.end())
            throw db::RefusalError(
                QStringLiteral("The fee of %1 for %2 x %3 on slip %4 was charged to %5, not to %6: a "
                               "reversal is written to the visit of the fee it reverses. Nothing was "
                               "written.")
                    .arg(doctor, reversed->amount.toString())
                    .arg(reversed->quantity)
                    .arg(slip, visitShown(visits.front().idNum, visits.front().type), visitShown(idNum, namedType)));
        // The doctors' statements net the reversal out; the slip's line is
        // cancelled by the cancellation itself, so that the account is
        // credited once.
        writeFee(*feeVisit, (-reversed->amount).toVariant(), -reversed->quantity, d.serverNow());
        oneAtATime.commit();
        return {};
    }
    const Money fee = Money::fromText(a.text(4));
    judgeSlipWrite(d, QStringLiteral("RADIOLOGY..spRadio_DoctorCharge"), a,
                   {SlipWrite::Kind::Fee, slip, idNum, doctor, storedQuantity(quantityText).value_or(0), fee});
    const QVariant amount = amountOf(a.text(4), QStringLiteral("amount"), QStringLiteral("the fee of %1").arg(doctor));
    const int quantity = quantityOf(quantityText);
    refuseSlipBeyondACharge(d, slip, fee);
    // A fee is a doctor's.
    const FeeDoctor name = feeDoctor(d, dept, doctor);
    const QDateTime now = d.serverNow();
    writeFee({idNum, type}, amount, quantity, now);
    const QString description = QStringLiteral("DR. %1, %2").arg(name.lastName, name.firstName);
    const QString patientType = type == u"O" ? QStringLiteral("O") : QStringLiteral("I");
    insertCharge(d, {slip, sectionOfSlip(d, slip), dept, patientType, idNum, QVariant(), doctor, description, quantity,
                     amount, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), user, now});
    return {};
}

// Section revenue id, hospital number, visit number, item code, requesting
// doctor, quantity, amount, room, slip number, the line's department, user,
// the nine clinical fields, the priority pair. A supply's line on the slip;
// for a doctor's fee (charged just before by spRadio_DoctorCharge) the
// request's details on its line.
Result saveRequestOnly(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString hospNum = a.text(1).trimmed();
    const QString idNum = a.text(2).trimmed();
    const QString code = a.text(3).trimmed();
    const QString doctorId = a.text(4).trimmed();
    const QVariant quantity = quantityOf(a.text(5));
    const QVariant amount = amountOf(a.text(6), QStringLiteral("amount"), code);
    const QString room = a.text(7).trimmed();
    const QString slip = a.text(8).trimmed();
    const QString dept = a.text(9).trimmed();
    const QString user = a.text(10).trimmed();
    const bool routine = a.text(20) == u"0" && a.text(21) == u"0";
    const QString priority = routine ? QStringLiteral("0") : QStringLiteral("1");
    const QString priorityText = routine ? QString() : a.text(21);
    if (slip.isEmpty() || code.isEmpty())
        throw db::DbError(QStringLiteral("A request line needs its slip number and its item."));
    const Money lineAmount = Money::fromText(amount.toString());
    const bool fee = isFeeDepartment(dept);
    judgeSlipWrite(
        d, QStringLiteral("RADIOLOGY..spRadio_SaveRequestOnly"), a,
        {fee ? SlipWrite::Kind::Fee : SlipWrite::Kind::Line, slip, idNum, code, quantity.toLongLong(), lineAmount});

    if (fee) {
        const int changed =
            d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioCharge SET HospNum = ?, DoctorID = ?, RoomID = ?,"
                                  " Priority = ?, PriorityText = ?"
                                  " WHERE ChargeID = (SELECT MAX(ChargeID) FROM RADIOLOGY..tbRadioCharge"
                                  " WHERE RefNum = ? AND ItemID = ? AND RevenueID = ?)"),
                   {hospNum, doctorId, room, priority, priorityText, slip, code, dept});
        if (changed == 1)
            return {};
        // No fee of the doctor stands on the slip: the line written here
        // is a fee line of its own, and a doctor's.
        feeDoctor(d, dept, code);
    } else {
        // An exam's line takes no more than its listing lets one line
        // charge, as every writer that charges an exam holds it.
        refuseBeyondExamMaximum(d, dept, code, quantity.toLongLong());
    }
    refuseSlipBeyondACharge(d, slip, lineAmount);
    const Result item = d.query(QStringLiteral("SELECT ItemName FROM BUILD_FILE..tbInvItem WHERE ItemID = ?"), {code});
    const QString description = item.empty() ? code : item.first().text(QStringLiteral("ItemName"));
    insertCharge(d, {slip, section, dept, patientTypeOf(idNum), idNum, hospNum, code, description, quantity, amount,
                     doctorId, room, QVariant(), priority, priorityText, user, d.serverNow()});
    return {};
}

// Hospital number, visit number, item, section revenue id, ward request
// number (any waiting request of the item when not given). Marks the ward
// request processed, so that it leaves the pending queue. A named request
// that is no longer waiting fails the save: another workstation charged it
// (or the ward revoked it) since this one loaded it, and charging it again
// would bill the patient twice. The update waits for the other save's row
// and sees its outcome, so of two workstations saving it only one marks it.
Result inNurseUpdate(Database& d, const ProcArgs& a)
{
    const QDateTime now = d.serverNow();
    const QString request = a.text(4).trimmed();
    const QVariantList key{a.text(1).trimmed(), a.text(2).trimmed(), a.text(3).trimmed()};
    // One statement: an empty request number marks any waiting request of the item.
    const int changed =
        d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET ProcessDate = ?"
                              " WHERE IDNum = ? AND ItemID = ? AND RevenueID = ? AND ProcessDate IS NULL"
                              " AND COALESCE(RECORDSTATUS, '') <> 'R' AND (? = '' OR RequestNum = ?)"),
               QVariantList{now} + key + QVariantList{request, request});
    if (changed > 0 || request.isEmpty())
        return {};
    const Result found =
        d.query(QStringLiteral("SELECT ProcessDate, RECORDSTATUS FROM STATION..tbNurseCommunicationFile"
                               " WHERE IDNum = ? AND ItemID = ? AND RevenueID = ? AND RequestNum = ?"),
                key + QVariantList{request});
    const QString item = a.text(2).trimmed();
    if (found.empty())
        throw db::RefusalError(
            QStringLiteral("Ward request %1 (%2) is not on the pending list any more.").arg(request, item));
    if (!found.first().isNull(QStringLiteral("ProcessDate")))
        throw db::RefusalError(QStringLiteral("Ward request %1 (%2) has already been processed at another workstation.")
                                   .arg(request, item));
    throw db::RefusalError(QStringLiteral("Ward request %1 (%2) has been revoked by the ward.").arg(request, item));
}

// Section revenue id, file number, hospital number, last, first and middle
// name, the right of the screen that keeps it: the patient's film-folder
// number in the section.
Result fileNumUpdate(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    const QString fileNum = a.text(1).trimmed();
    const QString hospNum = a.text(2).trimmed();
    if (section.isEmpty() || fileNum.isEmpty() || hospNum.isEmpty())
        throw db::DbError(QStringLiteral("A file number needs its section, the number and the hospital number."));
    const QVariantList names{a.text(3).trimmed(), a.text(4).trimmed(), a.text(5).trimmed()};
    // A film folder belongs to one patient: a number another patient holds in
    // the series is refused, naming the holder (the unique index on the
    // series and number stops two saves at the same moment).
    const db::Result holder =
        d.query(QStringLiteral("SELECT HospNum, LastName, FirstName, MiddleName FROM RADIOLOGY..tbRadioFileNum"
                               " WHERE RevenueID = ? AND FileNum = ? AND HospNum <> ?"),
                {section, fileNum, hospNum});
    if (!holder.empty()) {
        const db::Row& h = holder.first();
        const QString name =
            (h.text(QStringLiteral("LastName")).trimmed() + QStringLiteral(", ") +
             h.text(QStringLiteral("FirstName")).trimmed() + u' ' + h.text(QStringLiteral("MiddleName")).trimmed())
                .trimmed();
        throw db::DbError(QStringLiteral("File number %1 belongs to %2 (%3). Give this patient another number.")
                              .arg(fileNum, name, h.text(QStringLiteral("HospNum")).trimmed()),
                          db::DbErrorKind::Constraint);
    }
    const int changed = d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNum SET FileNum = ?, LastName = ?,"
                                              " FirstName = ?, MiddleName = ? WHERE RevenueID = ? AND HospNum = ?"),
                               QVariantList{fileNum} + names + QVariantList{section, hospNum});
    if (changed == 0)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioFileNum (RevenueID, HospNum, FileNum, LastName,"
                              " FirstName, MiddleName) VALUES (?, ?, ?, ?, ?, ?)"),
               QVariantList{section, hospNum, fileNum} + names);
    return {};
}

// Section revenue id[, mode, the right of the screen that draws]: its
// file-number series (FileNoPrefix, FileNumber); with "1" as the mode, the
// series moves on by one; with "2" the
// next number is drawn: the series moves on and answers the number it gave,
// in one statement, so two workstations never draw the same number.
Result fileNoSetup(Database& d, const ProcArgs& a)
{
    const QString section = a.text(0).trimmed();
    if (a.text(1).trimmed() == u"2")
        return d.draw(QStringLiteral("FileNo:") + section,
                      QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNoSetup SET FileNumber = FileNumber + 1"
                                     " WHERE RevenueID = ?%1 RETURNING FileNoPrefix, FileNumber"),
                      {section});
    if (a.text(1).trimmed() == u"1") {
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioFileNoSetup SET FileNumber = FileNumber + 1"
                              " WHERE RevenueID = ?"),
               {section});
        return {};
    }
    return d.query(QStringLiteral("SELECT FileNoPrefix, FileNumber FROM RADIOLOGY..tbRadioFileNoSetup"
                                  " WHERE RevenueID = ?"),
                   {section});
}

// Mode, visit number, reason for the imaging request, surgical history.
// Mode "0" answers the visit's brief history; mode "1" keeps the reason and
// the surgical history given, leaving a stored value where the text given is
// empty.
Result briefHistory(Database& d, const ProcArgs& a)
{
    const QString mode = a.text(0).trimmed();
    const QString idNum = a.text(1).trimmed();
    if (mode == u"0")
        return d.query(QStringLiteral("SELECT ChiefComplaint, AdmDiagnosis, ImagingReason, SurgicalReason"
                                      " FROM RADIOLOGY..tbRadioBriefHistory WHERE IdNum = ?"),
                       {idNum});
    if (mode != u"1")
        throw db::DbError(QStringLiteral("RADIOLOGY..Radio_BriefHistory: mode '%1' is not available").arg(mode));
    if (idNum.isEmpty())
        return {};
    const QString reason = a.text(2).trimmed();
    const QString surgical = a.text(3).trimmed();
    // The server's time, read by the statement itself where reading it is a
    // round trip of its own.
    QString now = d.serverNowSql();
    QVariantList nowValue;
    if (now.isEmpty()) {
        now = QStringLiteral("?");
        nowValue << d.serverNow();
    }
    if (reason.isEmpty() && surgical.isEmpty()) {
        // Nothing given to keep: a stored history is only marked seen.
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioBriefHistory SET UpdatedAt = %1 WHERE IdNum = ?").arg(now),
               nowValue + QVariantList{idNum});
        return {};
    }
    // One statement, whoever else opens the visit at the same moment: a row
    // another workstation inserts first is updated, never a duplicate key.
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioBriefHistory AS h (IdNum, ImagingReason, SurgicalReason,"
                          " UpdatedAt) VALUES (?, ?, ?, %1) ON CONFLICT (IdNum) DO UPDATE SET"
                          " UpdatedAt = excluded.UpdatedAt, ImagingReason = COALESCE(excluded.ImagingReason,"
                          " h.ImagingReason), SurgicalReason = COALESCE(excluded.SurgicalReason, h.SurgicalReason)")
               .arg(now),
           QVariantList{idNum, orNull(reason), orNull(surgical)} + nowValue);
    return {};
}

// Section revenue id, item, visit number, user: revokes the visit's waiting
// ward request of the item.
Result revokedStatusNurse(Database& d, const ProcArgs& a)
{
    d.exec(QStringLiteral("UPDATE STATION..tbNurseCommunicationFile SET RECORDSTATUS = 'R', Revoke_UserID = ?"
                          " WHERE RevenueID = ? AND ItemID = ? AND IDNum = ? AND ProcessDate IS NULL"
                          " AND COALESCE(RECORDSTATUS, '') <> 'R'"),
           {a.text(3).trimmed(), a.text(0).trimmed(), a.text(1).trimmed(), a.text(2).trimmed()});
    return {};
}

// --- Requests loaded into an entry grid --------------------------------------

// The columns of a loaded line, in the order of the entry grid's columns 1
// to 40, then the values the form reads by name.
const QStringList& gridColumns()
{
    static const QStringList columns = [] {
        QStringList c = {"Dept",           "Code",      "Exam",    "Price",        "Quantity",     "Amount",
                         "Classification", "EnterFilm", "CanEdit", "RegularPrice", "PortablePrice"};
        for (int i = 1; i <= 7; ++i)
            c << QStringLiteral("Film%1").arg(i);
        c << "FixRate"
          << "Location"
          << "InventoryCode"
          << "HighestMarkUp"
          << "BeyondHoursMarkUp"
          << "CompanyMarkUp"
          << "StatMarkUp"
          << "ERMarkUp"
          << "HolidayMarkUp"
          << "MarkUpFlag"
          << "Film8"
          << "NurseRequestRef"
          << "Hidden31"
          << "Hidden32"
          << "Hidden33"
          << "ReaderCode"
          << "ReaderName"
          << "ReaderFee"
          << "PFCode"
          << "PFName"
          << "PFFee"
          << "Stat"
          << "RequestNum"
          << "DoctorID"
          << "DoctorName"
          << "isportable";
        return c;
    }();
    return columns;
}

// What a waiting request names: its key, the visit, the section and item,
// whether it is STAT and portable.
struct Waiting {
    QString requestNum, idNum, revenueId, itemId;
    bool stat = false;
    bool portable = false;
};

// One grid line of a waiting request: the exam from its section's master,
// priced at the admission's rate letter (server/rateletter.h).
QVariantList gridLine(Database& d, const Waiting& w, const QString& rateLetter, const QString& doctorId,
                      const QString& doctorName)
{
    QString exam = w.itemId, classification = QStringLiteral("A");
    QVariant price;
    bool fixed = true;
    if (const SectionTables* s = sectionOfRevenue(d, w.revenueId)) {
        QString sql = QStringLiteral("SELECT Exam, Classification, FixRate, RateA, RateB, RateC, RateD, RateE, RateF,"
                                     " RateG FROM %1 WHERE %2 = ?")
                          .arg(QLatin1String(s->examTable), QLatin1String(s->examIdColumn));
        QVariantList args{w.itemId};
        if (s->billingList) {
            sql += QStringLiteral(" AND RevenueID = ?");
            args << w.revenueId;
        }
        const Result r = d.query(sql, args);
        if (!r.empty()) {
            const db::Row& m = r.first();
            exam = m.text(QStringLiteral("Exam"));
            if (!m.text(QStringLiteral("Classification")).trimmed().isEmpty())
                classification = m.text(QStringLiteral("Classification")).trimmed();
            fixed = m.text(QStringLiteral("FixRate")).trimmed() != u"N";
            const QString letter = rateLetter.trimmed().toUpper();
            if (isRoomLetter(letter))
                price = m.value(QStringLiteral("Rate") + letter);
        }
    }
    const QString priceText = Money::fromDouble(price.toDouble()).toString();
    QVariantList line = {w.revenueId,
                         w.itemId,
                         exam,
                         priceText,
                         QStringLiteral("1"),
                         priceText,
                         classification,
                         QString(),
                         fixed ? QStringLiteral("Y") : QStringLiteral("N"),
                         priceText,
                         QStringLiteral("0.00")};
    for (int i = 0; i < 7; ++i)
        line << QString();
    line << (fixed ? QStringLiteral("True") : QStringLiteral("False")) << QString() << QString();
    for (int i = 0; i < 6; ++i)
        line << QStringLiteral("0.00");
    line << (w.stat ? QStringLiteral("Y") : QString()) << QString() << w.requestNum << QString() << QString()
         << QString();
    line << QString() << QString() << QStringLiteral("0.00") << QString() << QString() << QStringLiteral("0.00");
    line << (w.stat ? QStringLiteral("Stat") : QStringLiteral("Routine"));
    line << w.requestNum << doctorId << doctorName << (w.portable ? 1 : 0);
    return line;
}

Result gridOf(Database& d, const QString& idNum, const std::vector<Waiting>& waiting)
{
    const RateLetterSql rate = admissionRateLetterSql(QStringLiteral("p"));
    const Result adm = d.query(QStringLiteral("SELECT p.AttendingDr, %1 AS RoomClassID, doc.LastName, doc.FirstName"
                                              " FROM PATIENT_DATA..tbPatient p%2"
                                              " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = p.AttendingDr"
                                              " WHERE p.IdNum = ?")
                                   .arg(rate.letter, rate.join),
                               {idNum});
    QString letter, doctorId, doctorName;
    if (!adm.empty()) {
        const db::Row& r = adm.first();
        letter = r.text(QStringLiteral("RoomClassID"));
        doctorId = r.text(QStringLiteral("AttendingDr"));
        if (!r.text(QStringLiteral("LastName")).isEmpty())
            doctorName =
                r.text(QStringLiteral("LastName")) + QStringLiteral(", ") + r.text(QStringLiteral("FirstName"));
    }
    std::vector<QVariantList> rows;
    for (const Waiting& w : waiting)
        rows.push_back(gridLine(d, w, letter, doctorId, doctorName));
    return Result::make(gridColumns(), rows);
}

// The seven section revenue ids of the department.
QStringList sectionRevenueIds(Database& d)
{
    QStringList ids;
    for (const auto& s : kSectionRequests) {
        const QString id = revenueIdOfColumn(d, s.revenueColumn);
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

std::vector<Waiting> waitingWard(Database& d, const QString& idNum, const QStringList& revenueIds,
                                 const QString& itemId, const QString& requestNum)
{
    std::vector<Waiting> out;
    if (revenueIds.isEmpty())
        return out;
    QString sql = QStringLiteral("SELECT RequestNum, IDNum, RevenueID, ItemID, Stat, isPortable"
                                 " FROM STATION..tbNurseCommunicationFile WHERE IDNum = ? AND ProcessDate IS NULL"
                                 " AND COALESCE(RECORDSTATUS, '') <> 'R' AND RevenueID IN (%1)")
                      .arg(QStringList(revenueIds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QVariantList args{idNum};
    for (const QString& id : revenueIds)
        args << id;
    if (!itemId.isEmpty()) {
        sql += QStringLiteral(" AND ItemID = ?");
        args << itemId;
    }
    if (!requestNum.isEmpty()) {
        sql += QStringLiteral(" AND RequestNum = ?");
        args << requestNum;
    }
    sql += QStringLiteral(" ORDER BY RequestDate, CommID");
    for (const db::Row& r : d.query(sql, args))
        out.push_back({r.text(QStringLiteral("RequestNum")), r.text(QStringLiteral("IDNum")),
                       r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID")),
                       r.text(QStringLiteral("Stat")).trimmed() == u"Y", r.flag(QStringLiteral("isPortable"))});
    return out;
}

// Section number, admission number, the request's revenue id[, item[,
// request number]]: the admission's waiting ward requests of that revenue
// id; with a request number, that request's lines alone.
Result nurseRequestByIdNum(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(1).trimmed();
    return gridOf(d, idNum, waitingWard(d, idNum, {a.text(2).trimmed()}, a.text(3).trimmed(), a.text(4).trimmed()));
}

// Admission number[, request number]: its waiting ward requests of every
// section; with a request number, that request's lines alone.
Result nurseRequestByIdNumAllSecs(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingWard(d, idNum, sectionRevenueIds(d), QString(), a.text(1).trimmed()));
}

std::vector<Waiting> waitingSchedule(Database& d, const QString& idNum, const QStringList& revenueIds)
{
    std::vector<Waiting> out;
    if (revenueIds.isEmpty())
        return out;
    const QString sql = QStringLiteral("SELECT Sequencenum, IDNum, RevenueID, ItemID FROM RADIOLOGY..tbRadioSchedule"
                                       " WHERE IDNum = ? AND COALESCE(Status, '') <> 'X' AND RevenueID IN (%1)"
                                       " ORDER BY SchedDate, Sequencenum")
                            .arg(QStringList(revenueIds.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    QVariantList args{idNum};
    for (const QString& id : revenueIds)
        args << id;
    for (const db::Row& r : d.query(sql, args))
        out.push_back({r.text(QStringLiteral("Sequencenum")), r.text(QStringLiteral("IDNum")),
                       r.text(QStringLiteral("RevenueID")), r.text(QStringLiteral("ItemID"))});
    return out;
}

// Admission number, the request's revenue id: the admission's scheduled
// exams of that revenue id that no request was entered for yet.
Result schedRequestByIdNum(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingSchedule(d, idNum, {a.text(1).trimmed()}));
}

Result schedRequestByIdNumAllSecs(Database& d, const ProcArgs& a)
{
    const QString idNum = a.text(0).trimmed();
    return gridOf(d, idNum, waitingSchedule(d, idNum, sectionRevenueIds(d)));
}

// Schedule number, admission number: the scheduled exam was charged, so
// it leaves the scheduling board (a number no longer waiting is left as
// it is).
Result scheduleDone(Database& d, const ProcArgs& a)
{
    bool numeric = false;
    const qint64 number = a.text(0).trimmed().toLongLong(&numeric);
    if (!numeric)
        throw db::DbError(QStringLiteral("The schedule number \"%1\" is not a number.").arg(a.text(0).trimmed()));
    d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadioSchedule SET Status = 'X'"
                          " WHERE Sequencenum = ? AND IDNum = ? AND COALESCE(Status, '') <> 'X'"),
           {number, a.text(1).trimmed()});
    return {};
}

} // namespace

QString slipDiscountInsert()
{
    return QStringLiteral("INSERT INTO RADIOLOGY..tbRadioDiscountSaved (IdNum, HospNum, DiscType, RevenueID, RefNum,"
                          " Amount, UserID, SavedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
}

QVariantList slipDiscountRow(const ProcArgs& a, const QDateTime& now, bool slipWrittenWithIt)
{
    const QString slip = a.text(kSlipDiscountSlipAt).trimmed();
    const QString section = a.text(3).trimmed();
    if (section.isEmpty() || (slip.isEmpty() && !slipWrittenWithIt))
        throw db::DbError(QStringLiteral("A discount needs its slip number and its section."));
    return {a.text(0).trimmed(),
            a.text(1).trimmed(),
            a.text(2).trimmed(),
            section,
            slip,
            amountOf(a.text(5), QStringLiteral("discount"),
                     slip.isEmpty() ? QStringLiteral("the slip") : QStringLiteral("slip %1").arg(slip)),
            a.text(6).trimmed(),
            now};
}

void registerChargeProcedures()
{
    using db::Need;
    // The in-patient save's writers: the in-patient entry and whatever opens
    // it (the ward queue, the scheduling board, the receivable entry of an
    // admission); those both saves share, the out-patient's openers too.
    const Need inPatientSave =
        Need::anyRight({kRightInPatient, kRightPendingRequests, kRightReceivable, kRightScheduling});
    const Need eitherSave = Need::anyRight({kRightAssessment, kRightOutPatient, kRightInPatient, kRightPendingRequests,
                                            kRightReceivable, kRightScheduling});
    // What a request save writes for its lines: new rows under its own
    // numbers (the request number drawn, the slip drawn by the save), a
    // fee's line found by that slip, and ward requests marked in one update.
    // No read of another workstation's rows decides a write, so a save made
    // of these alone may run beside other such saves.
    // Each line names the user who saves it (the approver where saves are
    // confirmed).
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveInCharge", inPatientSave.actorOrApproverAt(9), saveInCharge);
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveInCharges", inPatientSave.actorOrApproverInEachLineAt(9),
                             saveInCharges);
    // A doctor's fee is never charged on a cash receipt: the paid assessments'
    // right, which charges receipts only (see judgeSlipWrite), writes none.
    Procedures::addRowLocked(
        "RADIOLOGY..spRadio_DoctorCharge",
        Need::anyRight({kRightOutPatient, kRightInPatient, kRightPendingRequests, kRightReceivable, kRightScheduling})
            .actorOrApproverAt(5),
        doctorCharge);
    Procedures::addRowLocked("RADIOLOGY..spRadio_SaveRequestOnly", eitherSave.actorOrApproverAt(10), saveRequestOnly);
    Procedures::addRowLocked("RADIOLOGY..spRadio_InNurseUpdate", eitherSave, inNurseUpdate);
    Procedures::addRowLocked("RADIOLOGY..spRadio_ScheduleDone", inPatientSave, scheduleDone);
    // The film folder's number and its section's series: kept by every
    // screen that shows it (the cash assessment, out-patient and in-patient
    // entry and what opens them, receivable entry) and by result entry, the
    // worklist's right (4) or its result commands (37). Each passes its own
    // right last, which a refusal names.
    const Need fileNumbers =
        Need::anyRight({kRightAssessment, kRightOutPatient, kRightInPatient, kRightPendingRequests, kRightReceivable,
                        kRightScheduling, kRightResultEntry, kRightResultCommands});
    Procedures::add("RADIOLOGY..spRadio_FileNumUpdate", fileNumbers.namesScreenRightAt(6), fileNumUpdate);
    Procedures::add("Radiology..Sp_RadioFileNoSetup", fileNumbers.readsWhen(1, {""}).namesScreenRightAt(2),
                    fileNoSetup);
    Procedures::add("RADIOLOGY..Radio_BriefHistory", eitherSave.readsWhen(0, {"0"}), briefHistory);
    // Only a form opened for a ward request revokes one.
    Procedures::add("Radiology..spRadio_RevokedStatusNurse",
                    Need::anyRight({kRightPendingRequests, kRightScheduling}).actorOrApproverAt(3), revokedStatusNurse);
    Procedures::add("RADIOLOGY..spRadio_NurseRequestByIdNum", Need::reads(), nurseRequestByIdNum);
    Procedures::add("RADIOLOGY..spRadio_NurseRequestByIdNum_AllSecs", Need::reads(), nurseRequestByIdNumAllSecs);
    Procedures::add("RADIOLOGY..spRadio_SchedRequestByIdNum", Need::reads(), schedRequestByIdNum);
    Procedures::add("RADIOLOGY..spRadio_SchedRequestByIdNum_AllSecs", Need::reads(), schedRequestByIdNumAllSecs);
}

} // namespace talvir::server
