/*
 * Fills the demo department with two sets of patients, each carried from the patient row through
 * the visit to the request. createDemoForms reads the server's time once and places visits,
 * requests and drafts before it; the trimester scans get the same time. In both sets the loop
 * keeps the number of the request just made, so the draft that follows belongs to the last entry
 * of the list. The draft's patient and visit ids are written out again by hand and must match that
 * entry.
 */
#include "platform/db/database.h"
#include "server/demo_formrequests.h"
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

// Lists the exam first, then writes patient, visit and request for each entry, and finally the
// draft and its values for the last one.
void createDemoTrimesterScans(Database& d, const QDateTime& now)
{
    // The scan, listed with the older form's format.
    demoforms::insertExam(d, "WC", "WC004", "OB ULTRASOUND (2ND/3RD TRIMESTER)", {1450, 1595, 1812.5, 2030, 2175},
                          "13");

    // Hides demoforms::Patient inside this function and adds the visit, the reason and the age of
    // the request to the patient's own fields.
    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *birth, *street, *town, *reason;
        int minutesAgo;
    };
    // The order matters: the last entry receives the draft, whose ids "H000303" and "268003" are
    // repeated below. Moving or adding an entry at the end means changing those too.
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
        // Sex, civil status and zip code are not given, so the defaults of demoforms::Patient
        // apply.
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, p.street, p.town});
        // 80 minutes ago is 4800 seconds before now. The visit opens 1800 seconds earlier still,
        // 110 minutes ago, so that it precedes its request.
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        demoforms::insertOutPatient(d, p.id, p.hosp, at.addSecs(-1800));
        // Overwritten on each pass, so after the loop it holds the number of the last request.
        draftRequest = demoforms::insertRequest(
            d, {"OBULTRA", "WC", p.hosp, p.id, "WC004", "OB ULTRASOUND (2ND/3RD TRIMESTER)", at, 1450, p.reason, "13"});
    }

    // The last scan was begun: a draft with its biometry.
    const QDateTime saved = now.addSecs(-300);
    // Kept in one variable because the section's result row and the generic store both carry it
    // and should agree.
    const QString impression = QStringLiteral("Single live intrauterine pregnancy, cephalic, about 28 weeks.");
    demoforms::insertDraft(d, {"OBULTRA", draftRequest, "H000303", "268003", "WC004",
                               "OB ULTRASOUND (2ND/3RD TRIMESTER)", saved, impression});
    // The position decides the column: the first entry goes to Value1, the last to Value42. The
    // empty string is Value22 and must stay, or each later value would move up by one.
    const QStringList values = {"06/12/2026", "28",        "3",        "G2P1 (1001)",
                                "Cephalic",   "Single",    "Present",  "Posterior, high-lying",
                                "II",         "7.1",       "28",       "4",
                                "24.6",       "28",        "2",        "5.3",
                                "28",         "1",         "26.1",     "28",
                                "3",          "",          "Adequate", "28",
                                "3",          "22%",       "1,180",    "03/16/2027",
                                "76%",        "80%",       "1.06",     "Normal",
                                "Normal",     "Normal",    "Central",  "Both seen",
                                "Seen",       "3 vessels", "Intact",   "Normal",
                                "Female",     "03/19/2027"};
    demoforms::insertGenericValues(d, draftRequest, "H000303", "268003", "WC004", saved,
                                   QStringLiteral("Placenta clear of the os."), impression, "13", values);
}

} // namespace

void createDemoForms(Database& d)
{
    // Read once, so that all the times below keep their distances from each other.
    const QDateTime now = d.serverNow();

    struct Patient {
        const char *hosp, *last, *first, *middle, *birth, *street, *town;
    };
    const Patient patients[] = {
        {"H000181", "VILLANUEVA", "CARMELA", "ROXAS", "1988-04-11", "12 Kamuning Road", "Quezon City"},
        {"H000182", "DELA PAZ", "ROSARIO", "", "1979-09-02", "7 Aguirre Avenue", "Paranaque"},
        {"H000183", "O'BRIEN", "KATHLEEN", "SY", "1994-12-23", "88 Shaw Boulevard", "Mandaluyong"},
    };
    // Civil status "1" and zip code "1100" are given here in place of the defaults "2" and "1600".
    for (const auto& p : patients)
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, p.street, p.town, "F", "1", "1100"});
    // The first patient is admitted, so her visit goes to tbPatient with a room and an account
    // beginning with "A", not through insertOutPatient. The room is the one her request names
    // below.
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass)"
           " VALUES ('265001', 'H000181', ?, '312-B', 'A265001', 'DR006', 'B')",
           {now.addDays(-1)});
    // Both visits open two hours before now, ahead of their requests of 60 and 30 minutes ago.
    for (const auto& o : {std::pair{"265002", "H000182"}, std::pair{"265003", "H000183"}})
        demoforms::insertOutPatient(d, o.first, o.second, now.addSecs(-7200));

    struct Request {
        const char *hosp, *id, *type, *room, *reason, *surgical;
        int minutesAgo;
    };
    // An empty room or surgical reason means none; the loop turns it into a null value, so its
    // column is left out.
    const Request requests[] = {
        {"H000181", "265001", "I", "312-B", "Pelvic pain, rule out ovarian cyst", "", 90},
        {"H000182", "265002", "O", "", "Abnormal uterine bleeding", "Caesarean section (2015)", 60},
        {"H000183", "265003", "O", "", "Follow-up of a uterine myoma", "", 30},
    };
    QString draftRequest;
    for (const auto& r : requests) {
        const QDateTime at = now.addSecs(-60LL * r.minutesAgo);
        draftRequest = demoforms::insertRequest(d, {"ULTRA", "US", r.hosp, r.id, "US003", "PELVIC ULTRASOUND", at, 950,
                                                    r.reason, "AB", r.type, *r.room ? QVariant(r.room) : QVariant()});
        // The reason serves as chief complaint and as imaging reason, and the admission diagnosis
        // stays empty.
        demoforms::insertHistory(d, r.id, r.reason, "", r.reason, *r.surgical ? QVariant(r.surgical) : QVariant(), at);
    }

    // The last patient's report was begun: a draft with its values.
    demoforms::insertDraft(d, {"ULTRA", draftRequest, "H000183", "265003", "US003", "PELVIC ULTRASOUND",
                               now.addSecs(-600), QStringLiteral("Myoma smaller than on the last scan.")});
    // Request number, format "AB" and time repeat those of the request and the draft above, so
    // that the three belong together.
    demoforms::insertPositionalValues(
        d, draftRequest, "US", "AB", now.addSecs(-600),
        {{1, "G2P2 (2002)"},
         {2, "11/20/2026"},
         {3, "Follow-up of a uterine myoma"},
         {4, "Closed, normal length."},
         {5, "Anteverted, 8.9 x 5.2 x 6.1 cm; an intramural myoma of 2.1 cm at the fundus."},
         {6, "6 mm, trilaminar."},
         {7, "Normal, with follicles."},
         {8, "Normal."},
         {9, "No free fluid."},
         {10, "1"},
         {11, "0"},
         {12, "1"}});

    createDemoTrimesterScans(d, now);
}

} // namespace talvir::server
