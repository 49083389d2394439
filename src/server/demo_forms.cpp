#include "platform/db/database.h"
#include "server/schema.h"

// The structured report forms in the demo department: three OB-GYN patients
// wait for the reports of their pelvic ultrasounds, one of them with a draft.
// Each request names the gynaecologic form's code, so that the worklist's
// Templates button opens that form for it. In the OB ultrasound section
// three pregnant patients wait for their second or third trimester scans
// (result format "13", the older form), the last with a draft.

namespace talvir::server {

using db::Database;

namespace {

void createDemoTrimesterScans(Database& d, const QDateTime& now)
{
    // The scan, listed with the older form's format.
    d.exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, RateA, RateB, RateC, RateD, RateE, FixRate,"
           " Status, ReportGroup, Classification) VALUES ('WC004', 'WC', 'OB ULTRASOUND (2ND/3RD TRIMESTER)', 1450,"
           " 1595, 1812.5, 2030, 2175, 'N', 'A', 'WC', 'A')");
    d.exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES ('WC004', 'WC', '13')");

    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *birth, *street, *town, *reason;
        int minutesAgo;
    };
    const Patient patients[] = {
        {"H000301", "268001", "VALDEZ", "MARICEL", "LOPEZ", "1992-02-17", "45 Mabini Street", "Pasig",
         "Pregnancy uterine, 24 weeks by LMP", 80},
        {"H000302", "268002", "ILAGAN", "JOANNA", "", "1987-06-30", "3 Katipunan Avenue", "Quezon City",
         "Pregnancy uterine, 32 weeks; growth scan", 50},
        {"H000303", "268003", "D'SOUZA", "ANNA MAE", "CRUZ", "1996-10-05", "19 Ortigas Avenue", "San Juan",
         "Pregnancy uterine, 28 weeks; placenta check", 20},
    };
    QString draftRequest;
    for (const auto& p : patients) {
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, 'F', ?, '2',"
               " ?, '', ?, 'Metro Manila', '1600', '')",
               {p.hosp, p.last, p.first, p.middle, QDate::fromString(QLatin1String(p.birth), Qt::ISODate), p.street,
                p.town});
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, ?,"
               " ?, 'DR006')",
               {p.id, p.hosp, at.addSecs(-1800), QStringLiteral("P") + QLatin1String(p.id)});
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ImagingReason, FormType)"
               " VALUES (?, 'WC', ?, ?, ?, 'WC004', 'OB ULTRASOUND (2ND/3RD TRIMESTER)', ?, 'DR006', 'O', 1450, 'E1002',"
               " 'X', 'X', ?, '13')",
               {num, p.hosp, p.id, num, at, p.reason});
        d.exec("INSERT INTO RADIOLOGY..tbOBULRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
               " RequestDate) VALUES (?, ?, 'WC004', 'OB ULTRASOUND (2ND/3RD TRIMESTER)', ?, ?, 'DR006', ?)",
               {num, num, p.hosp, p.id, at});
        draftRequest = num;
    }

    // The last scan was begun: a draft with its biometry.
    const QDateTime saved = now.addSecs(-300);
    d.exec("INSERT INTO RADIOLOGY..tbULWomensResultOB (RequestNum, HospNum, IdNum, ResultDate, ExamID, Examination,"
           " DoctorID, RadiologistID, Interpretation, PlainText, TranscribedByID, EditCount, SaveCount)"
           " VALUES (?, 'H000303', '268003', ?, 'WC004', 'OB ULTRASOUND (2ND/3RD TRIMESTER)', 'DR006', 'DR003', ?, ?,"
           " 'E1005', 0, 1)",
           {draftRequest, saved, QStringLiteral("Single live intrauterine pregnancy, cephalic, about 28 weeks."),
            QStringLiteral("Single live intrauterine pregnancy, cephalic, about 28 weeks.")});
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    d.exec("UPDATE RADIOLOGY..tbOBULRequest SET swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    const QStringList values = {"06/12/2026", "28", "3", "G2P1 (1001)", "Cephalic", "Single", "Present",
                                "Posterior, high-lying", "II", "7.1", "28", "4", "24.6", "28", "2", "5.3", "28", "1",
                                "26.1", "28", "3", "", "Adequate", "28", "3", "22%", "1,180", "03/16/2027", "76%",
                                "80%", "1.06", "Normal", "Normal", "Normal", "Central", "Both seen", "Seen", "3 vessels",
                                "Intact", "Normal", "Female", "03/19/2027"};
    QString columns, marks;
    QVariantList args{draftRequest, saved, saved, saved};
    for (int k = 1; k <= values.size(); ++k) {
        columns += QStringLiteral(", Value%1").arg(k);
        marks += QStringLiteral(", ?");
        args << values[k - 1];
    }
    d.exec(QStringLiteral("INSERT INTO RADIOLOGY..tbRadioHResult (RequestNum, SectionCode, SectionNumber, HospNum,"
                          " IdNum, ExamCode, DoctorID, SONOLOGISTID, SONOLOGIST, ExamDate, ResultDate, UserID, SavedBy,"
                          " SavedAt, Remarks, Interpretation, FormCode, SaveCount%1) VALUES (?, 'OBULTRA', '6',"
                          " 'H000303', '268003', 'WC004', 'DR006', 'DR003', 'LIZA TAN', ?, ?, 'E1005', 'E1005', ?,"
                          " 'Placenta clear of the os.', 'Single live intrauterine pregnancy, cephalic, about 28"
                          " weeks.', '13', 1%2)")
               .arg(columns, marks),
           args);
}

} // namespace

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

    createDemoTrimesterScans(d, now);
}

} // namespace talvir::server
