/*
 * Rebuilds what was charged from the stored rows: the list of a visit's charged lines, and the
 * heading data of one saved slip. For a slip, the first charge row decides whether there is
 * anything to return and supplies the visit, patient type, hospital number, user and charge date.
 * The later look-ups for patient, account, doctor, nurse and issuer are keyed by those values, so
 * that row must be read first. A later look-up that finds no row leaves its part of the slip blank
 * instead of failing the whole.
 */
#include "requests/reprint.h"
#include "lookups/storedprocs.h"
#include "platform/base/age.h"
#include "platform/db/database.h"
#include "requests/inpatient.h"
#include "server/users.h"

namespace talvir {

std::vector<ReprintLine> reprintLines(db::Database& d, const QString& sectionRevenueId, const QString& admission)
{
    std::vector<ReprintLine> lines;
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..spRadio_ChargesbyPatient"), {sectionRevenueId, admission});
    for (const db::Row& row : r) {
        const QDateTime at = row.dateTime(QStringLiteral("TransDate"));
        const double quantity = row.toDouble(QStringLiteral("Quantity"));
        const double amount = row.toDouble(QStringLiteral("Amount"));
        // Filled by position, and the members are all strings: a changed order here or in
        // ReprintLine would still compile and put values under the wrong headings. A quantity of 2
        // shows as "2", an amount of 1250.5 as "1250.50", and an unreadable date as an empty cell.
        lines.push_back({row.text(QStringLiteral("RefNum")),
                         at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy hh:mmAP")) : QString(),
                         row.text(QStringLiteral("ItemID")), row.text(QStringLiteral("Description")),
                         quantity == 0 ? QString() : QString::number(quantity, 'f', 0),
                         amount == 0 ? QString() : QString::number(amount, 'f', 2),
                         row.text(QStringLiteral("UserID"))});
    }
    return lines;
}

QString GetRequestingDoctor(db::Database& d, const QString& refNum, const QString& patientType)
{
    const db::Result r = d.call(QStringLiteral("Radiology..spRadio_GetRequestingDoctor"), {refNum, patientType});
    // Only the first row is read, whatever number the procedure returns.
    return r.empty() ? QString() : r.first().text(QStringLiteral("DoctorName"));
}

std::optional<requests::CostCenterSlipPaper> savedSlipPaper(db::Database& d, const QString& slip,
                                                            const QString& sectionRevenueId, const QString& visit)
{
    // One slip may have several charge rows; the one with the lowest ChargeID speaks for all of
    // them. Slip, section and visit must all match, so a slip number alone never opens another
    // visit's slip.
    const db::Result lines = d.query(
        QStringLiteral("SELECT PatientType, IdNum, HospNum, RoomID, UserID, ChargeDate FROM RADIOLOGY..tbRadioCharge"
                       " WHERE RefNum = ? AND SectionRevenueID = ? AND IdNum = ? ORDER BY ChargeID LIMIT 1"),
        {slip.trimmed(), sectionRevenueId.trimmed(), visit.trimmed()});
    if (lines.empty())
        return std::nullopt;
    const db::Row& line = lines.first();
    requests::CostCenterSlipPaper p;
    p.slip = slip.trimmed();
    p.visit = line.text(QStringLiteral("IdNum"));
    const QString type = line.text(QStringLiteral("PatientType")).trimmed();
    bool numeric = false;
    p.visit.trimmed().toLongLong(&numeric);
    // The stored type decides when there is one; only a blank type falls back on the form of the
    // visit number. With a blank type, visit "12345" counts as admitted and "12345A" does not;
    // with type "O", "12345" is not admitted either.
    p.admitted = type.isEmpty() ? numeric : type == u"I";
    p.hospNum = line.text(QStringLiteral("HospNum"));
    p.room = line.text(QStringLiteral("RoomID"));
    p.userId = line.text(QStringLiteral("UserID"));
    p.chargeDate = line.dateTime(QStringLiteral("ChargeDate"));

    // The patient as the entry form showed him; a walk-in by his own record.
    db::Result patient = d.query(QStringLiteral("SELECT LastName, FirstName, MiddleName, BirthDate"
                                                " FROM PATIENT_DATA..tbMaster WHERE HospNum = ?"),
                                 {p.hospNum.trimmed()});
    // Keyed by the visit, not by the hospital number as in the query above. When neither table has
    // a row, the names and the age are left unset.
    if (patient.empty())
        patient = d.query(QStringLiteral("SELECT LastName, FirstName, MiddleName, BirthDate"
                                         " FROM PATIENT_DATA..tbCashPatient WHERE IdNum = ?"),
                          {p.visit.trimmed()});
    if (!patient.empty()) {
        const db::Row& m = patient.first();
        p.lastName = m.text(QStringLiteral("LastName"));
        p.firstName = m.text(QStringLiteral("FirstName"));
        p.middleName = m.text(QStringLiteral("MiddleName"));
        // In whole years on the day it was charged, as the header showed it.
        const QDate birth = m.dateTime(QStringLiteral("BirthDate")).date();
        // An age needs both dates; with either one invalid it stays unset rather than being
        // reckoned to today.
        if (birth.isValid() && p.chargeDate.isValid())
            p.age = QString::number(ageInYears(birth, p.chargeDate.date()));
    }
    p.account = StoredProcs::GetAccountDisplay(p.visit.trimmed());

    // The doctor as the clerk's form named him, kept with the slip's requests;
    // a slip without one by the doctor of its requests.
    const db::Result request = d.query(QStringLiteral("SELECT DoctorName FROM RADIOLOGY..tbRadiologyRequests"
                                                      " WHERE RefNum = ? AND IdNum = ? ORDER BY RequestNum LIMIT 1"),
                                       {p.slip, p.visit.trimmed()});
    p.doctor = request.empty() ? QString() : request.first().text(QStringLiteral("DoctorName")).trimmed();
    // Relies on the slip and the admitted flag set above. The flag is turned back into "I" or "O"
    // because the stored type may be blank.
    if (p.doctor.isEmpty())
        p.doctor = GetRequestingDoctor(d, p.slip, p.admitted ? QStringLiteral("I") : QStringLiteral("O"));
    // A slip saved for a ward's request names the nurse who asked for it.
    const db::Result ward =
        d.query(QStringLiteral("SELECT COALESCE(n.RequestedBy, '') AS RequestedBy FROM RADIOLOGY..tbRadiologyRequests r"
                               " LEFT JOIN STATION..tbNurseCommunicationFile n ON n.RequestNum = r.NurseRequestRef"
                               " WHERE r.RefNum = ? AND r.IdNum = ? AND COALESCE(r.NurseRequestRef, '') <> ''"
                               " ORDER BY r.RequestNum LIMIT 1"),
                {p.slip, p.visit.trimmed()});
    // The query skips requests with a blank ward reference, so a row here means the slip came from
    // a ward. The left join keeps that row even when the nurse's record is gone: the slip is still
    // marked as a nursing request, with an empty code passed on for the name.
    if (!ward.empty()) {
        p.nursingRequest = true;
        p.requestingNurse = requests::requestingNurseName(ward.first().text(QStringLiteral("RequestedBy")).trimmed());
    }

    // Issued by whom the rows keep, named as the program names its user.
    const db::Result issuer = d.query(QStringLiteral("SELECT FirstName, LastName FROM PASSWORD..tbEmployeeLogin"
                                                     " WHERE EmployeeID = ?"),
                                      {p.userId.trimmed()});
    // Trimming the joined name drops the space left over when the first or last name is blank.
    if (!issuer.empty())
        p.issuer = (issuer.first().text(QStringLiteral("FirstName")) + u' ' +
                    issuer.first().text(QStringLiteral("LastName")))
                       .trimmed();
    return p;
}

QString GetEmployeeName(db::Database& d, const QString& employeeId)
{
    return server::employeeName(d, employeeId);
}

} // namespace talvir
