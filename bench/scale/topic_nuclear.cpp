// The nuclear result forms on the ten-year department: every nuclear
// request of the core fill (its result row in the log book) with its
// request row, a saved narrative result and its case number; a saved result
// opened in its form, the NM No. check and a save over it.
#include "nuclear/nuclearform.h"
#include "nuclear/nuclearstore.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The core fill's sections go round by seven: nuclear medicine seventh.
const qint64 kNuclear = tenYears::requests / 7;

// Turns a slot into a request number at the seventh position: slot 2 is request 20, and 20 % 7 is
// 6. It has to mirror the k * 7 + 6 of fill. As kNuclear is rounded down, the last slot, kNuclear
// * 7 - 1, still lies within the requests.
QString nuclearRequest(int i)
{
    return requestNum(spread(i, kNuclear) * 7 + 6);
}

// The pointer is dereferenced without a test, so the name has to be one that nuclearFormNamed
// knows.
const nuclear::NuclearForm& narrative()
{
    return *nuclear::nuclearFormNamed(QStringLiteral("frmNucResultEntryNarrative"));
}

// The request's own time, as the core fill dates request i: the range
// reports read nuclear medicine's requests by day.
QString dayOf(qint64 i)
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(7, 0));
    // Ten years of 365 days in seconds, multiplied first and divided after in 64 bits so that the
    // fraction is not lost. The middle request falls on 2020-12-30.
    return start.addSecs(i * (10LL * 365 * 86400) / tenYears::requests).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Adds a request row and a result row for a nuclear request, but only updates the log book, so the
// core fill has to have written the log book rows before this runs.
void fill(db::Database& d, Native& n)
{
    n.bulk("NUCLEAR..tbNucMaster",
           {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "DoctorID", "RequestDate"}, kNuclear,
           [](qint64 k, QVariantList& r) {
               // Slot 2 is request 20, with visit O00000006 (20 / 3) and patient 158380 %
               // tenYears::patients (20 * 7919).
               const qint64 i = k * 7 + 6;
               r << requestNum(i) << requestNum(i) << "NE000001" << "THYROID SCAN"
                 << patientNum((i * 7919) % tenYears::patients) << QStringLiteral("O%1").arg(i / 3, 8, 10, QChar(u'0'))
                 << doctorId((i * 31) % tenYears::doctors) << dayOf(i);
           });
    n.bulk("NUCLEAR..tbNucResult",
           {"RequestNum", "HospNum", "IdNum", "FormCode", "UserID", "casenumber", "Radiopharmaceutical", "dose", "route",
            "Projections", "Interpretation", "conclusion", "clinicalhistory", "Remarks"},
           kNuclear, [](qint64 k, QVariantList& r) {
               // Repeats the derivation used for tbNucMaster, so a result names the same patient
               // and visit as its request. Its casenumber is built the same way as the CaseNumber
               // set in the log book below.
               const qint64 i = k * 7 + 6;
               r << requestNum(i) << patientNum((i * 7919) % tenYears::patients)
                 << QStringLiteral("O%1").arg(i / 3, 8, 10, QChar(u'0')) << "1N" << "E1001"
                 << QStringLiteral("NM") + requestNum(i) << "Tc-99m pertechnetate" << "5 mCi" << "IV" << "Anterior"
                 << "Diffuse uptake." << "Normal thyroid scan." << "Goitre." << "No cold nodule.";
           });
    // Marks the log book rows as saved and gives them their number. The NM No. check looks only at
    // rows with status S, so without this step it would have nothing to find.
    d.exec("UPDATE NUCLEAR..tbNucLogBook SET Status = 'S', CaseNumber = 'NM' || RequestNum");
}

