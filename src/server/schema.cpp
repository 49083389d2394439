#include "server/schema.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/searchtext.h"

namespace talvir::server {

using db::Database;
using db::Migration;
using db::Migrations;

namespace {

void radiologyV1(Database& d)
{
    d.ddl("CREATE TABLE RADIOLOGY..tbInstallation (Name CITEXT NOT NULL PRIMARY KEY, Value TEXT)");

    // Login rows: one per log-in and per activation of the main window.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadiology_UserLogin ("
          " logsequence BIGINT NOT NULL PRIMARY KEY, EmployeeID CITEXT NOT NULL, Remarks TEXT,"
          " LoginDate DATETIME, LogOutDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadiology_UserLogin", "ix_UserLogin_Open", "EmployeeID, LogOutDate");
    d.createIndex("RADIOLOGY..tbRadiology_UserLogin", "ix_UserLogin_Date", "LoginDate");

    d.ddl("CREATE TABLE RADIOLOGY..tbradiorevenuecodes ("
          " XRay CITEXT, CTScan CITEXT, Ultrasound CITEXT, MRI CITEXT, OBUltraSound CITEXT,"
          " Nuclear CITEXT, Mammography CITEXT)");
    d.ddl("CREATE TABLE RADIOLOGY..tbRadiologyRevenues ("
          " RevenueID CITEXT NOT NULL PRIMARY KEY, SectionName TEXT, Gtype TEXT, DeptNum CITEXT,"
          " Active TEXT DEFAULT '1')");
    d.createIndex("RADIOLOGY..tbRadiologyRevenues", "ix_Revenues_Dept", "DeptNum, Active");

    d.ddl("CREATE TABLE RADIOLOGY..tbDuvidAdovRights ("
          " EmployeeID CITEXT NOT NULL PRIMARY KEY, EmployeeRights TEXT, RadioSectionID TEXT)");
    d.ddl("CREATE TABLE RADIOLOGY..tbradiouserrights ("
          " EmployeeID CITEXT NOT NULL PRIMARY KEY, EmployeeRights TEXT)");

    // Workstation access, keyed by the operating-system user's login name.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioAccess ("
          " WindowsUser CITEXT NOT NULL PRIMARY KEY, ResultEntry TEXT, Charging TEXT, PrevResults TEXT)");

