#pragma once
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace talvir::db {
class Database;
}

// The ultrasound appointment book without widgets: the section's open
// appointments, the search by name, booking and editing one, and marking it
// present or revoked.
namespace talvir::tracking {

struct Appointment {
    QString number; // PatientNo; empty for a new appointment
    QString patientName, procedure, doctor;
    QDate date;
    QString time; // "hh:mm AM"
    QString contact, recordedBy;
};

// The section's appointments from today on that are neither present nor
// revoked, by day and time.
std::vector<Appointment> sectionAppointments(db::Database& d, const QString& revenueId);
// The section's open appointments of the patients whose names begin with
// the text.
std::vector<Appointment> searchAppointments(db::Database& d, const QString& name, const QString& revenueId);

// Why the appointment cannot be saved (no patient name, a time that is not
// "hh:mm AM/PM"); nothing for a complete one.
std::optional<QString> appointmentRefusal(const Appointment& a);
// The time as the book keeps it ("09:05 AM"); empty when it is none.
QString appointmentTime(const QString& typed);

// Saves a new appointment, or, with its number, updates that open
// appointment in place. Throws db::DbError (nothing written).
void saveAppointment(db::Database& d, const Appointment& a, const QString& user, const QString& revenueId);

// Marks the open appointment present ("P") or revoked ("R"), with the user
// and the administrator who confirmed (empty when nobody was asked). Throws
// db::RefusalError when it was marked meanwhile.
void markAppointment(db::Database& d, const QString& number, const QString& status, const QString& user,
                     const QString& approver);

} // namespace talvir::tracking
