/*
 * Checks what a clerk orders for a picked patient and writes the accepted items to the nursing
 * station's log book. The refusal checks read the patient's account flags and answer with a
 * message, empty when the pick is accepted; the saves do not repeat them, so a form has to run
 * them before it posts. Both saves stamp their entries with the server's time and append them
 * inside one transaction. The laboratory save writes the patients' transplant and dialysis state
 * in that same transaction.
 */
#include "orders/orderrules.h"
#include "lookups/admissionchecks.h"
#include "lookups/labchecks.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "requests/chargeaccount.h"
#include <QRegularExpression>
#include <stdexcept>

namespace talvir::orders {

namespace {

constexpr QLatin1String kAppend("STATION..Nurse_AppendNurseLogBook");
constexpr QLatin1String kOtherInfo("STATION..sp_Nurse_Update_OtherInfo");
constexpr QLatin1String kOutPatientStatus("SELECT OPDStatus FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
// One statement serves three refusal checks, which each read just the flags they need.
constexpr QLatin1String kAccountFlags("SELECT AskCashBasis, OkeyPH, OkeyLab FROM PATIENT_DATA..tbPatient2"
                                      " WHERE IdNum = ?");
constexpr QLatin1String kAdmissionDoctor("SELECT COALESCE(AttendingDr, '') AS Doctor FROM PATIENT_DATA..tbPatient"
                                         " WHERE IdNum = ?");
constexpr QLatin1String kVisitDoctor("SELECT COALESCE(DoctorID, '') AS Doctor FROM PATIENT_DATA..tbOutPatient"
                                     " WHERE IdNum = ?");

} // namespace

ReadNumber readNumber(const QString& text)
{
    // The anchors make the whole text count: "12." and ".5" match, while "1/2", "-3" and a lone
    // "." do not.
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    return {text::Val(t), plain.match(t).hasMatch()};
}

bool validQuantity(const QString& text)
{
    // The plain test is needed beside the range, since "1/2" reads as 1 and would pass on its
    // value alone. "0" fails at the lower end, "999" passes and "999.5" fails.
    const ReadNumber n = readNumber(text);
    return n.plain && n.value > 0 && n.value <= kLargestQuantity;
}

QString shortNumber(double value)
{
    // Fifteen significant digits drop the binary rounding tail, so 0.1 x 3 gives "0.3" and not
    // "0.30000000000000004".
    return QString::number(value, 'g', 15);
}

QVariantList LogBookEntry::values() const
{
    // Position alone tells the procedure what a value is. These 21 values are common to both kinds
    // of row, so adding, dropping or moving one shifts everything after it, the tail below
    // included.
    QVariantList v{hospNum.trimmed(),
                   idNum.trimmed(),
                   patientKind,
                   itemCode.trimmed(),
                   amount.trimmed(),
                   quantity.trimmed(),
                   dosage.trimmed(),
                   section,
                   requestedAt,
                   department,
                   attendingDoctor,
                   QString(),
                   requestedBy,
                   remarks,
                   description,
                   requestingSection,
                   stat,
                   flag.trimmed(),
                   // The pharmacy's and central supply's rows carry no specimen: "0".
                   laboratory ? specimen : QStringLiteral("0"),
                   amPickUp ? QStringLiteral("1") : QStringLiteral("0"),
                   portable ? QStringLiteral("1") : QStringLiteral("0")};
    // Three more values bring a laboratory row to 24; the single 0 brings the others to 22.
    if (laboratory)
        v << QString() << doctorName << 0;
    else
        v << 0;
    return v;
}

bool outPatientRegistrationActive(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kOutPatientStatus, {idNum.trimmed()});
    // A missing visit counts as not active, so an unknown number is turned away as well as a
    // status of "R".
    return !r.empty() && r.first().text(QStringLiteral("OPDStatus")).trimmed() != QLatin1String("R");
}

QString supplyAdmissionRefusal(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kAccountFlags, {idNum.trimmed()});
    // No row means no refusal: this check does not prove that the admission exists.
    if (r.empty())
        return {};
    const db::Row& row = r.first();
    // Cash basis is tested before the closed account, so its message is the one shown when both
    // apply.
    if (row.toDouble(QStringLiteral("AskCashBasis")) == 1)
        return QStringLiteral("Patient's account has been placed under cash basis.");
    // The null test lets an account with an unset flag pass; a stored 0 is what closes it.
    if (!row.value(QStringLiteral("OkeyPH")).isNull() && row.toDouble(QStringLiteral("OkeyPH")) == 0)
        return QStringLiteral("Patient's account has already been closed.");
    return {};
}

QString outPatientCashBasisRefusal(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kAccountFlags, {idNum.trimmed()});
    // Any non-zero flag refuses here, whereas supplyAdmissionRefusal looks for exactly 1.
    if (!r.empty() && r.first().toDouble(QStringLiteral("AskCashBasis")) != 0)
        return QStringLiteral("Cannot post charges because the patient's account has been made under cash basis. ");
    return {};
}

QString labAdmissionRefusal(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kAccountFlags, {idNum.trimmed()});
    if (!r.empty() && r.first().toDouble(QStringLiteral("OkeyLab")) == 1)
        return QStringLiteral("Patient's account has been placed under cash basis.");
    return {};
}

