#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/searchtext.h"

// What the shared look-ups and checks read: the charge-slip counters as one
// row each, the verifier of a result and the format chosen for a request, the
// radiologic technologists of the sections, the companies behind the visits'
// accounts with their HMO class, special rates and price factor, the ICU and
// ER rates of the exams, the nursing stations of the rooms, the health
// insurance membership and the emergency-room mark of a visit, the
// laboratory exams and admission packages, and the wards' clearances.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// A charge-slip counter becomes a table of exactly one row, so that drawing
// a number can only ever advance that row. The number it holds carries over;
// had the table ever held several rows, the highest is kept, so that no
// number is issued twice.
void keyCounter(Database& d, const QString& table, const QString& column)
{
    const QVariant held = d.scalar(QStringLiteral("SELECT MAX(%2) FROM %1").arg(table, column));
    d.ddl(QStringLiteral("DROP TABLE %1").arg(table));
    d.ddl(QStringLiteral("CREATE TABLE %1 (CounterKey INTEGER NOT NULL PRIMARY KEY CHECK (CounterKey = 1),"
                         " %2 BIGINT NOT NULL)")
              .arg(table, column));
    d.exec(QStringLiteral("INSERT INTO %1 (CounterKey, %2) VALUES (1, ?)").arg(table, column),
           {held.isNull() ? 1 : held.toLongLong()});
}

