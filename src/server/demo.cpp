/*
 * Registers the program's schema steps and procedures, fills a database with either the demo
 * department or a bare real one, and brings a workstation's database up to date when it starts.
 * Control enters at openDepartment, which connects and hands over to prepareDepartment; that
 * registers everything, checks the installation, migrates it and, where asked, loads the demo.
 * Registration has to come before the check and the migration, and the tables must exist before
 * either filling runs. Both fillings start from the same reference data and do their work inside a
 * transaction, so a filling that fails partway is not committed.
 */
#include "platform/base/clock.h"
#include "platform/base/workstation.h"
#include "platform/db/database.h"
#include "platform/db/upkeep.h"
#include "platform/db/migrations.h"
#include "platform/db/procedures.h"
#include "server/accounts.h"
#include "server/bootstrap.h"
#include "server/demo_results.h"
#include "server/schema.h"
#include "server/setupwrite.h"
#include "server/users.h"
#include <mutex>

namespace talvir::server {

using db::Database;

// Callers need not know whether another has been here already: prepareDepartment calls this at
// each run, and the work behind it happens one time per process.
void registerAll()
{
    // The flag is static, so it belongs to the process and not to a database: a second database
    // opened later finds the registrations made. With std::call_once a second thread waits until
    // the first has finished, and a registration that throws leaves the flag unset, so the next
    // call starts the list again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        // What the program tells of a user's save names him as users are named.
        db::setUserNamer(&employeeNamed);
        registerSchema();
        registerLoginProcedures();
        registerExamProcedures();
        registerLookupProcedures();
        registerResults();
        registerFilmTypes();
        registerSharedProcedures();
        registerCheckProcedures();
        registerUsersSchema();
        registerUsersProcedures();
        registerNoticesSchema();
        registerNoticesProcedures();
        registerChargesSchema();
        registerChargeProcedures();
        registerFilmRoom();
        registerOutPatient();
        registerResultEntry();
        registerResultPrint();
        registerWorklistSchema();
        registerInPatient();
        registerPatients();
        registerAssessment();
        registerWalkIn();
        registerReceivable();
        registerSiteResult();
        registerRetrieve();
        registerLedger();
        registerDischarge();
        registerForms();
        registerWard();
        registerOrders();
        registerSetup();
        registerSchedule();
        registerCancel();
        registerTracking();
        registerNuclear();
        registerReports();
        registerInquiry();
        registerCoronary();
        registerEmployeeProcedures();
        installProcedureGuard();
    });
}

// Reads the marker row that hospitalAndSections writes. The answer rests on that row alone, not on
// which patients or users are present.
bool isDemoDatabase(Database& d)
{
    // Asked first because a database without tables yet would fail the query below; here it simply
    // counts as no demo.
    if (!d.tableExists(QStringLiteral("RADIOLOGY..tbInstallation")))
        return false;
    // Without a row named Demo the value turns into an empty text, which differs from "1", so a
    // real department answers false.
    return d.scalar(QStringLiteral("SELECT Value FROM RADIOLOGY..tbInstallation WHERE Name = 'Demo'")).toString() ==
           QLatin1String("1");
}

