/*
 * Reads and writes ultrasound appointments through four stored procedures. The section list and
 * the name search share one helper that turns rows into Appointment values. One time normaliser
 * serves both the check and the save, so a time the check accepts is written in the book's form.
 * The save does not repeat the check: a caller asks appointmentRefusal first and saves only when
 * it returns nothing.
 */
#include "tracking/appointment.h"
#include "platform/db/database.h"
#include <QTime>

namespace talvir::tracking {

namespace {

constexpr QLatin1String kSection("Radiology..spUltra_GetAppointment");
constexpr QLatin1String kSearch("Radiology..spUltra_SearchAppointment");
constexpr QLatin1String kSave("Radiology..spUltra_Appointment");
constexpr QLatin1String kStatus("Radiology..spUltra_AppointmentStatus");

// The two listings name their date column differently, AppDate and AppointmentDate, so the caller
// passes that name; the other columns are read under the same names for both.
std::vector<Appointment> appointmentsOf(const db::Result& rows, const QString& dateColumn)
{
    std::vector<Appointment> out;
    for (const db::Row& r : rows) {
        Appointment a;
        a.number = r.text(QStringLiteral("PatientNo"));
        a.patientName = r.text(QStringLiteral("PatientName"));
        a.procedure = r.text(QStringLiteral("Procedure"));
        a.doctor = r.text(QStringLiteral("Doctor"));
        a.date = r.value(dateColumn).toDate();
        a.time = r.text(QStringLiteral("Time"));
        a.contact = r.text(QStringLiteral("ContactNo"));
        // Recordedby is read only when the result has that column, in whatever letter case;
        // otherwise recordedBy stays empty.
        if (rows.columnNames().contains(QStringLiteral("Recordedby"), Qt::CaseInsensitive))
            a.recordedBy = r.text(QStringLiteral("Recordedby"));
        out.push_back(std::move(a));
    }
    return out;
}

} // namespace

std::vector<Appointment> sectionAppointments(db::Database& d, const QString& revenueId)
{
    return appointmentsOf(d.call(kSection, {revenueId}), QStringLiteral("AppDate"));
}

std::vector<Appointment> searchAppointments(db::Database& d, const QString& name, const QString& revenueId)
{
    return appointmentsOf(d.call(kSearch, {name, revenueId}), QStringLiteral("AppointmentDate"));
}

// Upper-cases the text, then tries one- and two-digit hours with and without a space before AM or
// PM. "9:05 am" comes back as "09:05 AM", while "14:30" has no AM or PM, matches no format and
// gives an empty string.
QString appointmentTime(const QString& typed)
{
    const QString t = typed.trimmed().toUpper();
    for (const char* format : {"hh:mm AP", "h:mm AP", "hh:mmAP", "h:mmAP"}) {
        const QTime time = QTime::fromString(t, QLatin1String(format));
        if (time.isValid())
            return time.toString(QStringLiteral("hh:mm AP"));
    }
    return QString();
}

std::optional<QString> appointmentRefusal(const Appointment& a)
{
    if (a.patientName.trimmed().isEmpty())
        return QStringLiteral("Incomplete Record. Please Enter Patient Name");
    if (!a.date.isValid())
        return QStringLiteral("Please enter the date of the appointment.");
    if (appointmentTime(a.time).isEmpty())
        return QStringLiteral("Please enter the time of the appointment as hh:mm AM or PM.");
    return std::nullopt;
}

// An invalid date or an unreadable time would be sent as empty text, which is why the check has to
// come first. 5 March 2024 goes out as "03/05/2024".
void saveAppointment(db::Database& d, const Appointment& a, const QString& user, const QString& revenueId)
{
    d.call(kSave, {a.patientName.trimmed(), a.procedure.trimmed(), a.doctor.trimmed(),
                   a.date.toString(QStringLiteral("MM/dd/yyyy")), appointmentTime(a.time), a.contact.trimmed(), user,
                   revenueId, a.number.trimmed()});
}

void markAppointment(db::Database& d, const QString& number, const QString& status, const QString& user,
                     const QString& approver)
{
    d.call(kStatus, {status, number, user, approver});
}

} // namespace talvir::tracking
