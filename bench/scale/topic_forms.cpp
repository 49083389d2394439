// The structured report forms on the ten-year department: 500,000 requests
// with a form's stored values (the ultrasound requests of the core fill under
// the gynaecologic form, the rest OB ultrasound requests under another
// form's code), a request opened in its form and a draft saved over it; the
// OB ultrasound requests also hold the older trimester form's values in the
// generic ultrasound results store, opened and saved the same way.
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The core fill's sections go round by seven: ultrasound third, OB ultrasound sixth.
const qint64 kUltrasound = tenYears::requests / 7;
// The first kUltrasound rows go to the ultrasound requests and the remainder to OB requests. It
// should be no less than kUltrasound, so that each request openedRequest can pick has stored
// values, and the remainder must fit within kObstetric.
const qint64 kStructured = sized(500'000);

// Index 2 in each round of seven is the third section: k = 3 gives core request 23. The offset has
// to match the fill's k * 7 + 2, or the operations would open requests with no ultrasound row.
QString ultrasoundRequest(qint64 k)
{
    return requestNum(k * 7 + 2);
}
QString openedRequest(int i)
{
    return ultrasoundRequest(spread(i, kUltrasound));
}
// The OB ultrasound requests: every seventh from the sixth section on.
const qint64 kObstetric = tenYears::requests / 7;
// Picks the OB request of a run. Index 5 in each round of seven is the sixth section, so a spread
// of 3 gives core request 26. All the older-form operations draw from here, so the same run number
// leads them to the same request, and a save changes what a later opening reads.
QString obRequest(int i)
{
    return requestNum(spread(i, kObstetric) * 7 + 5);
}

const forms::FormDescription& trimester()
{
    // The name has to be one describedForm knows, since its result is dereferenced directly. The
    // same holds for the other form accessors here.
    return *forms::describedForm(QStringLiteral("frmSecondThirdTriUS_V1"));
}

// The older form with the most values (78, past the reader's fifty).
const forms::FormDescription& bpsDoppler()
{
    return *forms::describedForm(QStringLiteral("frmBPSDoppler"));
}

const forms::FormDescription& gynecologic()
{
    return *forms::describedForm(QStringLiteral("frmGYNECOLOGIC"));
}

// Fills the two sections' request tables, then the generic store for the OB requests, then the
// structured store for both. Requests, patients and visits are computed from the core index i, so
// a row here belongs to the core request of that number.
void fill(db::Database&, Native& n)
{
    n.bulk("RADIOLOGY..tbULRequest",
           {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "DoctorID", "RequestDate"}, kUltrasound,
           [](qint64 k, QVariantList& r) {
               // From k come the core index, the visit (three requests each) and the patient: k =
               // 1 gives request 9 and visit O00000003. The request date is the same on all rows,
               // so these tables are suited to look-ups by number, not by day.
               const qint64 i = k * 7 + 2;
               r << requestNum(i) << requestNum(i) << "UE000001" << "PELVIC ULTRASOUND"
                 << patientNum((i * 7919) % tenYears::patients) << QStringLiteral("O%1").arg(i / 3, 8, 10, QChar(u'0'))
                 << doctorId((i * 31) % tenYears::doctors) << "2020-01-01 09:00:00";
           });
    n.bulk("RADIOLOGY..tbOBULRequest",
           {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "DoctorID", "RequestDate"}, kObstetric,
           [](qint64 k, QVariantList& r) {
               const qint64 i = k * 7 + 5;
               r << requestNum(i) << requestNum(i) << "WC004" << "OB ULTRASOUND (2ND/3RD TRIMESTER)"
                 << patientNum((i * 7919) % tenYears::patients) << QStringLiteral("O%1").arg(i / 3, 8, 10, QChar(u'0'))
                 << doctorId((i * 31) % tenYears::doctors) << "2020-01-01 09:00:00";
           });
    // The row lambda below must append its values in this order: fourteen fixed columns, then
    // Value1 to Value42. Both loops run to 42 and have to change together. Columns past Value42
    // are not filled, so the 78-value form first opens on rows that hold fewer values than it has.
    QStringList generic{"RequestNum", "SectionCode", "SectionNumber", "HospNum", "ExamCode", "SONOLOGISTID",
                        "SONOLOGIST", "UserID", "SavedBy", "SavedAt", "Remarks", "Interpretation", "FormCode",
                        "SaveCount"};
    for (int c = 1; c <= 42; ++c)
        generic << QStringLiteral("Value%1").arg(c);
    n.bulk("RADIOLOGY..tbRadioHResult", generic, kObstetric, [](qint64 k, QVariantList& r) {
        const qint64 i = k * 7 + 5;
        r << requestNum(i) << "OBULTRA" << "6" << patientNum((i * 7919) % tenYears::patients) << "WC004" << doctorId(3)
          << "LIZA TAN" << "E1001" << "E1001" << "2020-01-01 10:00:00" << "Placenta clear of the os."
          << "Single live intrauterine pregnancy." << "13" << 1;
        for (int c = 1; c <= 42; ++c)
            r << QStringLiteral("v%1").arg(c);
    });
    // Seven fixed columns and twelve results, 19 in all, to be matched one for one by the values
    // the lambda appends.
    QStringList columns{"Requestnum", "Revenueid", "UserID", "FormCode", "SaveCount", "SavedBy", "SavedAt"};
    for (int c = 1; c <= 12; ++c)
        columns << QStringLiteral("Result%1").arg(c);
    n.bulk("RADIOLOGY..tbResultTables", columns, kStructured, [](qint64 k, QVariantList& r) {
        // Rows below kUltrasound belong to ultrasound requests; the rest start again from the
        // first OB request, so k = kUltrasound gives core index 5. The section code and the form
        // code switch with the same flag, because the store is searched by request number and
        // section together.
        const bool ultrasound = k < kUltrasound;
        const qint64 i = ultrasound ? k * 7 + 2 : (k - kUltrasound) * 7 + 5;
        r << requestNum(i) << (ultrasound ? "US" : "WC") << "E1001" << (ultrasound ? "AB" : "AG") << 1 << "E1001"
          << "2020-01-01 10:00:00" << "G2P2" << "11/20/2019" << "Pelvic pain" << "Closed." << "Anteverted, normal."
          << "6 mm." << "Normal." << "Normal." << "No free fluid." << "1" << "0" << "1";
    });
}

// Builds a full entry for the gynaecologic form: ticks are "1", and other fields hold text with
// the field and run number, so field 4 in run 9 is "Value 4, run 9". The changing run number gives
// each save new text to write. The caller must have checked o.request, which is dereferenced here.
forms::FormEntry entryOf(const forms::OpenedForm& o, int i)
{
    forms::FormEntry e;
    for (const auto& f : gynecologic().fields)
        e.values.insert(f.number, f.kind == forms::FieldKind::Check ? QStringLiteral("1")
                                                                    : QStringLiteral("Value %1, run %2").arg(f.number).arg(i));
    e.sonologistId = doctorId(3);
    e.examDate = o.request->request.transDate;
    e.remarks = {QStringLiteral("No adnexal mass; run %1.").arg(i), QStringLiteral("No adnexal mass; run %1.").arg(i)};
    e.user = QStringLiteral("E1001");
    return e;
}

// Requestnum alone is not the whole key: the store also holds the OB rows, under section WC, so
// the section is part of the search. SELECT * fetches the whole row, as opening a form needs all
// its values.
const char* const kStoreRow = "SELECT * FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = 'US'";
const char* const kGenericRow = "SELECT * FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND SectionCode = 'OBULTRA'";

// An older form opened: the request with its patient, its saved result and
// the generic store's row, as every older form reads them.
void openOlder(Native& n, const QString& request)
{
    // The inner join requires the request in the general request table as well as in the OB table.
    // The left join still returns a request whose patient has no master row.
    n.run("SELECT q.RequestNum, q.HospNum, m.LastName FROM RADIOLOGY..tbOBULRequest q"
          " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
          " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?",
          {request});
    n.run("SELECT * FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {request});
    n.run(QLatin1String(kGenericRow), {request});
}

// Gives every field of the form a short text from its number and the run: field 12 in run 3 is
// "12.3". It does not look at the field's kind, so a form with ticks needs its values replaced
// afterwards, as the sonohysterogram's entry does. Needs o.request set, like entryOf.
forms::FormEntry olderEntryOf(const forms::FormDescription& form, const forms::OpenedForm& o, int i)
{
    forms::FormEntry e;
    for (const auto& f : form.fields)
        e.values.insert(f.number, QStringLiteral("%1.%2").arg(f.number).arg(i));
    e.sonologistId = doctorId(3);
    e.sonologistName = QStringLiteral("LIZA TAN");
    e.examDate = o.request->request.transDate;
    e.remarks = {QStringLiteral("Cephalic; run %1.").arg(i), QStringLiteral("Cephalic; run %1.").arg(i)};
    e.notes = QStringLiteral("Placenta clear of the os.");
    e.coSonologistShown = true;
    e.user = QStringLiteral("E1001");
    return e;
}

const forms::FormDescription& sonohysterogram()
{
    return *forms::describedForm(QStringLiteral("frmSonohysterogram"));
}

// The sonohysterogram's entry: its boxes, every other tick of its four groups.
forms::FormEntry sonohysterogramEntryOf(const forms::OpenedForm& o, int i)
{
    // Starts from the older entry for the sonologist, exam date, notes and user, then discards its
    // values, since ticks must be 0 or 1 and not texts like "12.3".
    forms::FormEntry e = olderEntryOf(sonohysterogram(), o, i);
    e.values.clear();
    // A tick takes the parity of its field number: field 17 is "1" and field 18 is "0". Other
    // fields keep the number and run text.
    for (const auto& f : sonohysterogram().fields)
        e.values.insert(f.number, f.kind == forms::FieldKind::Check ? QString::number(f.number % 2)
                                                                    : QStringLiteral("%1.%2").arg(f.number).arg(i));
    e.remarks = {QStringLiteral("Patent tubes; run %1.").arg(i), QStringLiteral("Patent tubes; run %1.").arg(i)};
    return e;
}

// Pairs the program's form code with the bare statements for the same request. The program's saves
// open the form first, because saveForm works from the opened form, so their time includes that
// opening.
std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"structured form, a request opened with its stored values", Kind::LookUp,
                   [](db::Database& d, int i) { forms::openForm(d, gynecologic(), openedRequest(i)); },
                   [](Native& n, int i) {
                       // Three reads stand for an opening: the request with its patient, the saved
                       // result, and the row of stored values.
                       n.run("SELECT q.RequestNum, q.HospNum, m.LastName FROM RADIOLOGY..tbULRequest q"
                             " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?",
                             {openedRequest(i)});
                       n.run("SELECT * FROM RADIOLOGY..tbULResult WHERE RequestNum = ?", {openedRequest(i)});
                       n.run(QLatin1String(kStoreRow), {openedRequest(i)});
                   }});
    ops.push_back({"structured form, a draft saved with its values", Kind::Save,
                   [](db::Database& d, int i) {
                       // A request that is missing or already verified is left alone, and the run
                       // then measures just the opening. The check on o.request also guards
                       // entryOf, which reads the exam date through it.
                       const forms::OpenedForm o = forms::openForm(d, gynecologic(), openedRequest(i));
                       if (o.request && !o.verified())
                           forms::saveForm(d, gynecologic(), o, entryOf(o, i), forms::FormCommand::Draft);
                   },
                   [](Native& n, int i) {
                       // The opening's read stays outside the write transaction, which begins
                       // after it, so the write is held just for the count and the two updates.
                       n.run(QLatin1String(kStoreRow), {openedRequest(i)});
                       n.beginWrite();
                       n.run("SELECT SaveCount FROM RADIOLOGY..tbResultTables WHERE Requestnum = ? AND Revenueid = 'US'",
                             {openedRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbULResult SET Interpretation = ? WHERE RequestNum = ?",
                             {QStringLiteral("No adnexal mass."), openedRequest(i)});
                       // Writes three of the twelve results and raises the count in the statement
                       // itself, so the new count does not depend on the value read just before.
                       n.run("UPDATE RADIOLOGY..tbResultTables SET Result1 = ?, Result2 = ?, Result3 = ?,"
                             " SaveCount = SaveCount + 1 WHERE Requestnum = ? AND Revenueid = 'US'",
                             {QStringLiteral("G1P1"), QStringLiteral("12/01/2019"), QStringLiteral("Pain"),
                              openedRequest(i)});
                       n.commit();
                   }});
    ops.push_back({"older structured form, a request opened with the generic store's values", Kind::LookUp,
                   [](db::Database& d, int i) { forms::openForm(d, trimester(), obRequest(i)); },
                   [](Native& n, int i) { openOlder(n, obRequest(i)); }});
    ops.push_back({"older structured form, a draft saved into the generic store", Kind::Save,
                   [](db::Database& d, int i) {
                       // The same open, check and save as above, but on an OB request, whose
                       // values lie in the generic store rather than in tbResultTables.
                       const forms::OpenedForm o = forms::openForm(d, trimester(), obRequest(i));
                       if (o.request && !o.verified())
                           forms::saveForm(d, trimester(), o, olderEntryOf(trimester(), o, i), forms::FormCommand::Draft);
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kGenericRow), {obRequest(i)});
                       n.beginWrite();
                       n.run("SELECT SaveCount FROM RADIOLOGY..tbRadioHResult WHERE RequestNum = ? AND"
                             " SectionCode = 'OBULTRA'",
                             {obRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbULWomensResultOB SET Interpretation = ? WHERE RequestNum = ?",
                             {QStringLiteral("Cephalic."), obRequest(i)});
                       // The result text and the stored values lie in two tables, so both updates
                       // share the transaction and a reader does not see one without the other.
                       n.run("UPDATE RADIOLOGY..tbRadioHResult SET Value1 = ?, Value2 = ?, Interpretation = ?,"
                             " SaveCount = SaveCount + 1 WHERE RequestNum = ? AND SectionCode = 'OBULTRA'",
                             {QStringLiteral("06/12/2026"), QStringLiteral("28"), QStringLiteral("Cephalic."),
                              obRequest(i)});
                       n.commit();
                   }});
    // The 78 values of the Doppler scoring form, over the fill's rows (a
    // row another form saved is read whole and replaced whole alike).
    ops.push_back({"older structured form, the 78-value form opened with the generic store's values", Kind::LookUp,
                   [](db::Database& d, int i) { forms::openForm(d, bpsDoppler(), obRequest(i)); },
                   [](Native& n, int i) { openOlder(n, obRequest(i)); }});
    ops.push_back({"older structured form, the 78-value form's draft saved into the generic store", Kind::Save,
                   [](db::Database& d, int i) {
                       // The entry is built from this form's own description, so it carries a
                       // value for each of its fields where the trimester entry has fewer.
                       const forms::OpenedForm o = forms::openForm(d, bpsDoppler(), obRequest(i));
                       if (o.request && !o.verified())
                           forms::saveForm(d, bpsDoppler(), o, olderEntryOf(bpsDoppler(), o, i),
                                           forms::FormCommand::Draft);
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kGenericRow), {obRequest(i)});
                       n.beginWrite();
                       // Value51 and Value78 lie past the 42 columns the fill writes, so on a row
                       // no other save has touched they go from null to a value.
                       n.run("UPDATE RADIOLOGY..tbRadioHResult SET Value51 = ?, Value78 = ?, SaveCount = SaveCount + 1"
                             " WHERE RequestNum = ? AND SectionCode = 'OBULTRA'",
                             {QStringLiteral("0.62"), QStringLiteral("10/02/2027"), obRequest(i)});
                       n.commit();
                   }});
    // The sonohysterogram over an OB request: its values replace the stored
    // row's through Radio_SaveHResults and the request's general result is
    // updated by the result core in the same transaction.
    ops.push_back({"older structured form, a sonohysterogram saved with its general result", Kind::Save,
                   [](db::Database& d, int i) {
                       // Uses the same OB requests as the other older forms, so the row it saves
                       // over may hold another form's values.
                       const forms::OpenedForm o = forms::openForm(d, sonohysterogram(), obRequest(i));
                       if (o.request && !o.verified())
                           forms::saveForm(d, sonohysterogram(), o, sonohysterogramEntryOf(o, i),
                                           forms::FormCommand::Draft);
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kGenericRow), {obRequest(i)});
                       n.beginWrite();
                       // Reads the general result's row inside the transaction that then updates
                       // it and the generic store together.
                       n.run("SELECT EditCount FROM RADIOLOGY..tbULWomensResultOB WHERE RequestNum = ?", {obRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbULWomensResultOB SET Interpretation = ? WHERE RequestNum = ?",
                             {QStringLiteral("Patent tubes."), obRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbRadioHResult SET Value1 = ?, Value16 = ?, Interpretation = ?,"
                             " SaveCount = SaveCount + 1 WHERE RequestNum = ? AND SectionCode = 'OBULTRA'",
                             {QStringLiteral("10/30/2026"), QStringLiteral("1|0"), QStringLiteral("Patent tubes."),
                              obRequest(i)});
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic formsTopic()
{
    // operations() is evaluated here, while fill is handed over to be run later. The operations
    // rely on its rows and on the core fill's requests and patients.
    return {"forms", fill, 2, operations()};
}

} // namespace talvir::bench