namespace {

// The sections' default radiologist tables, one per section.
const char* const kDefaultRadiologistTables[] = {
    "tbXRDefaultRadiologist",    "tbCTDefaultRadiologist", "tbULDefaultRadiologist", "tbMRIDefaultRadiologist",
    "tbMammoDefaultRadiologist", "tbOBDefaultRadiologist", "tbNUDefaultRadiologist"};

// Lays the ground the other demo steps stand on, and so runs first: the reference data written in
// here includes the revenue codes that revenueCodes changes.
void hospitalAndSections(Database& d)
{
    // This is the row isDemoDatabase looks for. It shares the demo's transaction, so the mark is
    // never committed without the data it stands for.
    d.exec("INSERT INTO RADIOLOGY..tbInstallation (Name, Value) VALUES ('Demo', '1')");
    // The workstation that creates the demo may do everything on it; any
    // other workstation has no access until the setup gives it some.
    const QString workstation = workstationUser();
    // An unknown workstation name gets no row at all, rather than an access row under an empty
    // name.
    if (!workstation.isEmpty())
        d.exec("INSERT INTO RADIOLOGY..tbRadioAccess (WindowsUser, ResultEntry, Charging, PrevResults) VALUES (?, '1', "
               "'1', '1')",
               {workstation});
    d.exec("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, Address1, ClientName, IsAllowWalkInEntry) VALUES (?, ?, "
           "?, ?)",
           {"TALVIR DEMO GENERAL HOSPITAL", "123 Rizal Avenue, Quezon City", "DEMO", "1"});
    // Must come before the loop below, which only updates: the setup row of each section is
    // inserted here, and an UPDATE that finds no row changes nothing and reports no error.
    createReferenceData(d);
    // The demo's sections as a department would set them up: request forms,
    // outside doctors and walk-ins taken everywhere, films counted in X-ray,
    // several result formats in nuclear medicine; no company choice, PACS or
    // file-number setting.
    for (const char* section : {"XR", "CT", "US", "MR", "MM", "WC", "NU"}) {
        // Two sections depart from the common values. XR is written with Film 1, FilmStockCard 1
        // and MultipleFormat 0, NU with 0, 0 and 1, and the other five, such as CT, with 0 in all
        // three.
        const bool xray = QLatin1String(section) == QLatin1String("XR");
        // The nuclear studies carry one result format each ("1N" to "4N"):
        // the older request list opens each one's form through the dispatcher.
        const bool nuclear = QLatin1String(section) == QLatin1String("NU");
        // The placeholders are bound in order: Film, FilmStockCard, MultipleFormat, then the
        // section for the WHERE clause. Every other column gets the same value in all seven
        // sections.
        d.exec("UPDATE RADIOLOGY..tbRadioSetup SET ImagingReason = 1, OPDRequestForm = 1, CashRequestForm = 1,"
               " AdmRequestForm = 1, Film = ?, FilmStockCard = ?, OutsideDoctors = 1, WalkIn = 1, ResultEdit = 3,"
               " AutoLock = 0, AutoLockTime = '15', ResultFont = 'Arial', ResultFontSize = '10', CashBasis = '0',"
               " HighestMarkUpLimit = 0, MultipleFormat = ?, PAcs = NULL, company = NULL,"
               " FileNoSetup = NULL WHERE RevenueID = ?",
               {xray ? 1 : 0, xray ? 1 : 0, nuclear ? 1 : 0, section});
    }
    // A table name cannot be bound as a parameter, so it is put into the text; it comes from the
    // constant list above and never from input. The code and name repeat those of DR001 in doctors
    // and must be changed together with them.
    for (const char* table : kDefaultRadiologistTables)
        d.exec(QStringLiteral("INSERT INTO RADIOLOGY..%1 (Code, LastName, FirstName, MiddleName) VALUES (?, ?, ?, ?)")
                   .arg(QLatin1String(table)),
               {"DR001", "REYES", "MARIA", "SANTOS"});
}

// The ids given here are used as plain text further on: DR005 and DR006 attend the admitted
// patients, and DR005 signs each request made in patientsAndRequests.
void doctors(Database& d)
{
    // The user field ties a doctor to a log-in account by employee id and is empty for a doctor
    // without one. The last three hold "Y" or an empty text.
    struct Dr {
        const char *id, *last, *first, *middle, *title, *user, *rad, *sono, *res;
    };
    // E1004 and E1005 are the accounts drreyes and sono, which users creates later under the same
    // names. The link is only the matching id, so a change in one list has to be made in the
    // other.
    const Dr list[] = {
        {"DR001", "REYES", "MARIA", "SANTOS", "MD, FPCR", "E1004", "Y", "", ""},
        {"DR002", "CRUZ", "JOSE", "LIM", "MD, FPCR", "", "Y", "", ""},
        {"DR003", "TAN", "LIZA", "GO", "MD, DPBR", "E1005", "", "Y", ""},
        {"DR004", "BAUTISTA", "CARLO", "DIAZ", "MD", "", "", "", "Y"},
        {"DR005", "GARCIA", "ANA", "VILLA", "MD", "", "", "", ""},
        {"DR006", "MENDOZA", "RAMON", "PEREZ", "MD", "", "", "", ""},
    };
    for (const auto& r : list)
        d.exec(
            "INSERT INTO BUILD_FILE..tbCoDoctor (DoctorID, LastName, FirstName, MiddleName, Title, UserID, Radiologist,"
            " Sonologist, Resident, Active) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '1')",
            {r.id, r.last, r.first, r.middle, r.title, r.user, r.rad, r.sono, r.res});
}

// The demo's own department codes beside the sections': the X-ray
// supplies' stock item and the CT contrast media issued from the pharmacy.
void revenueCodes(Database& d)
{
    // Changes a row of the reference data, so it has an effect only after hospitalAndSections has
    // run.
    d.exec("UPDATE BUILD_FILE..tbCoRevenueCode SET InvCode = 'XRS01' WHERE RevenueID = 'XRS'");
    // This code is the demo's own and is inserted whole. SectionRevenueID puts it under the CT
    // section, although its own id is CTC.
    d.exec("INSERT INTO BUILD_FILE..tbCoRevenueCode (RevenueID, SectionRevenueID, Revenue, WithItems, AccountCode,"
           " GroupCode, SearchInventory, LocationID, CashCommunication, InvCode)"
           " VALUES ('CTC', 'CT', 'CT CONTRAST MEDIA', 'Y', '4100-CTC', 'CT', 1, 'PHR', 0, 'CTC01')");
}

// Exams live in two places: X-ray, CT, ultrasound and nuclear medicine each have a table of their
// own in BUILD_FILE, while MRI, mammography and OB ultrasound share one listing in which RevenueID
// tells them apart.
void exams(Database& d)
{
    // The group ids are the same two letters as the sections. The exams below name their report
    // group by them, so each section used below needs its pair here.
    for (const auto& [id, name] : {std::pair{"XR", "X-RAY"}, std::pair{"CT", "CT SCAN"}, std::pair{"US", "ULTRASOUND"},
                                   std::pair{"NU", "NUCLEAR MEDICINE"}, std::pair{"MR", "MRI"},
                                   std::pair{"MM", "MAMMOGRAPHY"}, std::pair{"WC", "OB ULTRASOUND"}})
        d.exec("INSERT INTO BUILD_FILE..tbCoReportGroup (ReportGroupID, ReportGroupName) VALUES (?, ?)", {id, name});
    // The id column is kept beside the table because each of these tables names its key
    // differently, as XrayExamID and CTExamID show.
    struct Exam {
        const char* table;
        const char* idColumn;
        const char* id;
        const char* name;
        double rateA;
    };
    // The first two letters of an id are also its section and report group: XR001 is filed under
    // XR. A new exam must keep that form, since nothing else in its row says where it belongs.
    const Exam build[] = {
        {"tbCoXrayExam", "XrayExamID", "XR001", "CHEST PA", 350},
        {"tbCoXrayExam", "XrayExamID", "XR002", "CHEST PA/LATERAL", 520},
        {"tbCoXrayExam", "XrayExamID", "XR003", "SKULL APL", 480},
        {"tbCoXrayExam", "XrayExamID", "XR004", "LUMBOSACRAL APL", 610},
        {"tbCoXrayExam", "XrayExamID", "XR005", "ABDOMEN SUPINE/UPRIGHT", 575.5},
        {"tbCoCTExam", "CTExamID", "CT001", "CRANIAL CT SCAN PLAIN", 4200},
        {"tbCoCTExam", "CTExamID", "CT002", "CRANIAL CT SCAN WITH CONTRAST", 6800},
        {"tbCoCTExam", "CTExamID", "CT003", "CHEST CT SCAN", 7500},
        {"tbCoCTExam", "CTExamID", "CT004", "WHOLE ABDOMEN CT SCAN", 9800},
        {"tbCoUltraExam", "UltraExamID", "US001", "WHOLE ABDOMEN ULTRASOUND", 1850},
        {"tbCoUltraExam", "UltraExamID", "US002", "KUB ULTRASOUND", 1100},
        {"tbCoUltraExam", "UltraExamID", "US003", "PELVIC ULTRASOUND", 950},
        {"tbCoUltraExam", "UltraExamID", "US004", "BREAST ULTRASOUND", 1300},
        {"tbCoNucExam", "NucExamID", "NU001", "THYROID SCAN", 3500},
        {"tbCoNucExam", "NucExamID", "NU002", "WHOLE BODY BONE SCAN", 8900},
        {"tbCoNucExam", "NucExamID", "NU003", "GFR RENAL SCAN", 6200},
    };
    // Only the A rate is listed; the rest are worked out from it. CHEST PA at 350 gets B 385, C
    // 437.50, D 490 and E 525.
    for (const auto& e : build) {
        // Rate letters follow the room class; dearer rooms pay more.
        d.exec(QStringLiteral(
                   "INSERT INTO BUILD_FILE..%1 (%2, Exam, SectionID, RateA, RateB, RateC, RateD, RateE, FixRate,"
                   " Status, ReportGroup, Classification) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'A', ?, 'A')")
                   .arg(QLatin1String(e.table), QLatin1String(e.idColumn)),
               {e.id, e.name, QString::fromLatin1(e.id).left(2), e.rateA, e.rateA * 1.1, e.rateA * 1.25, e.rateA * 1.4,
                e.rateA * 1.5, QString::fromLatin1(e.id).left(2)});
    }
    // Here the revenue id is a field of its own and is not cut from the item id; it also serves as
    // the report group.
    struct Listed {
        const char* id;
        const char* revenue;
        const char* name;
        double rateA;
    };
    const Listed listed[] = {
        {"MR001", "MR", "MRI BRAIN PLAIN", 12500},
        {"MR002", "MR", "MRI LUMBOSACRAL SPINE", 14800},
        {"MM001", "MM", "MAMMOGRAPHY BILATERAL", 2400},
        {"MM002", "MM", "MAMMOGRAPHY UNILATERAL", 1500},
        {"WC001", "WC", "BIOPHYSICAL PROFILE ULTRASOUND", 1650},
        {"WC002", "WC", "TRANSVAGINAL ULTRASOUND", 1200},
        {"WC003", "WC", "CONGENITAL ANOMALY SCAN", 3200},
    };
    // The factors repeat those of the loop above, so a change to the room classes' rates has to be
    // made in both.
    for (const auto& e : listed) {
        d.exec(
            "INSERT INTO BILLING..tbBillExamListing (ItemID, RevenueID, Exam, RateA, RateB, RateC, RateD, RateE, "
            "FixRate,"
            " Status, ReportGroup, Classification) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'N', 'A', ?, 'A')",
            {e.id, e.revenue, e.name, e.rateA, e.rateA * 1.1, e.rateA * 1.25, e.rateA * 1.4, e.rateA * 1.5, e.revenue});
        // RADIOLOGY has a table of the same name, which holds the form type of an item. The same
        // pair of ids goes into both, with an empty form type here.
        d.exec("INSERT INTO RADIOLOGY..tbBillExamListing (ItemID, RevenueID, FormType) VALUES (?, ?, '')",
               {e.id, e.revenue});
    }
}

// The demo users' password "demo", hashed once with defaultPasswordIterations
// rounds and a salt of each user's own, so that a first start does not spend
// seconds hashing the same well-known password seven times.
struct DemoHash {
    const char* login;
    const char* hash;
    const char* salt;
};
// A row is valid only for the password, salt and number of rounds it was computed with. Since
// demoPassword hands it out as having defaultPasswordIterations rounds, raising that constant
// means computing each row again; otherwise the demo users could not log in.
const DemoHash kDemoHashes[] = {
    {"admin", "sz95boPySnrPQB7hHB56VrfCYvG8U0kpf/JEWQ4wX8M=", "hDKyzP2HGrvzeKGjI7Zy0g=="},
    {"xray", "TTWPwU5Juywr78PHWnbm7tJmRAMhcGIloWp8WirmFJk=", "OAQVzANX+wzHTdFP3NRRPA=="},
    {"ctscan", "+B2wJXnJPM9Y3CSbyBFUkN8BshErpjCd14Omb6sltbg=", "uy0pWxycF+KroMtdJaQhyA=="},
    {"drreyes", "9CAZFJZhTTbJXD450X1McxdQsgQpmIFa9q8P6BsYDLY=", "bmz4Wr32RkuWVfRCYcWPdA=="},
    {"sono", "3tf4CIzqqy0RZw5WOEA4OOye9xdIFY/8EfzYFj/U3Ds=", "sXEjoz7hEKzE7yyWwQ6vLA=="},
    {"cashier", "1NpQfKuaLW0UiaJIxfur1DIM58Dn14S7RCCC8hsnjwA=", "Q8/dYbybgZ2G4KEWu9txuA=="},
    {"filmroom", "tVguzkhv0tMICw3pJXy9KO+L3OKMvzMfZW4tQn6hHi0=", "Y9UBTXDF1rdxsymcP9RBGA=="},
};

// Picks between speed and a ready-made hash: a positive number of rounds computes a new hash with
// just that many, and 0 looks the login up in the table above.
PasswordHash demoPassword(const QString& login, int iterations)
{
    // Tests pass a small number here; the table is then passed over, as its hashes hold for one
    // number of rounds only.
    if (iterations > 0)
        return hashPassword(QStringLiteral("demo"), iterations);
    for (const auto& h : kDemoHashes)
        if (login == QLatin1String(h.login))
            return {QLatin1String(h.hash), QLatin1String(h.salt), defaultPasswordIterations};
    // Reached by a login that has no row in the table: it still gets a working password, at the
    // cost of a full computation.
    return hashPassword(QStringLiteral("demo"), defaultPasswordIterations);
}

// Gives each demo user an account, a row for each department and the rights text. The iterations
// are passed on to demoPassword, where 0 means the hashes computed beforehand.
void users(Database& d, int iterations)
{
    // A null rights pointer means every right, as for admin. The department marked as original is
    // one of the user's departments, given as text.
    struct User {
        Account account;
        QList<int> departments;
        const char* original;
        const char* rights;
    };
    // Builds "|1|2|...|39": a bar before each number and none at the end. The upper bound is fixed
    // here and not read from the catalogue as everyRight does, so a right numbered 40 would need
    // it raised.
    const QString all = [] {
        QString s;
        for (int i = 1; i <= 39; ++i)
            s += u'|' + QString::number(i);
        return s;
    }();
    // The inner braces fill Account by position: employee id, login, last, first and middle name,
    // initial, modules, right letters, then whether settings may be changed. A field added in the
    // middle of Account would shift these values.
    const QList<User> list = {
        {{"E1001", "admin", "ADMINISTRATOR", "SYSTEM", "", "ADM", "|IMG|", "AS", true}, {11, 13, 23}, "11", nullptr},
        {{"E1002", "xray", "RAMOS", "XAVIER", "DELA", "XDR", "|IMG|", "", false},
         {11},
         "11",
         "|1|2|3|4|7|14|18|19|20|21|22|23|25|26|27|28|30|32|37|38"},
        {{"E1003", "ctscan", "TORRES", "CECILIA", "MAGNO", "CMT", "|IMG|", "", false}, {23}, "23", "|2|3|4|6|15|30"},
        {{"E1004", "drreyes", "REYES", "MARIA", "SANTOS", "MSR", "|IMG|", "", false},
         {11, 13, 23},
         "11",
         "|4|6|9|10|14|34|35|36|37|39"},
        {{"E1005", "sono", "TAN", "LIZA", "GO", "LGT", "|IMG|", "", false}, {13}, "13", "|2|3|4|6|36|37"},
        {{"E1006", "cashier", "DIZON", "CARMEN", "LUNA", "CLD", "|IMG|", "", false}, {13}, "13", "|1|2|19|20|21|29|31"},
        {{"E1007", "filmroom", "OCAMPO", "FELIX", "RIVERA", "FRO", "|IMG|", "", false}, {11}, "11", "|7|11|16|17"},
    };
    for (const auto& u : list) {
        // The login must match a row of kDemoHashes letter for letter to get its ready-made hash;
        // QString's comparison heeds upper and lower case.
        createAccount(d, u.account, demoPassword(u.account.loginName, iterations));
        // One row per department, each with the same original one: admin gets rows for 11, 13 and
        // 23, all three with "11" as the original.
        for (int dept : u.departments)
            d.exec(
                "INSERT INTO PASSWORD..tbPasswordMain (EmployeeID, DepartmentID, OriginalDepartment) VALUES (?, ?, ?)",
                {u.account.employeeId, dept, u.original});
        // The same text goes into this table and the next. Both have to be written together, or
        // the two would disagree about what a user may do.
        d.exec("INSERT INTO RADIOLOGY..tbDuvidAdovRights (EmployeeID, EmployeeRights) VALUES (?, ?)",
               {u.account.employeeId, u.rights ? QString::fromLatin1(u.rights) : all});
        d.exec("INSERT INTO RADIOLOGY..tbradiouserrights (EmployeeID, EmployeeRights) VALUES (?, ?)",
               {u.account.employeeId, u.rights ? QString::fromLatin1(u.rights) : all});
    }
}

// Needs the doctors, exams and users by their ids, and adds the patients before the requests that
// name them. All times are counted back from one moment, so the demo looks recent whenever it is
// created.
void patientsAndRequests(Database& d)
{
    // The server's clock is read once, not the workstation's, so admissions, visits and requests
    // keep their distances from one another.
    const QDateTime now = d.serverNow();
    struct P {
        const char *hosp, *last, *first, *middle, *sex, *birth, *civil, *street, *town;
    };
    const P list[] = {
        {"H000001", "SANTOS", "JUAN", "PEREZ", "M", "1958-03-14", "2", "45 Mabini St.", "Quezon City"},
        {"H000002", "DELA CRUZ", "ROSARIO", "AQUINO", "F", "1972-11-02", "2", "12 Luna St.", "Manila"},
        {"H000003", "LIM", "KEVIN", "SY", "M", "1990-06-21", "1", "8 Katipunan Ave.", "Quezon City"},
        {"H000004", "VILLANUEVA", "GRACE", "MORALES", "F", "1994-01-30", "2", "77 Aurora Blvd.", "San Juan"},
        {"H000005", "NAVARRO", "PEDRO", "CASTRO", "M", "1945-09-09", "3", "3 Bonifacio Dr.", "Pasig"},
        {"H000006", "FLORES", "ANGELA", "REYES", "F", "2015-04-18", "0", "19 Roxas Blvd.", "Pasay"},
        {"H000007", "RAMIREZ", "TERESA", "UY", "F", "1983-12-05", "2", "5 Ortigas Ave.", "Mandaluyong"},
        {"H000008", "AGUILAR", "MARK", "SALVADOR", "M", "2001-07-27", "1", "61 Taft Ave.", "Manila"},
    };
    // Birth dates are kept as ISO text in the list and bound as real dates. A mistyped one would
    // become an invalid date without any error here, so new rows need the form 1958-03-14.
    for (const auto& p : list)
        d.exec(
            "INSERT INTO PATIENT_DATA..tbMaster (HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, CivilStatus,"
            " HouseStreet, Barangay, Town, Province, ZipCode, TelNum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, '', ?, 'Metro "
            "Manila', '1100', '')",
            {p.hosp, p.last, p.first, p.middle, p.sex, QDate::fromString(QLatin1String(p.birth), Qt::ISODate), p.civil, p.street,
             p.town});
    // Two admitted patients, three out-patients, two cash patients.
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {"260001", "H000001", now.addDays(-3), "301-A", "A260001", "DR005", "A"});
    d.exec("INSERT INTO PATIENT_DATA..tbPatient (IdNum, HospNum, AdmDate, RoomID, AccountNum, AttendingDr, RoomClass) "
           "VALUES (?, ?, ?, ?, ?, ?, ?)",
           {"260002", "H000005", now.addDays(-1), "ICU-2", "A260002", "DR006", "C"});
    // The account number is the visit's id with P in place of O: O260001 gets P260001. The
    // replacement touches every O in the text, which is fine as these ids hold just one.
    for (const auto& [id, hosp] :
         {std::pair{"O260001", "H000002"}, std::pair{"O260002", "H000003"}, std::pair{"O260003", "H000007"}})
        d.exec("INSERT INTO PATIENT_DATA..tbOutPatient (IdNum, HospNum, AdmDate, AccountNum, DoctorID) VALUES (?, ?, "
               "?, ?, 'DR005')",
               {id, hosp, now, QString::fromLatin1(id).replace(u'O', u'P')});
    // A cash patient's row carries its own copy of name, sex and birth date. They repeat the
    // master row of H000004, and those of H000008 below, and should stay equal to them.
    d.exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, "
           "Address, VisitDate)"
           " VALUES ('C260001', 'H000004', 'VILLANUEVA', 'GRACE', 'MORALES', 'F', ?, '77 Aurora Blvd., San Juan', ?)",
           {QDate(1994, 1, 30), now});
    d.exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName, Sex, BirthDate, "
           "Address, VisitDate)"
           " VALUES ('C260002', 'H000008', 'AGUILAR', 'MARK', 'SALVADOR', 'M', ?, '61 Taft Ave., Manila', ?)",
           {QDate(2001, 7, 27), now});

    // The released field is "1" or empty. The result table is named for each request but is used
    // only when the status is V.
    struct R {
        const char *revenue, *hosp, *id, *item, *exam, *type, *status, *released, *resultTable;
        double amount;
        int hoursAgo;
    };
    const R reqs[] = {
        {"XR", "H000001", "260001", "XR001", "CHEST PA", "I", "X", "", "tbXRResult", 350, 2},
        {"XR", "H000002", "O260001", "XR004", "LUMBOSACRAL APL", "O", "Y", "", "tbXRResult", 610, 5},
        {"CT", "H000005", "260002", "CT001", "CRANIAL CT SCAN PLAIN", "I", "V", "", "tbCTResult", 4200, 20},
        {"US", "H000003", "O260002", "US001", "WHOLE ABDOMEN ULTRASOUND", "O", "V", "1", "tbULResult", 1850, 28},
        {"WC", "H000007", "O260003", "WC001", "BIOPHYSICAL PROFILE ULTRASOUND", "O", "X", "", "tbULWomensResultOB",
         1650, 1},
        {"MM", "H000004", "C260001", "MM001", "MAMMOGRAPHY BILATERAL", "C", "X", "", "tbMammoResult", 2400, 3},
    };
    for (const auto& r : reqs) {
        // The number is drawn through the database and not written in the list. It serves as
        // request number and reference number, and it ties the result row below to its request.
        const qint64 num = d.nextNumber(QStringLiteral("RADIOLOGY.tbRadiologyRequests.RequestNum"));
        // The LL suffix makes the product 64 bits wide, as addSecs takes it. A request 28 hours
        // old lies 100800 seconds back.
        const QDateTime at = now.addSecs(-3600LL * r.hoursAgo);
        const bool verified = QLatin1String(r.status) == QLatin1String("V");
        const bool released = QLatin1String(r.released) == QLatin1String("1");
        // A result comes one hour after its request and a release two hours after it. The
        // ultrasound asked for 28 hours ago thus has its result 27 and its release 26 hours ago.
        // An empty QVariant leaves the column NULL, as for the requests still open.
        const QVariant resultAt = verified ? QVariant(at.addSecs(3600)) : QVariant();
        const QVariant releasedAt = released ? QVariant(at.addSecs(7200)) : QVariant();
        // The result time is bound twice, as ResultDate and as VerifyDate, so a demo result counts
        // as verified the moment it was made. The last value is X while the status is X, and Y for
        // the statuses Y and V alike.
        d.exec(
            "INSERT INTO RADIOLOGY..tbRadiologyRequests (RequestNum, RevenueID, HospNum, IdNum, RefNum, ItemID, Exam,"
            " RequestDate, DoctorID, PatientType, Amount, UserID, Status, ResultDate, VerifyDate, isReleased,"
            " ReleasedDate, swfin)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'DR005', ?, ?, 'E1002', ?, ?, ?, ?, ?, ?)",
            {QString::number(num), r.revenue, r.hosp, r.id, QString::number(num), r.item, r.exam, at, r.type, r.amount,
             r.status, resultAt, resultAt, released ? "1" : "", releasedAt,
             QLatin1String(r.status) == QLatin1String("X") ? "X" : "Y"});
        // A verified request has its result in the section's result table.
        if (verified)
            d.exec(
                QStringLiteral("INSERT INTO RADIOLOGY..%1 (RequestNum, HospNum, ResultDate, isReleased, ReleasedDate)"
                               " VALUES (?, ?, ?, ?, ?)")
                    .arg(QLatin1String(r.resultTable)),
                {QString::number(num), r.hosp, resultAt, released ? "1" : "", releasedAt});
    }
}

} // namespace