void radiologyLookups(Database& d)
{
    const char* counters[][2] = {{"tbCTOPD", "CSlip"},         {"tbXROPD", "CSlip"},      {"tbULOPD", "CSlip"},
                                 {"tbMRIRequestNum", "CSlip"}, {"tbMammoSlip", "RefNum"}, {"tbOBULOPD", "CSlip"}};
    for (const auto& c : counters)
        keyCounter(d, QStringLiteral("RADIOLOGY..%1").arg(QLatin1String(c[0])), QLatin1String(c[1]));

    // Who verified a result; empty while it is a draft.
    for (const char* t :
         {"tbXRResult", "tbCTResult", "tbULResult", "tbMRIResult", "tbMammoResult", "tbULWomensResultOB"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..%1 ADD COLUMN VerifyByID CITEXT").arg(QLatin1String(t)));

    // The structured result format chosen for a request.
    d.ddl("ALTER TABLE RADIOLOGY..tbRadiologyRequests ADD COLUMN FormType TEXT");

    // The radiologic technologists of the sections, listed by name.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadTech ("
          " RadTechID CITEXT NOT NULL PRIMARY KEY, LastName CITEXT NOT NULL, FirstName CITEXT, MiddleName CITEXT,"
          " RevenueID CITEXT NOT NULL, Active TEXT DEFAULT '1')");
    d.createIndex("RADIOLOGY..tbRadTech", "ix_RadTech_SectionName", "RevenueID, LastName, FirstName");
}

// A visit's charges of one item in a section, the latest first: the check of
// earlier charges reads them by this index alone.
void radiologyCharges(Database& d)
{
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Charges", "IdNum, RevenueID, ItemID, RequestDate");
}

void nuclearLookups(Database& d)
{
    keyCounter(d, QStringLiteral("NUCLEAR..tbNucSlip"), QStringLiteral("ChargeSlip"));
    d.ddl("ALTER TABLE NUCLEAR..tbNucLogBook ADD COLUMN VerifyByID CITEXT");
}

void buildFileLookups(Database& d)
{
    // The companies behind the visits' accounts: an HMO's class ("P" and
    // others; empty for a company that is no HMO), the special-rate code of an
    // HMO with rates of its own, an international company's mark ("Y") and
    // the foundation that sponsors its patients (Velmora "1").
    d.ddl("CREATE TABLE BUILD_FILE..tbCoCompany ("
          " AccountNum CITEXT NOT NULL PRIMARY KEY, Company CITEXT, HMOClass TEXT, SpecialHMO CITEXT,"
          " InterNational TEXT, Velmora TEXT)");
    d.ddl("CREATE TABLE BUILD_FILE..tbCoSpecialHMORate ("
          " HMOCode CITEXT NOT NULL, RevenueID CITEXT NOT NULL, ItemID CITEXT NOT NULL, Rate MONEY,"
          " PRIMARY KEY (HMOCode, RevenueID, ItemID))");

    // The price of an exam for a patient in intensive care and for an
    // emergency-room patient.
    for (const char* t : {"tbCoXrayExam", "tbCoCTExam", "tbCoUltraExam", "tbCoNucExam"}) {
        d.ddl(QStringLiteral("ALTER TABLE BUILD_FILE..%1 ADD COLUMN ICURate MONEY").arg(QLatin1String(t)));
        d.ddl(QStringLiteral("ALTER TABLE BUILD_FILE..%1 ADD COLUMN RateI MONEY").arg(QLatin1String(t)));
    }

    // The nursing station a room belongs to ("ICU", "NUR", "PICU" are the
    // intensive-care stations).
    d.ddl("ALTER TABLE BUILD_FILE..tbCoroom ADD COLUMN StationID CITEXT");

    // The laboratory exams: a procedure (1) with an open quantity (1) may be
    // requested up to MaxQty times; stat 'Y' is always stat, 'N' never.
    d.ddl("CREATE TABLE BUILD_FILE..tbCoLabExam ("
          " LabexamID CITEXT NOT NULL PRIMARY KEY, LabExam CITEXT, Isprocedure INTEGER, Openquantity INTEGER,"
          " MaxQty DOUBLE PRECISION, stat TEXT)");
    // The packages an admission can be taken in under.
    d.ddl("CREATE TABLE BUILD_FILE..tbCoAdmPackage (PackageID CITEXT NOT NULL PRIMARY KEY, Package TEXT)");
}

void billingLookups(Database& d)
{
    d.ddl("ALTER TABLE BILLING..tbBillExamListing ADD COLUMN ICURate MONEY");
    d.ddl("ALTER TABLE BILLING..tbBillExamListing ADD COLUMN RateI MONEY");
}

void patientDataLookups(Database& d)
{
    // A visit that came through the emergency room.
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient ADD COLUMN ERPatient FLAG DEFAULT 0");
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN ERPatient FLAG DEFAULT 0");
    // The national health-insurance membership a visit is covered by.
    d.ddl("CREATE TABLE PATIENT_DATA..tbPatientPHIC (IdNum CITEXT NOT NULL PRIMARY KEY, PHICDescription TEXT)");
}

// The admission's second row: the transplant and dialysis state that the
// laboratory requests record ("0" non-transplant / "1" transplant; "0" none,
// "1" pre-dialysis, "2" post-dialysis), the package it was taken in under and
// the VIP mark. The patient look-up's cash-basis flags share the row, so the
// table is made here only where that has not made it yet.
void patientDataProgramFlags(Database& d)
{
    if (!d.tableExists("PATIENT_DATA..tbPatient2"))
        d.ddl("CREATE TABLE PATIENT_DATA..tbPatient2 (IdNum CITEXT NOT NULL PRIMARY KEY)");
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN transplantID TEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN dialysisID TEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN PackageId CITEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN VIP FLAG DEFAULT 0");
}

void stationLookups(Database& d)
{
    // The departments the ward cleared an admission for; not cleared while
    // ClearDate is empty.
    d.ddl("CREATE TABLE STATION..tbNurseClearedDepartment ("
          " IdNum CITEXT NOT NULL, DepartmentID CITEXT NOT NULL, ClearDate DATETIME,"
          " PRIMARY KEY (IdNum, DepartmentID))");
}

// The code search's company pick list reads the companies by their folded
// name key in order, and counts them from that index alone.
void buildFileCompanyNames(Database& d)
{
    addFoldedKey(d, QStringLiteral("BUILD_FILE..tbCoCompany"), QStringLiteral("Company"), QStringLiteral("CompanyKey"));
    d.createIndex("BUILD_FILE..tbCoCompany", "ix_Company_NameKey", "CompanyKey, AccountNum");
}

} // namespace

void registerLookupsSchema()
{
    Migrations::add({"RADIOLOGY", 9, "one-row slip counters, verifiers, chosen formats, rad techs", radiologyLookups});
    Migrations::add({"RADIOLOGY", 12, "a visit's charges of an item", radiologyCharges});
    Migrations::add({"NUCLEAR", 3, "one-row slip counter and verifiers of nuclear medicine", nuclearLookups});
    Migrations::add({"BUILD_FILE", 7, "companies, special HMO rates, ICU and ER rates, stations, lab exams, packages",
                     buildFileLookups});
    Migrations::add({"BUILD_FILE", 13, "companies by their folded name key", buildFileCompanyNames});
    Migrations::add({"BILLING", 4, "ICU and ER rates of the billing-list exams", billingLookups});
    Migrations::add({"PATIENT_DATA", 4, "emergency-room visits and health-insurance membership", patientDataLookups});
    Migrations::add(
        {"PATIENT_DATA", 7, "transplant, dialysis, package and VIP of an admission", patientDataProgramFlags});
    Migrations::add({"STATION", 2, "departments the ward cleared an admission for", stationLookups});
}

} // namespace talvir::server