    // One setup row per section revenue id.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioSetup ("
          " RevenueID CITEXT NOT NULL PRIMARY KEY,"
          " Dictation FLAG DEFAULT 0, ResultUpdateOnlyByRadiologist FLAG DEFAULT 0, VerifyByFingerPrint FLAG DEFAULT 0,"
          " ResultDLL FLAG DEFAULT 0, ResultFormatted FLAG DEFAULT 0, ImagingReason FLAG DEFAULT 0,"
          " AddNurseRequests FLAG DEFAULT 0, CompanyRates FLAG DEFAULT 0, OPDRequestForm FLAG DEFAULT 0,"
          " CashRequestForm FLAG DEFAULT 0, AdmRequestForm FLAG DEFAULT 0, AutoPrintForms FLAG DEFAULT 0,"
          " MultipleFormat FLAG DEFAULT 0, SelectFormat FLAG DEFAULT 0, Film FLAG DEFAULT 0,"
          " FilmStockCard FLAG DEFAULT 0, VelmoraIn FLAG DEFAULT 0, VelmoraOut FLAG DEFAULT 0,"
          " VelmoraCash FLAG DEFAULT 0, ERIn FLAG DEFAULT 0, EROut FLAG DEFAULT 0, ERCash FLAG DEFAULT 0,"
          " OutsideDoctors FLAG DEFAULT 0, SupplyNoPrice FLAG DEFAULT 0, ColorScheme FLAG DEFAULT 0,"
          " WalkIn FLAG DEFAULT 0, ClientForm FLAG DEFAULT 0, LoginID FLAG DEFAULT 0, company TEXT,"
          " HMOFileNum TEXT, CashFileNum TEXT, VelmoraFileNum TEXT, ResultEdit INTEGER DEFAULT 0,"
          " isAllowChargePersonal FLAG DEFAULT 0, AutoLock FLAG DEFAULT 0, AutoLockTime TEXT,"
          " ResultFont TEXT, ResultFontSize TEXT, isAllowICURate FLAG DEFAULT 0, isAllowERRate FLAG DEFAULT 0,"
          " CashBasis TEXT, HighestMarkUpLimit MONEY, ExStat FLAG DEFAULT 0, ExPortable FLAG DEFAULT 0,"
          " ExBeyond FLAG DEFAULT 0, ExER FLAG DEFAULT 0, ExHoliday FLAG DEFAULT 0)");

    // The default radiologist of each section: one row each.
    for (const char* t :
         {"tbCTDefaultRadiologist", "tbXRDefaultRadiologist", "tbULDefaultRadiologist", "tbMRIDefaultRadiologist",
          "tbMammoDefaultRadiologist", "tbOBDefaultRadiologist", "tbNUDefaultRadiologist"})
        d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..%1 (Code CITEXT, LastName TEXT, FirstName TEXT, MiddleName TEXT)")
                  .arg(QLatin1String(t)));

    // All-sections request list.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadiologyRequests ("
          " RequestNum CITEXT NOT NULL PRIMARY KEY, RevenueID CITEXT NOT NULL, HospNum CITEXT NOT NULL,"
          " IdNum CITEXT, RefNum CITEXT, ItemID CITEXT, Exam TEXT, RequestDate DATETIME, DoctorID CITEXT,"
          " PatientType TEXT, ChargeSlipNum CITEXT, Amount MONEY, UserID CITEXT,"
          " Status TEXT DEFAULT 'X', VerifyDate DATETIME, isReleased TEXT, ReleasedDate DATETIME,"
          " swfin TEXT DEFAULT 'X')");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Section", "RevenueID, RequestDate");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Patient", "HospNum");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Status", "RevenueID, Status");
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Ref", "RefNum");

    // Exams priced per billing list (mammography, OB ultrasound, MRI) and their result formats.
    d.ddl("CREATE TABLE RADIOLOGY..tbBillExamListing ("
          " ItemID CITEXT NOT NULL, RevenueID CITEXT NOT NULL, FormType TEXT, PRIMARY KEY (ItemID, RevenueID))");
}

void patientDataV1(Database& d)
{
    d.ddl("CREATE TABLE PATIENT_DATA..tbHospitalInfo ("
          " Company TEXT, Address1 TEXT, ClientName TEXT, IsAllowWalkInEntry TEXT)");
    d.ddl("CREATE TABLE PATIENT_DATA..tbMaster ("
          " HospNum CITEXT NOT NULL PRIMARY KEY, LastName CITEXT, FirstName CITEXT, MiddleName CITEXT,"
          " Sex TEXT, BirthDate DATETIME, CivilStatus TEXT, HouseStreet TEXT, Barangay TEXT, Town TEXT,"
          " Province TEXT, ZipCode TEXT, TelNum TEXT)");
    d.createIndex("PATIENT_DATA..tbMaster", "ix_Master_Name", "LastName, FirstName");
    // Admissions.
    d.ddl("CREATE TABLE PATIENT_DATA..tbPatient ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT NOT NULL, AdmDate DATETIME, DcrDate DATETIME,"
          " RoomID CITEXT, AccountNum CITEXT, AttendingDr CITEXT, RoomClass TEXT)");
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_HospNum", "HospNum");
    // Out-patient visits.
    d.ddl("CREATE TABLE PATIENT_DATA..tbOutPatient ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT NOT NULL, AdmDate DATETIME,"
          " AccountNum CITEXT, DoctorID CITEXT)");
    d.createIndex("PATIENT_DATA..tbOutPatient", "ix_OutPatient_HospNum", "HospNum");
    // Cash (walk-in paying) patients.
    d.ddl("CREATE TABLE PATIENT_DATA..tbCashPatient ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT, LastName CITEXT, FirstName CITEXT,"
          " MiddleName CITEXT, Sex TEXT, BirthDate DATETIME, Address TEXT, VisitDate DATETIME)");
    d.createIndex("PATIENT_DATA..tbCashPatient", "ix_CashPatient_Name", "LastName, FirstName");
}

