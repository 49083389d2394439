#pragma once
#include "ward/wardrequests.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

namespace talvir {
struct Session;
namespace db {
class Database;
}
} // namespace talvir

// Exam scheduling without widgets: the schedule list and its rows, booking,
// cancelling and verifying a schedule, and the hand-over of a schedule to
// request entry.
namespace talvir::tracking {

// The right that opens the scheduling screen.
inline constexpr int kSchedulingRight = 32;
// The number of a schedule booked for a patient without a current
// admission or out-patient visit.
inline constexpr char kTemp[] = "TEMP";

// The schedule list's columns (column 0 is the list's empty fixed column).
enum ScheduleColumn {
    SchedColDate = 1,
    SchedColTime = 2,
    SchedColHospNum = 3,
    SchedColIdNum = 4,
    SchedColLastName = 5,
    SchedColFirstName = 6,
    SchedColMiddleName = 7,
    SchedColExamId = 8,
    SchedColExam = 9,
    SchedColAddress = 10,
    SchedColHouse = 11,
    SchedColBarangay = 12,
    SchedColTown = 13,
    SchedColSex = 14,
    SchedColCivilStatus = 15,
    SchedColBirthDate = 16,
    SchedColAge = 17,
    SchedColAdmDate = 18,
    SchedColDoctorId = 19,
    SchedColDoctor = 20,
    SchedColRemarks = 22,
    SchedColPatientKind = 23,
    SchedColRequestingNurse = 25,
    SchedColSaveSequence = 26,
    SchedColRoom = 27,
    SchedColRevenueId = 28,
    SchedColSequence = 31,
    kScheduleColumnCount = 32
};

// One listed schedule, its cells by list column.
struct ScheduleRow {
    QStringList cells;
    QString cell(int column) const { return cells.value(column); }
    bool isTemp() const { return cell(SchedColIdNum).trimmed() == QLatin1String(kTemp); }
    bool hasDate() const { return !cell(SchedColDate).trimmed().isEmpty(); }
    bool isInPatient() const { return cell(SchedColPatientKind) == QLatin1String("I"); }
};

// --- The list ---------------------------------------------------------------

// Why a date range cannot be listed (it ends before it starts); nothing
// for a good one.
std::optional<QString> dateRangeRefusal(const QDate& from, const QDate& to);

// The schedules of the range waiting for a request: the section's, or every
// section's for an empty revenue id.
std::vector<ScheduleRow> loadSchedules(db::Database& d, const QString& revenueId, const QDate& from, const QDate& to);

// --- Booking ------------------------------------------------------------------

struct ScheduleBooking {
    QString sequence; // empty for a new booking
    QDate date;
    QTime time;
    QString hospNum, idNum, refNum, examId, user;
    QString revenueId; // the section of the booking (a listed schedule's own)
};

// The message for a booking that cannot be saved (no patient, no exam, no
// date or time); nothing for a complete one.
std::optional<QString> bookingRefusal(const ScheduleBooking& b);

// Saves the booking (added, or booked again under a listed schedule's
// number). Throws db::DbError, nothing written.
void saveSchedule(db::Database& d, const ScheduleBooking& b);

// Cancels the listed schedule in its own section; false when it was
// processed or cancelled meanwhile.
bool revokeSchedule(db::Database& d, const ScheduleRow& row);

// The questions and messages of Verify Patient.
QString noRegisteredMatchMessage(const ScheduleRow& row);
QString useNumberQuestion(const ScheduleRow& row, const QString& number);
// Gives a "TEMP" schedule the patient's registered number; false when the
// schedule was processed or cancelled meanwhile.
bool verifySchedule(db::Database& d, const ScheduleRow& row, const QString& number);

// --- Finding the patient ------------------------------------------------------

enum class PatientType { OutPatients, Confined, Previous };
struct PatientSearch {
    int patientKind;
    int searchKind; // 1 by name, 2 by number
};
// Out-patients and confined patients by number; previous patients by name
// unless the text starts with a digit.
PatientSearch patientSearchOf(PatientType type, const QString& text);
// The number a found patient is booked under: "TEMP" for a patient with no
// current registration ("CASH").
QString bookedNumberOf(const QString& idNumber);

// --- Turning a schedule into a request -----------------------------------------

// The site whose schedules are processed only with a ward request's reason.
inline constexpr char kReasonSite[] = "ZTP";
// At that site, whether the row lacks a ward request of the same patient and
// exam in the current section with a reason of at least two characters.
bool wardReasonMissing(db::Database& d, const ScheduleRow& row, const Session& s);

// What processing looks up about the row's patient (the room class of its
// room; the account and PhilHealth texts by its number).
ward::PatientLookups lookUpSchedulePatient(const ScheduleRow& row);

// The hand-over of a listed schedule to in-patient ("I") or out-patient
// request entry: flags and number first, the boxes after the load, the last
// values, the boxes locked. The entry's section for the scheduled items is
// the first two characters of the row's revenue id.
ward::HandOver scheduleHandOver(const ScheduleRow& row, const Session& s, const ward::PatientLookups& found);

// The report's five values: the section, the range, the hospital's name and
// address.
QVariantList scheduleReportValues(const QString& revenueId, const QDate& from, const QDate& to, const Session& s);

} // namespace talvir::tracking