// Declared outside the unnamed namespace on purpose: inside it, this would name a different
// function, local to this source, and the call below would find no definition.
void demoSharedData(Database& d, const DemoOptions& options);

// Expects migrated tables that hold no demo yet, since the steps insert fixed ids without looking
// for them first. prepareDepartment calls it with the default options, so its users get the hashes
// computed beforehand.
void createDemoDepartment(Database& d, const DemoOptions& options)
{
    // A named object, so it lasts until the function returns. Declared before the transaction, it
    // is also destroyed after it.
    const db::Upkeep upkeep;
    // The department's own filling, done as the system.
    db::AsSystem system(d);
    // When prepareDepartment is the caller, its own transaction is already open and this one lies
    // within it. Called directly, this one alone holds the filling together.
    db::Transaction tx(d);
    // The order matters: the reference data come first, then the doctors and exams, then the
    // users, and last the patients and requests that refer to them by id.
    hospitalAndSections(d);
    doctors(d);
    revenueCodes(d);
    exams(d);
    users(d, options.passwordIterations);
    patientsAndRequests(d);
    demoSharedData(d, options);
    createDemoResults(d);
    createUsersDemo(d, options.passwordIterations);
    createDemoNotices(d);
    createDemoLookups(d);
    createDemoFilms(d);
    createDemoOutPatient(d);
    createDemoResultEntry(d);
    createDemoInPatient(d);
    createDemoPatients(d);
    createDemoWalkIns(d);
    createDemoAssessments(d);
    createDemoLedger(d);
    createDemoDischarges(d);
    createDemoCashier(d);
    createDemoWard(d);
    createDemoOrders(d);
    createDemoTracking(d);
    createDemoReceivable(d);
    createDemoSiteResults(d);
    createDemoRetrieve(d);
    createDemoSchedules(d);
    createDemoCancel(d);
    createDemoForms(d);
    createDemoNuclear(d);
    createDemoFormsNewer(d);
    createDemoOlderGeneric(d);
    createDemoFetal(d);
    createDemoOlderGyn(d);
    createDemoDefaultFilms(d);
    createDemoReports(d);
    createDemoInquiry(d);
    createDemoOlderObstetric(d);
    createDemoOlderOb2(d);
    // Every admission has its row of the sections' flags, as the admission
    // system writes one when it admits: without one an admission is under
    // cash basis in every section. The rows written above keep their flags.
    d.exec("INSERT INTO PATIENT_DATA..tbPatient2 (IdNum, OkeyXRay, OkeyCT, OkeyUltra, OkeyMRI, OkeyMammo, OkeyOB, OkeyNu)"
           " SELECT p.IdNum, 1, 1, 1, 1, 1, 1, 1 FROM PATIENT_DATA..tbPatient p"
           " WHERE NOT EXISTS (SELECT 1 FROM PATIENT_DATA..tbPatient2 x WHERE x.IdNum = p.IdNum)");
    // The demo's results were written verified as they stand: each was
    // first verified when it was verified.
    d.exec("UPDATE RADIOLOGY..tbRadiologyRequests SET FirstVerifyDate = VerifyDate"
           " WHERE VerifyDate IS NOT NULL AND FirstVerifyDate IS NULL");
    tx.commit();
}