void buildFileV1(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..tbCoDoctor ("
          " DoctorID CITEXT NOT NULL PRIMARY KEY, LastName CITEXT, FirstName CITEXT, MiddleName CITEXT,"
          " Title TEXT, UserID CITEXT, Radiologist TEXT, Sonologist TEXT, Resident TEXT, Active TEXT DEFAULT '1')");
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_Name", "LastName, FirstName");
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_User", "UserID");
    // Exam masters of the sections kept in the build file.
    const char* masters[][2] = {{"tbCoXrayExam", "XrayExamID"},
                                {"tbCoCTExam", "CTExamID"},
                                {"tbCoUltraExam", "UltraExamID"},
                                {"tbCoNucExam", "NucExamID"}};
    for (const auto& m : masters) {
        d.ddl(QStringLiteral("CREATE TABLE BUILD_FILE..%1 ("
                             " %2 CITEXT NOT NULL PRIMARY KEY, Exam CITEXT, SectionID TEXT, RateA MONEY, RateB MONEY,"
                             " RateC MONEY, RateD MONEY, RateE MONEY, FixRate TEXT, Status TEXT, ReportGroup TEXT,"
                             " Classification TEXT)")
                  .arg(QLatin1String(m[0]), QLatin1String(m[1])));
        d.createIndex(QStringLiteral("BUILD_FILE..%1").arg(QLatin1String(m[0])),
                      QStringLiteral("ix_%1_Exam").arg(QLatin1String(m[0])), QStringLiteral("Exam"));
    }
    d.ddl("CREATE TABLE BUILD_FILE..tbCoHolidays (HolidayDate DATETIME NOT NULL PRIMARY KEY, Description TEXT)");
    // Second channel of the user log: saved business actions.
    d.ddl("CREATE TABLE BUILD_FILE..tbLogUserUpdate ("
          " LogID IDENTITY, UserID CITEXT, Section CITEXT, Remarks TEXT, LogDate DATETIME)");
    d.createIndex("BUILD_FILE..tbLogUserUpdate", "ix_LogUserUpdate_User", "UserID, LogDate");
}

void billingV1(Database& d)
{
    // Exams of the sections priced through the billing list.
    d.ddl("CREATE TABLE BILLING..tbBillExamListing ("
          " ItemID CITEXT NOT NULL, RevenueID CITEXT NOT NULL, Exam CITEXT, RateA MONEY, RateB MONEY, RateC MONEY,"
          " RateD MONEY, RateE MONEY, FixRate TEXT, Status TEXT, ReportGroup TEXT, Classification TEXT,"
          " PRIMARY KEY (ItemID, RevenueID))");
}

void passwordV1(Database& d)
{
    // Departments an employee belongs to; several rows per employee.
    d.ddl("CREATE TABLE PASSWORD..tbPasswordMain ("
          " EmployeeID CITEXT NOT NULL, DepartmentID INTEGER NOT NULL, OriginalDepartment CITEXT,"
          " PRIMARY KEY (EmployeeID, DepartmentID))");
    // The accounts of the log-in dialog. Passwords are kept only as salted
    // key-derivation hashes.
    d.ddl("CREATE TABLE PASSWORD..tbEmployeeLogin ("
          " EmployeeID CITEXT NOT NULL PRIMARY KEY, LoginName CITEXT NOT NULL UNIQUE,"
          " LastName TEXT, FirstName TEXT, MiddleName TEXT, Initial TEXT,"
          " PasswordHash TEXT NOT NULL, PasswordSalt TEXT NOT NULL, Iterations INTEGER NOT NULL,"
          " Modules TEXT, RightLetters TEXT, CanChangeSettings FLAG DEFAULT 0, Active FLAG DEFAULT 1)");
}

void radiologyV2(Database& d)
{
    // Charge slips are printed and reprinted by their number within a section.
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Slip", "ChargeSlipNum, RevenueID");
}

