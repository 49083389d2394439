#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

namespace talvir::server {

namespace {

// Walk-in registration: what the walk-in master keeps of a patient besides
// the name (the address in its parts, the civil status and the age as the
// clerk typed it), the walk-in number's counter row, and the addresses the
// address look-up picks by zip code.
void patientDataWalkInV1(db::Database& d)
{
    for (const char* column : {"HouseStreet", "Barangay", "ZipCode", "CivilStatus", "Age"})
        if (!d.columnExists("PATIENT_DATA..tbCashPatient", QLatin1String(column)))
            d.ddl(QStringLiteral("ALTER TABLE PATIENT_DATA..tbCashPatient ADD COLUMN %1 TEXT")
                      .arg(QLatin1String(column)));
    // The last walk-in number issued: its prefix letter and its digits. The
    // numbers themselves are drawn from the department's counter service,
    // seeded from this row; the row is kept equal to the last number drawn.
    d.ddl("CREATE TABLE PATIENT_DATA..tbLastWalkInNum (lastopd TEXT NOT NULL, transnum TEXT)");
    d.exec("INSERT INTO PATIENT_DATA..tbLastWalkInNum (lastopd, transnum) VALUES ('W0', '0')");
    d.ddl("CREATE TABLE PATIENT_DATA..tbAddress ("
          " ZipCode CITEXT NOT NULL PRIMARY KEY, Town CITEXT NOT NULL, Province TEXT)");
    d.createIndex("PATIENT_DATA..tbAddress", "ix_Address_Town", "Town, ZipCode");
}

// The walk-in master file's search reads its page of walk-ins in the order of
// this index and stops there: the hospital number completes the order the
// list shows, and the middle name makes the page's columns the index's own.
void patientDataWalkInV2(db::Database& d)
{
    d.createIndex("PATIENT_DATA..tbCashPatient", "ix_CashPatient_NamePage", "LastName, FirstName, HospNum, MiddleName");
}

// The department's own walk-ins stand in the out-patients' list: the latest
// registrations first, and today's alone.
void patientDataWalkInV3(db::Database& d)
{
    d.createIndex("PATIENT_DATA..tbCashPatient", "ix_CashPatient_VisitDate", "VisitDate");
}

// The department's own walk-ins of a name, a page in the out-patients'
// list's order (their hospital number is their walk-in number). PostgreSQL
// estimates an equality of two columns at one row in two hundred whatever
// the rows hold, nearly every walk-in here, and read every walk-in of the
// name (30,000 named SANT* in ten years) to sort them rather than walk the
// name index for a page. Over these rows alone, with every column the list
// shows, the page is read in the index's order from the index itself.
void patientDataOwnWalkInNames(db::Database& d)
{
    d.createIndex("PATIENT_DATA..tbCashPatient", "ix_CashPatient_OwnWalkInNames",
                  "LastName, FirstName, HospNum, MiddleName, IdNum, VisitDate", false, "HospNum = IdNum");
}

} // namespace

void registerWalkInSchema()
{
    db::Migrations::add({"PATIENT_DATA", 11, "walk-in registration: details, number, addresses", patientDataWalkInV1});
    db::Migrations::add(
        {"PATIENT_DATA", 12, "walk-in master file: the name index in the list's order", patientDataWalkInV2});
    db::Migrations::add(
        {"PATIENT_DATA", 171, "walk-ins listed with the out-patients: by registration date", patientDataWalkInV3});
    db::Migrations::add({"PATIENT_DATA", 196, "walk-ins listed with the out-patients: a name's page from its own index",
                         patientDataOwnWalkInNames});
}

// The demo department's walk-ins and the addresses of the look-up: two walk-ins
// registered with the newer numbers (one whose surname holds an apostrophe),
// and the counter at the last of them.
void createDemoWalkIns(db::Database& d)
{
    const char* const addresses[][3] = {
        {"1000", "MANILA", "METRO MANILA"},   {"1100", "QUEZON CITY", "METRO MANILA"},
        {"1500", "SAN JUAN", "METRO MANILA"}, {"1600", "PASIG", "METRO MANILA"},
        {"4000", "CALAMBA", "LAGUNA"},        {"4026", "SANTA ROSA", "LAGUNA"},
        {"4100", "DASMARINAS", "CAVITE"},     {"2000", "SAN FERNANDO", "PAMPANGA"},
    };
    for (const auto& a : addresses)
        d.exec("INSERT INTO PATIENT_DATA..tbAddress (ZipCode, Town, Province) VALUES (?, ?, ?)", {a[0], a[1], a[2]});
    const QDateTime now = d.serverNow();
    d.exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
           " HouseStreet, Barangay, ZipCode, CivilStatus, Age, Address, VisitDate)"
           " VALUES ('W260001', 'W260001', 'O''BRIEN', 'LUCIA', 'REYES', 'F', ?, '14 P. Burgos St.', 'KAPITOLYO',"
           " '1600', '2', ?, '14 P. Burgos St. KAPITOLYO PASIG, METRO MANILA', ?)",
           {QDate(1979, 3, 2), QString::number(ageInYears(QDate(1979, 3, 2), now.date())), now});
    d.exec("INSERT INTO PATIENT_DATA..tbCashPatient (IdNum, HospNum, LastName, FirstName, MiddleName, Sex, BirthDate,"
           " HouseStreet, Barangay, ZipCode, CivilStatus, Age, Address, VisitDate)"
           " VALUES ('W260002', 'W260002', 'DIMAGIBA', 'RAMON', 'TORRES', 'M', NULL, '3 Rizal Ave.', 'POBLACION',"
           " '4000', '1', '52', '3 Rizal Ave. POBLACION CALAMBA, LAGUNA', ?)",
           {now});
    d.exec("UPDATE PATIENT_DATA..tbLastWalkInNum SET lastopd = 'W260002', transnum = '260002'");
}

} // namespace talvir::server
