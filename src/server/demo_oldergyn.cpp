#include "platform/db/database.h"
#include "server/demo_formrequests.h"
#include "server/schema.h"

// The older template's gynaecologic forms in the demo department: in the OB
// ultrasound section, pelvic ultrasounds (result format "6") and pelvic
// ultrasounds with colour flow ("16"), one of each with a draft, a
// transvaginal ultrasound of each layout ("T", "TV2") and two
// sonohysterograms ("2") wait for their reports, so that a sonologist opens
// each form from the older worklist on a gynaecologic request.

namespace talvir::server {

using db::Database;

namespace {

struct Exam {
    const char *item, *name, *formType;
    double rate;
};

struct Patient {
    const char *hosp, *id, *last, *first, *middle, *birth, *street, *town, *reason;
    int exam; // index into the exams
    int minutesAgo;
};

} // namespace

void createDemoOlderGyn(Database& d)
{
    const QDateTime now = d.serverNow();
    const Exam exams[] = {
        {"WCG06", "PELVIC ULTRASOUND (GYNECOLOGIC)", "6", 1250},
        {"WCG16", "PELVIC ULTRASOUND WITH COLOR FLOW", "16", 2400},
        {"WCGT1", "TRANSVAGINAL ULTRASOUND", "T", 1500},
        {"WCGT2", "TRANSVAGINAL ULTRASOUND (NEWER LAYOUT)", "TV2", 1500},
        {"WCG02", "SONOHYSTEROGRAM", "2", 3800},
    };
    for (const Exam& e : exams)
        demoforms::insertExam(d, "WC", e.item, e.name, demoforms::markedUp(e.rate), e.formType);
    const Patient patients[] = {
        {"H000560", "269300", "LACSAMANA", "LORNA", "DIZON", "1985-03-14", "21 Timog Avenue", "Quezon City",
         "Pelvic pain, rule out myoma", 0, 95},
        {"H000561", "269301", "MACARAEG", "ERLINDA", "", "1979-08-02", "5 Kalayaan Avenue", "Makati",
         "Abnormal uterine bleeding", 0, 70},
        {"H000562", "269302", "O'CONNOR", "BEATRIZ", "LIM", "1990-11-27", "44 Roces Avenue", "Quezon City",
         "Adnexal mass on examination", 1, 60},
        {"H000563", "269303", "PAGDANGANAN", "CRISTINA", "REYES", "1983-05-09", "9 Boni Avenue", "Mandaluyong",
         "Follow-up of an ovarian cyst", 1, 35},
        {"H000564", "269304", "ESGUERRA", "MILAGROS", "TAN", "1988-01-19", "3 Scout Reyes Street", "Quezon City",
         "Infertility work-up, follicle monitoring", 2, 55},
        {"H000565", "269305", "BUENCAMINO", "ROSALIE", "", "1992-07-07", "17 Shaw Boulevard", "Pasig",
         "Spotting, rule out endometrial polyp", 3, 45},
        {"H000566", "269306", "MANGAHAS", "JOCELYN", "ORTIZ", "1986-09-30", "8 Banawe Street", "Quezon City",
         "Infertility, tubal patency", 4, 40},
        {"H000567", "269307", "DIMAGIBA", "TERESITA", "SY", "1981-12-12", "26 Aurora Boulevard", "San Juan",
         "Recurrent pregnancy loss, cavity assessment", 4, 25},
    };
    QStringList requests;
    for (const Patient& p : patients) {
        const Exam& e = exams[p.exam];
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, p.street, p.town});
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        demoforms::insertOutPatient(d, p.id, p.hosp, at.addSecs(-1800));
        const QString num = demoforms::insertRequest(
            d, {"OBULTRA", "WC", p.hosp, p.id, e.item, e.name, at, e.rate, p.reason, e.formType});
        requests << num;
    }

    // A draft of the generic results store: the values from 1 on, the form's code.
    const auto genericDraft = [&](int at, const char* formCode, const QStringList& values,
                                  const QString& interpretation, const QDateTime& saved) {
        const Patient& p = patients[at];
        const Exam& e = exams[p.exam];
        demoforms::insertDraft(d, {"OBULTRA", requests[at], p.hosp, p.id, e.item, e.name, saved, interpretation});
        demoforms::insertGenericValues(d, requests[at], p.hosp, p.id, e.item, saved, QStringLiteral(""), interpretation,
                                       formCode, values);
    };
    // A gynaecologic draft: transvaginal, anteverted, homogenous, trilaminar.
    genericDraft(1, "6",
                 {"11/20/2026", "14", "8.2", "", "3.1", "2.8", "2.5", "", "0.9", "3.0", "2.1", "1.8", "",
                  "3.2", "2.4", "1.9", "", "", "Dominant, 1.6 cm", "Several, up to 0.8 cm", "", "",
                  "1|0|0|1|1|0|0|0|0|0|0|1|0|0|0|0|0|0|0", ""},
                 QStringLiteral("Normal sonographic appearance of the uterus and ovaries."), now.addSecs(-600));
    // A colour-flow draft: the vessels measured, transvaginal, a cyst followed.
    QStringList flow = {"11/28/2026", "9", "7.5", "", "3.0", "2.6", "2.2", "", "0.7", "4.6", "3.9", "3.5",
                        "Simple cyst, 3.2 cm", "3.0", "2.2", "1.8", "", "", "", "", "", "",
                        "1|0|0|1|1|0|0|0|0|0|1|0|0|0|0|0|0|0", "",
                        "Right uterine artery", "0.82", "2.1", "5.4", "", "Left uterine artery", "0.80", "2.0",
                        "5.1", "", "Left ovarian artery", "0.55", "0.9", "2.3", "Low resistance flow"};
    genericDraft(3, "16", flow,
                 QStringLiteral("Simple left ovarian cyst, smaller than on the last scan."), now.addSecs(-300));
    // A sonohysterogram begun: both tubes seen and patent, the cavity smooth.
    genericDraft(7, "2",
                 {"10/30/2026", "", "", "G2P0 (0020)", "", "2.8 x 1.9 cm", "Normal", "3.0 x 2.0 cm", "Normal",
                  "Normal", "0.8 cm", "", "12 mL", "Smooth cavity; no filling defect", "", "1|0", "0|1",
                  "1|1|0|0|0|0", "1|1|0|0|0|0|0|0|0|0"},
                 QStringLiteral("Normal sonohysterogram: patent tubes, no intracavitary lesion."), now.addSecs(-120));
}

} // namespace talvir::server