// Both counts must be zero: a hospital row without an account, or an account without a hospital
// row, already makes the department a used one.
bool isUnusedDepartment(Database& d)
{
    return d.scalar(QStringLiteral("SELECT count(*) FROM PASSWORD..tbEmployeeLogin")).toInt() == 0 &&
           d.scalar(QStringLiteral("SELECT count(*) FROM PATIENT_DATA..tbHospitalInfo")).toInt() == 0;
}

// Shares only the reference data with the demo. The caller supplies the hospital, the first
// administrator and perhaps a workstation; everything else is left for that administrator to
// enter.
void createEmptyDepartment(Database& d, const NewDepartment& n, int iterations)
{
    const db::Upkeep upkeep;
    db::AsSystem system(d);
    db::Transaction tx(d);
    // Checked inside the transaction and before the first write, so a refusal leaves the
    // department as it was.
    if (!isUnusedDepartment(d))
        throw db::DbError(QStringLiteral("The department has its users already: nothing was added."));
    d.exec("INSERT INTO PATIENT_DATA..tbHospitalInfo (Company, Address1) VALUES (?, ?)", {n.hospital, n.address});
    // Has to come before the administrator: everyRight reads the catalogue filled here, and on an
    // empty one the first user would be saved without rights.
    createReferenceData(d);
    if (!n.workstation.isEmpty())
        d.exec("INSERT INTO RADIOLOGY..tbRadioAccess (WindowsUser, ResultEntry, Charging, PrevResults)"
               " VALUES (?, '1', '1', '1')",
               {n.workstation});
    NewEmployee administrator;
    administrator.code = QStringLiteral("E0001");
    administrator.login = n.adminLogin;
    administrator.lastName = QStringLiteral("ADMINISTRATOR");
    administrator.firstName = QStringLiteral("SYSTEM");
    administrator.initial = QStringLiteral("ADM");
    administrator.position = QStringLiteral("SYSTEM ADMINISTRATOR");
    // The departments come from the sections themselves, so the administrator works in each of
    // them without a list to keep here. NewEmployee takes them as text, hence the conversion.
    for (int dept : departmentsOfSections())
        administrator.departments << QString::number(dept);
    administrator.administrator = true;
    // The employee goes in before the rights, which are saved under the same code. That code
    // appears again as the last argument of the call below.
    addEmployee(d, administrator, n.adminPassword, iterations);
    // Every right of the catalogue, through the rights editor's own save.
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveUserRights"),
           {administrator.code, everyRight(d), QString(), administrator.code});
    tx.commit();
}

