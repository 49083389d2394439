// The retrieve form on the ten-year department: a saved result found by the
// patient's surname and opened with its remarks, findings, procedure times,
// the admission's diagnosis codes and its versions; the verifier's password
// checked on the panel; and the reworked result saved with its remarks,
// findings and codes, by the verifier proved first. The fill adds 100,000 X-ray
// results with their remarks and findings, procedure times, and two
// diagnosis codes for each of their admissions.
#include "common/session.h"
#include "platform/db/database.h"
#include "resultentry/resultrepository.h"
#include "resultentry/retrieve.h"
#include "scale.h"
#include "server/accounts.h"
#include "users/identity.h"

namespace talvir::bench {

namespace {

// Also the divisor in at(), so a different size still covers the same ten years, with the results
// closer together or further apart.
const qint64 kResults = sized(100'000);

// The row index x is the common key of this topic: request, patient, admission and time are all
// computed from it, so an operation can name a row's keys without reading them first. x = 42 gives
// request 700000042.
QString request(qint64 x)
{
    return QStringLiteral("7%1").arg(x, 8, 10, QChar(u'0'));
}
// The step of 197 scatters neighbouring results over different patients. Once x * 197 passes the
// number of patients it wraps round, so a patient can have several results.
QString patient(qint64 x)
{
    return patientNum((x * 197) % tenYears::patients);
}
// Each x has its own admission, R00000042 for 42, so the diagnosis codes of one result are not
// shared with another.
QString admission(qint64 x)
{
    return QStringLiteral("R%1").arg(x, 8, 10, QChar(u'0'));
}
QString at(qint64 x)
{
    static const QDateTime start(QDate(2016, 1, 4), QTime(8, 0));
    // Spaces the results evenly over 3,650 days. With 100,000 results the step is 3153.6 seconds,
    // so x = 1 falls at 08:52:33 on the first day. Multiplying before dividing keeps the fraction;
    // dividing first would lose more than half a day by the last row. The LL makes the seconds a
    // 64-bit number, as the product is far beyond 32 bits.
    return start.addSecs(x * (10LL * 365 * 86400) / kResults).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
QString typedName(int i)
{
    static const char* const names[] = {"VILL", "CRU", "BAUT", "AQU", "DEL", "NAV", "PAS", "SAL"};
    // The second + 8 and % 8 bring a negative run into range: -3 % 8 is -3 in C++, which becomes 5
    // and picks "NAV".
    return QLatin1String(names[(i % 8 + 8) % 8]);
}

void fill(db::Database& d, Native& n)
{
    const char* const codes[] = {"J18.9", "R05", "I10", "K80.20"};
    // The insert is skipped for a code that already exists, so codes put there earlier are neither
    // doubled nor changed. The code is therefore bound twice, once as the value and once for the
    // test.
    for (const char* c : codes)
        d.exec("INSERT INTO BUILD_FILE..tbICDDiagMain (Code, Description, Sex) SELECT ?, ?, ''"
               " WHERE NOT EXISTS (SELECT 1 FROM BUILD_FILE..tbICDDiagMain WHERE Code = ?)",
               {QLatin1String(c), QStringLiteral("Code ") + QLatin1String(c), QLatin1String(c)});
    // The same x gives the same request, patient and admission in this table and the ones below.
    // They must stay in step, because opening a request joins these rows by their numbers.
    n.bulk("RADIOLOGY..tbRadiologyRequests",
           {"RequestNum", "RevenueID", "HospNum", "IdNum", "RefNum", "ItemID", "Exam", "RequestDate", "DoctorID",
            "PatientType", "Status", "ResultDate"},
           kResults, [](qint64 x, QVariantList& r) {
               r << request(x) << "XR" << patient(x) << admission(x) << QStringLiteral("SR%1").arg(x) << "XE000001"
                 << "CHEST PA" << at(x) << doctorId(x % 1000) << "I"
                 << "V" << at(x);
           });
    n.bulk("RADIOLOGY..tbXRRequest", {"RequestNum", "RefNum", "Code", "Description", "HospNum", "IdNum", "RequestDate"},
           kResults, [](qint64 x, QVariantList& r) {
               r << request(x) << QStringLiteral("SR%1").arg(x) << "XE000001"
                 << "CHEST PA" << patient(x) << admission(x) << at(x);
           });
    n.bulk("RADIOLOGY..tbXRResult",
           {"RequestNum", "HospNum", "IdNum", "ResultDate", "Interpretation", "PlainText", "Remarks", "Findings",
            "RadiologistID", "VerifyByID", "EditCount", "SaveCount"},
           kResults, [](qint64 x, QVariantList& r) {
               // The rows start out as verified results, saved once and not yet edited, so the
               // save below is a rework and not a first verification.
               r << request(x) << patient(x) << admission(x) << at(x) << "Both lung fields are clear."
                 << "Both lung fields are clear." << "Compared with the last film." << "0|0|1|0|0|0|0" << doctorId(3)
                 << "E1004" << 0 << 1;
           });
    n.bulk("RADIOLOGY..tbRadioDateofProcedureDone", {"RequestNum", "deptid", "HospNum", "StartDate", "DateandTime"},
           kResults, [](qint64 x, QVariantList& r) { r << request(x) << "2" << patient(x) << at(x) << at(x); });
    n.bulk("RADIOLOGY..tbXRICD10", {"IDNum", "dept", "RowNo", "DiagnosisID"}, kResults * 2,
           [codes](qint64 x, QVariantList& r) {
               r << admission(x / 2) << "XR" << int(x % 2) << QLatin1String(codes[(x / 2 + x % 2) % 4]);
           });
}

std::vector<Operation> operations()
{
    std::vector<Operation> ops;
    ops.push_back(
        {"retrieve form, a result found by surname and loaded", Kind::List,
         [](db::Database& d, int i) {
             // The search stands for the typing of a surname, but its rows don't decide which
             // result is opened: that comes from spread, so the cost of opening doesn't depend on
             // the name typed.
             d.call("RADIOLOGY..spRadio_RequestMaster", {"2", "", typedName(i), "", "1", ""});
             const qint64 x = spread(i, kResults);
             const auto opened = resultentry::openRequest(d, QStringLiteral("2"), request(x));
             resultentry::loadRetrieveExtras(d, QStringLiteral("2"), request(x));
             resultentry::admissionCodes(d, admission(x), QStringLiteral("XR"));
             resultentry::listVersions(d, QStringLiteral("2"), request(x));
             d.call("laboratory..Lab_reprint_forPHIC", {admission(x)});
         },
         [](Native& n, int i) {
             // There is no upper bound on the surname, so the LIMIT is what ends the read: up to
             // 1,000 patients from the typed letters onwards.
             n.run("SELECT m.HospNum, m.LastName, m.FirstName FROM PATIENT_DATA..tbMaster m"
                   " WHERE m.LastName >= ? ORDER BY m.LastName LIMIT 1000",
                   {typedName(i).toLower()});
             const qint64 x = spread(i, kResults);
             n.run("SELECT q.*, m.LastName FROM RADIOLOGY..tbXRRequest q"
                   " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum WHERE q.RequestNum = ?",
                   {request(x)});
             n.run("SELECT * FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {request(x)});
             n.run("SELECT * FROM RADIOLOGY..tbXRICD10 WHERE IDNum = ? AND dept = 'XR'", {admission(x)});
         }});
    // The verifier's password checked on the panel, as the save below asks
    // first: the account's hash computed (PBKDF2 of the account's rounds, on
    // purpose about a quarter of a second) and the verifier's department,
    // right and title read by key. The bare side reads the same rows and
    // computes a hash of the same rounds.
    ops.push_back({"retrieve form, the verifier's password checked on the panel", Kind::LookUp,
                   [](db::Database& d, int) {
                       // An empty answer means refusal and stops the run with an error, so that a
                       // failed check is not timed as a good one. The proof is then dropped from
                       // the connection, or it would outlast this operation.
                       if (d.call("RADIOLOGY..spRadio_CheckIfCanVerify", {"11", "E1004", "demo"}).empty())
                           throw db::DbError(QStringLiteral("The verifier's password was refused."));
                       // Proved for no save here.
                       d.forget(db::Database::Proof::Verifier);
                   },
                   [](Native& n, int) {
                       n.run("SELECT LoginName FROM PASSWORD..tbEmployeeLogin WHERE EmployeeID = ? AND Active = 1",
                             {"E1004"});
                       n.run("SELECT * FROM PASSWORD..tbEmployeeLogin WHERE LoginName = ? AND Active = 1",
                             {"drreyes"});
                       // The hash is thrown away; only the time it takes matters. The rounds come
                       // from passwordIterations(), so the bare side follows when that setting
                       // changes.
                       server::hashPassword(QStringLiteral("demo"), server::passwordIterations());
                       n.run("SELECT COUNT(*) FROM PASSWORD..tbPasswordMain WHERE EmployeeID = ? AND DepartmentID = ?",
                             {"E1004", 11});
                       n.run("SELECT EmployeeRights FROM RADIOLOGY..tbDuvidAdovRights WHERE EmployeeID = ?", {"E1004"});
                       n.run("SELECT Title FROM BUILD_FILE..tbCoDoctor WHERE UserID = ?", {"E1004"});
                   }});
    ops.push_back({"retrieve form, a reworked result saved with remarks, findings and codes", Kind::Save,
                   [](db::Database& d, int i) {
                       const qint64 x = spread(i, kResults);
                       // Opened within the timed save, because the values and the stamp given to
                       // saveVerified both come from it. A request that can't be opened ends the
                       // run without a save.
                       const auto opened = resultentry::openRequest(d, QStringLiteral("2"), request(x));
                       if (!opened)
                           return;
                       // Starts from the draft that the result entry topic uses, then adds what
                       // the retrieve form has on top: the remarks here, the findings and codes in
                       // rows.
                       resultentry::ResultValues v = resultDraftOf(*opened, i);
                       v.remarks = QStringLiteral("Follow-up film in two weeks.");
                       resultentry::RetrieveRows rows;
                       rows.sectionNumber = QStringLiteral("2");
                       rows.requestNum = request(x);
                       rows.hospNum = opened->request.hospNum;
                       rows.idNum = admission(x);
                       rows.revenueId = QStringLiteral("XR");
                       rows.user = v.user;
                       rows.findings = QStringLiteral("0|0|0|1|0|0|0");
                       rows.codes = {QStringLiteral("J18.9"), QStringLiteral("I10")};
                       // The rows are captured by value, so the stored function keeps its own copy
                       // and doesn't refer to a local. It writes through the connection passed to
                       // it and not through d.
                       v.alsoWrite = [rows](db::Database& db) { resultentry::writeRetrieveRows(db, rows); };
                       resultentry::Verification by;
                       by.verifierId = QStringLiteral("E1004");
                       by.editLimit = 1'000'000;
                       resultentry::saveVerified(d, v, opened->stamp, by);
                   },
                   [](Native& n, int i) {
                       const qint64 x = spread(i, kResults);
                       n.run("SELECT * FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?", {request(x)});
                       n.beginWrite();
                       n.run("SELECT COALESCE(EditCount, 0), COALESCE(SaveCount, 0), VerifyByID, PlainText"
                             " FROM RADIOLOGY..tbXRResult WHERE RequestNum = ?",
                             {request(x)});
                       // The new count is worked out in the UPDATE itself, from the filled 1 to 2.
                       // COALESCE is needed because NULL + 1 would stay NULL.
                       n.run("UPDATE RADIOLOGY..tbXRResult SET Interpretation = ?, PlainText = ?, Remarks = ?,"
                             " Findings = ?, SaveCount = COALESCE(SaveCount, 0) + 1 WHERE RequestNum = ?",
                             {QStringLiteral("No acute findings."), QStringLiteral("No acute findings."),
                              QStringLiteral("Follow-up."), QStringLiteral("0|0|0|1|0|0|0"), request(x)});
                       n.run("DELETE FROM RADIOLOGY..tbXRICD10 WHERE IDNum = ? AND dept = 'XR'", {admission(x)});
                       n.run("INSERT INTO RADIOLOGY..tbXRICD10 (IDNum, dept, RowNo, DiagnosisID) VALUES (?, 'XR', 0,"
                             " 'J18.9'), (?, 'XR', 1, 'I10')",
                             {admission(x), admission(x)});
                       n.commit();
                   },
                   // A verified result is reworked by verifying it again: the
                   // radiologist proves himself with his password on the panel
                   // first, timed as the operation before.
                   [](db::Database&, int) {
                       // The department is set before the check because the call takes only the
                       // verifier and the password. A refusal throws here, ahead of a save that
                       // would lack its proof.
                       session().gSectionDeptId = QStringLiteral("11");
                       if (users::checkVerifierPassword(QStringLiteral("E1004"), QStringLiteral("demo")).outcome !=
                           users::VerifierCheck::Accepted)
                           throw db::DbError(QStringLiteral("The verifier's password was refused."));
                   }});
    return ops;
}

} // namespace

Topic retrieveTopic()
{
    // Unlike result entry, this topic brings its own rows, so its operations depend on fill having
    // run first.
    return {"retrieve", fill, 1, operations()};
}

} // namespace talvir::bench
