#include "platform/db/database.h"
#include "server/schema.h"

// The coronary CT form in the demo department: two out-patients wait for
// their coronary CT reports, one for the calcium score alone (result format
// "A") and one for the full angiogram ("E"); a third full angiogram was
// begun and holds a draft of its calcium score.

namespace talvir::server {

using db::Database;

namespace {

void createDemoCoronaryScans(Database& d, const QDateTime& now)
{
    struct Exam {
        const char *id, *name, *format;
        double rate;
    };
    const Exam exams[] = {{"CT520", "CT CALCIUM SCORING", "A", 4800}, {"CT521", "CT CORONARY ANGIOGRAM", "E", 18500}};
    for (const auto& e : exams) {
        d.exec("INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, RateA, RateB, RateC, RateD, RateE,"
               " FixRate, Status, ReportGroup, Classification) VALUES (?, 'CT', ?, ?, ?, ?, ?, ?, 'N', 'A', 'CT', 'A')",
               {e.id, e.name, e.rate, e.rate * 1.1, e.rate * 1.25, e.rate * 1.4, e.rate * 1.5});
        d.exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, 'CT', ?)",
               {e.id, e.format});
    }
    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *sex, *birth, *street, *town, *exam, *reason;
        int minutesAgo;
    };
    const Patient patients[] = {
        {"H000520", "269100", "BAUTISTA", "ROGELIO", "MANALO", "M", "1961-03-08", "21 Timog Avenue", "Quezon City",
         "CT520", "Risk assessment; family history of coronary disease", 95},
        {"H000521", "269101", "CORPUZ", "TERESITA", "", "F", "1958-11-19", "9 Libertad Street", "Pasay", "CT521",
         "Atypical chest pain; equivocal stress test", 70},
        {"H000522", "269102", "TOLENTINO", "ERNESTO", "DEL ROSARIO", "M", "1966-07-02", "4 Gil Puyat Avenue",
         "Makati", "CT521", "Chest pain on exertion", 40},
    };
    QString draftRequest;
    for (const auto& p : patients) {
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, ?, ?, '2',"
               " ?, '', ?, 'Metro Manila', '1100', '')",
               {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate),
                p.street, p.town});
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, ?,"
               " ?, 'DR006')",
               {p.id, p.hosp, at.addSecs(-1800), QStringLiteral("P") + QLatin1String(p.id)});
        const QString exam = QLatin1String(p.exam) == u"CT520" ? QStringLiteral("CT CALCIUM SCORING")
                                                                : QStringLiteral("CT CORONARY ANGIOGRAM");
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, ImagingReason)"
               " VALUES (?, 'CT', ?, ?, ?, ?, ?, ?, 'DR006', 'O', 4800, 'E1002', 'X', 'X', ?)",
               {num, p.hosp, p.id, num, p.exam, exam, at, p.reason});
        d.exec("INSERT INTO RADIOLOGY..tbCTRequest (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
               " RequestDate) VALUES (?, ?, ?, ?, ?, ?, 'DR006', ?)",
               {num, num, p.exam, exam, p.hosp, p.id, at});
        d.exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
               " UpdatedAt) VALUES (?, ?, ?, ?, ?)",
               {p.id, p.reason, p.reason, p.reason, at});
        draftRequest = num;
    }

    // The last angiogram was begun: a draft of its calcium score.
    const QDateTime saved = now.addSecs(-600);
    const QString conclusion = QStringLiteral("Mild calcified plaque of the proximal LAD.");
    d.exec("INSERT INTO RADIOLOGY..tbCTResult (RequestNum, HospNum, IdNum, ResultDate, ExamID, Examination, DoctorID,"
           " RadiologistID, Interpretation, PlainText, TranscribedByID, EditCount, SaveCount)"
           " VALUES (?, 'H000522', '269102', ?, 'CT521', 'CT CORONARY ANGIOGRAM', 'DR006', 'DR003', ?, ?, 'E1005', 0, 1)",
           {draftRequest, saved, conclusion, conclusion});
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET Status = 'Y', swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    d.exec("UPDATE RADIOLOGY..tbCTRequest SET swfin = 'Y' WHERE RequestNum = ?", {draftRequest});
    d.exec("INSERT INTO RADIOLOGY..tbRadHResults (RequestNum, RevenueID, SectionNumber, SectionCode, HospNum, IdNum,"
           " ExamCode, DoctorID, SONOLOGISTID, SONOLOGIST, ExamDate, ResultDate, UserID, SavedBy, SavedAt,"
           " Interpretation, FormCode, SaveCount, Value1, Value2, Value3, Value4, Value5, Value10, Value11, Value12)"
           " VALUES (?, 'CT', '1', 'CTSCAN', 'H000522', '269102', 'CT521', 'DR006', 'DR003', 'LIZA TAN', ?, ?, 'E1005',"
           " 'E1005', ?, ?, 'E', 1, '0', '46', '0', '12', '58', 'Mild', 'Present', '< 25%')",
           {draftRequest, saved, saved, saved, conclusion});
}

} // namespace

void createDemoOlderOb2(Database& d)
{
    createDemoCoronaryScans(d, d.serverNow());
}

} // namespace talvir::server
