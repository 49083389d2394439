#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// What the discharge, prepaid, package and admitted-ER lists read beyond the
// notices' own tables: the emergency-room visit an admission came from, and
// the indexes those lists search by.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void patientDataErVisit(Database& d)
{
    // The emergency-room visit (an out-patient number) the patient was
    // admitted from; empty for an admission that did not come through the
    // emergency room.
    d.ddl("ALTER TABLE PATIENT_DATA..tbPatient ADD COLUMN ERNum CITEXT");
    d.createIndex("PATIENT_DATA..tbPatient", "ix_Patient_ERNum", "ERNum");
}

void radiologyDischargeLists(Database& d)
{
    // The admitted-ER list reads a range of request days, in one section or
    // in all of them; the section's range is ix_Requests_Section.
    d.createIndex("RADIOLOGY..tbRadiologyRequests", "ix_Requests_Day", "RequestDate");
}

void stationDischargeCheck(Database& d)
{
    // The pending check of a discharge reads an admission's waiting ward
    // requests of one section.
    d.createIndex("STATION..tbNurseCommunicationFile", "ix_NurseComm_AdmissionSection", "IDNum, RevenueID, ProcessDate");
}

void stationWaitingPackages(Database& d)
{
    // The package list's rows: unprinted log-book rows with a package. Most
    // unprinted rows have no package, which the two columns' statistics do
    // not tell; an index on the one expression gives the server statistics
    // of its own (a few rows), so that it plans the list for a few rows
    // rather than tens of thousands.
    d.createIndex("STATION..tbNurseLogBook", "ix_NurseLog_WaitingPackage",
                  "(CASE WHEN RequestPrintDate IS NULL THEN PackageCode END)");
}

} // namespace

void registerDischargeSchema()
{
    Migrations::add({"PATIENT_DATA", 15, "the emergency-room visit an admission came from", patientDataErVisit});
    Migrations::add({"RADIOLOGY", 34, "the request day, for the admitted-ER list",
                     radiologyDischargeLists});
    Migrations::add({"STATION", 8, "an admission's ward requests by section, for the discharge check",
                     stationDischargeCheck});
    Migrations::add({"STATION", 11, "the log book's waiting package requests, for the package list",
                     stationWaitingPackages});
}

} // namespace talvir::server
