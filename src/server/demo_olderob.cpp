#include "platform/db/database.h"
#include "server/demo_formrequests.h"
#include "server/schema.h"

// The older OB forms on the women's results store in the demo department:
// the two code lists of the obstetric form, and six pregnant patients
// waiting in the OB ultrasound section, each request listed with the result
// format of one of the six forms (the obstetric scan, the fetal anomaly
// scan, the congenital anomaly scan, the biophysical profile, the Doppler
// studies, the pelvic scan), so that the older worklist's dispatcher opens
// that form for it. The obstetric scan was begun: its stored draft reopens.
// Three more wait for the forms of the store's OB family: a
// hystero-salpingo-sonography, a twin pregnancy (begun, with a draft) and a
// twin pregnancy in the first trimester.

namespace talvir::server {

using db::Database;

void createDemoOlderObstetric(Database& d)
{
    const char* fetuses[] = {"Single", "Twins", "Triplets"};
    const char* presentations[] = {"Cephalic", "Breech", "Transverse", "Oblique", "Variable"};
    int seq = 0;
    for (const char* v : fetuses)
        d.exec("INSERT INTO RADIOLOGY..tbRadioInitCodes (ListNum, Seq, Resultvalue) VALUES (1, ?, ?)", {++seq, v});
    seq = 0;
    for (const char* v : presentations)
        d.exec("INSERT INTO RADIOLOGY..tbRadioInitCodes (ListNum, Seq, Resultvalue) VALUES (2, ?, ?)", {++seq, v});

    struct Exam {
        const char *item, *name, *format;
    };
    const Exam exams[] = {{"WC501", "OB ULTRASOUND", "O"},
                          {"WC502", "FETAL ANOMALY SCAN", "F"},
                          {"WC503", "CONGENITAL ANOMALY SCAN", "C"},
                          {"WC504", "OB ULTRASOUND WITH BIOPHYSICAL PROFILE", "B"},
                          {"WC505", "OB ULTRASOUND WITH DOPPLER VELOCIMETRY", "D"},
                          {"WC506", "PELVIC ULTRASOUND (PREGNANCY)", "P"},
                          {"WC523", "HYSTERO-SALPINGO-SONOGRAPHY", "7"},
                          {"WC524", "OB ULTRASOUND, TWIN PREGNANCY", "8"},
                          {"WC525", "OB ULTRASOUND, TWIN PREGNANCY (FIRST TRIMESTER)", "9"}};
    for (const Exam& e : exams)
        demoforms::insertExam(d, "WC", e.item, e.name, {1350, 1485, 1687.5, 1890, 2025}, e.format);

    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *birth, *town, *reason;
        int exam, minutesAgo;
    };
    const Patient patients[] = {
        {"H000501", "269001", "MARQUEZ", "LEONORA", "DIAZ", "1993-03-08", "Makati", "Pregnancy uterine, 20 weeks", 0,
         95},
        {"H000502", "269002", "CABRERA", "JOCELYN", "", "1990-07-21", "Pasay", "Fetal anomaly screening, 22 weeks", 1,
         85},
        {"H000503", "269003", "N'DIAYE", "AMINATA", "SOW", "1995-11-30", "Taguig",
         "Detailed anatomy scan; previous anomaly", 2, 75},
        {"H000504", "269004", "SALAZAR", "TERESITA", "REYES", "1986-05-14", "Manila",
         "Decreased fetal movement, 36 weeks", 3, 65},
        {"H000505", "269005", "BAUTISTA", "GRACE", "LIM", "1991-09-02", "Pasig",
         "Growth restriction, 30 weeks; Doppler studies", 4, 55},
        {"H000506", "269006", "AQUINO", "MA. LOURDES", "", "1998-01-19", "Marikina",
         "Pelvic ultrasound, early pregnancy", 5, 45},
        {"H000523", "269103", "VILLAFLOR", "ROSARIO", "MENDOZA", "1989-04-11", "Paranaque",
         "Infertility work-up; tubal patency", 6, 40},
        {"H000524", "269104", "MAGBANUA", "CHARMAINE", "ONG", "1994-08-25", "Las Pinas", "Twin pregnancy, 28 weeks", 7,
         35},
        {"H000525", "269105", "SAMONTE", "MARIBEL", "", "1997-12-03", "Muntinlupa", "Twin pregnancy, 10 weeks; dating",
         8, 30},
    };
    const QDateTime now = d.serverNow();
    QString obstetric, twin;
    for (const Patient& p : patients) {
        const Exam& e = exams[p.exam];
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, "", p.town});
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        demoforms::insertOutPatient(d, p.id, p.hosp, at.addSecs(-1800));
        const QString num =
            demoforms::insertRequest(d, {"OBULTRA", "WC", p.hosp, p.id, e.item, e.name, at, 1350, p.reason, e.format});
        if (p.exam == 0)
            obstetric = num;
        if (p.exam == 7)
            twin = num;
    }

    // The obstetric scan was begun: a draft with its dating and biometry.
    const QDateTime saved = now.addSecs(-600);
    const QString impression = QStringLiteral("Single live intrauterine pregnancy, cephalic, about 20 weeks.");
    demoforms::insertDraft(d, {"OBULTRA", obstetric, "H000501", "269001", "WC501", "OB ULTRASOUND", saved, impression});
    QVariantList args{"6", "H000501", "269001", obstetric, "WC501", "DR006", "DR003", "", "LIZA TAN", "", saved,
                      saved.date(), saved.date(), saved, "", "E1005", "", "", impression,
                      // the lists' entries, then the boxes
                      "Single", "Cephalic", "07/27/2026", "20 wks 1 day", "05/03/2027", "G2P1 (1001)", "4.7", "3.3",
                      "15.2", "", "320", "20 wks", "20 wks 2 days", "20 wks", "20 wks 1 day", "", "2.0", "148 bpm",
                      "14.2", "05/02/2027", "Posterior, high-lying"};
    while (args.size() < 67)
        args << QString();
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveResultWomens_OB"), args);
    d.exec("UPDATE RADIOLOGY..tbResultWomens SET FormCode = 'O' WHERE RequestNum = ? AND Kind = 'O'", {obstetric});

    // The twin pregnancy was begun: a draft with the survey and biometry of
    // both twins (twin A's value of a row, then twin B's).
    const QString twins = QStringLiteral("Live twin intrauterine pregnancy, diamniotic, about 28 weeks.");
    demoforms::insertDraft(d, {"OBULTRA", twin, "H000524", "269104", "WC524", "OB ULTRASOUND, TWIN PREGNANCY", saved,
                               twins});
    d.call(QStringLiteral("RADIOLOGY..spOB_SaveResultWomens"),
           {"WC", "H000524", "269104", twin, "WC524", "DR006", "DR003", "", "LIZA TAN", "", saved, saved.date(),
            saved.date(), saved, "", "E1005", "", "", twins,
            // LMP, G/P, AOG; the survey; the biometry
            "05/30/2026", "G3P2 (2002)", "28 wks", "Cephalic", "Breech", "Live", "Live", "142 bpm", "151 bpm",
            "Adequate", "Adequate", "II", "II", "Posterior", "Fundal", "7.1 cm", "6.9 cm", "26.0 cm", "25.4 cm",
            "23.8 cm", "22.9 cm", "5.3 cm", "5.1 cm", "", "", "28 wks 2 days", "27 wks 5 days", "1,180 g", "1,090 g",
            "03/04/2027", "03/08/2027"});
    d.exec("UPDATE RADIOLOGY..tbResultWomens SET FormCode = '8' WHERE RequestNum = ? AND Kind = 'OB'", {twin});
}

} // namespace talvir::server
