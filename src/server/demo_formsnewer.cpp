#include "platform/db/database.h"
#include "server/schema.h"

// The newer template's gynaecologic and obstetric members in the demo
// department: an ultrasound request per template code, so that the
// worklist's Templates button opens each member (and, for "AJ", the chooser
// before any save and the saved form after one). The colour-flow second
// layout's request has a draft with its form-type letter "A".

namespace talvir::server {

using db::Database;

void createDemoFormsNewer(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Request {
        const char *hosp, *id, *last, *first, *birth, *code, *reason;
    };
    const Request requests[] = {
        {"H000321", "268101", "MAGSAYSAY", "TERESITA", "1991-02-14", "AA", "Congenital anomaly scan, 22 weeks"},
        {"H000322", "268102", "BONIFACIO", "LOURDES", "1987-06-30", "AC", "Fetal growth restriction, Doppler study"},
        {"H000323", "268103", "AGUINALDO", "MARICEL", "1983-11-08", "AD", "Adnexal mass, colour flow"},
        {"H000324", "268104", "LUNA", "JOSEFINA", "1990-03-21", "AE", "Placenta previa, rule out accreta"},
        {"H000325", "268105", "MABINI", "CRISTINA", "1996-08-05", "AF", "Early pregnancy, bleeding"},
        {"H000326", "268106", "JACINTO", "AURORA", "1993-01-17", "AG", "Third trimester growth scan"},
        {"H000327", "268107", "SILANG", "GABRIELA", "1979-10-02", "AH", "Pelvic pain"},
        {"H000328", "268108", "DAGOHOY", "FRANCISCA", "1985-05-25", "AI", "Ovarian cyst, colour flow"},
        {"H000329", "268109", "ILUSTRE", "REMEDIOS", "1998-12-12", "AJ", "OB-GYN ultrasound"},
        {"H000330", "268110", "ESCODA", "JOSEFA", "1989-07-19", "AJ", "OB-GYN ultrasound, follow-up"},
    };
    QString lettered;
    int minutes = 150;
    for (const auto& r : requests) {
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, '', 'F', ?, '2',"
               " '21 Mabini Street', '', 'Pasig', 'Metro Manila', '1600', '')",
               {r.hosp, r.last, r.first, QDate::fromString(QLatin1String(r.birth), Qt::ISODate)});
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, ?,"
               " ?, 'DR006')",
               {r.id, r.hosp, now.addSecs(-60LL * (minutes + 30)), QStringLiteral("P") + QLatin1String(r.id)});
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        const QDateTime at = now.addSecs(-60LL * minutes);
        minutes -= 10;
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ImagingReason, FormType)"
               " VALUES (?, 'US', ?, ?, ?, 'US003', 'PELVIC ULTRASOUND', ?, 'DR006', 'O', 950, 'E1002', 'X', 'X', ?, ?)",
               {num, r.hosp, r.id, num, at, r.reason, r.code});
        d.exec("INSERT INTO RADIOLOGY..tbULRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
               " RequestDate) VALUES (?, ?, 'US003', 'PELVIC ULTRASOUND', ?, ?, 'DR006', ?)",
               {num, num, r.hosp, r.id, at});
        d.exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
               " SurgicalReason, UpdatedAt) VALUES (?, ?, '', ?, NULL, ?)",
               {r.id, r.reason, r.reason, at});
        if (QLatin1String(r.code) == u"AI")
            lettered = num;
    }

    // The colour-flow second layout was begun: a draft with its letter.
    d.exec("INSERT INTO RADIOLOGY..tbULResult (RequestNum, HospNum, IdNum, ResultDate, ExamID, Examination, DoctorID,"
           " RadiologistID, Interpretation, PlainText, TranscribedByID, EditCount, SaveCount, frmtype)"
           " VALUES (?, 'H000328', '268108', ?, 'US003', 'PELVIC ULTRASOUND', 'DR006', 'DR003', ?, ?, 'E1005', 0, 1,"
           " 'A')",
           {lettered, now.addSecs(-900), QStringLiteral("Simple left ovarian cyst; IOTA benign features."),
            QStringLiteral("Simple left ovarian cyst; IOTA benign features.")});
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {lettered});
    d.exec("UPDATE RADIOLOGY..tbULRequest SET swfin = 'Y' WHERE RequestNum = ?", {lettered});
    d.exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, SavedBy, SavedAt,"
           " Result1, Result2, Result3, Result6, Result8, Result22, Result23, Result32, Result33, Result34, Result35,"
           " Result36, Result37, Result38, Result39, Result40, Result41, Result42, Result43, Result44, Result45,"
           " Result46) VALUES (?, 'US', 'E1005', 'AI', 1, 'E1005', ?, '7.8 x 4.6 x 5.0', '3.1 x 2.4', '0.7',"
           " '3.0 x 2.1 x 2.2', '5.2 x 4.8 x 4.6', 'no', 'yes', '1', '0', '0', '1', '0', '0', '1', '0', '1', '0',"
           " '1', '0', '0', '1', '0')",
           {lettered, now.addSecs(-900)});
}

} // namespace talvir::server
