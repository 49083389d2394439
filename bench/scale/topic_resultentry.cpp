// Result entry on the ten-year department: the worklist's request opened in
// the result window (its header, patient and saved result), the versions of
// its result, the patient's previous results, and a draft saved over the
// stored result. The core fill's X-ray results and the film room's X-ray
// requests are the rows: the topic adds none.
#include "common/session.h"
#include "platform/db/database.h"
#include "resultentry/resultrepository.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// The X-ray requests of the core fill are every seventh, from the first; the
// film room's fill keeps their section rows.
const qint64 kXrayRequests = tenYears::requests / 7;

// Turns run i into the number of an X-ray request. spread picks the index among the X-ray
// requests, and the factor 7 turns that index into a position among all requests: index 3 becomes
// request 21. Without the factor, most picks would land on requests of other sections.
QString xrayRequest(int i)
{
    return requestNum(spread(i, kXrayRequests) * 7);
}
// Names the patient for run i from the same spread index as xrayRequest, so the two must change
// together. Index 2 stands for request 14, and 14 * 7919 = 110866 is then reduced modulo the
// number of patients. The formula has to agree with the way the core fill hands patients to
// requests.
QString xrayPatient(int i)
{
    return patientNum((spread(i, kXrayRequests) * 7 * 7919) % tenYears::patients);
}


// The same fetch as the program's two procedure calls: the request with its
// patient, admission, requesting doctor, technologist and file number; the
// saved result with the names of its doctor, radiologist, co-readers and
// technologist.
QString doctorName(const char* alias)
{
    // Each part is wrapped in COALESCE because joining text with a NULL gives NULL, which would
    // lose the whole name over one missing part. TRIM only takes blanks from the ends, so a
    // missing middle name leaves two spaces inside. When the LEFT JOIN finds no doctor the result
    // is an empty text. The alias is pasted into the SQL, so it must be one that the query
    // declares.
    return QStringLiteral("TRIM(COALESCE(%1.FirstName, '') || ' ' || COALESCE(%1.MiddleName, '') || ' ' ||"
                          " COALESCE(%1.LastName, ''))")
        .arg(QLatin1String(alias));
}
QString personName(const char* alias)
{
    // Builds the name surname first: Cruz, Ana and B become "Cruz, Ana B", and without the middle
    // name TRIM drops the blank left at the end.
    return QStringLiteral("TRIM(COALESCE(%1.LastName, '') || ', ' || COALESCE(%1.FirstName, '') || ' ' ||"
                          " COALESCE(%1.MiddleName, ''))")
        .arg(QLatin1String(alias));
}
const QString& openRequestSql()
{
    // Built on the first call and kept, so later runs don't pay for formatting the text. The three
    // names go in through one arg call, which fills %1 to %3 in a single pass; the one ? left over
    // is the request number. The join to tbRadiologyRequests is an inner one, so a request without
    // a row there is not returned, while a missing patient, admission, doctor or file number only
    // leaves its columns NULL.
    static const QString sql =
        QStringLiteral(
            "SELECT q.RequestNum, q.HospNum, q.IdNum, q.RefNum, q.Code, q.Description, q.RequestDate AS TransDate,"
            " q.DoctorID, %1 AS DoctorName, COALESCE(q.RoomID, adm.RoomID) AS RoomID, adm.AdmDate,"
            " q.RadTech, COALESCE(NULLIF(%2, ', '), NULLIF(%3, ', '), '') AS RadTechName, q.ExamDate,"
            " m.LastName, m.FirstName, m.MiddleName, m.Sex, m.BirthDate, m.CivilStatus, m.HouseStreet, m.Barangay,"
            " m.Town, m.Province, m.ZipCode, m.TelNum, f.FileNum, r.RevenueID"
            " FROM RADIOLOGY..tbXRRequest q"
            " JOIN RADIOLOGY..tbRadiologyRequests r ON r.RequestNum = q.RequestNum"
            " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum"
            " LEFT JOIN PATIENT_DATA..tbPatient adm ON adm.IdNum = q.IdNum"
            " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = q.DoctorID"
            " LEFT JOIN RADIOLOGY..tbRadTech rt ON rt.RadTechID = q.RadTech"
            " LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = q.RadTech"
            " LEFT JOIN RADIOLOGY..tbRadioFileNum f ON f.RevenueID = r.RevenueID AND f.HospNum = q.HospNum"
            " WHERE q.RequestNum = ?")
            .arg(doctorName("doc"), personName("rt"), personName("e"));
    return sql;
}
const QString& savedResultSql()
{
    // tbCoDoctor is joined five times under separate aliases, because the requesting doctor, the
    // radiologist and three co-readers can be five different rows. The order of the arg values
    // must follow %1 to %7 in the column list. ORDER BY ResultID keeps the order of rows fixed
    // when a request has more than one result.
    static const QString sql =
        QStringLiteral(
            "SELECT res.RequestNum, res.HospNum, res.IdNum, res.ControlNum, res.Examination, res.ExamID,"
            " res.TransDate, res.DoctorID, %1 AS Doctor, res.RadiologistID, %2 AS Radiologist, res.FileNum,"
            " res.RoomID, res.EquipmentCode, res.EquipmentUsed, res.ResultDate, res.ExamDate, res.TranscribedByID,"
            " res.VerifyByID, res.VerifyDate, res.ResultCode, res.CoRadiologistID, %3 AS CoRadiologist,"
            " res.CoRadiologistID3, %4 AS CoRadiologist3, res.CoRadiologistID4, %5 AS CoRadiologist4,"
            " res.RadTech, COALESCE(NULLIF(%6, ', '), NULLIF(%7, ', '), '') AS RadTechName,"
            " res.Interpretation, res.PlainText, res.InterpretationCode, res.PrevInterpretation,"
            " COALESCE(res.EditCount, 0) AS EditCount, COALESCE(res.SaveCount, 0) AS SaveCount"
            " FROM RADIOLOGY..tbXRResult res"
            " LEFT JOIN BUILD_FILE..tbCoDoctor doc ON doc.DoctorID = res.DoctorID"
            " LEFT JOIN BUILD_FILE..tbCoDoctor rad ON rad.DoctorID = res.RadiologistID"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co2 ON co2.DoctorID = res.CoRadiologistID"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co3 ON co3.DoctorID = res.CoRadiologistID3"
            " LEFT JOIN BUILD_FILE..tbCoDoctor co4 ON co4.DoctorID = res.CoRadiologistID4"
            " LEFT JOIN RADIOLOGY..tbRadTech rt ON rt.RadTechID = res.RadTech"
            " LEFT JOIN PASSWORD..tbEmployeeLogin e ON e.EmployeeID = res.RadTech"
            " WHERE res.RequestNum = ? ORDER BY res.ResultID")
            .arg(doctorName("doc"), doctorName("rad"), doctorName("co2"), doctorName("co3"), doctorName("co4"),
                 personName("rt"), personName("e"));
    return sql;
}

