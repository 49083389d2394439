#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/sectiontables.h"

// The procedures and functions behind the patient, account and rate checks,
// the status look-ups of results and requests, the rad-tech list and the
// ward's clearances: every one reads. Each takes its arguments in the
// original's order and returns the columns the callers read; every value is
// bound. A function of the original (fn_...) answers one row, as a SELECT of
// a function did.
namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Procedures;
using db::Result;

namespace {

constexpr QLatin1String kVisitAccount("SELECT AccountNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"
                                      " UNION ALL SELECT AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
constexpr QLatin1String kCompany("SELECT Company, HMOClass, SpecialHMO, Velmora FROM BUILD_FILE..tbCoCompany"
                                 " WHERE AccountNum = ?");

// The visit's account: an admission's or an out-patient visit's. Nothing for
// an unknown visit.
std::optional<QString> visitAccount(Database& d, const QString& visit)
{
    const Result r = d.query(kVisitAccount, {visit, visit});
    if (r.empty())
        return std::nullopt;
    return r.first().text(QStringLiteral("AccountNum"));
}

// One field of the company behind the visit's account; Null when the visit,
// its account or the company is unknown, or the field is empty.
QVariant companyField(Database& d, const QString& visit, const QString& field)
{
    const auto account = visitAccount(d, visit);
    if (!account)
        return {};
    const Result c = d.query(kCompany, {*account});
    if (c.empty() || c.first().text(field).isEmpty())
        return {};
    return c.first().text(field);
}

Result oneValue(const char* column, const QVariant& value)
{
    return Result::make({QString::fromLatin1(column)}, {{value}});
}

// Visit id: the HMO class of the visit's company; no row when the company is
// no HMO.
Result checkIfHmo(Database& d, const ProcArgs& a)
{
    const QVariant hmoClass = companyField(d, a.text(0).trimmed(), QStringLiteral("HMOClass"));
    if (hmoClass.isNull())
        return Result::make({QStringLiteral("Class")}, {});
    return oneValue("Class", hmoClass);
}

// Visit id: the special-rate code of the visit's HMO, Null when it has none.
Result checkIfSpecialHmo(Database& d, const ProcArgs& a)
{
    return oneValue("HMO", companyField(d, a.text(0).trimmed(), QStringLiteral("SpecialHMO")));
}

// Visit id: the HMO class of the visit's company, Null when it is no HMO.
Result hmoByClass(Database& d, const ProcArgs& a)
{
    return oneValue("HMOClass", companyField(d, a.text(0).trimmed(), QStringLiteral("HMOClass")));
}

// Item id, section revenue id, special-HMO code: the HMO's rate of the item.
Result specialHmoRates(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT Rate FROM BUILD_FILE..tbCoSpecialHMORate"
                                  " WHERE HMOCode = ? AND RevenueID = ? AND ItemID = ?"),
                   {a.text(2).trimmed(), a.text(1).trimmed(), a.text(0).trimmed()});
}

// Visit id, taken as given: the visit's account and the company's name (Null
// for a personal account, which has no company row).
Result searchAccount(Database& d, const ProcArgs& a)
{
    const auto account = visitAccount(d, a.text(0));
    if (!account)
        return Result::make({QStringLiteral("AccountNum"), QStringLiteral("company")}, {});
    const Result c = d.query(kCompany, {*account});
    return Result::make({QStringLiteral("AccountNum"), QStringLiteral("company")},
                        {{*account, c.empty() ? QVariant() : c.first().value(QStringLiteral("Company"))}});
}

// Visit id, revenue id, item code: the visit's charges of the item in the
// section that were not cancelled, the latest first.
Result currentCharges(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT Amount, RequestDate AS DateCharge FROM RADIOLOGY..tbRadiologyRequests"
                                  " WHERE IdNum = ? AND RevenueID = ? AND ItemID = ? AND COALESCE(swfin, 'X') <> 'C'"
                                  " ORDER BY RequestDate DESC"),
                   {a.text(0), a.text(1), a.text(2)});
}

// Visit id: "1" when the visit's company is the foundation that sponsors its
// patients, "0" otherwise; no row for an unknown visit.
Result checkVelmora(Database& d, const ProcArgs& a)
{
    const QString visit = a.text(0).trimmed();
    if (!visitAccount(d, visit))
        return Result::make({QStringLiteral("IsVelmora")}, {});
    const QVariant velmora = companyField(d, visit, QStringLiteral("Velmora"));
    return oneValue("IsVelmora", velmora.toString().trimmed() == QLatin1String("1") ? "1" : "0");
}

// Visit id: "1" when the visit came through the emergency room, "0" for any
// other visit and for an unknown one.
Result checkIfErPatient(Database& d, const ProcArgs& a)
{
    const QString visit = a.text(0).trimmed();
    const QVariant er = d.scalar(QStringLiteral("SELECT ERPatient FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"
                                                " UNION ALL SELECT ERPatient FROM PATIENT_DATA..tbOutPatient"
                                                " WHERE IdNum = ?"),
                                 {visit, visit});
    return oneValue("IsERPatient", er.toInt() != 0 ? "1" : "0");
}

