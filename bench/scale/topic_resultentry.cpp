// Result entry on the ten-year department: the worklist's request opened in
// the result window (its header, patient and saved result), the versions of
// its result, the patient's previous results, and a draft saved over the
// stored result. The core fill's X-ray results and the film room's X-ray
// requests are the rows: the topic adds none.
#include "platform/db/database.h"
#include "resultentry/resultrepository.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The X-ray requests of the core fill are every seventh, from the first; the
// film room's fill keeps their section rows.
constexpr qint64 kXrayRequests = tenYears::requests / 7;

QString xrayRequest(int i)
{
    return requestNum(spread(i, kXrayRequests) * 7);
}
QString xrayPatient(int i)
{
    return patientNum((spread(i, kXrayRequests) * 7 * 7919) % tenYears::patients);
}

// The values a window saves for the opened request, as the form fills them.
resultentry::ResultValues draftOf(const resultentry::OpenedRequest& o, int i)
{
    resultentry::ResultValues v;
    v.sectionCode = QStringLiteral("XRAY");
    v.sectionNumber = QStringLiteral("2");
    v.revenueId = QStringLiteral("XR");
    v.requestNum = o.request.requestNum;
    v.hospNum = o.request.hospNum;
    v.idNum = o.request.idNum;
    v.examId = o.request.examId;
    v.examName = o.request.examName;
    v.lastName = o.request.lastName;
    v.firstName = o.request.firstName;
    v.fileNum = v.loadedFileNum = o.saved ? o.saved->fileNum : o.request.fileNum;
    v.transDate = o.request.transDate;
    v.resultDate = v.examDate = QDateTime(QDate(2026, 1, 2), QTime(9, 0));
    v.doctorId = o.request.doctorId;
    v.radiologistId = doctorId(3);
    v.radTechId = QStringLiteral("E1001");
    const QString text = QStringLiteral("Both lung fields are clear; run %1.").arg(i);
    v.text = {resultentry::storedOfPlain(text), text};
    v.user = QStringLiteral("E1001");
    return v;
}

const char* kOpenRequest =
    "SELECT q.RequestNum, q.HospNum, q.IdNum, q.Code, q.Description, q.RequestDate, m.LastName, m.FirstName,"
    " m.MiddleName, m.Sex, m.BirthDate FROM RADIOLOGY..tbXRRequest q"
    " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
    " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?";
const char* kSavedResult = "SELECT * FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?";

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back({"result entry, a request opened", Kind::LookUp,
                   [](db::Database& d, int i) { resultentry::openRequest(d, QStringLiteral("2"), xrayRequest(i)); },
                   [](Native& n, int i) {
                       n.run(kOpenRequest, {xrayRequest(i)});
                       n.run(kSavedResult, {xrayRequest(i)});
                   }});
    ops.push_back({"result entry, the versions of a result", Kind::List,
                   [](db::Database& d, int i) { resultentry::listVersions(d, QStringLiteral("2"), xrayRequest(i)); },
                   [](Native& n, int i) {
                       n.run("SELECT Version, VerifyDate, VerifyByID FROM RADIOLOGY..tbXrResultHistory"
                             " WHERE RequestNum = ?",
                             {xrayRequest(i)});
                   }});
    ops.push_back(
        {"result entry, a patient's previous results", Kind::List,
         [](db::Database& d, int i) { resultentry::listPreviousResults(d, QStringLiteral("XR"), xrayPatient(i)); },
         [](Native& n, int i) {
             n.run("SELECT r.RequestNum, r.Exam, res.ResultDate, res.Interpretation"
                   " FROM RADIOLOGY..tbRadiologyRequests r JOIN RADIOLOGY..tbXRResult res"
                   " ON res.RequestNum = r.RequestNum WHERE r.HospNum = ? AND r.RevenueID = 'XR'"
                   " AND r.ResultDate IS NOT NULL",
                   {xrayPatient(i)});
         }});
    ops.push_back({"result entry, a draft saved over the stored result", Kind::Save,
                   [](db::Database& d, int i) {
                       const auto opened = resultentry::openRequest(d, QStringLiteral("2"), xrayRequest(i));
                       if (opened)
                           resultentry::saveDraft(d, draftOf(*opened, i), opened->stamp);
                   },
                   [](Native& n, int i) {
                       n.run(kOpenRequest, {xrayRequest(i)});
                       n.beginWrite();
                       n.run(kSavedResult, {xrayRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbXRResult SET Interpretation = ?, ResultDate = ?"
                             " WHERE RequestNum = ?",
                             {QStringLiteral("Both lung fields are clear."), QStringLiteral("2026-01-02 09:00:00"),
                              xrayRequest(i)});
                       n.commit();
                   }});
    return ops;
}

} // namespace

Topic resultEntryTopic()
{
    return {"resultentry", [](db::Database&, Native&) {}, 1, operations()};
}

} // namespace talvir::bench