// The charge-slip counters, one row per section, each holding the number the
// next slip of its section gets.
void radiologyV3(Database& d)
{
    const char* counters[][2] = {{"tbCTOPD", "CSlip"},         {"tbXROPD", "CSlip"},      {"tbULOPD", "CSlip"},
                                 {"tbMRIRequestNum", "CSlip"}, {"tbMammoSlip", "RefNum"}, {"tbOBULOPD", "CSlip"}};
    for (const auto& c : counters) {
        d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..%1 (%2 BIGINT NOT NULL)")
                  .arg(QLatin1String(c[0]), QLatin1String(c[1])));
        d.exec(
            QStringLiteral("INSERT INTO RADIOLOGY..%1 (%2) VALUES (1)").arg(QLatin1String(c[0]), QLatin1String(c[1])));
    }
}

void nuclearV1(Database& d)
{
    d.ddl("CREATE TABLE NUCLEAR..tbNucSlip (ChargeSlip BIGINT NOT NULL)");
    d.exec("INSERT INTO NUCLEAR..tbNucSlip (ChargeSlip) VALUES (1)");
}

// The hospital's revenue codes (the charge and department codes of billing)
// that each radiology section charges under, with the inventory location and
// item code that go with them.
void buildFileV2(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..tbCoRevenueCode ("
          " RevenueID CITEXT NOT NULL, SectionRevenueID CITEXT NOT NULL, Revenue CITEXT, WithItems TEXT,"
          " AccountCode TEXT, GroupCode TEXT, SearchInventory FLAG, LocationID TEXT, CashCommunication FLAG,"
          " InvCode TEXT, PRIMARY KEY (SectionRevenueID, RevenueID))");
    // Searched by code or description, within a section or across them all.
    d.createIndex("BUILD_FILE..tbCoRevenueCode", "ix_RevenueCode_Code", "RevenueID");
    d.createIndex("BUILD_FILE..tbCoRevenueCode", "ix_RevenueCode_SectionName", "SectionRevenueID, Revenue");
    d.createIndex("BUILD_FILE..tbCoRevenueCode", "ix_RevenueCode_Name", "Revenue");
}

// The report groups that exams of the masters are filed under.
void buildFileV3(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..tbCoReportGroup (ReportGroupID CITEXT NOT NULL PRIMARY KEY, ReportGroupName TEXT)");
}

// The doctors by name with their kinds and state: a pick list's page reads it
// in order and its count over thousands of doctors from the index alone,
// without a row of the table.
void buildFileDoctorPages(Database& d)
{
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_NameKinds",
                  "LastName, FirstName, DoctorID, Radiologist, Sonologist, Resident, Active");
}

// The doctors' last names folded as the backend compares them, kept beside
// the name as plain text (see addFoldedKey): a pick list's range, page and
// count over thousands of doctors compare its bytes, from its own index with
// the kinds, rather than folding each name again at every comparison (citext
// does, on PostgreSQL).
void buildFileDoctorNameKeys(Database& d)
{
    addFoldedKey(d, QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("LastName"),
                 QStringLiteral("LastNameKey"));
    d.ddl("DROP INDEX IF EXISTS BUILD_FILE..ix_Doctor_NameKinds");
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_NameKeyKinds",
                  "LastNameKey, FirstName, DoctorID, Radiologist, Sonologist, Resident, Active");
}

