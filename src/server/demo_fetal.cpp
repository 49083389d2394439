#include "platform/db/database.h"
#include "server/schema.h"

// The fetal studies of the revenue "NY" in the demo department: three
// out-patients' requests in the master tables, the last of them with a draft
// of the fetal form. The revenue is not among the department's sections, so
// that no section list offers it.

namespace talvir::server {

using db::Database;

void createDemoFetal(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Request {
        const char *hosp, *id, *last, *first, *birth, *reason;
    };
    const Request requests[] = {
        {"H000580", "269400", "PANGANIBAN", "ROSARIO", "1992-04-09", "Fetal neurosonography, 24 weeks"},
        {"H000581", "269401", "VILLANUEVA", "CONCEPCION", "1988-09-27", "Fetal brain, ventriculomegaly on scan"},
        {"H000582", "269402", "SALAZAR", "MILAGROS", "1995-01-15", "Fetal middle cerebral artery Doppler"},
    };
    QString last;
    int minutes = 100;
    for (const auto& r : requests) {
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, '', 'F', ?, '2',"
               " '8 Luna Street', '', 'Marikina', 'Metro Manila', '1800', '')",
               {r.hosp, r.last, r.first, QDate::fromString(QLatin1String(r.birth), Qt::ISODate)});
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, ?,"
               " ?, 'DR006')",
               {r.id, r.hosp, now.addSecs(-60LL * (minutes + 30)), QStringLiteral("P") + QLatin1String(r.id)});
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        const QDateTime at = now.addSecs(-60LL * minutes);
        minutes -= 10;
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ImagingReason, FormType)"
               " VALUES (?, 'NY', ?, ?, ?, 'NY001', 'FETAL NEURO COLOR DOPPLER', ?, 'DR006', 'O', 1800, 'E1002', 'X',"
               " 'X', ?, 'NY')",
               {num, r.hosp, r.id, num, at, r.reason});
        d.exec("INSERT INTO RADIOLOGY..tbRequestMaster (RequestNum, RevenueID, RefNum, Code, Description, HospNum, IdNum,"
               " DoctorID, RequestDate) VALUES (?, 'NY', ?, 'NY001', 'FETAL NEURO COLOR DOPPLER', ?, ?, 'DR006', ?)",
               {num, num, r.hosp, r.id, at});
        d.exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
               " SurgicalReason, UpdatedAt) VALUES (?, ?, '', ?, NULL, ?)",
               {r.id, r.reason, r.reason, at});
        last = num;
    }

    // The last study was begun: a draft of the fetal form.
    const QString remarks = QStringLiteral("Middle cerebral artery Doppler within normal limits for age.");
    d.exec("INSERT INTO RADIOLOGY..tbResultMaster (RequestNum, RevenueID, ItemCode, HospNum, IdNum, ResultDate, ExamID,"
           " Examination, DoctorID, RadiologistID, Interpretation, PlainText, TranscribedByID, EditCount, SaveCount)"
           " VALUES (?, 'NY', 'NY001', 'H000582', '269402', ?, 'NY001', 'FETAL NEURO COLOR DOPPLER', 'DR006', 'DR003',"
           " ?, ?, 'E1005', 0, 1)",
           {last, now.addSecs(-600), remarks, remarks});
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {last});
    d.exec("UPDATE RADIOLOGY..tbRequestMaster SET swfin = 'Y' WHERE RequestNum = ? AND RevenueID = 'NY'", {last});
    d.exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, SavedBy, SavedAt,"
           " Result1, Result2, Result3, Result4) VALUES (?, 'NY', 'E1005', 'NY', 1, 'E1005', ?, '24', '3', '1', '0')",
           {last, now.addSecs(-600)});
}

} // namespace talvir::server
