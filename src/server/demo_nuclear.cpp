/*
 * Builds the nuclear section's demo rows in dependency order: result formats and exams first, then
 * patients with their admissions, then the requests that point to them. Each request draws a fresh
 * number, which ties together its rows in the radiology, nuclear and, where a ward asked, station
 * tables. Patients and requests are separate lists matched by hospital number, admission number
 * and room, so a change to one must be made in the other.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// Nuclear medicine in the demo department: four admitted patients wait for
// the results of their studies, one of each result form (narrative "1N",
// renal "2N", myocardial perfusion "3N", radioimmunoassay "4N"). Two of the
// studies came from the ward, so that a saved result marks the ward's rows.

namespace talvir::server {

using db::Database;

void createDemoNuclear(Database& d)
{
    const QDateTime now = d.serverNow();

    // The section's result formats and the two exams the demo masters lack.
    const char* const formats[][2] = {{"1N", "NUCLEAR NARRATIVE RESULT"},
                                      {"2N", "GFR RENAL STUDY"},
                                      {"3N", "MYOCARDIAL PERFUSION IMAGING"},
                                      {"4N", "RADIOIMMUNOASSAY"}};
    // A format is inserted only when its FormType is not there yet, so rows set up earlier keep
    // their description. The exams and patients below have no such check.
    for (const auto& f : formats)
        if (d.query("SELECT FormType FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = ?", {f[0]}).empty())
            d.exec("INSERT INTO RADIOLOGY..tbRadioFormFormats (FormType, FormDescription, Active, RevenueID)"
                   " VALUES (?, ?, '1', 'NU')",
                   {f[0], f[1]});
    const char* const exams[][3] = {{"NU004", "MYOCARDIAL PERFUSION SCAN", "9500"},
                                    {"NU005", "THYROID FUNCTION PANEL (RIA)", "2800"}};
    // The single rate is bound five times, for RateA to RateE, so NU004 costs 9500 in every rate
    // column.
    for (const auto& e : exams)
        d.exec("INSERT INTO BUILD_FILE..tbCoNucExam (NucExamID, Exam, SectionID, RateA, RateB, RateC, RateD, RateE,"
               " FixRate, Status, ReportGroup, Classification) VALUES (?, ?, 'NU', ?, ?, ?, ?, ?, 'N', 'A', 'NU', 'A')",
               {e[0], e[1], e[2], e[2], e[2], e[2], e[2]});

    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *sex, *birth, *room, *attending;
    };
    const Patient patients[] = {
        {"H000381", "268401", "SALAZAR", "LORNA", "DIZON", "F", "1971-03-14", "405-A", "DR005"},
        {"H000382", "268402", "FERRER", "ANTONIO", "LUNA", "M", "1958-10-02", "218-B", "DR006"},
        {"H000383", "268403", "DIMAGIBA", "ROGELIO", "", "M", "1966-06-21", "ICU-4", "DR005"},
        {"H000384", "268404", "QUIAMBAO", "THERESA", "YAP", "F", "1983-01-30", "310-C", "DR006"},
    };
    for (const auto& p : patients) {
        // An empty middle name is stored as NULL, not as an empty string, as for H000383. The
        // birth date must be written year-month-day, since any other form parses to an invalid
        // date.
        d.exec("INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
               " CivilStatus, HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, ?, ?, '1',"
               " '21 Mabini Street', 'San Roque', 'Marikina', 'Metro Manila', '1800', '')",
               {p.hosp, p.last, p.first, *p.middle ? QVariant(p.middle) : QVariant(), p.sex,
                QDate::fromString(QLatin1String(p.birth), Qt::ISODate)});
        // The account number is the admission number with an A in front, such as A268401. Every
        // patient was admitted two days ago, well before the oldest request, which is four hours
        // old.
        d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr,"
               " RoomClass) VALUES (?, ?, ?, ?, ?, ?, 'B')",
               {p.id, p.hosp, now.addDays(-2), p.room, QStringLiteral("A") + QLatin1String(p.id), p.attending});
    }

    // An empty ward means that the request did not come from a ward; otherwise it holds the number
    // of the ward's own request.
    struct Request {
        const char *hosp, *id, *room, *code, *exam, *format, *ward;
        int minutesAgo;
    };
    const Request requests[] = {
        {"H000381", "268401", "405-A", "NU001", "THYROID SCAN", "1N", "W268401", 240},
        {"H000382", "268402", "218-B", "NU003", "GFR RENAL SCAN", "2N", "", 180},
        {"H000383", "268403", "ICU-4", "NU004", "MYOCARDIAL PERFUSION SCAN", "3N", "W268403", 120},
        {"H000384", "268404", "310-C", "NU005", "THYROID FUNCTION PANEL (RIA)", "4N", "", 60},
    };
    for (const auto& r : requests) {
        // The number comes from the named counter and not from a constant, so these requests take
        // their place in the same sequence as others drawn from it.
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        // The long long factor makes the product 64-bit, as addSecs takes it: 240 minutes become
        // 14400 seconds before now.
        const QDateTime at = now.addSecs(-60LL * r.minutesAgo);
        const QVariant ward = *r.ward ? QVariant(r.ward) : QVariant();
        // The new number serves as both RequestNum and RefNum. NurseRequestRef carries the ward's
        // number, or NULL when there is none, and is the link back to the station rows written
        // below.
        d.exec("INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
               " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin, RoomID, FormType, NurseRequestRef)"
               " VALUES (?, 'NU', ?, ?, ?, ?, ?, ?, 'DR002', 'I', 3500, 'E1002', 'X', 'X', ?, ?, ?)",
               {num, r.hosp, r.id, num, r.code, r.exam, at, r.room, r.format, ward});
        // The nuclear master row repeats the same number, exam code and time, so that both tables
        // describe one request.
        d.exec("INSERT INTO NUCLEAR..tbNucMaster (RequestNum, RefNum, Code, Description, HospNum, IdNum, Quantity,"
               " DoctorID, RoomID, RequestDate, UserID) VALUES (?, ?, ?, ?, ?, ?, 1, 'DR002', ?, ?, 'E1002')",
               {num, num, r.code, r.exam, r.hosp, r.id, r.room, at});
        // Requests without a ward end here, so only W268401 and W268403 get station rows.
        if (ward.isNull())
            continue;
        // The ward's request, processed into this request.
        d.exec("INSERT INTO STATION..tbNurseCommunicationFile (RequestNum, IDNum, HospNum, RevenueID, ItemID,"
               " ReferenceNum, StationID, RequestDate, ProcessDate) VALUES (?, ?, ?, 'NU', ?, ?, 'NS4', ?, ?)",
               {ward, r.id, r.hosp, r.code, num, at.addSecs(-1800), at});
        // The log book mirrors the row above: the ward's number in RequestNum, this request's in
        // ReferenceNum. The ward asked half an hour before the processing time, so W268401 was
        // requested 270 minutes ago and processed 240 minutes ago.
        d.exec("INSERT INTO STATION..tbNurseLogBook (IdNum, HospNum, ItemID, RevenueID, Quantity, RequestDate,"
               " ProcessDate, Status, RequestNum, ReferenceNum) VALUES (?, ?, ?, 'NU', 1, ?, ?, 'P', ?, ?)",
               {r.id, r.hosp, r.code, at.addSecs(-1800), at, ward, num});
    }
}

} // namespace talvir::server
