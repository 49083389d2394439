#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/users.h"

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void radiologyUsers(Database& d)
{
    // The catalogue of feature rights the rights editor grants from.
    d.ddl("CREATE TABLE RADIOLOGY..tbDuvidAdovSettings ("
          " ItemID INTEGER NOT NULL PRIMARY KEY, Description TEXT, Status TEXT DEFAULT 'A')");
    // The radiology sections an employee can be said to belong to.
    d.ddl(
        "CREATE TABLE RADIOLOGY..tbRadioSection ("
        " RadioSectionID CITEXT NOT NULL PRIMARY KEY, RadioSection TEXT, departmentID TEXT, Status TEXT DEFAULT 'A')");
    // Enrolled fingerprint templates, one per employee and finger, with who
    // approved the enrolment and when.
    d.ddl("CREATE TABLE RADIOLOGY..tbFingerPrint ("
          " Empnum CITEXT NOT NULL, Finger CITEXT NOT NULL, FingerPrint BLOB, EnrolledBy CITEXT,"
          " EnrolledDate DATETIME, PRIMARY KEY (Empnum, Finger))");
    // The user-log viewer searches one employee's sessions over a date range.
    d.createIndex("RADIOLOGY..tbRadiology_UserLogin", "ix_UserLogin_EmployeeDate", "EmployeeID, LoginDate");
}

void radiologyUsersV2(Database& d)
{
    // Who saved each access setting last, and when.
    d.ddl("ALTER TABLE RADIOLOGY..tbDuvidAdovSettings ADD COLUMN UpdatedBy CITEXT");
    d.ddl("ALTER TABLE RADIOLOGY..tbDuvidAdovSettings ADD COLUMN UpdatedDate DATETIME");
}

void patientDataUsers(Database& d)
{
    // The hospital's shared password, kept only as a salted key-derivation hash.
    d.ddl("ALTER TABLE PATIENT_DATA..tbHospitalInfo ADD COLUMN OPDPasswordHash TEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbHospitalInfo ADD COLUMN OPDPasswordSalt TEXT");
    d.ddl("ALTER TABLE PATIENT_DATA..tbHospitalInfo ADD COLUMN OPDPasswordIterations INTEGER");
}

void passwordUsers(Database& d)
{
    // What the employee lists show beside the name.
    d.ddl("ALTER TABLE PASSWORD..tbEmployeeLogin ADD COLUMN Position TEXT");
}

} // namespace

void registerUsersSchema()
{
    Migrations::add({"RADIOLOGY", 8, "rights catalogue, sections, fingerprints, user-log index", radiologyUsers});
    Migrations::add({"RADIOLOGY", 21, "who saved each access setting", radiologyUsersV2});
    Migrations::add({"PATIENT_DATA", 3, "hospital password hash", patientDataUsers});
    Migrations::add({"PASSWORD", 2, "employees' positions", passwordUsers});
}

} // namespace talvir::server
