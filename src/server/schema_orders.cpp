#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// The tables behind the ward's orders filed from radiology: the stock on
// hand of each location's items and the dosages of the pharmacy, the log-book
// columns of a pharmacy, central-supply or laboratory order, the laboratory's
// exam rates and specimens, and the patient flags the order forms read.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// What a location holds of an item. Every stock-card line of the location
// moves it by its quantity (an issue lowers it, a reversal's negative
// quantity raises it), in the transaction that writes the line.
void inventoryStockBalance(Database& d)
{
    d.ddl("CREATE TABLE INVENTORY..tbInvStockBalance ("
          " LocationID CITEXT NOT NULL, ItemID CITEXT NOT NULL, OnHand DOUBLE PRECISION NOT NULL DEFAULT 0,"
          " PRIMARY KEY (LocationID, ItemID))");
}

// The pharmacy's dosages: a frequency code, its wording and the quantity a
// dosage proposes.
void inventoryDosages(Database& d)
{
    d.ddl("CREATE TABLE INVENTORY..tbInvDosage ("
          " DosageID CITEXT NOT NULL PRIMARY KEY, Description CITEXT, Frequency TEXT)");
    d.createIndex("INVENTORY..tbInvDosage", "ix_InvDosage_Description", "Description");
}

// One log-book row per ordered item: what the order names beside the
// columns the ward side already keeps (IdNum, HospNum, ItemID, RevenueID =
// the ordering department, Quantity, RequestDate, UserID = who asked, Remarks).
void stationOrderColumns(Database& d)
{
    for (const char* column :
         {"PatientType TEXT", "Amount MONEY", "DosageID CITEXT", "SectionID CITEXT",
          "AttendingDr CITEXT", "Pos12 TEXT", "ItemDescription TEXT", "RequestingSection CITEXT", "Stat TEXT",
          "OrderFlag TEXT", "SpecimenID CITEXT", "AMPickUp TEXT", "Portable TEXT", "Pos22 TEXT",
          "RequestingDoctor TEXT", "Pos24 INTEGER"})
        d.ddl(QStringLiteral("ALTER TABLE STATION..tbNurseLogBook ADD COLUMN %1").arg(QLatin1String(column)));
}

// The laboratory's prices per room class with the exam's laboratory section,
// its specimens and which specimens an exam may take.
void laboratoryExams(Database& d)
{
    d.ddl("CREATE TABLE LABORATORY..tbLabExamRate ("
          " LabexamID CITEXT NOT NULL PRIMARY KEY, LabSectionID CITEXT, RateA MONEY, RateB MONEY, RateC MONEY,"
          " RateD MONEY, RateE MONEY, RateF MONEY)");
    d.ddl("CREATE TABLE LABORATORY..tbLabSpecimen (Code CITEXT NOT NULL PRIMARY KEY, Description TEXT)");
    d.ddl("CREATE TABLE LABORATORY..tbLabExamSpecimen ("
          " LabexamID CITEXT NOT NULL, Code CITEXT NOT NULL, PRIMARY KEY (LabexamID, Code))");
}

// The accounts' flags the order forms read: laboratory and pharmacy cash
// basis of an admission, and whether a visit is asked to pay cash; the
// out-patient registration's status ("R" revoked).
void patientDataOrderFlags(Database& d)
{
    if (!d.tableExists("PATIENT_DATA..tbPatient2"))
        d.ddl("CREATE TABLE PATIENT_DATA..tbPatient2 (IdNum CITEXT NOT NULL PRIMARY KEY)");
    for (const char* flag : {"OkeyLab", "OkeyPH", "AskCashBasis"})
        if (!d.columnExists("PATIENT_DATA..tbPatient2", QLatin1String(flag)))
            d.ddl(QStringLiteral("ALTER TABLE PATIENT_DATA..tbPatient2 ADD COLUMN %1 INTEGER").arg(QLatin1String(flag)));
    d.ddl("ALTER TABLE PATIENT_DATA..tbOutPatient ADD COLUMN OPDStatus TEXT");
}

} // namespace

void registerOrdersSchema()
{
    Migrations::add({"INVENTORY", 3, "stock on hand per location", inventoryStockBalance});
    Migrations::add({"INVENTORY", 4, "pharmacy dosages", inventoryDosages});
    Migrations::add({"STATION", 9, "log-book columns of pharmacy, supply and laboratory orders", stationOrderColumns});
    Migrations::add({"LABORATORY", 1, "laboratory exam rates and specimens", laboratoryExams});
    Migrations::add({"PATIENT_DATA", 16, "order forms' account flags, out-patient status", patientDataOrderFlags});
}

} // namespace talvir::server