QString attendingDoctorOf(db::Database& d, const QString& idNum, const QString& kind)
{
    // Kind "O" reads the visit table and any other kind the admission table, so the kind has to
    // belong to the number given. No row and no recorded doctor both come back as empty text.
    const db::Result r = d.query(kind == QLatin1String("O") ? kVisitDoctor : kAdmissionDoctor, {idNum.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("Doctor")).trimmed();
}

namespace {

// Expects the caller's transaction to be open, as it neither begins nor commits one. A requestedAt
// set earlier is overwritten.
void postInside(db::Database& d, std::vector<LogBookEntry>& entries)
{
    // One time of record for every row of the save.
    const QDateTime at = d.serverNow();
    for (LogBookEntry& e : entries) {
        e.requestedAt = at;
        d.call(kAppend, e.values());
    }
}

} // namespace

void postOrders(db::Database& d, std::vector<LogBookEntry> entries)
{
    // Checked before begin, so the throw leaves no transaction open.
    if (entries.empty())
        throw std::invalid_argument("no complete row");
    d.begin(db::Writers::Rows, db::Failures::FailTheSave);
    try {
        postInside(d, entries);
        d.commit();
    } catch (...) {
        // A failed commit lands here too. The rethrow is what tells the form that its rows were
        // not saved.
        d.rollback();
        throw;
    }
}

ProgramState readProgramState(db::Database& d, const QString& idNum)
{
    ProgramState state;
    // A patient without flags, or with a blank one, keeps the default: a transplantId of " " and a
    // dialysisId of "2 " give "0" and "2".
    if (const auto flags = checks::programFlags(d, idNum.trimmed())) {
        if (!flags->transplantId.trimmed().isEmpty())
            state.transplantId = flags->transplantId.trimmed();
        if (!flags->dialysisId.trimmed().isEmpty())
            state.dialysisId = flags->dialysisId.trimmed();
    }
    return state;
}

void postLabOrders(db::Database& d, std::vector<LogBookEntry> entries, const std::vector<PatientState>& states)
{
    if (entries.empty())
        throw std::invalid_argument("no exam");
    // The patients' flags' rows, which the orders write, are taken before
    // the writer lock, as a charge save takes an account's rows: a charge
    // save holding them waits for the writer lock, never for these orders,
    // and a bill waits for these orders alone.
    QStringList patients;
    for (const PatientState& p : states)
        patients << p.patient.idNum.trimmed();
    // The begin below receives a pointer to this, so it has to be a named local that outlives the
    // call.
    const db::RowsFirst flagsFirst =
        requests::accountRowsFirst(d, patients, requests::AccountRow::Flags, QStringLiteral("the orders wait"),
                                   QStringLiteral("Post the orders again"));
    // A null pointer is passed when there is neither a statement nor a table to take first.
    d.begin(db::Writers::Rows, db::Failures::FailTheSave,
            flagsFirst.sql.isEmpty() && flagsFirst.tables.isEmpty() ? nullptr : &flagsFirst);
    try {
        // The states go in the same transaction as the entries, so a failed append also undoes
        // them.
        for (const PatientState& p : states)
            d.call(kOtherInfo, {p.patient.idNum.trimmed(), p.state.transplantId, p.state.dialysisId, p.patient.kind});
        postInside(d, entries);
        d.commit();
    } catch (...) {
        d.rollback();
        throw;
    }
}

std::optional<QString> labRate(const LabRates& rates, const QString& idNum, const QString& roomClass)
{
    // This first rate stands for a non-numeric number, whatever room class was given.
    QString rate = rates.a;
    if (text::IsNumeric(idNum)) {
        const QString c = roomClass.trimmed().toUpper();
        const QString* byClass[] = {&rates.a, &rates.b, &rates.c, &rates.d, &rates.e, &rates.f};
        // Keeps the index below within the six rates: " c " becomes "C", index 2, and picks
        // rates.c, while a blank class, "AB" or "G" gives no price.
        if (c.size() != 1 || c[0] < u'A' || c[0] > u'F')
            return std::nullopt;
        rate = *byClass[c[0].unicode() - u'A'];
    }
    if (rate.trimmed().isEmpty())
        return std::nullopt;
    return rate.trimmed();
}

ExamType examTypeOf(const QString& statFlag, const QDateTime& serverNow, bool amPickUp)
{
    ExamType t;
    // Returns before the stat flag and the clock are looked at, so neither can turn a pick-up into
    // a stat exam.
    if (amPickUp) {
        // A pick-up in the morning is routine.
        t.routineEnabled = true;
        t.statEnabled = false;
        t.stat = false;
        t.remarks = QStringLiteral("In AM PICK UP");
        return t;
    }
    // On this path the remarks stay empty.
    const lab::StatChoice c = lab::statChoice(statFlag, serverNow);
    t.routineEnabled = c.routineEnabled;
    t.statEnabled = c.statEnabled;
    t.stat = c.stat;
    return t;
}

db::Result labSpecimens(db::Database& d, const QString& examId)
{
    return d.call(QStringLiteral("STATION..sp_Nurse_GetLabExam_Specimen"), {examId.trimmed()});
}

bool clearedByLaboratory(db::Database& d, const QString& idNum)
{
    const db::Result r =
        d.call(QStringLiteral("STATION..sp_Nurse_Check_ClearedDepartment"), {idNum.trimmed(), QStringLiteral("LB")});
    // A row without a ClearDate does not count as cleared, nor does an empty result.
    return !r.empty() && !r.first().text(QStringLiteral("ClearDate")).isEmpty();
}

QString scheduleRemarks(const QDate& date, const QTime& time)
{
    // Minutes are written nn in this pattern because mm is the month.
    return text::formatDate(QDateTime(date, time), QStringLiteral("mm/dd/yyyy hh:nn:ss AM/PM"));
}

} // namespace talvir::orders