namespace {
// A department whose tables exist but that has neither a hospital row nor
// a single account was left by an older program that stopped between
// creating the tables and loading the demo: nobody can log into it.
bool unused(Database& d)
{
    // Asks the same as isUnusedDepartment, but EXISTS can stop at the first row it finds, where a
    // count has to go through them. That suits a question put at ordinary starts.
    return !d.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PASSWORD..tbEmployeeLogin)")).toBool() &&
           !d.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PATIENT_DATA..tbHospitalInfo)")).toBool();
}
} // namespace

// Works in two passes: a read-only one that most starts leave by, then a full one under a
// transaction that checks again and writes. The answer is true only when the demo was loaded by
// this very call.
bool prepareDepartment(Database& d, DemoWhen demo)
{
    const db::Upkeep upkeep;
    // Comes before any check, because whether a database is up to date is judged against the
    // registered schema steps.
    registerAll();
    db::AsSystem system(d);
    // Nearly every start finds its department installed and up to date, and
    // has nothing to write: it only reads, outside the writer lock, so that
    // it neither waits for the saves in progress nor holds them up. Anything
    // amiss is looked at again below, under the lock (a damage seen here may
    // be another workstation's first start, caught between two statements).
    try {
        // The order of the tests counts: a true from checkInstallation means no tables yet, so the
        // later ones are reached only when there are tables to read. Only a damaged database is
        // caught below and looked at again; any other error goes straight to the caller.
        if (!db::checkInstallation(d) && db::isUpToDate(d) && !(demo == DemoWhen::NewOrUnused && unused(d))) {
            d.dialect().gatherStatistics(d, false);
            return false;
        }
    } catch (const db::DamagedDatabaseError&) {
    }
    // The check, the tables and the demo are one transaction: a start that
    // stops anywhere in between leaves the database as it found it, and the
    // next start does the whole of it again.
    db::Transaction tx(d);
    // The first pass's answer is not reused: another workstation may have installed the department
    // in the meantime. A damage still found now is not caught and reaches the caller.
    const bool fresh = db::checkInstallation(d);
    // Must come before the migration, so that a login without ownership gets an explained refusal
    // and not the server's own. A new database has no tables with another owner, so it is not
    // asked.
    if (!fresh)
        checkOwnerUpgrades(d);
    db::migrate(d);
    // A new database loads the demo for NewDatabase and NewOrUnused alike, and stays without it
    // for Never.
    bool load = fresh && demo != DemoWhen::Never;
    // Asked only after the migration, so that both tables it reads are in their present form. With
    // NewDatabase an existing department is left alone, even when nobody can log into it.
    if (!fresh && demo == DemoWhen::NewOrUnused)
        load = unused(d);
    // Still within the transaction opened above: if the demo fails, the new tables are not
    // committed either, and the next start sees a new database again.
    if (load)
        createDemoDepartment(d);
    tx.commit();
    return load;
}

