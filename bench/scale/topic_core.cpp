// The department's core: patients, requests with their results, log-in rows,
// doctors, revenue codes and exams, with the look-ups, searches and saves of
// the log-in, the section setup and the shared pick lists.
#include "common/sections.h"
#include "common/session.h"
#include "lookups/picklist.h"
#include "lookups/storedprocs.h"
#include "scale.h"
#include "server/sequences.h"

namespace talvir::bench {

namespace {

// lastName() indexes both syllable lists modulo 20, so a list that grows or shrinks needs its
// modulus changed with it. The spelling matters too: the three-letter search for "REY" can find
// only RE joined to YES.
const char* const kSyllableA[] = {"RE",  "SAN", "CRU", "BAU", "GAR", "MEN", "TOR", "FLO", "RAM", "GON",
                                  "DEL", "VIL", "CAS", "AQU", "NAV", "PAS", "LIM", "TAN", "OCA", "YAP"};
const char* const kSyllableB[] = {"YES",   "TOS",     "ZADO",  "TISTA", "CIA",  "DOZA", "RES", "RIDA", "IREZ", "ZALES",
                                  "ACRUZ", "LANUEVA", "TILLO", "INO",   "ARRO", "CUAL", "BO",  "GCO",  "MPO",  "ES"};
const char* const kFirst[] = {"MARIA", "JOSE", "ANA", "JUAN", "LIZA", "CARLO", "ROSA", "PEDRO", "ELENA", "RAMON"};
// The revenue searches for "FILM 00" and "FILM 01" rely on FILM staying in this list.
const char* const kSupply[] = {"FILM",    "CONTRAST", "SYRINGE", "CATHETER",   "GLOVES", "GEL",   "NEEDLE",
                               "BARIUM",  "IODINE",   "GAUZE",   "LEAD APRON", "TUBE",   "DRAPE", "MASK",
                               "CANNULA", "DYE",      "PLATE",   "CASSETTE",   "MARKER", "SPONGE"};
const char* const kExamWords[] = {"CHEST",   "SKULL",  "ABDOMEN", "PELVIS", "KNEE",     "SPINE", "BRAIN",
                                  "THYROID", "BREAST", "HAND",    "FOOT",   "SHOULDER", "HIP",   "NECK",
                                  "KIDNEY",  "LIVER",  "HEART",   "ELBOW",  "WRIST",    "ANKLE"};

// The low digit in base 20 picks the first syllable and the next digit the second, so 0 gives
// REYES, 21 gives SANTOS and 42 gives CRUZADO. There are 400 different names, and row 400 is REYES
// again. A negative number would index before the lists.
QString lastName(qint64 i)
{
    return QString::fromLatin1(kSyllableA[i % 20]) + QString::fromLatin1(kSyllableB[(i / 20) % 20]);
}

// The width is a minimum: shorter numbers are filled with zeros, longer ones are kept whole.
// pad("XE", 7, 6) gives "XE000007".
QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

// Ten years of dates, in the order the rows were made.
QString dateOf(qint64 i, qint64 count)
{
    // Row i lies i/count of the way through 3650 days. The multiplication comes before the integer
    // division, otherwise every row below count would get the start date. Row 0 falls on
    // 2016-01-01 and the middle row on 2020-12-30. The text form sorts in the same order as the
    // dates.
    static const QDateTime start(QDate(2016, 1, 1), QTime(7, 0));
    return start.addSecs(i * (10LL * 365 * 86400) / count).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// An exam table of one section. The tables differ in their id column and code prefix but share the
// remaining columns written here, which lets one loop in fill() serve them all.
struct ExamMaster {
    const char* table;
    const char* idColumn;
    const char* prefix;
    const char* section;
};
const ExamMaster kMasters[] = {{"BUILD_FILE..tbCoXrayExam", "XrayExamID", "XE", "XR"},
                               {"BUILD_FILE..tbCoCTExam", "CTExamID", "CE", "CT"},
                               {"BUILD_FILE..tbCoUltraExam", "UltraExamID", "UE", "US"},
                               {"BUILD_FILE..tbCoNucExam", "NucExamID", "NE", "NU"}};
const qint64 kExamsPerMaster = tenYears::exams / 5; // the fifth in the billing list

// The order must match sectionIds(): table t receives the requests whose number leaves t when
// divided by 7, and resultTableOf() uses a section's position there as the index here.
const char* const kResultTables[] = {
    "RADIOLOGY..tbXRResult",    "RADIOLOGY..tbCTResult",         "RADIOLOGY..tbULResult", "RADIOLOGY..tbMRIResult",
    "RADIOLOGY..tbMammoResult", "RADIOLOGY..tbULWomensResultOB", "NUCLEAR..tbNucLogBook"};

// Writes the rows with keys and values computed from the row number alone. The operations can
// therefore work out an existing key, and its section, without reading anything back.
void fill(db::Database& d, Native& n)
{
    using namespace tenYears;
    n.bulk("PATIENT_DATA..tbMaster", {"HospNum", "LastName", "FirstName", "MiddleName", "Sex", "BirthDate"}, patients,
           [](qint64 i, QVariantList& r) {
               // The factors 7 and 13 share no divisor with 400, so both name columns still run
               // through all 400 names. Birth dates cycle through 25000 days from 1940.
               r << patientNum(i) << lastName(i * 7) << kFirst[i % 10] << lastName(i * 13) << (i % 2 ? "M" : "F")
                 << QDate(1940, 1, 1).addDays(i % 25000).toString(Qt::ISODate);
           });
    n.bulk(
        "BUILD_FILE..tbCoDoctor",
        {"DoctorID", "LastName", "FirstName", "MiddleName", "Title", "Radiologist", "Sonologist", "Resident", "Active"},
        doctors, [](qint64 i, QVariantList& r) {
            // The roles overlap, and one doctor in fifty is inactive. Doctor 99 is a radiologist,
            // as 99 divides by 3, but is also inactive, as 99 % 50 is 49, so the radiologist
            // searches leave that doctor out.
            r << doctorId(i) << lastName(i) << kFirst[i % 10] << lastName(i / 7) << "MD" << (i % 3 == 0 ? "Y" : "")
              << (i % 5 == 0 ? "Y" : "") << (i % 7 == 0 ? "Y" : "") << (i % 50 == 49 ? "0" : "1");
        });
    n.bulk("BUILD_FILE..tbCoRevenueCode",
           {"RevenueID", "SectionRevenueID", "Revenue", "WithItems", "SearchInventory", "CashCommunication"},
           revenueCodes, [](qint64 i, QVariantList& r) {
               // Seven neighbouring codes share a supply word, one code per section, and the row
               // number makes each name different. Row 17 is code R0000017 of section MR, named
               // "CONTRAST 000017". The code look-up repeats the i % 7 rule to pair a code with
               // its section.
               r << revenueId(i) << sectionIds()[i % 7]
                 << QStringLiteral("%1 %2").arg(QLatin1String(kSupply[(i / 7) % 20])).arg(i, 6, 10, QChar(u'0')) << "N"
                 << 0 << 0;
           });
    for (const auto& m : kMasters)
        n.bulk(m.table,
               {m.idColumn, "Exam", "SectionID", "RateA", "RateB", "RateC", "RateD", "RateE", "FixRate", "Status",
                "ReportGroup", "Classification"},
               kExamsPerMaster, [&m](qint64 i, QVariantList& r) {
                   // RateA runs from 500 to 1399 and the other rates are fixed. The section also
                   // serves as the report group, which the exam look-up joins on.
                   r << pad(m.prefix, i, 6)
                     << QStringLiteral("%1 %2").arg(QLatin1String(kExamWords[i % 20])).arg(i, 6, 10, QChar(u'0'))
                     << m.section << 500 + i % 900 << 550 << 600 << 650 << 700 << "N"
                     << "A" << m.section << "A";
               });
    n.bulk("BILLING..tbBillExamListing",
           {"ItemID", "RevenueID", "Exam", "RateA", "RateB", "RateC", "RateD", "RateE", "FixRate", "Status",
            "ReportGroup", "Classification"},
           kExamsPerMaster, [](qint64 i, QVariantList& r) {
               // The sections absent from kMasters share this one table and take turns in it: row
               // 4 is BE000004 of section MM.
               const char* section = i % 3 == 0 ? "MR" : i % 3 == 1 ? "MM" : "WC";
               r << pad("BE", i, 6)
                 << QStringLiteral("%1 %2").arg(QLatin1String(kExamWords[i % 20])).arg(i, 6, 10, QChar(u'0')) << section
                 << 500 + i % 900 << 550 << 600 << 650 << 700 << "N"
                 << "A" << section << "A";
           });
    n.bulk("RADIOLOGY..tbRadiologyRequests",
           {"RequestNum", "RevenueID", "HospNum", "IdNum", "RefNum", "ItemID", "Exam", "RequestDate", "DoctorID",
            "PatientType", "ChargeSlipNum", "Amount", "UserID", "Status", "VerifyDate", "FirstVerifyDate", "isReleased",
            "ReleasedDate", "ResultDate", "RoomID"},
           requests, [](qint64 i, QVariantList& r) {
               // The request number fixes everything else. Three neighbouring requests share an
               // IdNum and seven share a charge slip, so requests 0 to 6 are on slip 1. The
               // factors 7919 and 31 scatter neighbouring requests over patients and doctors.
               const QString at = dateOf(i, requests);
               // The comparison is strict, so this holds for the last 1999 rows. They get status
               // X, no verification, release or result date, and isReleased "0".
               const bool recent = i > requests - 2000; // the last days' requests wait for their result
               r << requestNum(i) << sectionIds()[i % 7] << patientNum((i * 7919) % patients) << pad("O", i / 3, 8)
                 << pad("F", i, 8) << pad("XE", i % kExamsPerMaster, 6) << "CHEST PA" << at
                 << doctorId((i * 31) % doctors) << "O" << QString::number(i / 7 + 1) << 350 << "E1001"
                 << (recent ? "X" : "R") << (recent ? QVariant() : QVariant(at))
                 // The first verification is the only one: written with the
                 // row, not by an update of two million rows after.
                 << (recent ? QVariant() : QVariant(at)) << (recent ? "0" : "1")
                 << (recent ? QVariant() : QVariant(at)) << (recent ? QVariant() : QVariant(at))
                 // The room each was priced in, one of the room master's
                 // (the lookups topic's "R00000" to its last), so that the
                 // report per room class joins a room to every request.
                 << pad("R", (i * 37) % sized(5'000), 5);
           });
    // Table t takes requests t, t + 7, t + 14 and so on, which are those of section t. The
    // division rounds down, so up to six requests at the very end get no result row when the total
    // is not a multiple of 7.
    for (int t = 0; t < 7; ++t)
        n.bulk(kResultTables[t], {"RequestNum", "HospNum", "ResultDate", "isReleased", "ReleasedDate"}, requests / 7,
               [t](qint64 k, QVariantList& r) {
                   // Turns the table's own row count back into the request number. Patient and
                   // date are then computed by the same formulas as in the request row, so the two
                   // agree.
                   const qint64 i = k * 7 + t;
                   const QString at = dateOf(i, requests);
                   r << requestNum(i) << patientNum((i * 7919) % patients) << at << "1" << at;
               });
    n.bulk("RADIOLOGY..tbRadiology_UserLogin", {"logsequence", "EmployeeID", "Remarks", "LoginDate", "LogOutDate"},
           loginRows, [](qint64 i, QVariantList& r) {
               // Rows are numbered from 1000 and shared among employees E1001 to E1400. Each has a
               // log-out date, so the action-log statement, which asks for LogOutDate IS NULL,
               // cannot touch them.
               const QString at = dateOf(i, loginRows);
               r << 1000 + i << QStringLiteral("E%1").arg(1001 + i % 400) << "LogIn:Open Result Entry; Click Save; "
                 << at << at;
           });
    // The log-in counter starts again after the rows written here; the bare
    // statements draw from a counter of their own.
    d.exec("DELETE FROM RADIOLOGY..tbCounters WHERE CounterName = ?",
           {QStringLiteral("RADIOLOGY.tbRadiology_UserLogin.logsequence")});
    // The bare log-in save needs this row. Without it its UPDATE would change nothing and its
    // INSERT ... SELECT would add no row.
    d.exec("INSERT INTO RADIOLOGY..tbCounters (CounterName, Value) VALUES ('bench.native.logsequence', 0)");
}

// The bounds of a range that holds every text starting with `prefix`, in the
// way the bare statements search by leading letters.
QVariantList range(const QString& prefix)
{
    // "REY" becomes "rey" and "rez": the lower bound is included and the upper one is not, so
    // callers compare with >= and <. The prefix must not be empty, because its last character is
    // the one raised.
    QString high = prefix.toLower();
    high[high.size() - 1] = QChar(high.back().unicode() + 1);
    return {prefix.toLower(), high};
}

// The pick lists read a page: the first rows by name and the first by code,
// each in its index's order, merged. Doctors' names and codes are searched by
// their folded keys.
constexpr int kPage = lookup::PickList::kPageRows;
// The text ends inside its WHERE clause so that each use can add its own AND conditions. A doctor
// whose Active is NULL counts as active. The two key columns are selected for the outer ORDER BY,
// which merges the parts.
#define DOCTOR_ROW                                                                                                     \
    "SELECT LastName || ', ' || COALESCE(FirstName, '') || ' ' || COALESCE(MiddleName, '') AS Name, DoctorID,"         \
    " LastName, FirstName, MiddleName, Title, LastNameKey, DoctorIDKey FROM BUILD_FILE..tbCoDoctor"                    \
    " WHERE COALESCE(Active, '1') <> '0' AND Radiologist = 'Y'"
// Each part already returns its first 500 rows in the final order, so the first 500 of the merged
// rows are sure to be among them. UNION drops a doctor found by both name and code. The code part
// sorts by an expression rather than the bare LastNameKey, so an index on that column cannot
// supply the order and tempt the planner away from the code range.
const char* kDoctorList =
    "SELECT Name, DoctorID, LastName, FirstName, MiddleName, Title FROM (SELECT * FROM (" DOCTOR_ROW
    " AND LastNameKey >= ? AND LastNameKey < ? ORDER BY LastNameKey, FirstName, DoctorID"
    " LIMIT 500) AS n UNION SELECT * FROM (" DOCTOR_ROW
    " AND DoctorIDKey >= ? AND DoctorIDKey < ? ORDER BY LastNameKey || '', FirstName, DoctorID"
    " LIMIT 500) AS c) AS p ORDER BY LastNameKey, FirstName, DoctorID LIMIT 500";
// Codes that a third of the doctors share: the names walked in order,
// keeping the codes that match (written as the program writes it, so that
// the walk is taken).
const char* kDoctorManyCodes =
    "SELECT Name, DoctorID, LastName, FirstName, MiddleName, Title FROM (SELECT * FROM (" DOCTOR_ROW
    " AND LastNameKey >= ? AND LastNameKey < ? ORDER BY LastNameKey, FirstName, DoctorID LIMIT 500) AS n"
    " UNION SELECT * FROM (" DOCTOR_ROW " AND LastNameKey >= '' AND"
    " CASE WHEN DoctorIDKey >= ? AND DoctorIDKey < ? THEN TRUE ELSE FALSE END"
    " ORDER BY LastNameKey, FirstName, DoctorID LIMIT 500) AS w"
    " UNION SELECT * FROM (" DOCTOR_ROW " AND LastNameKey IS NULL AND"
    " CASE WHEN DoctorIDKey >= ? AND DoctorIDKey < ? THEN TRUE ELSE FALSE END"
    " ORDER BY LastNameKey, FirstName, DoctorID LIMIT 500) AS z) AS p ORDER BY LastNameKey, FirstName, DoctorID LIMIT "
    "500";
// The doctors by code, from the kind's code index alone, and by name whose
// code does not match, from the name key's index alone.
const char* kDoctorCount =
    "SELECT (SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor"
    " WHERE DoctorIDKey >= ? AND DoctorIDKey < ? AND COALESCE(Active, '1') <> '0' AND Radiologist = 'Y')"
    " + (SELECT COUNT(*) FROM BUILD_FILE..tbCoDoctor"
    " WHERE LastNameKey >= ? AND LastNameKey < ? AND COALESCE(Active, '1') <> '0' AND Radiologist = 'Y'"
    " AND (DoctorIDKey IS NULL OR DoctorIDKey < ? OR DoctorIDKey >= ?))";
#undef DOCTOR_ROW

void doctorSearch(Native& n, const QString& text)
{
    // The count binds the range three times: for the codes, for the names, and to exclude from the
    // names those doctors whose code matched already, so nobody is counted twice. The list binds
    // it twice, names first.
    const QVariantList r = range(text);
    n.run(kDoctorCount, r + r + r);
    n.run(kDoctorList, r + r);
}

// The same, for codes most doctors share: the program counts up to a few
// pages of them first, and seeing that many, walks the names.
void doctorSearchManyCodes(Native& n, const QString& text)
{
    // The list again takes three ranges, here one for names and two for codes. The codes are
    // tested once among doctors with a name key and once among those whose key is NULL, since a
    // comparison with NULL would drop the latter.
    const QVariantList r = range(text);
    n.run(kDoctorCount, r + r + r);
    // The inner LIMIT stops the scan at 2000 matches, so the cost stays bounded however many
    // doctors share the letters.
    n.run("SELECT COUNT(*) FROM (SELECT 1 FROM BUILD_FILE..tbCoDoctor WHERE COALESCE(Active, '1') <> '0'"
          " AND Radiologist = 'Y' AND DoctorIDKey >= ? AND DoctorIDKey < ? LIMIT 2000) AS k",
          r);
    n.run(kDoctorManyCodes, r + r + r);
}

// The section is bound before each range, as section, names, section, codes. UNION keeps a row
// that matches by both name and code from appearing twice.
const char* kRevenueList =
    "SELECT * FROM (SELECT * FROM (SELECT Revenue, RevenueID, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode"
    " WHERE SectionRevenueID = ? AND Revenue >= ? AND Revenue < ? ORDER BY Revenue, RevenueID LIMIT 500) AS n"
    " UNION SELECT * FROM (SELECT Revenue, RevenueID, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode"
    " WHERE SectionRevenueID = ? AND RevenueID >= ? AND RevenueID < ? ORDER BY LOWER(Revenue), RevenueID LIMIT 500)"
    " AS c) AS p ORDER BY Revenue, RevenueID LIMIT 500";
// One OR condition counts a row that matches both ways once, in step with the UNION in the list.
// Here the section is bound only once.
const char* kRevenueCount = "SELECT COUNT(*) FROM BUILD_FILE..tbCoRevenueCode"
                            " WHERE SectionRevenueID = ? AND ((Revenue >= ? AND Revenue < ?) OR"
                            " (RevenueID >= ? AND RevenueID < ?))";
// The same merge without the section condition, so it binds just the two ranges.
const char* kRevenueAllList =
    "SELECT * FROM (SELECT * FROM (SELECT Revenue, RevenueID, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode"
    " WHERE Revenue >= ? AND Revenue < ? ORDER BY Revenue, RevenueID LIMIT 500) AS n"
    " UNION SELECT * FROM (SELECT Revenue, RevenueID, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode"
    " WHERE RevenueID >= ? AND RevenueID < ? ORDER BY LOWER(Revenue), RevenueID LIMIT 500) AS c) AS p"
    " ORDER BY Revenue, RevenueID LIMIT 500";

// The log-in row the benchmark's session wrote (none in the plan test).
QVariant sessionRow()
{
    // With no row yet the value is null, and since logsequence = NULL is never true in SQL, the
    // bare update then changes nothing.
    const auto& rows = session().gSessionLoginRows;
    return rows.isEmpty() ? QVariant() : QVariant(rows.last());
}

// Each entry pairs the program's own call with bare statements for the same task. In the look-ups
// both halves pass the same run number to spread(), so they ask for the same row and their times
// can be compared.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // Look-ups: one row by its key.
    ops.push_back({"doctor by code", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("radiology..spRadio_SearchRadiologists", {"8", doctorId(spread(i, tenYears::doctors))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT DoctorID, LastName, FirstName, MiddleName, Title FROM BUILD_FILE..tbCoDoctor"
                             " WHERE DoctorID = ? AND COALESCE(Active, '1') <> '0'",
                             {doctorId(spread(i, tenYears::doctors))});
                   }});
    ops.push_back({"revenue code by code", Kind::LookUp,
                   [](Database& d, int i) {
                       // The section has to follow from the code in the way fill() assigned it, or
                       // no row would match. Run 0 gives k = 17, which is code R0000017 in section
                       // MR.
                       const qint64 k = spread(i, tenYears::revenueCodes);
                       d.call("radiology..spRadio_SearchRevenueCodes", {sectionIds()[k % 7], "1", revenueId(k)});
                   },
                   [](Native& n, int i) {
                       const qint64 k = spread(i, tenYears::revenueCodes);
                       n.run(
                           "SELECT RevenueID, Revenue, WithItems, AccountCode, GroupCode, SearchInventory, LocationID,"
                           " CashCommunication, InvCode, SectionRevenueID FROM BUILD_FILE..tbCoRevenueCode"
                           " WHERE SectionRevenueID = ? AND RevenueID = ?",
                           {sectionIds()[k % 7], revenueId(k)});
                   }});
    ops.push_back({"exam of a section", Kind::LookUp,
                   [](Database& d, int i) {
                       // Keys are drawn below kExamsPerMaster because fill() wrote just that many
                       // exams into the X-ray table.
                       d.call("RADIOLOGY..spRadio_LoadExamEntry", {"XR", pad("XE", spread(i, kExamsPerMaster), 6)});
                   },
                   [](Native& n, int i) {
                       // The first parameter is the section for the join and the second is the
                       // exam code. The left joins keep the exam even when its section or report
                       // group has no row.
                       n.run("SELECT m.XrayExamID AS ExamID, m.Exam, m.SectionID, r.SectionName AS Section, m.RateA,"
                             " m.RateB, m.RateC, m.RateD, m.RateE, m.Status, m.ReportGroup, g.ReportGroupName,"
                             " m.Classification, m.FixRate FROM BUILD_FILE..tbCoXrayExam m"
                             " LEFT JOIN RADIOLOGY..tbRadiologyRevenues r ON r.RevenueID = ?"
                             " LEFT JOIN BUILD_FILE..tbCoReportGroup g ON g.ReportGroupID = m.ReportGroup"
                             " WHERE m.XrayExamID = ?",
                             {"XR", pad("XE", spread(i, kExamsPerMaster), 6)});
                   }});
    ops.push_back({"section setup", Kind::LookUp,
                   [](Database& d, int i) {
                       // With a size of 7 the keys advance by two, as 104729 % 7 is 2. The runs
                       // read sections 3, 5, 0, 2, 4, 6, 1, so seven runs in a row cover all seven
                       // sections.
                       d.call("Radiology..Sp_RadioSetup", {"3", sectionIds()[spread(i, 7)]});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT Dictation, ResultUpdateOnlyByRadiologist, VerifyByFingerPrint, ResultDLL,"
                             " ResultFormatted, ImagingReason, AddNurseRequests, CompanyRates, OPDRequestForm,"
                             " CashRequestForm, AdmRequestForm, AutoPrintForms, MultipleFormat, SelectFormat, Film,"
                             " FilmStockCard, AutoLock, AutoLockTime, ResultFont, ResultFontSize, isAllowICURate,"
                             " isAllowERRate, CashBasis FROM RADIOLOGY..tbRadioSetup WHERE RevenueID = ?",
                             {sectionIds()[spread(i, 7)]});
                   }});
    // Searches by leading letters: the count, then the list.
    ops.push_back({"radiologist search, three letters", Kind::List,
                   [](Database& d, int) {
                       // REYES is every 400th doctor and a radiologist every third, so about one
                       // doctor in 1200 matches.
                       d.call("radiology..spRadio_SearchRadiologists", {"2", "REY"});
                       d.call("radiology..spRadio_SearchRadiologists", {"0", "REY"}, kPage);
                   },
                   [](Native& n, int) { doctorSearch(n, "REY"); }});
    ops.push_back({"radiologist pick list, one letter", Kind::List,
                   [](Database& d, int) {
                       // Names starting with RE or RAM make up a tenth of the doctors, before the
                       // radiologist condition. No doctor's code starts with R, so the code part
                       // adds nothing.
                       d.call("radiology..spRadio_SearchRadiologists", {"2", "R"});
                       d.call("radiology..spRadio_SearchRadiologists", {"0", "R"}, kPage);
                   },
                   [](Native& n, int) { doctorSearch(n, "R"); }});
    // Every doctor's code in the fill starts with "D": the code part matches
    // a third of the doctors, the name part only those named D.
    ops.push_back({"radiologist pick list, code letters", Kind::List,
                   [](Database& d, int) {
                       d.call("radiology..spRadio_SearchRadiologists", {"2", "D"});
                       d.call("radiology..spRadio_SearchRadiologists", {"0", "D"}, kPage);
                   },
                   [](Native& n, int) { doctorSearchManyCodes(n, "D"); }});
    ops.push_back({"revenue codes of a section, letters", Kind::List,
                   [](Database& d, int) {
                       // FILM falls to section XR at every 140th code, so among the numbers below
                       // 10000 at most 72 names match.
                       d.call("radiology..spRadio_SearchRevenueCodes", {"XR", "2", "FILM 00"});
                       d.call("radiology..spRadio_SearchRevenueCodes", {"XR", "0", "FILM 00"}, kPage);
                   },
                   [](Native& n, int) {
                       const QVariantList r = range("FILM 00");
                       n.run(kRevenueCount, QVariantList{"XR"} + r + r);
                       n.run(kRevenueList, QVariantList{"XR"} + r + QVariantList{"XR"} + r);
                   }});
    ops.push_back({"revenue codes of all sections, letters", Kind::List,
                   [](Database& d, int) {
                       // At most 497 of the filled names start with "FILM 01", 71 groups of seven,
                       // so the whole answer fits under the limit of 500.
                       d.call("radiology..spRadio_SearchRevenueCodes_AllSecs", {"XR", "0", "FILM 01"}, kPage);
                   },
                   [](Native& n, int) {
                       const QVariantList r = range("FILM 01");
                       n.run(kRevenueAllList, r + r);
                   }});
    // Saves.
    // The session's user: a log-in writes its own row, and the action log
    // appends to the row this session wrote.
    ops.push_back({"login row", Kind::Save,
                   [](Database& d, int) {
                       d.call("Radiology..SP_Radiology_UserLogin", {"", session().gUserCode, "LogIn:", "", ""});
                   },
                   [](Native& n, int) {
                       // The draw and the insert form one transaction. The insert reads the number
                       // back from the counter row, so no other writer may raise it in between.
                       n.beginWrite();
                       n.run("UPDATE RADIOLOGY..tbCounters SET Value = Value + 1 WHERE CounterName = ? RETURNING Value",
                             {"bench.native.logsequence"});
                       // Numbers of their own, below the program's, so the two never meet.
                       n.run("INSERT INTO RADIOLOGY..tbRadiology_UserLogin (logsequence, EmployeeID, Remarks,"
                             " LoginDate) SELECT -Value, 'E1001', 'LogIn:', '2026-01-01 08:00:00'"
                             " FROM RADIOLOGY..tbCounters WHERE CounterName = ?",
                             {"bench.native.logsequence"});
                       n.commit();
                   }});
    ops.push_back({"action-log phrase", Kind::Save,
                   [](Database& d, int) {
                       const auto& s = session();
                       d.call("Radiology..sp_Radio_AppendLogRemarks", {s.gUserCode, "Click Save; ", sessionRow()});
                   },
                   [](Native& n, int) {
                       // COALESCE is needed because appending to a NULL remark would give NULL and
                       // lose the phrase. The row must be user E1001's own and still open.
                       n.run("UPDATE RADIOLOGY..tbRadiology_UserLogin SET Remarks = COALESCE(Remarks, '') || ?"
                             " WHERE logsequence = ? AND EmployeeID = ? AND LogOutDate IS NULL",
                             {"Click Save; ", sessionRow(), "E1001"});
                   }});
    ops.push_back({"charge-slip number", Kind::Save,
                   [](Database& d, int) { StoredProcs::DrawSlipCounter(d, sections()[0]); },
                   [](Native& n, int) {
                       // The counter holds the next number to issue, so the statement returns the
                       // value from before the increase: a stored 41 becomes 42, and 41 is issued.
                       n.beginWrite();
                       n.run("UPDATE RADIOLOGY..tbXROPD SET CSlip = CSlip + 1 WHERE CounterKey = 1"
                             " RETURNING CSlip - 1 AS Issued");
                       n.commit();
                   }});
    return ops;
}

} // namespace

qint64 spread(int i, qint64 size)
{
    // 104729 is prime, so unless the size is a multiple of it, that many runs in a row reach each
    // key once. With a size of 1000, run 0 gives 17 and run 1 gives 746. The cast comes first
    // because the product outgrows 32 bits after some 20000 runs. The size must be above zero.
    const qint64 k = (static_cast<qint64>(i) * 104729 + 17) % size;
    return k < 0 ? k + size : k; // warm-up runs count below zero
}

QString patientNum(qint64 i)
{
    // Prefix and width are part of the key. Filled rows and look-ups both go through these
    // helpers, so a change here alters both together.
    return pad("P", i, 7);
}
QString requestNum(qint64 i)
{
    return pad("Q", i, 8);
}
QString doctorId(qint64 i)
{
    return pad("D", i, 7);
}
QString revenueId(qint64 i)
{
    // Shares the letter R with the room codes in the requests, but has seven digits where those
    // have five.
    return pad("R", i, 7);
}
const QStringList& sectionIds()
{
    // The position in this list is the section's number throughout: in the remainder by 7, in the
    // request rows and in kResultTables. A new order or an added section has to be carried to all
    // of them.
    static const QStringList ids = {"XR", "CT", "US", "MR", "MM", "WC", "NU"};
    return ids;
}

QString resultTableOf(const QString& sectionId)
{
    // An unknown section gives an empty string, which callers must check before building a
    // statement from it. "MR" is at position 3 and gives RADIOLOGY..tbMRIResult.
    const qsizetype i = sectionIds().indexOf(sectionId);
    return i < 0 ? QString() : QString::fromLatin1(kResultTables[i]);
}

Topic coreTopic()
{
    // fill is handed over as a function for the caller to run, while the list of operations is
    // built at once. The operations read the session and the database only when they are run.
    return {"core", fill, 2, operations()};
}

} // namespace talvir::bench
