/*
 * Gathers a patient's data through stored procedures and feeds it to one of two reports. Both
 * print functions first read the statement-of-account row, each from its own database copy, then
 * open the report, give it its values and show it last. printLedger also runs the procedure that
 * yields the print key and sets parameters by name, while printStatementOfAccount passes its
 * values by position and then fills two further report parts. The signed-in user, the section and
 * the hospital's details come from the shared session.
 */
#include "cashier/ledger.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "suite/currentuser.h"
#include <QCoreApplication>
#include <QVariantMap>

namespace talvir::cashier {

namespace {

QString reportPath(const char* file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + QLatin1String(file);
}

// Calls the given getter on the signed-in user; with nobody signed in the answer is the empty
// text, so callers need no check of their own.
QString userValue(QString (suite::clsCurrentUser::*member)() const)
{
    const auto& user = session().gCurrentUser;
    return user ? ((*user).*member)() : QString();
}

} // namespace

// The flag decides, not the text: "12 Main" with an Address2 that is empty but not null gives "12
// Main " with a closing blank, and with a null Address2 plain "12 Main".
QString StatementOfAccount::addressLine() const
{
    return hasAddress2 ? Address1 + u' ' + Address2 : Address1;
}

StatementOfAccount statementOfAccount(db::Database& d, const QString& copy, const QString& hospNum,
                                      const QString& admissionNum)
{
    // The comparison is exact and case-sensitive: only "HEMODIALYSIS" selects that copy, and any
    // other value falls to the radiology one. The hospital number is trimmed, the admission number
    // goes as it was given.
    const db::Result r = d.call(QLatin1String(copy == QLatin1String(kHemodialysisCopy)
                                                  ? "HEMODIALYSIS..sp_Hemo_PatientInfoForSOA"
                                                  : "Radiology..sp_Hemo_PatientInfoForSOA"),
                                {hospNum.trimmed(), admissionNum});
    StatementOfAccount soa;
    // With no row, found stays false, which is how a caller can tell a missing patient from a row
    // of empty values.
    if (r.empty())
        return soa;
    const db::Row& row = r.first();
    soa.found = true;
    soa.AccountNum = row.text(QStringLiteral("AccountNum"));
    soa.PatientName = row.text(QStringLiteral("PatientName"));
    soa.Address1 = row.text(QStringLiteral("Address1"));
    soa.Address2 = row.text(QStringLiteral("Address2"));
    // A null reads as the empty text above, so whether it was null has to be asked separately.
    soa.hasAddress2 = !row.isNull(QStringLiteral("Address2"));
    soa.company = row.text(QStringLiteral("company"));
    soa.HospNum = row.text(QStringLiteral("HospNum"));
    soa.AdmDate = row.text(QStringLiteral("AdmDate"));
    soa.AdmTime = row.text(QStringLiteral("AdmTime"));
    soa.DcrDate = row.text(QStringLiteral("DcrDate"));
    soa.DcrTime = row.text(QStringLiteral("DcrTime"));
    soa.RoomID = row.text(QStringLiteral("RoomID"));
    soa.RoomRate = row.text(QStringLiteral("RoomRate"));
    return soa;
}

QString ledgerTitle(const QString& sectionCode)
{
    static const std::pair<const char*, const char*> titles[] = {
        {"CTSCAN", "PATIENT'S CT-SCAN LEDGER"},      {"XRAY", "PATIENT'S X-RAY LEDGER"},
        {"ULTRA", "PATIENT'S ULTRASOUND LEDGER"},    {"MRI", "PATIENT'S MRI LEDGER"},
        {"MAMMO", "PATIENT'S MAMMOGRAPHY LEDGER"},   {"OBULTRA", "PATIENT'S WOMEN`S CENTER LEDGER"},
        {"NUCLEAR", "PATIENT'S NUCLEAR LEDGER"}};
    // Codes match exactly, case included: "XRAY" gets the X-ray title, while "xray" or an unlisted
    // code gets the general one below.
    for (const auto& [code, title] : titles)
        if (sectionCode == QLatin1String(code))
            return QLatin1String(title);
    return QStringLiteral("PATIENT'S Radiology LEDGER");
}

qint64 prepareLedger(db::Database& d, const LedgerPatient& patient, const QString& revenueId,
                     const QString& employeeCode)
{
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_Ledger"),
                                {patient.kind.left(1), patient.admissionNum, revenueId, employeeCode});
    // Without a row the key is 0; printLedger does not stop on that and passes the 0 on to the
    // report.
    return r.empty() ? 0 : r.first().toLongLong(QStringLiteral("PrintKey"));
}

