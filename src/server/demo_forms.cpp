#include "platform/db/database.h"
#include "server/schema.h"

// The structured report forms in the demo department: three OB-GYN patients
// wait for the reports of their pelvic ultrasounds, one of them with a draft.
// Each request names the gynaecologic form's code, so that the worklist's
// Templates button opens that form for it.

namespace talvir::server {

using db::Database;

void createDemoForms(Database& d)
{
    const QDateTime now = d.serverNow();

    struct Patient {
        const char *hosp, *last, *first, *middle, *birth, *street, *town;
    };
    const Patient patients[] = {
        {"H000181", "VILLANUEVA", "CARMELA", "ROXAS", "1988-04-11", "12 Kamuning Road", "Quezon City"},
        {"H000182", "DELA PAZ", "ROSARIO", "", "1979-09-02", "7 Aguirre Avenue", "Paranaque"},
        {"H000183", "O'BRIEN", "KATHLEEN", "SY", "1994-12-23", "88 Shaw Boulevard", "Mandaluyong"},
    };
    for (const auto& p : patients)
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, 'F', ?, '1',"
               " ?, '', ?, 'Metro Manila', '1100', '')",
               {p.hosp, p.last, p.first, p.middle, QDate::fromString(QLatin1String(p.birth), Qt::ISODate), p.street,
                p.town});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass)"
           " VALUES ('265001', 'H000181', ?, '312-B', 'A265001', 'DR006', 'B')",
           {now.addDays(-1)});
    for (const auto& o : {std::pair{"265002", "H000182"}, std::pair{"265003", "H000183"}})
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?,"
               " ?, ?, 'DR006')",
               {o.first, o.second, now.addSecs(-7200), QStringLiteral("P") + QLatin1String(o.first)});

    struct Request {
        const char *hosp, *id, *type, *room, *reason, *surgical;
        int minutesAgo;
    };
    const Request requests[] = {
        {"H000181", "265001", "I", "312-B", "Pelvic pain, rule out ovarian cyst", "", 90},
        {"H000182", "265002", "O", "", "Abnormal uterine bleeding", "Caesarean section (2015)", 60},
        {"H000183", "265003", "O", "", "Follow-up of a uterine myoma", "", 30},
    };
    QString draftRequest;
    for (const auto& r : requests) {
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        const QDateTime at = now.addSecs(-60LL * r.minutesAgo);
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ImagingReason, FormType)"
               " VALUES (?, 'US', ?, ?, ?, 'US003', 'PELVIC ULTRASOUND', ?, 'DR006', ?, 950, 'E1002', 'X', 'X', ?, 'AB')",
               {num, r.hosp, r.id, num, at, r.type, r.reason});
        d.exec("INSERT INTO RADIOLOGY..tbULRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
               " RoomID, RequestDate) VALUES (?, ?, 'US003', 'PELVIC ULTRASOUND', ?, ?, 'DR006', ?, ?)",
               {num, num, r.hosp, r.id, *r.room ? QVariant(r.room) : QVariant(), at});
        d.exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
               " SurgicalReason, UpdatedAt) VALUES (?, ?, '', ?, ?, ?)",
               {r.id, r.reason, r.reason, *r.surgical ? QVariant(r.surgical) : QVariant(), at});
        draftRequest = num;
    }

    // The last patient's report was begun: a draft with its values.
    d.exec("INSERT INTO RADIOLOGY..tbULResult (RequestNum, HospNum, IdNum, ResultDate, ExamID, Examination, DoctorID,"
           " RadiologistID, Interpretation, PlainText, TranscribedByID, EditCount, SaveCount)"
           " VALUES (?, 'H000183', '265003', ?, 'US003', 'PELVIC ULTRASOUND', 'DR006', 'DR003', ?, ?, 'E1005', 0, 1)",
           {draftRequest, now.addSecs(-600), QStringLiteral("Myoma smaller than on the last scan."),
            QStringLiteral("Myoma smaller than on the last scan.")});
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    d.exec("UPDATE RADIOLOGY..tbULRequest SET swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    d.exec("INSERT INTO RADIOLOGY..tbResultTables (Requestnum, Revenueid, UserID, FormCode, SaveCount, SavedBy, SavedAt,"
           " Result1, Result2, Result3, Result4, Result5, Result6, Result7, Result8, Result9, Result10, Result11,"
           " Result12) VALUES (?, 'US', 'E1005', 'AB', 1, 'E1005', ?, 'G2P2 (2002)', '11/20/2026',"
           " 'Follow-up of a uterine myoma', 'Closed, normal length.', 'Anteverted, 8.9 x 5.2 x 6.1 cm; an intramural"
           " myoma of 2.1 cm at the fundus.', '6 mm, trilaminar.', 'Normal, with follicles.', 'Normal.', 'No free fluid.',"
           " '1', '0', '1')",
           {draftRequest, now.addSecs(-600)});
}

} // namespace talvir::server
