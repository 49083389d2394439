/*
 * Fills the department with coronary CT work at two stages: requests still waiting and one already
 * begun. A single reading of the server clock dates everything, so visits, requests and the draft
 * keep their distances whenever it runs. A loop adds each patient with a visit, a request and a
 * history, and passes the last request's number to the two inserts after it, which store the
 * draft.
 */
#include "platform/db/database.h"
#include "server/demo_formrequests.h"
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
    for (const auto& e : exams)
        demoforms::insertExam(d, "CT", e.id, e.name, demoforms::markedUp(e.rate), e.format);
    struct Patient {
        const char *hosp, *id, *last, *first, *middle, *sex, *birth, *street, *town, *exam, *reason;
        int minutesAgo;
    };
    // The row of H000522 must stay last. The loop keeps just the final request number, and the
    // draft inserts below spell out H000522, 269102 and CT521, so a row added after it would tie
    // the draft to another patient's request.
    const Patient patients[] = {
        {"H000520", "269100", "BAUTISTA", "ROGELIO", "MANALO", "M", "1961-03-08", "21 Timog Avenue", "Quezon City",
         "CT520", "Risk assessment; family history of coronary disease", 95},
        {"H000521", "269101", "CORPUZ", "TERESITA", "", "F", "1958-11-19", "9 Libertad Street", "Pasay", "CT521",
         "Atypical chest pain; equivocal stress test", 70},
        {"H000522", "269102", "TOLENTINO", "ERNESTO", "DEL ROSARIO", "M", "1966-07-02", "4 Gil Puyat Avenue", "Makati",
         "CT521", "Chest pain on exertion", 40},
    };
    QString draftRequest;
    for (const auto& p : patients) {
        demoforms::insertPatient(d, {p.hosp, p.last, p.first, p.middle, p.birth, p.street, p.town, p.sex, "2", "1100"});
        const QDateTime at = now.addSecs(-60LL * p.minutesAgo);
        // The visit starts 1800 seconds before its request: with minutesAgo 95 the request is 95
        // minutes old and the visit 125.
        demoforms::insertOutPatient(d, p.id, p.hosp, at.addSecs(-1800));
        const QString exam = QLatin1String(p.exam) == u"CT520" ? QStringLiteral("CT CALCIUM SCORING")
                                                               : QStringLiteral("CT CORONARY ANGIOGRAM");
        const QString num =
            demoforms::insertRequest(d, {"CTSCAN", "CT", p.hosp, p.id, p.exam, exam, at, 4800, p.reason});
        demoforms::insertHistory(d, p.id, p.reason, p.reason, p.reason, QVariant(), at);
        draftRequest = num;
    }

    // The last angiogram was begun: a draft of its calcium score.
    const QDateTime saved = now.addSecs(-600);
    const QString conclusion = QStringLiteral("Mild calcified plaque of the proximal LAD.");
    demoforms::insertDraft(
        d, {"CTSCAN", draftRequest, "H000522", "269102", "CT521", "CT CORONARY ANGIOGRAM", saved, conclusion});
    // The placeholders take, in order, RequestNum, ExamDate, ResultDate, SavedAt and
    // Interpretation. Value5 is the sum of Value1 to Value4 (0 + 46 + 0 + 12 = 58), written out by
    // hand, so a change to one of the four needs a new total as well.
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
