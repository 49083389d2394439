#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchpatients.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"

// The cashier's cash patients: the section's paid assessment lines waiting
// to be entered as requests, the walk-ins a line is handed to, and the paid
// lines of one assessment.

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// A paid line waits until it is entered as a request or credited back. A
// doctor's fee is never entered on the receipt, so it never waits here.
constexpr QLatin1String kWaiting(" a.ORNumber IS NOT NULL AND a.ChargedDate IS NULL AND a.CreditMemoNo IS NULL"
                                 " AND a.RecordStatus = '' AND a.RevenueID NOT IN ('RD', 'MD', 'SN', 'RS')");

// The revenue id of a section number ("1" to "7"); empty for another.
QString revenueOfNumber(Database& d, const QString& number)
{
    const SectionTables* section = sectionOfNumber(number.trimmed());
    return section ? revenueIdOfSection(d, *section) : QString();
}

// Section number, search text: the section's paid lines waiting to be
// entered, one row per line, the assessment number first and the patient's
// name (last name first) second. The text is the name's first letters; an
// empty text lists every waiting line. A page at most, in name order.
Result cashList(Database& d, const ProcArgs& a)
{
    const QString revenueId = revenueOfNumber(d, a.text(0));
    const QString text = a.text(1).trimmed();
    QString sql = QStringLiteral("SELECT a.refnum AS AssessNum, a.PatientName, a.ItemID, a.Description, a.Amount,"
                                 " a.ORNumber, a.HospNum, a.AssessDate FROM BILLING..tbCashAssessment a"
                                 " WHERE a.SectionRevenueID = ? AND") +
                  kWaiting;
    QVariantList args{revenueId};
    if (!text.isEmpty()) {
        sql += QStringLiteral(" AND ") + KeyPrefix::inside(QStringLiteral("a.NameKey"));
        args << KeyPrefix(d.backend(), text).args();
    }
    args << listRows(a);
    return d.query(sql + QStringLiteral(" ORDER BY a.NameKey, a.TransNum LIMIT ?"), args);
}

// Name as typed (the last name's first letters, optionally a comma and the
// first name's): the walk-ins it finds, with their details in the order the
// hand-over reads them.
Result cashPatient(Database& d, const ProcArgs& a)
{
    const NameSearch n = nameSearch(a.text(0), QStringLiteral("c"));
    return d.query(QStringLiteral("SELECT c.HospNum, c.IdNum, c.LastName, c.FirstName, c.MiddleName,"
                                  " COALESCE(c.HouseStreet, c.Address) AS HouseStreet, c.Barangay, ad.Town,"
                                  " c.BirthDate, c.Age, c.CivilStatus, c.Sex, ad.Province"
                                  " FROM PATIENT_DATA..tbCashPatient c"
                                  " LEFT JOIN PATIENT_DATA..tbAddress ad ON ad.ZipCode = c.ZipCode"
                                  " WHERE %1 AND c.HospNum IS NOT NULL"
                                  " ORDER BY c.LastName, c.FirstName, c.HospNum LIMIT ?")
                       .arg(n.sql),
                   n.params + QVariantList{listRows(a)});
}

// Assessment number, section number: the assessment's paid lines of the
// section still waiting to be entered, in the order assessed, with the
// receipt that paid them.
Result listOutExams(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT a.ItemID AS Code, a.Description, a.Quantity, a.Amount, a.ORNumber,"
                                  " a.RevenueID, a.DoctorID, a.DoctorName, a.Reason, a.Surgical"
                                  " FROM BILLING..tbCashAssessment a"
                                  " WHERE a.refnum = ? AND a.SectionRevenueID = ? AND") +
                       kWaiting + QStringLiteral(" ORDER BY a.TransNum"),
                   {a.text(0).trimmed(), revenueOfNumber(d, a.text(1))});
}

} // namespace

void registerCashPatientProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_CashList2", db::Need::reads(), cashList);
    db::Procedures::add("RADIOLOGY..spRadio_CashPatient", db::Need::reads(), cashPatient);
    db::Procedures::add("RADIOLOGY..spRadio_ListOutExams", db::Need::reads(), listOutExams);
}

} // namespace talvir::server
