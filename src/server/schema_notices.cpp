#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// The rows the main window polls for waiting work: ward requests and their
// log book (package requests), prepaid requests, scheduled exams, ultrasound
// appointments, discharge notices and their clearances, out-patient
// communications, and the sayings of the day. Each poll reads one indexed
// query: the waiting rows are found by the columns that mark them waiting.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

void stationV3(Database& d)
{
    // One row per item a ward ordered; the nursing station inserts them. A
    // request waits until a request entry marks it processed (ProcessDate) or
    // the queue revokes it (RECORDSTATUS 'R').
    d.ddl("CREATE TABLE STATION..tbNurseCommunicationFile ("
          " CommID IDENTITY, RequestNum CITEXT NOT NULL, IDNum CITEXT, HospNum CITEXT, RevenueID CITEXT NOT NULL,"
          " ItemID CITEXT, ReferenceNum CITEXT, StationID CITEXT, Stat TEXT, Reason TEXT, Remarks TEXT,"
          " RECORDSTATUS TEXT, Revoke_UserID CITEXT, RequestDate DATETIME, ProcessDate DATETIME)");
    d.createIndex("STATION..tbNurseCommunicationFile", "ix_NurseComm_Waiting", "ProcessDate, RevenueID");
    d.createIndex("STATION..tbNurseCommunicationFile", "ix_NurseComm_Request", "RequestNum");
    d.createIndex("STATION..tbNurseCommunicationFile", "ix_NurseComm_Patient", "IDNum");

    // The log book of the ward requests: a package request (PackageCode
    // set) waits until its request form or charge slip is printed.
    for (const char* column : {"RequestNum CITEXT", "ReferenceNum CITEXT", "PackageCode CITEXT",
                               "RequestPrintDate DATETIME", "RequestPrintedBy CITEXT"})
        d.ddl(QStringLiteral("ALTER TABLE STATION..tbNurseLogBook ADD COLUMN %1").arg(QLatin1String(column)));
    d.createIndex("STATION..tbNurseLogBook", "ix_NurseLog_PackageWaiting", "RequestPrintDate, PackageCode");

    // Discharge notices of the wards; a notice is open until the patient has
    // left the hospital.
    d.ddl("CREATE TABLE STATION..tbDischargeNotice ("
          " IdNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT, RoomID CITEXT, DischargeNurse TEXT,"
          " NoticeDate DATETIME, OrderedDate DATETIME, Remarks TEXT, DischargedDate DATETIME)");
    d.createIndex("STATION..tbDischargeNotice", "ix_DischargeNotice_Open", "DischargedDate");
}

void radiologyV10(Database& d)
{
    // Prepaid (industrial or package) requests wait until the section
    // recognises them.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioPrepaidRequest ("
          " RefNum CITEXT NOT NULL PRIMARY KEY, HospNum CITEXT, IdNum CITEXT, RevenueID CITEXT NOT NULL,"
          " ItemID CITEXT, RequestDate DATETIME, RecognizedDate DATETIME, RecognizedBy CITEXT)");
    d.createIndex("RADIOLOGY..tbRadioPrepaidRequest", "ix_Prepaid_Waiting", "RecognizedDate, RevenueID");

    // Exams booked for a day; Status 'X' once a request was entered.
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioSchedule ("
          " Sequencenum IDENTITY, IDNum CITEXT, RevenueID CITEXT NOT NULL, ItemID CITEXT, SchedDate DATETIME,"
          " Status TEXT, UserID CITEXT)");
    d.createIndex("RADIOLOGY..tbRadioSchedule", "ix_Schedule_Day", "RevenueID, SchedDate");

    // Ultrasound appointments; Status 'P' present, 'R' revoked, empty while waiting.
    d.ddl("CREATE TABLE RADIOLOGY..tbUltraAppointment ("
          " PatientNo IDENTITY, PatientName TEXT, Procedure TEXT, Doctor TEXT, AppDate DATETIME, AppTime TEXT,"
          " ContactNo TEXT, RecordedBy CITEXT, RevenueID CITEXT NOT NULL, Status TEXT)");
    d.createIndex("RADIOLOGY..tbUltraAppointment", "ix_Appointment_Waiting", "RevenueID, Status, AppDate");

    // Each clerk's current charge-slip number in the sections that number
    // their slips per clerk.
    for (const char* t : {"tbCTChargeSlip", "tbXRChargeSlip", "tbULChargeSlip"})
        d.ddl(QStringLiteral("CREATE TABLE RADIOLOGY..%1 (EmpId CITEXT NOT NULL PRIMARY KEY, ChargeSlipNum TEXT)")
                  .arg(QLatin1String(t)));

    // A section's clearance of a patient for discharge.
    d.ddl("CREATE TABLE RADIOLOGY..tbDischargeClearance ("
          " IdNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL, UserID CITEXT, ClearDate DATETIME, ClearRemarks TEXT,"
          " PRIMARY KEY (IdNum, RevenueID))");
}

void patientDataV5(Database& d)
{
    // Out-patient requests communicated to a section; Printed 'Y' once their
    // request form was printed.
    d.ddl("CREATE TABLE PATIENT_DATA..tbOPDCommunicationFile ("
          " CommID IDENTITY, IdNum CITEXT, RequestNum CITEXT, RevenueID CITEXT NOT NULL, Printed TEXT)");
    d.createIndex("PATIENT_DATA..tbOPDCommunicationFile", "ix_OPDComm_Section", "RevenueID, Printed");
}

void buildFileV8(Database& d)
{
    d.ddl("CREATE TABLE BUILD_FILE..tbSayingOfTheDay (SayingID IDENTITY, Saying TEXT, Verse TEXT)");
}

// The administrator who confirmed a clerk's charge-slip number, beside the
// clerk it belongs to (empty where nobody was asked).
void radiologyChargeSlipApprover(Database& d)
{
    for (const char* t : {"tbCTChargeSlip", "tbXRChargeSlip", "tbULChargeSlip"})
        d.ddl(QStringLiteral("ALTER TABLE RADIOLOGY..%1 ADD COLUMN ApprovedBy CITEXT").arg(QLatin1String(t)));
}

} // namespace

void registerNoticesSchema()
{
    Migrations::add({"STATION", 3, "ward requests, package requests in the log book, discharge notices", stationV3});
    Migrations::add({"RADIOLOGY", 10,
                     "prepaid requests, schedules, appointments, clerks' slips and discharge clearances", radiologyV10});
    Migrations::add({"RADIOLOGY", 20, "the approver beside a clerk's charge-slip number", radiologyChargeSlipApprover});
    Migrations::add({"PATIENT_DATA", 5, "out-patient communications", patientDataV5});
    Migrations::add({"BUILD_FILE", 8, "sayings of the day", buildFileV8});
}

} // namespace talvir::server