bool printLedger(db::Database& d, const LedgerPatient& patient)
{
    const Session& s = session();
    const StatementOfAccount soa = statementOfAccount(d, QLatin1String(kHemodialysisCopy), patient.hospNum,
                                                      patient.admissionNum);
    const QString userCode = userValue(&suite::clsCurrentUser::employeecode);
    // The lines are prepared before the report is opened, so the procedure has already run when
    // OpenReport fails.
    const qint64 key = prepareLedger(d, patient, s.gSectionRevenueId, userCode);
    if (!ModFunc::OpenReport(reportPath("RadioLedger.rpt"), QStringLiteral("RADIOLOGY"), {}))
        return false;
    // What the master search did not give (an out-patient, an admission
    // without a master record) comes from the statement-of-account row, and
    // so do the admission's and discharge's dates and times.
    const bool kept = !(patient.town + patient.province).trimmed().isEmpty();
    // Town and province are chosen as a pair, so the two sources never mix in one address: an
    // empty town with the province "Laguna" prints an empty first line and "Laguna", not the row's
    // Address1. Account number and company each fall back on their own.
    const QVariantMap values{
        {QStringLiteral("HOSPITAL"), s.gHospitalName},
        {QStringLiteral("ADDRESS"), s.gHospitalAddress},
        {QStringLiteral("TIN"), QString()},
        {QStringLiteral("TITLE"), ledgerTitle(s.gSectionCode)},
        {QStringLiteral("USERID"), userCode},
        {QStringLiteral("PATIENT"), soa.PatientName},
        {QStringLiteral("ADDRESS1"), kept ? patient.town : soa.Address1},
        {QStringLiteral("ADDRESS2"), kept ? patient.province : soa.Address2},
        {QStringLiteral("ACCTNO"), patient.accountNum.isEmpty() ? soa.AccountNum : patient.accountNum},
        {QStringLiteral("COMPANY"), patient.company.isEmpty() ? soa.company : patient.company},
        {QStringLiteral("ADMISSION"), patient.admissionNum},
        {QStringLiteral("HOSPITALNO"), patient.hospNum},
        {QStringLiteral("ROOM"), soa.RoomID},
        {QStringLiteral("ADMITTED"), soa.AdmDate},
        {QStringLiteral("ADMITTEDTIME"), soa.AdmTime},
        {QStringLiteral("DISCHARGED"), soa.DcrDate},
        {QStringLiteral("DISCHARGEDTIME"), soa.DcrTime},
        {QStringLiteral("PRINTKEY"), key},
    };
    reports::Report& report = *ModFunc::gReport;
    // Parameters are matched by upper-cased name, so the keys above have to be in capitals and the
    // report's own order does not matter. A parameter without a key here is left as it is.
    for (int i = 0; i < report.parameterCount(); ++i) {
        const auto v = values.constFind(report.parameter(i).name.toUpper());
        if (v != values.cend())
            report.setParameterValue(i, *v);
    }
    ModFunc::ShowReport(false, QStringLiteral("PATIENT'S LEDGER"), false, QString(), QString(), QString());
    return true;
}

bool printStatementOfAccount(db::Database& d, const LedgerPatient& patient)
{
    const Session& s = session();
    const StatementOfAccount soa =
        statementOfAccount(d, QLatin1String(kRadiologyCopy), patient.hospNum, patient.admissionNum);
    const QString admission = patient.admissionNum.trimmed();
    // These 17 values go by position, so their order has to follow the report's parameters; the
    // two empty texts hold places 15 and 16, and leaving them out would move the revenue id.
    if (!ModFunc::OpenReport(reportPath("StatementOfAccountPatientsLedgerByDepartment.rpt"), QStringLiteral("BILLING"),
                             {admission, soa.AccountNum, s.gHospitalAddress, soa.PatientName, soa.addressLine(),
                              soa.company, soa.HospNum, soa.AdmDate, soa.DcrDate, soa.RoomID, soa.RoomRate,
                              soa.AdmTime, soa.DcrTime, userValue(&suite::clsCurrentUser::employeename), QString(),
                              QString(), s.gSectionRevenueId}))
        return false;
    // Each part takes only the trimmed admission number. If either cannot be opened, the function
    // returns before ShowReport, so the statement is not shown without its parts.
    for (const char* part : {"HospitalBill", "MedicalFee"})
        if (!ModFunc::OpenReportWithCompany(QLatin1String(part), QStringLiteral("BILLING"), {admission}))
            return false;
    ModFunc::ShowReport(false, QStringLiteral("Patient Ledger"), false, QString(), QString(), QString());
    return true;
}

} // namespace talvir::cashier
