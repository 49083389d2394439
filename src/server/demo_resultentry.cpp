/*
 * Prepares result entry from both ends: equipment to choose and requests to work on, and finished
 * texts to look at. A waiting request is written twice under one number, first to the common list
 * and then to its section's table. The finished texts go into result rows that must already exist,
 * as they are updated and not inserted. The three steps do not read each other's rows.
 */
#include "platform/db/database.h"
#include "server/schema.h"

// The demo department's work for result entry: the sections' equipment,
// requests waiting for their results (in the all-sections list and their
// section's own table) and the text of the results the demo shows verified.

namespace talvir::server {

using db::Database;

namespace {

void equipment(Database& d)
{
    const char* list[][3] = {{"XR1", "DIGITAL RADIOGRAPHY ROOM 1", "XR"},
                             {"XR2", "PORTABLE X-RAY UNIT", "XR"},
                             {"CT1", "64-SLICE CT SCANNER", "CT"},
                             {"US1", "ULTRASOUND UNIT A", "US"},
                             {"US2", "ULTRASOUND UNIT B", "US"}};
    for (const auto& e : list)
        d.exec("INSERT INTO RADIOLOGY..tbRadioEquipment (EquipmentCode, Equipment, RevenueID) VALUES (?, ?, ?)",
               {e[0], e[1], e[2]});
}

// Requests ready for their results: X-ray and ultrasound exams of admitted
// and out-patients, entered this morning, with a technologist already named
// for one of them.
void waitingRequests(Database& d)
{
    const QDateTime now = d.serverNow();
    struct R {
        const char *revenue, *table, *hosp, *id, *item, *exam, *room, *radTech;
        int hoursAgo;
    };
    // The table must belong to the revenue code beside it, as nothing checks the pair. An empty
    // room or radTech means none; null is not allowed, because the loop reads the first character.
    const R list[] = {
        {"XR", "RADIOLOGY..tbXRRequest", "H000001", "260001", "XR001", "CHEST PA", "301-A", "", 3},
        {"XR", "RADIOLOGY..tbXRRequest", "H000008", "O260004", "XR004", "LUMBOSACRAL APL", "", "RT001", 2},
        {"US", "RADIOLOGY..tbULRequest", "H000003", "O260002", "US002", "KIDNEYS AND URINARY BLADDER", "", "", 1},
    };
    for (const auto& r : list) {
        // One number is drawn for each request and serves as RequestNum and RefNum in both
        // inserts, which is what ties the two rows together.
        const QString num = QString::number(d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum")));
        const QDateTime at = now.addSecs(-3600LL * r.hoursAgo);
        d.exec(
            "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
            " RequestDate, DoctorID, PatientType, Amount, UserID, Status, swfin)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'DR005', 'O', 500, 'E1002', 'X', 'X')",
            {num, r.revenue, r.hosp, r.id, num, r.item, r.exam, at});
        // A table name cannot be a bound parameter, so it is put into the text from the constants
        // above. Empty texts become an empty QVariant, so that a request without a room or
        // technologist has no value there instead of a blank one.
        d.exec(QStringLiteral("INSERT INTO %1 (RequestNum, RefNum, Code, Description, HospNum, IdNum, DoctorID,"
                              " RoomID, RequestDate, RadTech) VALUES (?, ?, ?, ?, ?, ?, 'DR005', ?, ?, ?)")
                   .arg(QLatin1String(r.table)),
               {num, num, r.item, r.exam, r.hosp, r.id, *r.room ? QVariant(r.room) : QVariant(), at,
                *r.radTech ? QVariant(r.radTech) : QVariant()});
    }
    d.exec("INSERT INTO RADIOLOGY..tbRadioBriefHistory (IdNum, ChiefComplaint, AdmDiagnosis, ImagingReason,"
           " SurgicalReason, UpdatedAt) VALUES ('260001', 'Cough for two weeks', 'Community-acquired pneumonia',"
           " 'Rule out pneumonia', '', ?)",
           {now});
}

// The verified demo results get their text, radiologist and verifier.
void verifiedTexts(Database& d)
{
    const struct {
        const char* table;
        const char* text;
    } list[] = {
        {"RADIOLOGY..tbCTResult", "CRANIAL CT SCAN, PLAIN\n\nNo intracranial haemorrhage. The ventricles are normal "
                                  "in size. No midline shift.\n\nIMPRESSION: Normal cranial CT scan."},
        {"RADIOLOGY..tbULResult", "WHOLE ABDOMEN ULTRASOUND\n\nThe liver, gallbladder, pancreas, spleen and kidneys "
                                  "are normal.\n\nIMPRESSION: Normal whole abdomen ultrasound."},
    };
    // There is no WHERE: each result in the two tables gets this text and counts as verified at
    // its own ResultDate. Rows meant to stay unverified have to be added after this step, and on
    // an empty table it does nothing.
    for (const auto& r : list)
        d.exec(QStringLiteral("UPDATE %1 SET Interpretation = ?, PlainText = ?, RadiologistID = 'DR001',"
                              " VerifyByID = 'E1004', VerifyDate = ResultDate, TranscribedByID = 'E1004',"
                              " EditCount = 0, SaveCount = 1")
                   .arg(QLatin1String(r.table)),
               {QString::fromLatin1(r.text), QString::fromLatin1(r.text)});
}

} // namespace

void createDemoResultEntry(Database& d)
{
    equipment(d);
    waitingRequests(d);
    verifiedTexts(d);
}

} // namespace talvir::server
