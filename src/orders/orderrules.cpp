#include "orders/orderrules.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include <QRegularExpression>
#include <stdexcept>

namespace talvir::orders {

namespace {

constexpr QLatin1String kAppend("STATION..Nurse_AppendNurseLogBook");
constexpr QLatin1String kOtherInfo("STATION..sp_Nurse_Update_OtherInfo");
constexpr QLatin1String kOutPatientStatus("SELECT OPDStatus FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
constexpr QLatin1String kAccountFlags("SELECT AskCashBasis, OkeyPH, OkeyLab FROM PATIENT_DATA..tbPatient2"
                                      " WHERE IdNum = ?");
constexpr QLatin1String kAdmissionDoctor("SELECT COALESCE(AttendingDr, '') AS Doctor FROM PATIENT_DATA..tbPatient"
                                         " WHERE IdNum = ?");
constexpr QLatin1String kVisitDoctor("SELECT COALESCE(DoctorID, '') AS Doctor FROM PATIENT_DATA..tbOutPatient"
                                     " WHERE IdNum = ?");

} // namespace

ReadNumber readNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    return {text::Val(t), plain.match(t).hasMatch()};
}

bool validQuantity(const QString& text)
{
    const ReadNumber n = readNumber(text);
    return n.plain && n.value > 0;
}

QString shortNumber(double value)
{
    return QString::number(value, 'g', 15);
}

QVariantList LogBookEntry::values() const
{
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
                   specimen,
                   amPickUp ? QStringLiteral("1") : QStringLiteral("0"),
                   portable ? QStringLiteral("1") : QStringLiteral("0")};
    if (laboratory)
        v << QString() << doctorName << 0;
    else
        v << 0;
    return v;
}

bool outPatientRegistrationActive(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kOutPatientStatus, {idNum.trimmed()});
    return !r.empty() && r.first().text(QStringLiteral("OPDStatus")).trimmed() != QLatin1String("R");
}

QString supplyAdmissionRefusal(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kAccountFlags, {idNum.trimmed()});
    if (r.empty())
        return {};
    const db::Row& row = r.first();
    if (row.toDouble(QStringLiteral("AskCashBasis")) == 1)
        return QStringLiteral("Patient's account has been placed under cash basis.");
    if (!row.value(QStringLiteral("OkeyPH")).isNull() && row.toDouble(QStringLiteral("OkeyPH")) == 0)
        return QStringLiteral("Patient's account has already been closed.");
    return {};
}

QString outPatientCashBasisRefusal(db::Database& d, const QString& idNum)
{
    const db::Result r = d.query(kAccountFlags, {idNum.trimmed()});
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
    const db::Result r = d.query(kind == QLatin1String("O") ? kVisitDoctor : kAdmissionDoctor, {idNum.trimmed()});
    return r.empty() ? QString() : r.first().text(QStringLiteral("Doctor")).trimmed();
}

namespace {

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
    if (entries.empty())
        throw std::invalid_argument("no complete row");
    d.begin(db::Writers::Rows, db::Failures::FailTheSave);
    try {
        postInside(d, entries);
        d.commit();
    } catch (...) {
        d.rollback();
        throw;
    }
}

void postLabOrders(db::Database& d, std::vector<LogBookEntry> entries, const OrderPatient& patient,
                   const std::optional<ProgramState>& state)
{
    if (entries.empty())
        throw std::invalid_argument("no exam");
    d.begin(db::Writers::Rows, db::Failures::FailTheSave);
    try {
        if (state)
            d.call(kOtherInfo, {patient.idNum.trimmed(), state->transplantId, state->dialysisId, patient.kind});
        postInside(d, entries);
        d.commit();
    } catch (...) {
        d.rollback();
        throw;
    }
}

} // namespace talvir::orders
