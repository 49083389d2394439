#include "platform/db/database.h"
#include "platform/db/migrations.h"
#include "server/schema.h"
#include "server/searchtext.h"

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

// The appointment search finds a section's waiting appointments by the
// leading letters of the name through the name's folded key: a LIKE that
// folds case reads no index of the name as typed, and the search read every
// waiting appointment of the section.
void radiologyAppointmentNameKey(Database& d)
{
    const QString t = QStringLiteral("RADIOLOGY..tbUltraAppointment");
    addFoldedKey(d, t, QStringLiteral("PatientName"), QStringLiteral("NameKey"));
    d.ddl("DROP INDEX IF EXISTS RADIOLOGY..ix_Appointment_Name");
    d.createIndex(t, QStringLiteral("ix_Appointment_NameKey"), QStringLiteral("RevenueID, NameKey"));
}

// The schedule list of every section reads a date range of the bookings
// still waiting: nineteen in twenty were processed into requests long ago.
// PostgreSQL also learns how few wait (statistics of the condition's
// expression): taking the half of a week's bookings that it guessed, it
// planned the list as a parallel scan whose workers' start alone cost more
// than the list.
void radiologyWaitingSchedules(Database& d)
{
    d.createIndex(QStringLiteral("RADIOLOGY..tbRadioSchedule"), QStringLiteral("ix_Schedule_WaitingDate"),
                  QStringLiteral("SchedDate"), false, QStringLiteral("COALESCE(Status, '') <> 'X'"));
    if (d.backend() == db::Backend::PostgreSQL) {
        d.ddl("CREATE STATISTICS RADIOLOGY..st_Schedule_Waiting ON (COALESCE(Status, '')) FROM RADIOLOGY..tbRadioSchedule");
        d.ddl("ANALYZE RADIOLOGY..tbRadioSchedule");
    }
}

} // namespace

void registerScheduleSchema()
{
    Migrations::add({"RADIOLOGY", 41, "schedules as booked: hospital number, exam name, booking time", radiologySchedules});
    Migrations::add({"RADIOLOGY", 42, "results deleted from a wrong request", radiologyDeletedResults});
    Migrations::add({"RADIOLOGY", 43, "who edited, marked present or revoked an appointment", radiologyAppointmentStamps});
    Migrations::add({"RADIOLOGY", 180, "appointments searched by the name's folded key", radiologyAppointmentNameKey});
    Migrations::add({"RADIOLOGY", 181, "the waiting schedules by date", radiologyWaitingSchedules});
}

} // namespace talvir::server