namespace {
// A department whose tables are of an earlier version of the program,
// reached by a login that is not their owner: nothing was written.
class OwnerUpgradesFirstError : public db::RightsRefusedError {
  public:
    using RightsRefusedError::RightsRefusedError;
    // The error's message says what was found, and this text says what to do about it. It promises
    // that nothing was changed, which holds because checkOwnerUpgrades only reads and is called
    // ahead of the migration.
    QString advice() const override
    {
        return QStringLiteral("The department's tables are of an earlier version of the program, and this "
                              "workstation's database login is not their owner, who alone brings them up to date: "
                              "the department's owner runs the set-up tool first (talvir-server-setup with the "
                              "department's connection options and --user naming the owner, as step 2 of the "
                              "README's \"Running a department on a shared server\" says), then the program starts "
                              "here. Nothing was changed.");
    }
};
} // namespace

// Returns quietly in each case where the upgrade may go ahead, and throws in the one where it may
// not. It writes nothing, so it can also be called by itself before an upgrade.
void checkOwnerUpgrades(Database& d)
{
    // The steps change the tables (their columns, triggers and rights),
    // which only their owner may: a login that is not reaches the first of
    // them refused by the server, which says only "permission denied".
    if (d.backend() != db::Backend::PostgreSQL || db::isUpToDate(d))
        return;
    // On PostgreSQL each hospital database is a schema, and RADIOLOGY's owner stands here for the
    // owner of them all. Without a mapping of that name the text stays empty and the query finds
    // no row.
    QString schema;
    for (const db::DatabaseMapping& m : db::hospitalDatabases())
        if (m.name == QLatin1String("RADIOLOGY"))
            schema = m.pgSchema;
    // pg_has_role with USAGE is true for the owner and also for a login that inherits the owner's
    // role, so membership in an owning role is enough. The answer is the third column, read below
    // by its index 2.
    const db::Result r = d.query(QStringLiteral("SELECT current_user AS login, pg_catalog.pg_get_userbyid(nspowner) "
                                                "AS owner, pg_catalog.pg_has_role(current_user, nspowner, 'USAGE') "
                                                "AS owns FROM pg_catalog.pg_namespace WHERE nspname = ?"),
                                 {schema});
    // No row means the schema does not exist yet, so there is no other owner to wait for.
    if (r.empty() || r.first().at(2).toBool())
        return;
    throw OwnerUpgradesFirstError(
        QStringLiteral("The department's tables are not up to date, and the login %1 is not their owner %2.")
            .arg(r.first().text(QStringLiteral("login")), r.first().text(QStringLiteral("owner"))));
}

// The one call a program needs at its start: what it returns is connected, checked and up to date.
// If preparing fails, the unique_ptr closes the connection as the error passes through.
std::unique_ptr<Database> openDepartment(const db::ConnectionConfig& config, bool demoOnFirstUse)
{
    // The start's upkeep holds no clerk: a busy machine pausing between its
    // statements does not undo a new department or an upgrade halfway.
    db::ConnectionConfig upkeep = config;
    // Set on a copy, so the caller's configuration stays as it was and can still serve for a
    // clerk's connection.
    upkeep.administrative = true;
    auto d = Database::open(upkeep);
    // True also fills a department that has tables but neither an account nor a hospital row;
    // false never loads the demo, not even into a new database, which then gets its tables only.
    prepareDepartment(*d, demoOnFirstUse ? DemoWhen::NewOrUnused : DemoWhen::Never);
    return d;
}

} // namespace talvir::server
