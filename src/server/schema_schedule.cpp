#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"

// Exam schedules as the scheduling screen books them, the results removed
// from a request they were saved on by mistake, and who changed an
// ultrasound appointment.

namespace talvir::server {

using db::Database;
using db::Migrations;

namespace {

// A booked exam keeps the patient's hospital number beside the admission or
// out-patient number (the number is "TEMP" until the patient is
// registered), the exam's name as it was when booked, and when it was
// booked. SchedDate carries the day and the time of the booking.
void radiologySchedules(Database& d)
{
    const QString t = QStringLiteral("RADIOLOGY..tbRadioSchedule");
    for (const char* column : {"HospNum CITEXT", "RefNum CITEXT", "Exam TEXT", "SavedDate DATETIME"})
        d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, QLatin1String(column)));
    // The list of all sections reads a date range; request entry reads a
    // patient's schedules.
    d.createIndex(t, QStringLiteral("ix_Schedule_Date"), QStringLiteral("SchedDate"));
    d.createIndex(t, QStringLiteral("ix_Schedule_Patient"), QStringLiteral("IDNum"));
}

// A result deleted from the wrong request is kept here, with who deleted it
// and the administrator who confirmed it, so that nothing of it is lost.
void radiologyDeletedResults(Database& d)
{
    d.ddl("CREATE TABLE RADIOLOGY..tbRadioDeletedResult ("
          " DeletionID IDENTITY, RequestNum CITEXT NOT NULL, RevenueID CITEXT NOT NULL, HospNum CITEXT,"
          " IdNum CITEXT, ResultStatus TEXT, Interpretation TEXT, PlainText TEXT, RadiologistID CITEXT,"
          " SavedDate DATETIME, VerifyDate DATETIME, DeletedBy CITEXT, ApprovedBy CITEXT, DeletedDate DATETIME)");
    d.createIndex("RADIOLOGY..tbRadioDeletedResult", "ix_DeletedResult_Request", "RequestNum");
}

// Who last edited an appointment, and who marked it present or revoked it
// with the administrator who confirmed that.
void radiologyAppointmentStamps(Database& d)
{
    const QString t = QStringLiteral("RADIOLOGY..tbUltraAppointment");
    for (const char* column : {"EditedBy CITEXT", "EditedDate DATETIME", "StatusBy CITEXT", "StatusApprover CITEXT",
                               "StatusDate DATETIME"})
        d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t, QLatin1String(column)));
    d.createIndex(t, QStringLiteral("ix_Appointment_Name"), QStringLiteral("RevenueID, PatientName"));
}

} // namespace

void registerScheduleSchema()
{
    Migrations::add({"RADIOLOGY", 41, "schedules as booked: hospital number, exam name, booking time", radiologySchedules});
    Migrations::add({"RADIOLOGY", 42, "results deleted from a wrong request", radiologyDeletedResults});
    Migrations::add({"RADIOLOGY", 43, "who edited, marked present or revoked an appointment", radiologyAppointmentStamps});
}

} // namespace talvir::server