// Visit id: the health-insurance membership of an out-patient visit, or of an
// admission.
Result phMembership(Database& d, const ProcArgs& a, bool outPatient)
{
    const QString visits =
        outPatient ? QStringLiteral("PATIENT_DATA..tbOutPatient") : QStringLiteral("PATIENT_DATA..tbPatient");
    return d.query(QStringLiteral("SELECT p.PHICDescription FROM PATIENT_DATA..tbPatientPHIC p"
                                  " JOIN %1 v ON v.IdNum = p.IdNum WHERE p.IdNum = ?")
                       .arg(visits),
                   {a.text(0).trimmed()});
}

// Request number, section number ("1" to "7"): who verified the request's
// latest result in the section's result table; no row without a result.
Result isResultVerified(Database& d, const ProcArgs& a)
{
    const SectionTables* s = sectionOfNumber(a.text(1));
    if (!s)
        return Result::make({QStringLiteral("VerifyByID")}, {});
    return d.query(QStringLiteral("SELECT VerifyByID FROM %1 WHERE RequestNum = ? ORDER BY ResultID DESC")
                       .arg(QLatin1String(s->resultTable)),
                   {a.text(0).trimmed()});
}

// Revenue id, request number: the structured format chosen for the request,
// or, where none was chosen, the format its exam is listed with; and the
// request's exam code (Code).
Result getResultFormat(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT COALESCE(NULLIF(r.FormType, ''), b.FormType) AS FormType, r.ItemID AS Code"
                                  " FROM RADIOLOGY..tbRadiologyRequests r"
                                  " LEFT JOIN RADIOLOGY..tbBillExamListing b"
                                  " ON b.ItemID = r.ItemID AND b.RevenueID = r.RevenueID"
                                  " WHERE r.RevenueID = ? AND r.RequestNum = ?"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

// Search text, and the section's revenue id when the caller names one: the
// active radiologic technologists (of that section) whose last name or code
// starts with the text, by name; the code first, the name second.
Result selectRadTech(Database& d, const ProcArgs& a)
{
    const db::StartsWith starts(a.text(0).trimmed());
    const QString section = a.text(1).trimmed();
    QString where = QStringLiteral("COALESCE(Active, '1') <> '0' AND (%1 OR %2)")
                        .arg(db::StartsWith::condition(QStringLiteral("LastName")),
                             db::StartsWith::condition(QStringLiteral("RadTechID")));
    QVariantList args = starts.args() + starts.args();
    if (!section.isEmpty()) {
        where += QStringLiteral(" AND RevenueID = ?");
        args << section;
    }
    return d.query(QStringLiteral("SELECT RadTechID AS Code,"
                                  " LastName || ', ' || COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '')"
                                  " AS Name FROM RADIOLOGY..tbRadTech WHERE %1 ORDER BY LastName, FirstName, RadTechID")
                       .arg(where),
                   args);
}

// Admission number, department id: the ward's clearance of the admission for
// the department.
Result checkClearedDepartment(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT ClearDate FROM STATION..tbNurseClearedDepartment"
                                  " WHERE IdNum = ? AND DepartmentID = ?"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

} // namespace

void registerCheckProcedures()
{
    Procedures::add("RADIOLOGY..Radiology_CheckIfHMO", db::Need::reads(), checkIfHmo);
    Procedures::add("Radiology.dbo.fn_Radio_CheckIfSpecialHMO", db::Need::reads(), checkIfSpecialHmo);
    Procedures::add("Radiology.dbo.fn_RadIsHMObyClass", db::Need::reads(), hmoByClass);
    Procedures::add("Radiology..Radio_SpecialHMORates", db::Need::reads(), specialHmoRates);
    Procedures::add("Radiology..spRadio_SearchAccount", db::Need::reads(), searchAccount);
    Procedures::add("Reports..sp_Check_CurrentCharges", db::Need::reads(), currentCharges);
    Procedures::add("Laboratory..Lab_CheckVelmora", db::Need::reads(), checkVelmora);
    Procedures::add("Radiology.dbo.fn_CheckIfERPatient", db::Need::reads(), checkIfErPatient);
    Procedures::add("RADIOLOGY..spRadio_GetPHMembership_OPD", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return phMembership(d, a, true); });
    Procedures::add("RADIOLOGY..spRadio_GetPHMembership", db::Need::reads(),
                    [](Database& d, const ProcArgs& a) { return phMembership(d, a, false); });
    Procedures::add("Radiology..spRadio_IsResultVerified", db::Need::reads(), isResultVerified);
    Procedures::add("RADIOLOGY..spRadio_GetResultFormat", db::Need::reads(), getResultFormat);
    Procedures::add("Radiology..spRadio_SelectRadTech", db::Need::reads(), selectRadTech);
    Procedures::add("STATION..sp_Nurse_Check_ClearedDepartment", db::Need::reads(), checkClearedDepartment);
}

} // namespace talvir::server
