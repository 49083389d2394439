#include "platform/db/database.h"
#include "platform/db/procedures.h"
#include "server/schema.h"

namespace talvir::server {

using db::Database;
using db::ProcArgs;
using db::Result;

namespace {

// Slip number, exactly as typed: the lines charged under that slip in any
// section, in entry order, with the visit, the item, the amount, when and by
// whom, the patient, and whether the line was cancelled. No row for a number
// that names no slip.
Result verifySlip(Database& d, const ProcArgs& a)
{
    return d.query(
        QStringLiteral("SELECT c.IdNum, c.ItemID, c.Description, c.Quantity, c.Amount, c.ChargeDate, c.HospNum,"
                       " TRIM(COALESCE(m.LastName, p.LastName, '') || ', ' || COALESCE(m.FirstName, p.FirstName, ''))"
                       " AS Patient, c.SectionRevenueID, c.RevenueID, c.UserID,"
                       " CASE WHEN c.CancelDate IS NULL THEN '' ELSE 'CANCELLED' END AS Cancelled"
                       " FROM RADIOLOGY..tbRadioCharge c"
                       " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = c.HospNum"
                       " LEFT JOIN PATIENT_DATA..tbCashPatient p ON p.IdNum = c.HospNum"
                       " WHERE c.RefNum = ? ORDER BY c.SectionRevenueID, c.ChargeID"),
        {a.text(0)});
}

// Section revenue id, admission or visit number: every line charged to that
// visit under the section's slips, in the order they were charged.
Result chargesByPatient(Database& d, const ProcArgs& a)
{
    return d.query(QStringLiteral("SELECT c.RefNum, c.ChargeDate AS TransDate, c.ItemID, c.Description, c.Quantity,"
                                  " c.Amount, c.UserID FROM RADIOLOGY..tbRadioCharge c"
                                  " WHERE c.IdNum = ? AND c.SectionRevenueID = ? ORDER BY c.ChargeDate, c.ChargeID"),
                   {a.text(1).trimmed(), a.text(0).trimmed()});
}

// Slip number, patient type ("I" admitted, "O" otherwise): the doctor who
// requested the slip's exams, as "last, first"; no row when the slip names
// none.
Result requestingDoctor(Database& d, const ProcArgs& a)
{
    // An outside doctor (the code 0) by the name typed with the request.
    return d.query(QStringLiteral("SELECT CASE WHEN TRIM(COALESCE(r.DoctorID, '')) = '0'"
                                  " THEN TRIM(COALESCE(r.DoctorName, ''))"
                                  " ELSE dr.LastName || ', ' || dr.FirstName END AS DoctorName"
                                  " FROM RADIOLOGY..tbRadiologyRequests r"
                                  " LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = r.DoctorID"
                                  " WHERE r.RefNum = ? AND (r.PatientType = ? OR r.PatientType IS NULL)"
                                  " AND (dr.DoctorID IS NOT NULL OR TRIM(COALESCE(r.DoctorID, '')) = '0')"
                                  " ORDER BY r.RequestNum LIMIT 1"),
                   {a.text(0).trimmed(), a.text(1).trimmed()});
}

} // namespace

void registerCashierProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_VerifySlip", db::Need::reads(), verifySlip);
    db::Procedures::add("RADIOLOGY..spRadio_ChargesbyPatient", db::Need::reads(), chargesByPatient);
    db::Procedures::add("Radiology..spRadio_GetRequestingDoctor", db::Need::reads(), requestingDoctor);
}

} // namespace talvir::server