// The radiology request is required, as its join is an inner one, but the patient's master row is
// not: a request without it still comes back, with a null LastName.
const char* const kRequestRow = "SELECT q.RequestNum, q.HospNum, q.Code, r.PatientType, m.LastName"
                                " FROM NUCLEAR..tbNucMaster q JOIN RADIOLOGY..tbRadiologyRequests r"
                                " ON r.RequestNum = q.RequestNum LEFT JOIN PATIENT_DATA..tbMaster m"
                                " ON m.HospNum = q.HospNum WHERE q.RequestNum = ?";

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"nuclear result, a saved request opened in its form", Kind::LookUp,
                   [](db::Database& d, int i) { nuclear::openNuclear(d, narrative(), nuclearRequest(i)); },
                   [](Native& n, int i) {
                       // The bare counterpart of opening a form is three reads by the same request
                       // number: the request, its status in the log book and its result.
                       n.run(QLatin1String(kRequestRow), {nuclearRequest(i)});
                       n.run("SELECT Status FROM NUCLEAR..tbNucLogBook WHERE RequestNum = ?", {nuclearRequest(i)});
                       n.run("SELECT * FROM NUCLEAR..tbNucResult WHERE RequestNum = ?", {nuclearRequest(i)});
                   }});
    ops.push_back({"nuclear result, the NM No. check", Kind::LookUp,
                   [](db::Database& d, int i) {
                       // Asks with the number of the next slot's request, so when the two slots
                       // differ the check meets a number that another request holds, not only the
                       // free case.
                       nuclear::caseNumberTaken(d, QStringLiteral("NM") + nuclearRequest(i + 1), nuclearRequest(i));
                   },
                   [](Native& n, int i) {
                       // Leaves out the asking request itself, since a result saved again keeps
                       // its own number and must not clash with it.
                       n.run("SELECT RequestNum FROM NUCLEAR..tbNucLogBook WHERE CaseNumber = ? AND Status = 'S'"
                             " AND RequestNum <> ?",
                             {QStringLiteral("NM") + nuclearRequest(i + 1), nuclearRequest(i)});
                   }});
    ops.push_back({"nuclear result, a narrative result saved again", Kind::Save,
                   [](db::Database& d, int i) {
                       // The save needs the opened request, so it is read first and the reading
                       // counts as part of the operation, as the request row does on the bare
                       // side.
                       const nuclear::OpenedNuclear o = nuclear::openNuclear(d, narrative(), nuclearRequest(i));
                       if (!o.request || !o.core)
                           return;
                       nuclear::NuclearEntry e;
                       // Starts from the values already saved and changes one of them; an entry
                       // begun empty would hand over the conclusion alone.
                       if (o.saved)
                           e.values = *o.saved;
                       // The run number makes the text differ from run to run: run 7 writes
                       // "Normal thyroid scan, run 7."
                       e.values.insert(QStringLiteral("conclusion"), QStringLiteral("Normal thyroid scan, run %1.").arg(i));
                       // This is the number the request already has from fill, so the save should
                       // not be held up by a clash.
                       e.caseNumber = QStringLiteral("NM") + nuclearRequest(i);
                       e.user = QStringLiteral("E1001");
                       nuclear::saveNuclear(d, narrative(), o, e);
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kRequestRow), {nuclearRequest(i)});
                       // The number check stands inside the write together with both updates, so
                       // that the answer still holds when the number is written and the two tables
                       // change together.
                       n.beginWrite();
                       n.run("SELECT RequestNum FROM NUCLEAR..tbNucLogBook WHERE CaseNumber = ? AND Status = 'S'"
                             " AND RequestNum <> ?",
                             {QStringLiteral("NM") + nuclearRequest(i), nuclearRequest(i)});
                       n.run("UPDATE NUCLEAR..tbNucLogBook SET CaseNumber = ?, Status = 'S' WHERE RequestNum = ?",
                             {QStringLiteral("NM") + nuclearRequest(i), nuclearRequest(i)});
                       n.run("UPDATE NUCLEAR..tbNucResult SET conclusion = ? WHERE RequestNum = ?",
                             {QStringLiteral("Normal thyroid scan."), nuclearRequest(i)});
                       n.commit();
                   }});
    return ops;
}

} // namespace

// The operations rest on rows from the core fill as well as from this topic's own, so the topic is
// not complete by itself.
Topic nuclearTopic()
{
    return {"nuclear", fill, 2, operations()};
}

} // namespace talvir::bench
