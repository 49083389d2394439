/*
 * Writes ten out-patients, each with a visit, a pelvic ultrasound request and a clinical history,
 * all dated back from one reading of the server's time. The template code of each entry travels as
 * the request's result format. While the loop runs, the number of the "AI" request is set aside,
 * and after it a draft and its positional values are written on that request.
 */
#include "platform/db/database.h"
#include "server/demo_formrequests.h"
#include "server/schema.h"

// The newer template's gynaecologic and obstetric members in the demo
// department: an ultrasound request per template code, so that the
// worklist's Templates button opens each member (and, for "AJ", the chooser
// before any save and the saved form after one). The colour-flow second
// layout's request has a draft with its form-type letter "A".

namespace talvir::server {

using db::Database;

void createDemoFormsNewer(Database& d)
{
    const QDateTime now = d.serverNow();
    struct Request {
        const char *hosp, *id, *last, *first, *birth, *code, *reason;
    };
    // The "AI" entry's hospital number and visit id are written out again for the draft below, so
    // a change here must be made there as well. "AJ" stands twice, which gives two separate
    // requests for that code.
    const Request requests[] = {
        {"H000321", "268101", "MAGSAYSAY", "TERESITA", "1991-02-14", "AA", "Congenital anomaly scan, 22 weeks"},
        {"H000322", "268102", "BONIFACIO", "LOURDES", "1987-06-30", "AC", "Fetal growth restriction, Doppler study"},
        {"H000323", "268103", "AGUINALDO", "MARICEL", "1983-11-08", "AD", "Adnexal mass, colour flow"},
        {"H000324", "268104", "LUNA", "JOSEFINA", "1990-03-21", "AE", "Placenta previa, rule out accreta"},
        {"H000325", "268105", "MABINI", "CRISTINA", "1996-08-05", "AF", "Early pregnancy, bleeding"},
        {"H000326", "268106", "JACINTO", "AURORA", "1993-01-17", "AG", "Third trimester growth scan"},
        {"H000327", "268107", "SILANG", "GABRIELA", "1979-10-02", "AH", "Pelvic pain"},
        {"H000328", "268108", "DAGOHOY", "FRANCISCA", "1985-05-25", "AI", "Ovarian cyst, colour flow"},
        {"H000329", "268109", "ILUSTRE", "REMEDIOS", "1998-12-12", "AJ", "OB-GYN ultrasound"},
        {"H000330", "268110", "ESCODA", "JOSEFA", "1989-07-19", "AJ", "OB-GYN ultrasound, follow-up"},
    };
    QString lettered;
    // Spreads the requests ten minutes apart: the first is 150 minutes old, the tenth 60. Each
    // visit opens half an hour before its request, so the first one opened 180 minutes ago.
    int minutes = 150;
    for (const auto& r : requests) {
        demoforms::insertPatient(d, {r.hosp, r.last, r.first, "", r.birth, "21 Mabini Street", "Pasig"});
        const QDateTime at = now.addSecs(-60LL * minutes);
        minutes -= 10;
        demoforms::insertOutPatient(d, r.id, r.hosp, at.addSecs(-1800));
        // Patient type and room are not given, so the request takes the default "O" and its RoomID
        // column is left out.
        const QString num = demoforms::insertRequest(
            d, {"ULTRA", "US", r.hosp, r.id, "US003", "PELVIC ULTRASOUND", at, 950, r.reason, r.code});
        // A null surgical reason leaves that column out of the history.
        demoforms::insertHistory(d, r.id, r.reason, "", r.reason, QVariant(), at);
        // Chosen by code and not by position, so the entries can be reordered freely. The code
        // must occur in the list, and only once, for the draft to have one clear request.
        if (QLatin1String(r.code) == u"AI")
            lettered = num;
    }

    // The colour-flow second layout was begun: a draft with its letter.
    demoforms::insertDraft(d, {"ULTRA", lettered, "H000328", "268108", "US003", "PELVIC ULTRASOUND", now.addSecs(-900),
                               QStringLiteral("Simple left ovarian cyst; IOTA benign features."), "A"});
    // Only some of the form's positions are filled: the numbers jump from 3 to 6, from 8 to 22 and
    // from 23 to 32, and the columns between are not written. The time and code match the draft
    // and its request.
    demoforms::insertPositionalValues(d, lettered, "US", "AI", now.addSecs(-900),
                                      {{1, "7.8 x 4.6 x 5.0"},
                                       {2, "3.1 x 2.4"},
                                       {3, "0.7"},
                                       {6, "3.0 x 2.1 x 2.2"},
                                       {8, "5.2 x 4.8 x 4.6"},
                                       {22, "no"},
                                       {23, "yes"},
                                       {32, "1"},
                                       {33, "0"},
                                       {34, "0"},
                                       {35, "1"},
                                       {36, "0"},
                                       {37, "0"},
                                       {38, "1"},
                                       {39, "0"},
                                       {40, "1"},
                                       {41, "0"},
                                       {42, "1"},
                                       {43, "0"},
                                       {44, "0"},
                                       {45, "1"},
                                       {46, "0"}});
}

} // namespace talvir::server
