// The shared look-ups and checks: ten years of visits with their accounts,
// companies and health insurance, the special HMO rates, the rooms and their
// stations, the wards' clearances, the rad techs and the laboratory exams;
// each check finds its one row by its key, whatever the department holds.
#include "common/session.h"
#include "lookups/admissionchecks.h"
#include "lookups/picklist.h"
#include "platform/db/database.h"
#include "scale.h"

namespace talvir::bench {

namespace {

// Fills the shared look-up tables with generated rows, then pairs calls made through the Database
// with bare SQL that the Native client runs for the same question. Keys are functions of a row
// number: fill writes them with small helpers, and the operations rebuild them from an index taken
// by spread, so prefixes, widths, moduli and row counts have to agree in both places. Requests,
// X-ray exams and ward requests are read here but not written here, so their keys follow the
// numbering of the fills that write them. lookupsTopic bundles fill and operations into one Topic.
const qint64 kAdmissions = sized(300'000);
// Three requests in a row share one visit: requests 6, 7 and 8 all give k / 3 = 2, which is visit
// O00000002.
const qint64 kOutPatientVisits = tenYears::requests / 3; // the requests' visits
const qint64 kCompanies = sized(50'000);
const qint64 kRooms = sized(5'000);
const qint64 kSpecialRates = sized(200'000);
// Two rows go to an admission, one for PH and one for LB, so the nominal figure is twice that of
// kAdmissions.
const qint64 kClearances = sized(600'000);
const qint64 kRadTechs = sized(2'000);
const qint64 kLabExams = sized(5'000);
// Bounds the XE item numbers that the earlier-charges and ICU rate look-ups ask for; an item
// number at or above it is not used by them.
const qint64 kExamsPerMaster = tenYears::exams / 5;

// Zero-pads the number to a fixed width, so pad("A", 42, 8) gives A00000042. A number longer than
// the width is not cut, it only makes the key longer; within the width, text order is number
// order.
QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}
QString admission(qint64 i)
{
    return pad("A", i, 8);
}
// Has to give the same text as the pad("O", k / 3, 8) that the earlier-charges look-up writes out,
// or the visits and their requests would no longer meet.
QString outPatientVisit(qint64 i)
{
    return pad("O", i, 8); // as the requests carry them
}
QString company(qint64 i)
{
    return pad("C", i, 6);
}
QString room(qint64 i)
{
    return pad("R", i, 5);
}
// Indexed by the room number modulo 8, so a station added or dropped here needs the modulus in
// fill changed with it. Room 5 lies in PICU.
const char* const kStations[] = {"3W", "ICU", "2E", "NUR", "4W", "PICU", "5E", "OPD"};
// The position is the request number modulo 7 and the text is what the stored procedure receives;
// they do not run in step, as position 0 passes 2 and position 1 passes 1.
const char* const kSectionNumbers[] = {"2", "1", "3", "4", "5", "6", "7"}; // of sectionIds()

// Works through the Native client alone. A row lambda streams its values in the order of the
// column list above it, so a column added to the list needs its value at the same place in the
// stream. The moduli decide how many rows share a value.
void fill(db::Database&, Native& n)
{
    n.bulk("BUILD_FILE..tbCoCompany", {"AccountNum", "Company", "HMOClass", "SpecialHMO", "InterNational", "Velmora"},
           kCompanies, [](qint64 i, QVariantList& r) {
               // Company 200 gets class P (200 % 4 = 0), special code H0005 (200 / 40) and
               // InterNational Y (200 % 25 = 0). With 50,000 companies the special codes run from
               // H0000 to H1249, which are the 1,250 codes that the rate table below cycles
               // through.
               r << company(i) << QStringLiteral("COMPANY %1").arg(i)
                 << (i % 4 == 0   ? "P"
                     : i % 4 == 1 ? "C"
                                  : "")
                 << (i % 40 == 0 ? QVariant(pad("H", i / 40, 4)) : QVariant()) << (i % 25 == 0 ? "Y" : "N")
                 << (i % 97 == 0 ? "1" : "0");
           });
    n.bulk("BUILD_FILE..tbCoSpecialHMORate", {"HMOCode", "RevenueID", "ItemID", "Rate"}, kSpecialRates,
           [](qint64 i, QVariantList& r) {
               // The code turns with the remainder and the item moves on after 1,250 rows, so a
               // pair of code and item occurs once. Row 3000 is code H0500, item XE000002, rate
               // 300.
               r << pad("H", i % 1250, 4) << "XR" << pad("XE", i / 1250, 6) << 300 + i % 500;
           });
    n.bulk("BUILD_FILE..tbCoroom", {"RoomID", "RoomClassID", "StationID"}, kRooms, [](qint64 i, QVariantList& r) {
        // Room 7 has class C (7 % 5 = 2) and station OPD (7 % 8 = 7).
        r << room(i) << QString(QChar(char16_t(u'A' + i % 5))) << kStations[i % 8];
    });
    n.bulk("PATIENT_DATA..tbPatient", {"IdNum", "HospNum", "RoomID", "AccountNum", "ERPatient"}, kAdmissions,
           [](qint64 i, QVariantList& r) {
               // Room and company wrap within their own tables, so an admission points at rows
               // that exist and the station look-up's inner join finds its room.
               r << admission(i) << patientNum(i % tenYears::patients) << room(i % kRooms) << company(i % kCompanies)
                 << (i % 10 == 0 ? 1 : 0);
           });
    n.bulk("PATIENT_DATA..tbOutPatient", {"IdNum", "HospNum", "AccountNum", "ERPatient"}, kOutPatientVisits,
           [](qint64 i, QVariantList& r) {
               // The patient comes from request number i * 3, the visit's first, by the multiplier
               // 7919 that the nuclear topic also uses for its requests. Visit 2 therefore takes
               // patient 47514 % tenYears::patients.
               r << outPatientVisit(i) << patientNum((i * 3 * 7919) % tenYears::patients) << company(i % kCompanies)
                 << (i % 8 == 0 ? 1 : 0);
           });
    // Uses the same count and keys as tbPatient, so the join in the health insurance look-up meets
    // one row on either side.
    n.bulk("PATIENT_DATA..tbPatientPHIC", {"IdNum", "PHICDescription"}, kAdmissions,
           [](qint64 i, QVariantList& r) { r << admission(i) << "PHILHEALTH - EMPLOYED (PRIVATE)"; });
    n.bulk("STATION..tbNurseClearedDepartment", {"IdNum", "DepartmentID", "ClearDate"}, kClearances,
           [](qint64 i, QVariantList& r) {
               // Even rows are PH, odd rows LB, and a row number divisible by three has no date.
               // Row 7 is admission 3, LB, dated; row 3 is admission 1, LB, without a date, so the
               // clearance look-up meets both cases.
               r << admission(i / 2) << (i % 2 ? "LB" : "PH") << (i % 3 ? QVariant("2025-06-15 10:00:00") : QVariant());
           });
    n.bulk("RADIOLOGY..tbRadTech", {"RadTechID", "LastName", "FirstName", "RevenueID", "Active"}, kRadTechs,
           [](qint64 i, QVariantList& r) {
               // The four-digit names make a leading-letter search cut out a block: SA01 covers
               // SA0100 to SA0199, shared among the seven sections, with one tech in twenty
               // inactive.
               r << pad("T", i, 5) << QStringLiteral("SA%1").arg(i, 4, 10, QChar(u'0')) << "TECH" << sectionIds()[i % 7]
                 << (i % 20 == 0 ? "0" : "1");
           });
    n.bulk("BUILD_FILE..tbCoLabExam", {"LabexamID", "LabExam", "Isprocedure", "Openquantity", "MaxQty", "stat"},
           kLabExams, [](qint64 i, QVariantList& r) {
               // Isprocedure is set on odd rows and Openquantity where i % 3 is 1, so both are set
               // only where i % 6 is 1. Exam 7 has both and may reach its MaxQty of 3; exam 4 has
               // only Openquantity and stays at 1.
               r << pad("L", i, 5) << QStringLiteral("LAB EXAM %1").arg(i) << i % 2 << i % 3 % 2 << 3
                 << (i % 3 == 0   ? "Y"
                     : i % 3 == 1 ? "N"
                                  : "");
           });
}

// The session the rate look-ups read: the section current and its revenue ids.
const Session& xraySession()
{
    // Built once, on the first call, and kept for the life of the program, so the reference handed
    // out stays valid and building the session is not part of later runs.
    static const Session s = [] {
        Session v;
        v.gRevenueIdXR = "XR", v.gRevenueIdCT = "CT", v.gRevenueIdUS = "US", v.gRevenueIdMR = "MR";
        v.gRevenueIdMM = "MM", v.gRevenueIdOB = "WC", v.gRevenueIdNU = "NU";
        // The bare ICU rate query names tbCoXrayExam outright, so the current section has to stay
        // XR for the two sides to ask about the same exam.
        v.gSectionRevenueId = "XR";
        return v;
    }();
    return s;
}

// A visit may be an in-patient or an out-patient one, so both tables are asked and the visit
// number has to be bound twice. The prefixes A and O keep the filled keys apart, so only one half
// answers.
constexpr QLatin1String kVisitAccount("SELECT AccountNum FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"
                                      " UNION ALL SELECT AccountNum FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?");
constexpr QLatin1String kCompanyRow("SELECT Company, HMOClass, SpecialHMO, Velmora FROM BUILD_FILE..tbCoCompany"
                                    " WHERE AccountNum = ?");

// The two lambdas of an operation derive their key from the same run number i, so run i asks both
// sides for the same row. They capture by value because they are called after this function has
// returned.
std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    const auto visitOf = [](int i) { return outPatientVisit(spread(i, kOutPatientVisits)); };
    ops.push_back({"HMO class of a visit", Kind::LookUp,
                   [=](Database& d, int i) { d.call("RADIOLOGY..Radiology_CheckIfHMO", {visitOf(i)}); },
                   [=](Native& n, int i) {
                       n.run(kVisitAccount, {visitOf(i), visitOf(i)});
                       // The account is not taken from the first query's rows but worked out again
                       // with fill's i % kCompanies. With 50,000 companies, visit 50,007 belongs
                       // to company C000007.
                       n.run(kCompanyRow, {company(spread(i, kOutPatientVisits) % kCompanies)});
                   }});
    ops.push_back({"account of a visit", Kind::LookUp,
                   [=](Database& d, int i) { d.call("Radiology..spRadio_SearchAccount", {visitOf(i)}); },
                   [=](Native& n, int i) {
                       // The same two statements as for the HMO class: first the account, then the
                       // company's row.
                       n.run(kVisitAccount, {visitOf(i), visitOf(i)});
                       n.run(kCompanyRow, {company(spread(i, kOutPatientVisits) % kCompanies)});
                   }});
    ops.push_back(
        {"special HMO rate of an item", Kind::LookUp,
         [](Database& d, int i) {
             // Undoes the numbering of fill: k = 3000 gives item XE000002 under code H0500, a pair
             // that is known to be in the table.
             const qint64 k = spread(i, kSpecialRates);
             // The procedure takes the item first and the HMO code last, the reverse of the order
             // in which the bare SQL binds them.
             d.call("Radiology..Radio_SpecialHMORates", {pad("XE", k / 1250, 6), "XR", pad("H", k % 1250, 4)});
         },
         [](Native& n, int i) {
             const qint64 k = spread(i, kSpecialRates);
             n.run("SELECT Rate FROM BUILD_FILE..tbCoSpecialHMORate WHERE HMOCode = ? AND RevenueID = ?"
                   " AND ItemID = ?",
                   {pad("H", k % 1250, 4), "XR", pad("XE", k / 1250, 6)});
         }});
    ops.push_back({"earlier charges of an item", Kind::LookUp,
                   [](Database& d, int i) {
                       // One request number yields all three keys, so they belong together:
                       // request 100 has visit O00000033 and the section at position 2, while its
                       // item is 100 % kExamsPerMaster.
                       const qint64 k = spread(i, tenYears::requests);
                       d.call("Reports..sp_Check_CurrentCharges",
                              {pad("O", k / 3, 8), sectionIds()[k % 7], pad("XE", k % kExamsPerMaster, 6)});
                   },
                   [](Native& n, int i) {
                       const qint64 k = spread(i, tenYears::requests);
                       // The COALESCE keeps requests whose swfin is null; a plain comparison of
                       // null with 'C' is not true and would drop them.
                       n.run("SELECT Amount, RequestDate AS DateCharge FROM RADIOLOGY..tbRadiologyRequests"
                             " WHERE IdNum = ? AND RevenueID = ? AND ItemID = ? AND COALESCE(swfin, 'X') <> 'C'"
                             " ORDER BY RequestDate DESC",
                             {pad("O", k / 3, 8), sectionIds()[k % 7], pad("XE", k % kExamsPerMaster, 6)});
                   }});
    ops.push_back({"emergency-room mark of a visit", Kind::LookUp,
                   [=](Database& d, int i) { d.call("Radiology.dbo.fn_CheckIfERPatient", {visitOf(i)}); },
                   [=](Native& n, int i) {
                       // The visits asked for carry the O prefix, so the answer comes from the
                       // second half. Visit 16 has the mark 1, since 16 % 8 is 0.
                       n.run("SELECT ERPatient FROM PATIENT_DATA..tbPatient WHERE IdNum = ?"
                             " UNION ALL SELECT ERPatient FROM PATIENT_DATA..tbOutPatient WHERE IdNum = ?",
                             {visitOf(i), visitOf(i)});
                   }});
    ops.push_back(
        {"health insurance of an admission", Kind::LookUp,
         [](Database& d, int i) { d.call("RADIOLOGY..spRadio_GetPHMembership", {admission(spread(i, kAdmissions))}); },
         [](Native& n, int i) {
             n.run("SELECT p.PHICDescription FROM PATIENT_DATA..tbPatientPHIC p"
                   " JOIN PATIENT_DATA..tbPatient v ON v.IdNum = p.IdNum WHERE p.IdNum = ?",
                   {admission(spread(i, kAdmissions))});
         }});
    ops.push_back({"verifier of a result", Kind::LookUp,
                   [](Database& d, int i) {
                       const qint64 k = spread(i, tenYears::requests);
                       d.call("Radiology..spRadio_IsResultVerified", {requestNum(k), kSectionNumbers[k % 7]});
                   },
                   [](Native& n, int i) {
                       const qint64 k = spread(i, tenYears::requests);
                       // A table name cannot be bound as a parameter, so it is put into the text.
                       // Position 6 has to be split off before the list is read, because the list
                       // ends at position 5: request 13 goes to the nuclear log book, request 9 (9
                       // % 7 = 2) to tbULResult.
                       n.run(QStringLiteral("SELECT VerifyByID FROM %1 WHERE RequestNum = ? ORDER BY ResultID DESC")
                                 .arg(k % 7 == 6
                                          ? QStringLiteral("NUCLEAR..tbNucLogBook")
                                          : QStringLiteral("RADIOLOGY..%1")
                                                .arg(QStringList{"tbXRResult", "tbCTResult", "tbULResult",
                                                                 "tbMRIResult", "tbMammoResult", "tbULWomensResultOB"}
                                                         .at(int(k % 7)))),
                             {requestNum(k)});
                   }});
    ops.push_back({"result format of a request", Kind::LookUp,
                   [](Database& d, int i) {
                       const qint64 k = spread(i, tenYears::requests);
                       d.call("RADIOLOGY..spRadio_GetResultFormat", {sectionIds()[k % 7], requestNum(k)});
                   },
                   [](Native& n, int i) {
                       const qint64 k = spread(i, tenYears::requests);
                       // The request's own form type goes before the exam listing's. The left join
                       // keeps a request whose item has no listing, so it still returns a row.
                       n.run("SELECT COALESCE(NULLIF(r.FormType, ''), b.FormType) AS FormType"
                             " FROM RADIOLOGY..tbRadiologyRequests r LEFT JOIN RADIOLOGY..tbBillExamListing b"
                             " ON b.ItemID = r.ItemID AND b.RevenueID = r.RevenueID"
                             " WHERE r.RevenueID = ? AND r.RequestNum = ?",
                             {sectionIds()[k % 7], requestNum(k)});
                   }});
    ops.push_back({"ICU rate of an exam", Kind::LookUp,
                   [](Database& d, int i) {
                       // The column to read is passed by name, and the session says which section
                       // is current.
                       checks::examRate(d, xraySession(), pad("XE", spread(i, kExamsPerMaster), 6), "ICURate");
                   },
                   [](Native& n, int i) {
                       n.run("SELECT ICURate FROM BUILD_FILE..tbCoXrayExam WHERE XrayExamID = ?",
                             {pad("XE", spread(i, kExamsPerMaster), 6)});
                   }});
    ops.push_back({"station of an admission", Kind::LookUp,
                   [](Database& d, int i) { checks::stationOfAdmission(d, admission(spread(i, kAdmissions))); },
                   [](Native& n, int i) {
                       n.run("SELECT B.StationID FROM PATIENT_DATA..tbPatient A INNER JOIN BUILD_FILE..tbCoRoom B"
                             " ON A.RoomID = B.RoomID WHERE A.IdNum = ?",
                             {admission(spread(i, kAdmissions))});
                   }});
    ops.push_back({"price factor of a company", Kind::LookUp,
                   [](Database& d, int i) { checks::internationalMark(d, company(spread(i, kCompanies))); },
                   [](Native& n, int i) {
                       // Reads the mark that fill sets to Y on one company in 25: company 50 has
                       // Y, company 51 has N.
                       n.run("SELECT InterNational FROM BUILD_FILE..tbCoCompany WHERE AccountNum = ?",
                             {company(spread(i, kCompanies))});
                   }});
    ops.push_back({"remarks of an admission's ward request", Kind::LookUp,
                   [](Database& d, int i) {
                       // These are not the A numbers of this topic but ids from 300000 to 389999,
                       // the range the notices topic gives its ward requests.
                       checks::latestNurseRequestRemarks(d, QString::number(300000 + spread(i, 90000)), "XR");
                   },
                   [](Native& n, int i) {
                       // CommID settles the order when two requests bear the same date, so LIMIT 1
                       // picks a definite row.
                       n.run("SELECT Remarks FROM STATION..tbNurseCommunicationFile WHERE RevenueID = ? AND IDNum = ?"
                             " AND COALESCE(Remarks, '') <> '' ORDER BY RequestDate DESC, CommID DESC LIMIT 1",
                             {"XR", QString::number(300000 + spread(i, 90000))});
                   }});
    ops.push_back(
        {"ward clearance of an admission", Kind::LookUp,
         [](Database& d, int i) {
             // Halving the row count gives the number of admissions that have clearances. The LB
             // row of admission 4 is row 9, which is there but has no date.
             d.call("STATION..sp_Nurse_Check_ClearedDepartment", {admission(spread(i, kClearances / 2)), "LB"});
         },
         [](Native& n, int i) {
             n.run("SELECT ClearDate FROM STATION..tbNurseClearedDepartment WHERE IdNum = ?"
                   " AND DepartmentID = ?",
                   {admission(spread(i, kClearances / 2)), "LB"});
         }});
    ops.push_back({"laboratory exam limit", Kind::LookUp,
                   [](Database& d, int i) { checks::labExamMaxQty(d, pad("L", spread(i, kLabExams), 5)); },
                   [](Native& n, int i) {
                       // The stored limit counts only for a procedure with open quantity; other
                       // exams answer 1, nulls included. An unknown exam gives no row at all, not
                       // a 1.
                       n.run("SELECT CASE WHEN COALESCE(Isprocedure, 0) = 1 AND COALESCE(Openquantity, 0) = 1"
                             " THEN MaxQty ELSE 1 END AS MaxQty FROM BUILD_FILE..tbCoLabExam WHERE LabexamID = ?",
                             {pad("L", spread(i, kLabExams), 5)});
                   }});
    ops.push_back({"rad techs of a section, letters", Kind::List,
                   [](Database& d, int) {
                       d.call("Radiology..spRadio_SelectRadTech", {"SA01", "XR"});
                   },
                   [](Native& n, int) {
                       // The letters become a half-open range, from SA01 up to but without SA02,
                       // which an index on LastName can serve. COALESCE is needed on the first
                       // name because joining a null would make the whole name null.
                       n.run("SELECT RadTechID AS Code, LastName || ', ' || COALESCE(FirstName, '') AS Name"
                             " FROM RADIOLOGY..tbRadTech WHERE COALESCE(Active, '1') <> '0' AND RevenueID = ?"
                             " AND LastName >= ? AND LastName < ? ORDER BY LastName, FirstName, RadTechID",
                             {"XR", "SA01", "SA02"});
                   }});
    // The code search's company pick list (the suite's pick request): a
    // name's leading letters that thousands of companies share.
    ops.push_back(
        {"company pick list, letters", Kind::List,
         [](Database& d, int) {
             d.call("BUILD_FILE..spSearch_Companies", {"2", "COMPANY 1"});
             // The bare side answers the two calls with a count and then a list. Its limit of 500
             // is written into the SQL, so a change of kPageRows does not reach it.
             d.call("BUILD_FILE..spSearch_Companies", {"0", "COMPANY 1"}, lookup::PickList::kPageRows);
         },
         [](Native& n, int) {
             // One pair of bounds serves all the ranges: the count has six placeholders and takes
             // r three times, the list has four and takes it twice. With 50,000 companies, 11,111
             // names begin with COMPANY 1 (1 + 10 + 100 + 1,000 + 10,000).
             const QVariantList r{"company 1", "company 2"};
             // The second count leaves out companies whose name already matched, so none is
             // counted twice. Null keys need their own test, as both comparisons fail on them.
             n.run("SELECT (SELECT COUNT(*) FROM BUILD_FILE..tbCoCompany WHERE CompanyKey >= ? AND CompanyKey < ?)"
                   " + (SELECT COUNT(*) FROM BUILD_FILE..tbCoCompany WHERE AccountNum >= ? AND AccountNum < ?"
                   " AND (CompanyKey IS NULL OR CompanyKey < ? OR CompanyKey >= ?))",
                   r + r + r);
             // Each branch may stop at 500 because the merged first 500 can never need a later row
             // of either. UNION drops a company found by both name and code. The code branch sorts
             // by an expression instead of the bare CompanyKey, so a plain index on that column
             // cannot supply the order and the AccountNum range can lead.
             n.run("SELECT Company, Code FROM (SELECT * FROM (SELECT Company, AccountNum AS Code, CompanyKey"
                   " FROM BUILD_FILE..tbCoCompany WHERE CompanyKey >= ? AND CompanyKey < ?"
                   " ORDER BY CompanyKey, AccountNum LIMIT 500) AS n"
                   " UNION SELECT * FROM (SELECT Company, AccountNum AS Code, CompanyKey FROM BUILD_FILE..tbCoCompany"
                   " WHERE AccountNum >= ? AND AccountNum < ? ORDER BY CompanyKey || '', AccountNum LIMIT 500) AS c)"
                   " AS p ORDER BY CompanyKey, Code LIMIT 500",
                   r + r);
         }});
    return ops;
}

} // namespace

// Hands over fill as a function to be run later, while the list of operations is built at once.
Topic lookupsTopic()
{
    return {QStringLiteral("look-ups"), fill, 1, operations()};
}

} // namespace talvir::bench