// The doctors' codes folded as the backend compares them, like their names:
// a pick list's code part compares bytes. A code's leading letters can be
// shared by most doctors, so each kind of doctor has the code key in an index
// of its own, which counts them without a row of the table and reads a few in
// code order; the name key's index carries the code key, so that a page of
// many codes walks the names in order and keeps those whose code matches.
void buildFileDoctorCodeKeys(Database& d)
{
    addFoldedKey(d, QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("DoctorID"),
                 QStringLiteral("DoctorIDKey"));
    d.ddl("DROP INDEX IF EXISTS BUILD_FILE..ix_Doctor_NameKeyKinds");
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_NameCodeKinds",
                  "LastNameKey, FirstName, DoctorID, Radiologist, Sonologist, Resident, Active, DoctorIDKey");
    d.createIndex("BUILD_FILE..tbCoDoctor", "ix_Doctor_CodeKey", "DoctorIDKey, Active");
    // Each kind's index holds only its doctors, so that a search by name
    // never reads it for the kind alone; it carries the kind, so that SQLite
    // counts from it alone.
    for (const char* kind : {"Radiologist", "Sonologist", "Resident"}) {
        const QString k = QLatin1String(kind);
        d.createIndex(QStringLiteral("BUILD_FILE..tbCoDoctor"), QStringLiteral("ix_Doctor_CodeKey%1").arg(k),
                      QStringLiteral("DoctorIDKey, %1, Active").arg(k), false, QStringLiteral("%1 = 'Y'").arg(k));
    }
}

// The minimal result table of a section: the request and patient it belongs
// to, when the result was saved, and whether and when it was released. Result
// entry adds the result's own columns.
void createResultTable(Database& d, const QString& table)
{
    d.ddl(QStringLiteral("CREATE TABLE %1 ("
                         " ResultID IDENTITY, RequestNum CITEXT NOT NULL, HospNum CITEXT NOT NULL,"
                         " ResultDate DATETIME, isReleased TEXT, ReleasedDate DATETIME)")
              .arg(table));
    // A result is found, and released, by its request and patient.
    const QString name = table.section(QStringLiteral(".."), 1);
    d.createIndex(table, QStringLiteral("ix_%1_Request").arg(name), QStringLiteral("RequestNum, HospNum"));
}

// When a request's result was saved, and the result tables of the sections
// kept in the radiology database.
void radiologyV4(Database& d)
{
    d.ddl("ALTER TABLE RADIOLOGY..tbRadiologyRequests ADD COLUMN ResultDate DATETIME");
    for (const char* t :
         {"tbXRResult", "tbCTResult", "tbULResult", "tbMRIResult", "tbMammoResult", "tbULWomensResultOB"})
        createResultTable(d, QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(t)));
}

// The result table of nuclear medicine.
void nuclearV2(Database& d)
{
    createResultTable(d, QStringLiteral("NUCLEAR..tbNucLogBook"));
}

} // namespace

void registerSchema()
{
    Migrations::add({"RADIOLOGY", 1, "requests, log-in rows, sections and setup", radiologyV1});
    Migrations::add({"RADIOLOGY", 2, "charge-slip index of the requests", radiologyV2});
    Migrations::add({"RADIOLOGY", 3, "charge-slip counters of the sections", radiologyV3});
    Migrations::add({"RADIOLOGY", 4, "result date of the requests and the sections' result tables", radiologyV4});
    Migrations::add({"NUCLEAR", 1, "charge-slip counter of nuclear medicine", nuclearV1});
    Migrations::add({"NUCLEAR", 2, "result table of nuclear medicine", nuclearV2});
    Migrations::add({"PATIENT_DATA", 1, "hospital row, patients, admissions and visits", patientDataV1});
    Migrations::add({"BUILD_FILE", 1, "doctors, exam masters, holidays and user-update log", buildFileV1});
    Migrations::add({"BUILD_FILE", 2, "revenue codes of the sections", buildFileV2});
    Migrations::add({"BUILD_FILE", 3, "report groups of the exams", buildFileV3});
    Migrations::add({"BUILD_FILE", 11, "doctors by name with their kinds", buildFileDoctorPages});
    Migrations::add({"BUILD_FILE", 12, "doctors by their folded name key", buildFileDoctorNameKeys});
    Migrations::add({"BUILD_FILE", 14, "doctors by their folded code key", buildFileDoctorCodeKeys});
    Migrations::add({"BILLING", 1, "billing exam list", billingV1});
    Migrations::add({"PASSWORD", 1, "employees' departments and log-in accounts", passwordV1});
    registerSharedSchema();
    registerLookupsSchema();
}

} // namespace talvir::server
