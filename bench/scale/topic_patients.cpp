// The patient and request look-up: the cash-basis flags of the admissions,
// the X-ray file numbers of the patients and the older system's
// interpretations, with every search of the request search and its picker,
// the patient pickers, the previous-patient list, the patient master and
// request lists, the previous results and the batch of exams.
#include "patients/patientlookups.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Times the searches for patients, requests and admissions, pairing each stored procedure or list
// function of the program with bare SQL. The fill adds cash-basis flags, file numbers and old
// interpretations under keys computed from an index, and the operations rebuild those keys from
// the run index instead of reading them back. The steps of the fill, such as a row for every third
// admission, are therefore repeated in the operations. Searches by name share one list of typed
// names, and several share one bare query, a page of patients in name order.
const qint64 kAdmissions = sized(300'000); // as the look-ups' topic fills them
// One file number for each patient index, so patient i and file number i belong together.
const qint64 kFileNums = tenYears::patients;
// The interpretations sit on file numbers 0, 3, 6 and so on, so this count reaches up to file 3 *
// (kOldResults - 1), and a reader must multiply its index by 3 to find one.
const qint64 kOldResults = sized(100'000);

// The width is a minimum: pad("XF", 12, 7) gives XF0000012, and a longer number is not cut. The
// prefix searches below count on the fixed width, as they cut keys by character position.
QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}
QString admission(qint64 i)
{
    return pad("A", i, 8);
}
QString fileNum(qint64 i)
{
    return pad("XF", i, 7);
}
// What clerks type: a surname's first letters, sometimes with a first name.
QString typedName(int i)
{
    static const char* const names[] = {"SANT", "REY",  "GARC", "MEND",       "TORR",
                                        "FLOR", "RAMI", "GON",  "SANTOS, MA", "REYES, JO"};
    // In C++ the remainder of a negative number is negative, so -1 % 10 is -1, and adding 10
    // before the second remainder gives 9, the last name. The 10 must equal the number of names in
    // the table.
    return QLatin1String(names[(i % 10 + 10) % 10]); // the warm-up runs count down from -1
}
// The slip number follows from the request's index, so an operation can draw one index and have
// the request number, the slip and the section that go together.
QString slipOf(qint64 request)
{
    return pad("F", request, 8);
}

void fill(db::Database&, Native& n)
{
    // One admission in three has cash-basis flags of its own.
    n.bulk("PATIENT_DATA..tbPatient2", {"IdNum", "OkeyXRay", "OkeyCT", "OkeyUltra"}, kAdmissions / 3,
           [](qint64 k, QVariantList& r) { r << admission(k * 3) << (k % 4 ? 1 : 0) << 1 << 1; });
    n.bulk("RADIOLOGY..tbRadioFileNum", {"RevenueID", "HospNum", "FileNum"}, kFileNums,
           [](qint64 i, QVariantList& r) { r << "XR" << patientNum(i) << fileNum(i); });
    // One interpretation for every third file number: k = 2 goes to XF0000006. All carry the same
    // date and text, so the file number alone tells them apart.
    n.bulk("RADIOLOGY..tbDOSInterpretation", {"FileNum", "ResultDate", "Interpretation"}, kOldResults,
           [](qint64 k, QVariantList& r) {
               r << fileNum(k * 3) << "2005-01-01 10:00:00"
                 << "CHEST PA: The lungs are clear.";
           });
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // These two helpers are copied into the operations by [=]. The operations are returned and
    // outlive this function, so capturing the helpers by reference would leave them dangling.
    const auto request = [](int i) { return requestNum(spread(i, tenYears::requests)); };
    const auto patient = [](int i) { return patientNum(spread(i, tenYears::patients)); };

    ops.push_back({"request search, request number", Kind::LookUp,
                   [=](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_SearchRequest", {"0", "XR", request(i)});
                   },
                   [=](Native& n, int i) {
                       n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?", {request(i)});
                   }});
    ops.push_back({"request search, charge slip", Kind::LookUp,
                   [=](Database& d, int i) {
                       // One index gives both the section and the slip. Drawing them separately
                       // could ask for a slip under a section that is not its own.
                       const qint64 r = spread(i, tenYears::requests);
                       d.call("RADIOLOGY..spRadio_SearchRequest", {"0", sectionIds()[r % 7], slipOf(r)});
                   },
                   // The same fetch: a number given alone is a request number
                   // or else a slip number.
                   [=](Native& n, int i) {
                       const QString slip = slipOf(spread(i, tenYears::requests));
                       // The second half runs its search only if no request bears the number, so a
                       // request number wins over an equal slip number. The one value is bound
                       // three times: for the request, for the slip and for the NOT EXISTS test.
                       n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ? UNION ALL"
                             " SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE RefNum = ? AND NOT EXISTS"
                             " (SELECT 1 FROM RADIOLOGY..tbRadiologyRequests WHERE RequestNum = ?)",
                             {slip, slip, slip});
                   }});
    // A prefix search written as a key range: REY asks for names from REY up to REY followed by
    // U+FFFF, which takes in REYES. Only the part before the comma is used, so SANTOS, MA searches
    // all of SANTOS whatever the first name. The page ends at 200 rows.
    const auto namePage = [](Native& n, int i) {
        n.run("SELECT HospNum, LastName, FirstName FROM PATIENT_DATA..tbMaster WHERE LastName >= ? AND LastName < ?"
              " ORDER BY LastName, FirstName LIMIT 200",
              {typedName(i).section(u',', 0, 0), typedName(i).section(u',', 0, 0) + QChar(0xFFFF)});
    };
    ops.push_back({"request picker, last name", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_SearchRequest", {"1", "XR", typedName(i)});
                   },
                   namePage});
    ops.push_back({"request picker for cancellation, last name", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_SearchRequestCancel", {"1", "XR", typedName(i)});
                   },
                   namePage});
    ops.push_back(
        {"request picker, slip number", Kind::List,
         [=](Database& d, int i) {
             // A slip has nine characters, F and eight digits, so left(7) drops the last two
             // digits: F00012345 becomes F000123, a prefix shared by the hundred slips from 12300
             // to 12399.
             d.call("RADIOLOGY..spRadio_SearchRequest", {"2", "XR", slipOf(spread(i, tenYears::requests)).left(7)});
         },
         [=](Native& n, int i) {
             const QString slip = slipOf(spread(i, tenYears::requests)).left(7);
             // The half-open range finds the same prefix as the call and reads it in RefNum order,
             // so the limit cuts the page at its end.
             n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE RefNum >= ? AND RefNum < ?"
                   " ORDER BY RefNum LIMIT 200",
                   {slip, slip + QChar(0xFFFF)});
         }});
    ops.push_back({"patient information", Kind::LookUp,
                   [=](Database& d, int i) { d.call("RADIOLOGY..spRadio_PatientInfo", {patient(i)}); },
                   [=](Native& n, int i) {
                       n.run("SELECT * FROM PATIENT_DATA..tbMaster WHERE HospNum = ?", {patient(i)});
                       // File numbers are kept by section, so a patient may have several rows
                       // here, and the query asks for those of all sections.
                       n.run("SELECT RevenueID, FileNum FROM RADIOLOGY..tbRadioFileNum WHERE HospNum = ?",
                             {patient(i)});
                       n.serverNow(); // the age is reckoned on the server's date
                   }});
    ops.push_back({"hospital number of an admission", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("Radiology.dbo.spRadio_GetHospitalNumber", {admission(spread(i, kAdmissions))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT HospNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?",
                             {admission(spread(i, kAdmissions))});
                   }});
    // One procedure serves the three pickers and its first argument tells them apart, so they
    // differ here by number and label alone. The number is captured by copy because the loop
    // variable is gone by the time the operation runs.
    for (const auto& [kind, name] : {std::pair{2, "patient picker, every patient by name"},
                                     std::pair{3, "patient picker, admitted patients by name"},
                                     std::pair{4, "patient picker, out-patients by name"}})
        ops.push_back({QLatin1String(name), Kind::List,
                       [kind](Database& d, int i) {
                           d.call("RADIOLOGY..Radio_CashAssessmentInfo", {QString::number(kind), "1", typedName(i)});
                       },
                       namePage});
    ops.push_back({"patient picker, current admissions", Kind::List,
                   [](Database& d, int) {
                       // No key is drawn and the run index is ignored, so every run repeats the
                       // same request.
                       d.call("RADIOLOGY..Radio_CashAssessmentInfo", {"3", "1", ""});
                   },
                   [](Native& n, int) {
                       // A missing DcrDate marks an admission as current, and the newest
                       // admissions come first, so the limit keeps the latest 200.
                       n.run("SELECT IdNum, HospNum FROM PATIENT_DATA..tbPatient WHERE DcrDate IS NULL"
                             " ORDER BY AdmDate DESC LIMIT 200");
                   }});
    ops.push_back({"patient search dialog, admission number", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..Radio_CashAssessmentInfo", {"6", "2", admission(spread(i, kAdmissions))});
                   },
                   [](Native& n, int i) {
                       // The patient is joined strictly but the doctor loosely: an admission whose
                       // AttendingDr matches no doctor still comes back, with the doctor's columns
                       // null.
                       n.run("SELECT * FROM PATIENT_DATA..tbPatient v JOIN PATIENT_DATA..tbMaster m ON m.HospNum ="
                             " v.HospNum LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = v.AttendingDr"
                             " WHERE v.IdNum = ?",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"assessment entry, admitted patient by admission number", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..Radio_CashAssessmentInfo", {"3", "2", admission(spread(i, kAdmissions))});
                   },
                   [](Native& n, int i) {
                       // Differs from the dialog's search above by the test on DcrDate: an
                       // admission that has been discharged gives no row, so a run may rightly
                       // come back empty.
                       n.run("SELECT * FROM PATIENT_DATA..tbPatient v JOIN PATIENT_DATA..tbMaster m ON m.HospNum ="
                             " v.HospNum LEFT JOIN BUILD_FILE..tbCoDoctor dr ON dr.DoctorID = v.AttendingDr"
                             " WHERE v.IdNum = ? AND v.DcrDate IS NULL",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"cash-basis flags of an admission", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("Radiology..Radio_CheckAllowCashBasis", {admission(spread(i, kAdmissions))});
                   },
                   [](Native& n, int i) {
                       // The left join is needed because the fill gives flags to one admission in
                       // three: admission 12 comes back with its flags, admission 13 with nulls,
                       // where an inner join would lose it.
                       n.run("SELECT * FROM PATIENT_DATA..tbPatient p LEFT JOIN PATIENT_DATA..tbPatient2 x"
                             " ON x.IdNum = p.IdNum WHERE p.IdNum = ?",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"previous patients of a section, name", Kind::List,
                   [](Database& d, int i) {
                       d.call("Radiology.dbo.Radio_SearchPreviousPatient", {"XR", "O", "1", typedName(i)});
                   },
                   namePage});
    ops.push_back({"previous patient by number", Kind::LookUp,
                   [=](Database& d, int i) {
                       d.call("Radiology.dbo.Radio_SearchPreviousPatient", {"XR", "O", "2", patient(i)});
                   },
                   // The same fetch: the latest request by hospital or
                   // admission number, with the patient's name and the
                   // visit's room and account.
                   [=](Native& n, int i) {
                       // The number may be a patient's or an admission's, so it is bound twice,
                       // once for each column. Each half picks its own latest request before the
                       // two are merged, and the outer sort keeps the later one, which also
                       // settles a request found by both. COALESCE keeps requests without a
                       // PatientType, since NULL <> 'I' is not true in SQL. The visit may be an
                       // admission or an out-patient's, hence left joins to both tables.
                       n.run("SELECT * FROM (SELECT * FROM (SELECT HospNum, IdNum, RequestDate"
                             " FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ? AND RevenueID = 'XR'"
                             " AND COALESCE(PatientType, '') <> 'I' ORDER BY RequestDate DESC LIMIT 1) h"
                             " UNION ALL SELECT * FROM (SELECT HospNum, IdNum, RequestDate"
                             " FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ? AND UPPER(RevenueID) = 'XR'"
                             " AND COALESCE(PatientType, '') <> 'I' ORDER BY RequestDate DESC LIMIT 1) a"
                             " ORDER BY RequestDate DESC LIMIT 1) r"
                             " JOIN PATIENT_DATA..tbMaster m ON m.HospNum = r.HospNum"
                             " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = r.IdNum"
                             " LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = r.IdNum",
                             {patient(i), patient(i)});
                   }});
    ops.push_back({"patient master list, name", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_RequestMaster", {"2", "", typedName(i), "", "1", ""});
                   },
                   namePage});
    ops.push_back({"patient master list, latest requests", Kind::List,
                   [](Database& d, int) {
                       d.call("RADIOLOGY..spRadio_RequestMaster", {"2", "", "", "", "1", ""});
                   },
                   [](Native& n, int) {
                       // The section's newest requests, up to 1000 rows against the 200 of the
                       // name pages, and the same ones on every run because no key is drawn.
                       n.run("SELECT HospNum, RequestNum FROM RADIOLOGY..tbRadiologyRequests WHERE RevenueID = 'XR'"
                             " ORDER BY RequestDate DESC LIMIT 1000");
                   }});
    ops.push_back({"patient's requests of a section", Kind::List,
                   [=](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_RequestFile", {patient(i), "XR"});
                   },
                   [=](Native& n, int i) {
                       // Without a limit: the size of the answer depends on how many X-ray
                       // requests the patient has.
                       n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ? AND RevenueID = 'XR'",
                             {patient(i)});
                   }});
    ops.push_back({"exams of a batch", Kind::List,
                   [=](Database& d, int i) {
                       const qint64 r = spread(i, tenYears::requests);
                       // The call is given a request number and the bare query the slip of the
                       // same index, so the bare side goes straight to the batch by RefNum. The
                       // section must come from the same r.
                       d.call("RADIOLOGY..spRadio_GetPatientExamsbyBatch", {requestNum(r), sectionIds()[r % 7]});
                   },
                   [=](Native& n, int i) {
                       const qint64 r = spread(i, tenYears::requests);
                       n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE RefNum = ?", {slipOf(r)});
                   }});
    // The registered out-patients of a name, a page, and the department's
    // own walk-ins of the name, a page in the name index's order: the list
    // shows the first page of the two merged.
    ops.push_back(
        {"registered out-patients by name", Kind::List,
         [](Database& d, int i) { patients::registeredPatients(d, 204, "XR", false, 0, typedName(i)); },
         [](Native& n, int i) {
             // Splits the typed name at the first comma: SANTOS, MA gives SANTOS and MA, the trim
             // removing the blank, while REY gives an empty first name.
             const QString surname = typedName(i).section(u',', 0, 0).trimmed();
             const QString first = typedName(i).section(u',', 1).trimmed();
             // The values must match the question marks in number and order: two for the surname,
             // then two more just when the first name adds its own condition. Both queries below
             // place that condition right after the surname's, so one list serves both.
             QVariantList names = {surname, surname + QChar(0xFFFF)};
             if (!first.isEmpty())
                 names << first << first + QChar(0xFFFF);
             // Gives the extra condition for a table's alias, or nothing when no first name was
             // typed. The one arg() call fills both places of %1 with the alias. Capturing first
             // by reference is fine because the helper is used within this run alone.
             const auto firstName = [&first](const char* alias) {
                 return first.isEmpty()
                            ? QString()
                            : QStringLiteral(" AND %1.FirstName >= ? AND %1.FirstName < ?").arg(QLatin1String(alias));
             };
             // Cuts to 200 patients before joining their visits, so a common surname does not
             // bring in all its visits. EXISTS must stay inside that cut: patients without a visit
             // would otherwise use up places and leave the page short. As each patient kept has at
             // least one visit, 200 patients are enough to fill the 200 rows, and the outer limit
             // trims those with several.
             n.run(
                 QStringLiteral("SELECT v.IdNum, m.LastName, m.FirstName, m.MiddleName, v.AdmDate, m.HospNum,"
                                " v.AccountNum FROM (SELECT pm.HospNum, pm.LastName, pm.FirstName, pm.MiddleName"
                                " FROM PATIENT_DATA..tbMaster pm WHERE pm.LastName >= ? AND pm.LastName < ?%1"
                                " AND EXISTS (SELECT 1 FROM PATIENT_DATA..tbOutPatient w WHERE w.HospNum = pm.HospNum)"
                                " ORDER BY pm.LastName, pm.FirstName, pm.HospNum LIMIT 200) m"
                                " JOIN PATIENT_DATA..tbOutPatient v ON v.HospNum = m.HospNum"
                                " ORDER BY m.LastName, m.FirstName, m.HospNum, v.AdmDate DESC LIMIT 200")
                     .arg(firstName("pm")),
                 names);
             // Walk-ins are the cash patients whose hospital number equals their visit number.
             // This page is as long as the first because either list alone may have to fill the
             // merged page.
             n.run(QStringLiteral("SELECT c.IdNum, c.LastName, c.FirstName, c.MiddleName, c.VisitDate, c.HospNum"
                                  " FROM PATIENT_DATA..tbCashPatient c WHERE c.LastName >= ? AND c.LastName < ?%1"
                                  " AND c.HospNum = c.IdNum"
                                  " ORDER BY c.LastName, c.FirstName, c.HospNum LIMIT 200")
                       .arg(firstName("c")),
                   names);
         }});
    // The Charge button's list by number: the department's own walk-ins are
    // listed with the out-patients.
    ops.push_back({"registered out-patients and walk-ins, today's by number", Kind::List,
                   [](Database& d, int) { patients::registeredPatients(d, 204, "XR", true, 1, "O1"); },
                   [](Native& n, int) {
                       // The prefix O1 as a half-open range: O2 is the first key beyond it.
                       n.run("SELECT * FROM PATIENT_DATA..tbOutPatient WHERE IdNum >= 'O1' AND IdNum < 'O2'"
                             " ORDER BY IdNum LIMIT 200");
                   }});
    ops.push_back({"confined patients by admission number", Kind::List,
                   [](Database& d, int i) {
                       // left(6) keeps A and five of the eight digits, so admission 12345 is asked
                       // for as A00012, which covers the thousand numbers from 12000 to 12999. The
                       // bare query's limit of 200 thus cuts within the prefix.
                       patients::registeredPatients(d, 205, "XR", true, 1, admission(spread(i, kAdmissions)).left(6));
                   },
                   [](Native& n, int i) {
                       const QString a = admission(spread(i, kAdmissions)).left(6);
                       n.run("SELECT * FROM PATIENT_DATA..tbPatient WHERE IdNum >= ? AND IdNum < ? ORDER BY IdNum"
                             " LIMIT 200",
                             {a, a + QChar(0xFFFF)});
                   }});
    ops.push_back({"file numbers by name", Kind::List,
                   [](Database& d, int i) { patients::registeredPatients(d, 206, "XR", false, 0, typedName(i)); },
                   namePage});
    ops.push_back({"previous results of a patient", Kind::List,
                   [=](Database& d, int i) {
                       d.call("Radiology..spRadio_ListPreviousResults", {"", patient(i)});
                   },
                   [=](Native& n, int i) {
                       // Covers the patient's requests in all sections and without a limit, unlike
                       // the list by section above.
                       n.run("SELECT * FROM RADIOLOGY..tbRadiologyRequests WHERE HospNum = ?", {patient(i)});
                   }});
    ops.push_back({"older system's interpretations", Kind::List,
                   [](Database& d, int i) {
                       // The index is multiplied by 3 as in the fill: index 5 asks for XF0000015,
                       // the file that row 5 was written under. Without it two in three look-ups
                       // would find nothing.
                       d.call("Radiology..sp_get_DOS_Interpretation", {fileNum(spread(i, kOldResults) * 3)});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT * FROM RADIOLOGY..tbDOSInterpretation WHERE FileNum = ?",
                             {fileNum(spread(i, kOldResults) * 3)});
                   }});
    return ops;
}

} // namespace

// Calling this builds the operations but fills nothing; the fill is passed on as a function and
// has to run before the flag, file number and interpretation look-ups can find their rows.
Topic patientsTopic()
{
    return {QStringLiteral("patients"), fill, 1, operations()};
}

} // namespace talvir::bench