std::vector<Operation> operations()
{
    // Each entry pairs the program's own call with bare SQL for the same run i. Both sides derive
    // their keys from i through the same helpers, so they work on the same request or patient and
    // their times can be compared.
    std::vector<Operation> ops;
    ops.push_back({"result entry, a request opened", Kind::LookUp,
                   [](db::Database& d, int i) { resultentry::openRequest(d, QStringLiteral("2"), xrayRequest(i)); },
                   [](Native& n, int i) {
                       n.run(openRequestSql(), {xrayRequest(i)});
                       n.run(savedResultSql(), {xrayRequest(i)});
                   }});
    ops.push_back({"result entry, the versions of a result", Kind::List,
                   [](db::Database& d, int i) { resultentry::listVersions(d, QStringLiteral("2"), xrayRequest(i)); },
                   [](Native& n, int i) {
                       n.run("SELECT Version, VerifyDate, VerifyByID FROM RADIOLOGY..tbXrResultHistory"
                             " WHERE RequestNum = ?",
                             {xrayRequest(i)});
                   }});
    // Keyed by patient rather than by request, so the number of rows depends on how many reported
    // X-ray requests that patient has. The native side leaves out requests whose ResultDate is
    // still NULL.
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
                       // The opening is part of the timed save, since the draft takes its values
                       // from the opened request and saveDraft is given the stamp read with it. If
                       // the request can't be opened, the run saves nothing.
                       const auto opened = resultentry::openRequest(d, QStringLiteral("2"), xrayRequest(i));
                       if (opened)
                           resultentry::saveDraft(d, resultDraftOf(*opened, i), opened->stamp);
                   },
                   [](Native& n, int i) {
                       n.run(openRequestSql(), {xrayRequest(i)});
                       n.run(savedResultSql(), {xrayRequest(i)});
                       n.beginWrite();
                       // The counts, verifier and text are read again after beginWrite, so the
                       // check and the UPDATE belong to one transaction and don't rest on the rows
                       // read before it.
                       n.run("SELECT COALESCE(EditCount, 0) AS EditCount, COALESCE(SaveCount, 0) AS SaveCount,"
                             " VerifyByID, PlainText, RadiologistID FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?"
                             " ORDER BY ResultID",
                             {xrayRequest(i)});
                       n.run("UPDATE RADIOLOGY..tbXRResult SET Interpretation = ?, ResultDate = ?"
                             " WHERE RequestNum = ?",
                             {QStringLiteral("Both lung fields are clear."), QStringLiteral("2026-01-02 09:00:00"),
                              xrayRequest(i)});
                       n.commit();
                   }});
    return ops;
}

} // namespace

// The values a window saves for the opened request, as the form fills them.
resultentry::ResultValues resultDraftOf(const resultentry::OpenedRequest& o, int i)
{
    // Defined outside the unnamed namespace because the retrieve topic also builds its reworked
    // result from it. The request's keys and names are copied from what was opened, and only the
    // reading itself is made up here.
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
    // Both file numbers get the same value, so the draft looks like one whose file number was not
    // edited. A saved result's number comes before the request's own.
    v.fileNum = v.loadedFileNum = o.saved ? o.saved->fileNum : o.request.fileNum;
    v.transDate = o.request.transDate;
    v.resultDate = v.examDate = QDateTime(QDate(2026, 1, 2), QTime(9, 0));
    v.doctorId = o.request.doctorId;
    v.radiologistId = doctorId(3);
    v.radTechId = QStringLiteral("E1001");
    // The run number makes the text differ from run to run: run 5 saves "Both lung fields are
    // clear; run 5." The stored form and the plain form below are both made from this one text, so
    // they can't disagree.
    const QString text = QStringLiteral("Both lung fields are clear; run %1.").arg(i);
    v.text = {resultentry::storedOfPlain(text), text};
    v.user = session().gUserCode; // the session's user saves
    return v;
}

Topic resultEntryTopic()
{
    // The fill does nothing but must still be given, as it is one of the values a Topic is built
    // from.
    return {"resultentry", [](db::Database&, Native&) {}, 1, operations()};
}

} // namespace talvir::bench
