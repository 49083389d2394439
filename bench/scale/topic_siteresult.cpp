// The site's result entry on the ten-year department: a saved result found
// by the patient's surname (the patient list, then the result opened with its
// batch and the batch's exam names), and one interpretation saved over a
// batch of five requests. The fill adds 20,000 slips of five X-ray requests,
// each request with its draft result kept as one batch.
#include "platform/db/database.h"
#include "resultentry/resultrepository.h"
#include "scale.h"

namespace talvir::bench {

namespace {

const qint64 kBatches = sized(20'000);
// Request numbers, row counts and the lists of a batch all follow from this; the save operation's
// title names five as well and has to be changed with it.
constexpr int kBatchSize = 5;

// An 8 and then the request's running number in eight digits: batch 12, place 3 is 12 * 5 + 3 =
// 63, so "800000063". Numbers do not collide as long as k stays from 0 to 4.
QString batchRequest(qint64 b, int k)
{
    return QStringLiteral("8%1").arg(b * kBatchSize + k, 8, 10, QChar(u'0'));
}
// Neighbouring batches go to patients 131 places apart, wrapping at the number of patients. It
// depends on the batch alone, so its five requests share one patient.
QString batchPatient(qint64 b)
{
    return patientNum((b * 131) % tenYears::patients);
}
// The order is fixed, place 0 first: the fill and the native save join this list with | into
// RelRequests, and the operations open the batch by its first request.
QStringList batchOf(qint64 b)
{
    QStringList all;
    for (int k = 0; k < kBatchSize; ++k)
        all << batchRequest(b, k);
    return all;
}
// Spreads the batches evenly over 1,095 days from the start. With 20,000 batches the step is
// 4,730.4 seconds, cut to whole ones, so batch 1 is at 09:18:50 on the first day. The product is
// taken before the division, in 64 bits, to keep the steps even.
QString at(qint64 b)
{
    static const QDateTime start(QDate(2022, 6, 16), QTime(8, 0));
    return start.addSecs(b * (3LL * 365 * 86400) / kBatches).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
// The beginnings of surnames, as typed into the search. The second remainder keeps a negative run
// number in range: -1 gives 7, "GON". The 8 must match the number of names.
QString typedName(int i)
{
    static const char* const names[] = {"SANT", "REY", "GARC", "MEND", "TORR", "FLOR", "RAMI", "GON"};
    return QLatin1String(names[(i % 8 + 8) % 8]);
}

void fill(db::Database&, Native& n)
{
    // One row for each request in each of the three tables. Row x belongs to batch x / 5 at place
    // x % 5, so row 63 is place 3 of batch 12 in all three, and request number, patient and date
    // agree between them without a look-up.
    const qint64 rows = kBatches * kBatchSize;
    n.bulk("RADIOLOGY..tbRadiologyRequests",
           {"RequestNum", "RevenueID", "HospNum", "IdNum", "RefNum", "ItemID", "Exam", "RequestDate", "DoctorID",
            "PatientType", "Status", "ResultDate"},
           rows, [](qint64 x, QVariantList& r) {
               const qint64 b = x / kBatchSize;
               r << batchRequest(b, int(x % kBatchSize)) << "XR" << batchPatient(b)
                 << QStringLiteral("O%1").arg(b, 8, 10, QChar(u'0')) << QStringLiteral("SB%1").arg(b) << "XE000001"
                 << "CHEST PA" << at(b) << doctorId(b % 1000) << "O"
                 << "R" << at(b);
           });
    n.bulk("RADIOLOGY..tbXRRequest",
           {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "RequestDate"}, rows,
           [](qint64 x, QVariantList& r) {
               const qint64 b = x / kBatchSize;
               r << batchRequest(b, int(x % kBatchSize)) << QStringLiteral("SB%1").arg(b) << "XE000001"
                 << "CHEST PA" << batchPatient(b) << QStringLiteral("O%1").arg(b, 8, 10, QChar(u'0')) << at(b);
           });
    // Each of the five rows carries the whole batch in RelRequests, so any one of them leads to
    // the others. The counts start at no edits and one save.
    n.bulk("RADIOLOGY..tbXRResult",
           {"RequestNum", "HospNum", "ResultDate", "Interpretation", "PlainText", "RadiologistID", "RelRequests",
            "EditCount", "SaveCount"},
           rows, [](qint64 x, QVariantList& r) {
               const qint64 b = x / kBatchSize;
               r << batchRequest(b, int(x % kBatchSize)) << batchPatient(b) << at(b) << "Both lung fields are clear."
                 << "Both lung fields are clear." << doctorId(3) << batchOf(b).join(u'|') << 0 << 1;
           });
}

// The result window's draft, written for the whole batch.
resultentry::ResultValues batchDraft(const resultentry::OpenedRequest& o, qint64 b, int i)
{
    // The draft is made from the one request opened, then given all five numbers. The caller must
    // pass the b that request was opened from, or the text would go to another batch.
    resultentry::ResultValues v = resultDraftOf(o, i);
    v.batch = batchOf(b);
    v.recordVerifier = true;
    return v;
}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back(
        {"site result entry, a result found by surname and opened with its batch", Kind::List,
         [](db::Database& d, int i) {
             // The patient list is read for its cost alone: the request opened next comes from the
             // run number, not from the patients found.
             d.call("RADIOLOGY..spRadio_RequestMaster", {"2", "", typedName(i), "", "1", ""});
             const QString request = batchRequest(spread(i, kBatches), 0);
             resultentry::openRequest(d, QStringLiteral("2"), request);
             const db::Result batch = d.call("RADIOLOGY..spRadio_GetRelRequests", {"2", request});
             // The exam names are asked for the batch as stored in the result; where no batch
             // comes back, the opened request stands alone.
             d.call("RADIOLOGY..spRadio_getBatchExamNames",
                    {"XRAY", batch.empty() ? request : batch.first().text(QStringLiteral("RelRequests"))});
         },
         [](Native& n, int i) {
             const QString name = typedName(i).toLower();
             // Starts at the first surname at or after the typed letters and has no upper end, so
             // the limit of 1,000 is what stops it; names beyond those letters can be among the
             // rows.
             n.run("SELECT m.HospNum, m.LastName, m.FirstName FROM PATIENT_DATA..tbMaster m"
                   " WHERE m.LastName >= ? ORDER BY m.LastName LIMIT 1000",
                   {name});
             const qint64 b = spread(i, kBatches);
             n.run("SELECT q.*, m.LastName FROM RADIOLOGY..tbXRRequest q"
                   " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?",
                   {batchRequest(b, 0)});
             n.run("SELECT * FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {batchRequest(b, 0)});
             for (const QString& r : batchOf(b))
                 n.run("SELECT Exam FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ? AND RevenueID = 'XR'",
                       {r});
         }});
    ops.push_back({"site result entry, a draft saved over a batch of five requests", Kind::Save,
                   [](db::Database& d, int i) {
                       const qint64 b = spread(i, kBatches);
                       // Opening comes first because the save needs both the request's values and
                       // its stamp. If the request cannot be opened, the run saves nothing.
                       const auto opened = resultentry::openRequest(d, QStringLiteral("2"), batchRequest(b, 0));
                       if (opened)
                           resultentry::saveDraft(d, batchDraft(*opened, b, i), opened->stamp);
                   },
                   [](Native& n, int i) {
                       const qint64 b = spread(i, kBatches);
                       n.run("SELECT * FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {batchRequest(b, 0)});
                       // The first look stays outside the transaction. From here the five rows are
                       // read and written together, so the batch is changed whole or not at all.
                       n.beginWrite();
                       for (const QString& r : batchOf(b)) {
                           n.run("SELECT COALESCE(EditCount, 0), COALESCE(SaveCount, 0), VerifyByID, PlainText"
                                 " FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?",
                                 {r});
                           // The count is raised in the database from the row's present value,
                           // with null taken as 0: a filled row goes from 1 to 2 on its first
                           // save. Each row is given the same text and the same full list.
                           n.run("UPDATE RADIOLOGY..tbXRResult SET Interpretation = ?, PlainText = ?,"
                                 " RelRequests = ?, SaveCount = COALESCE(SaveCount, 0) + 1 WHERE RequestNum = ?",
                                 {QStringLiteral("No acute findings."), QStringLiteral("No acute findings."),
                                  batchOf(b).join(u'|'), r});
                       }
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic siteResultTopic()
{
    return {"siteresult", fill, 1, operations()};
}

} // namespace talvir::bench
