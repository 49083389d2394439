/*
 * Seeds the exams, then registers each patient with an out-patient visit and a request, and at
 * last stores the drafts on two of those requests. The tables are joined by position: a patient
 * names her exam by index, and a draft names its patient by index, which also finds her request
 * number. Reordering an array therefore means renumbering the indexes that point into it.
 */
#include "platform/db/database.h"
#include "server/demo_formrequests.h"
#include "server/schema.h"

// The older template's obstetric forms on the generic results store in the
// demo department: one pregnant patient per form waits in the OB ultrasound
// section, her request naming the form's result format so that the older
// worklist's dispatcher opens it. The two first-trimester layouts each have
// a draft, so that each reopens in the layout that saved it.

namespace talvir::server {

using db::Database;

void createDemoOlderGeneric(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Exam {
        const char *item, *name, *format;
        int rate;
    };
    const Exam exams[] = {
        {"WC540", "OB ULTRASOUND (FIRST TRIMESTER)", "5", 1150},
        {"WC541", "BIOPHYSICAL PROFILE SCORING", "14", 1350},
        {"WC542", "CONGENITAL ANOMALY SCAN", "3", 2400},
        {"WC543", "OB ULTRASOUND WITH BIOPHYSICAL SCORING", "10", 1650},
        {"WC544", "FETO-PLACENTAL DOPPLER VELOCIMETRY", "11", 2800},
        {"WC545", "BIOPHYSICAL SCORING WITH DOPPLER", "15", 3100},
    };
    // The exam gets the marked-up rates made from its base rate, while the requests below are
    // charged the base rate itself.
    for (const Exam& e : exams)
        demoforms::insertExam(d, "WC", e.item, e.name, demoforms::markedUp(e.rate), e.format);

    // The format stands here as well as in the exam because two patients can share an exam and
    // differ in layout: both first-trimester patients use WC540, one with "5" and the other with
    // "5V1".
    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *birth, *street, *town, *reason;
        int exam;           // into exams
        const char* format; // the request's result format
        int minutesAgo;
    };
    const Patient patients[] = {
        {"H000540", "269201", "LACSON", "BEATRIZ", "SANTOS", "1995-03-08", "14 Gil Puyat Avenue", "Makati",
         "Pregnancy uterine, 9 weeks by LMP", 0, "5", 95},
        {"H000541", "269202", "MANALO", "CRISTINA", "", "1990-11-21", "2 Timog Avenue", "Quezon City",
         "Spotting at 8 weeks", 0, "5V1", 85},
        {"H000542", "269203", "VELASCO", "LOURDES", "DIAZ", "1986-07-14", "61 Shaw Boulevard", "Pasig",
         "Decreased fetal movement at 36 weeks", 1, "14", 75},
        {"H000543", "269204", "QUIZON", "ROSALIE", "TAN", "1993-01-30", "8 Rizal Avenue", "Manila",
         "Anomaly scan at 22 weeks", 2, "3", 65},
        {"H000544", "269205", "PANGILINAN", "JOY", "", "1989-05-02", "39 E. Rodriguez Avenue", "Quezon City",
         "Post-dates at 41 weeks", 3, "10", 55},
        {"H000545", "269206", "BUENAVENTURA", "MARIA ELENA", "CRUZ", "1984-09-17", "5 Aurora Boulevard", "San Juan",
         "Pre-eclampsia; growth restriction suspected", 4, "11", 45},
        {"H000546", "269207", "TOLENTINO", "ABIGAIL", "REYES", "1997-12-05", "120 Ortigas Avenue", "Pasig",
         "Gestational diabetes at 34 weeks", 5, "15", 35},
    };
    // Filled in the order of the patients, so requests[i] is the number given to patients[i]; the
    // drafts rely on this.
    QStringList requests;
    for (const Patient& p : patients) {
        const Exam& e = exams[p.exam];
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, p.street, p.town});
        // The visit is dated half an hour before the request: for the first patient the request is
        // 95 minutes old and the visit 125.
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        demoforms::insertOutPatient(d, p.id, p.hosp, at.addSecs(-1800));
        // The format passed is the patient's and not the exam's, or the second patient's request
        // would name "5" instead of "5V1".
        const QString num = demoforms::insertRequest(
            d, {"OBULTRA", "WC", p.hosp, p.id, e.item, e.name, at, e.rate, p.reason, p.format});
        requests << num;
    }

    // The two first-trimester scans were begun, each in its own layout.
    struct Draft {
        // Index into both patients and requests.
        int patient;
        const char* form;
        QStringList values;
        const char *remarks, *impression;
    };
    // The values carry no names, only their order, so the empty strings hold the places of
    // unfilled entries and dropping one would shift all that follow. The two layouts differ in
    // length, 25 values for "5" and 30 for "5V1". Each form code must equal the format of the
    // patient it points to.
    const Draft drafts[] = {
        {0,
         "5",
         {"01/05/2027", "9", "2", "G1P0", "",  "Present",    "Single",    "Anterior", "0",
          "2.9",        "8", "6", "2.4",  "9", "1",          "0.4",       "",         "",
          "None",       "",  "",  "9",    "1", "10/14/2027", "10/12/2027"},
         "Fetal pole well seen.",
         "Single live intrauterine pregnancy, about 9 weeks."},
        {1,
         "5V1",
         {"01/18/2027", "0",
          "57",         "1",
          "2.6",        "1.6",
          "0.5",        "Small subchorionic fluid",
          "162",        "8 weeks 2 days",
          "10/27/2027", "Gravid, anteverted",
          "Closed",     "Unremarkable",
          "Normal",     "Corpus luteum, 1.8 cm",
          "",           "",
          "",           "",
          "",           "",
          "",           "",
          "10/25/2027", "100",
          "10010",      "100",
          "100",        "10"},
         "Follow-up scan in two weeks.",
         "Early intrauterine pregnancy with cardiac activity."},
    };
    for (const Draft& r : drafts) {
        const Patient& p = patients[r.patient];
        const QString num = requests[r.patient];
        // Four minutes ago is later than any of the requests, the newest being 35 minutes old, so
        // no draft predates its request.
        const QDateTime saved = now.addSecs(-240);
        const Exam& e = exams[p.exam];
        // A draft takes two calls under the same request number and save time: this one records
        // the draft with its impression, the next stores the form code, remarks and values. For
        // the second draft, index 1 leads to MANALO, her request and, through exam 0, WC540.
        demoforms::insertDraft(d, {"OBULTRA", num, p.hosp, p.id, e.item, e.name, saved, r.impression});
        demoforms::insertGenericValues(d, num, p.hosp, p.id, e.item, saved, r.remarks, r.impression, r.form, r.values);
    }
}

} // namespace talvir::server
