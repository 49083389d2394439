// Exam schedules and ultrasound appointments over ten years: the scheduling
// screen's list of a day (one section, or every section for a week), and the
// appointment book's search by name. The notices topic fills the processed
// schedules and the old appointments; this one adds bookings with their
// patients and exams, and open appointments under many names.
#include "platform/db/database.h"
#include "scale.h"
#include <QDate>

namespace talvir::bench {

namespace {

// Serves both as the number of rows bulk is given and as the span that when() spreads the dates
// over, so the two uses must stay one number: an index at or past the span would be dated beyond
// the ten years.
const qint64 kBookings = sized(400'000);
const qint64 kOpenAppointments = sized(50'000);

// Multiplies before it divides, as i / of alone would be 0 for each row. The day offset runs from
// 0 to at most 3649, so the last possible day is 2025-12-28. Of 400,000 rows, row 200,000 falls
// 1825 days on, and 200,000 % 9 is 2, which gives "2020-12-30 10:30:00". The hours run from 08 to
// 16.
QString when(qint64 i, qint64 of)
{
    // Spread over the ten years before 2026, at the hours of a working day.
    const QDate d = QDate(2016, 1, 1).addDays(static_cast<int>(i * 3650 / of));
    return d.toString(Qt::ISODate) + QStringLiteral(" %1:30:00").arg(8 + i % 9, 2, 10, QLatin1Char('0'));
}

// The remainder is taken twice because C++ keeps the sign of a negative index: with seven
// sections, -1 % 7 is -1, and adding 7 brings it to 6, a valid place in the list. The list must
// not be empty, or the remainder divides by zero.
QString section(qint64 i)
{
    const qint64 n = sectionIds().size();
    return sectionIds().at(static_cast<int>(((i % n) + n) % n));
}

void fill(db::Database&, Native& n)
{
    // Most bookings were processed into requests; one in twenty still waits.
    n.bulk("RADIOLOGY..tbRadioSchedule",
           {"IDNum", "HospNum", "RevenueID", "ItemID", "Exam", "SchedDate", "Status", "UserID"}, kBookings,
           [](qint64 i, QVariantList& r) {
               // Each seventh booking carries TEMP in place of a patient's IDNum. The null status
               // on rows 0, 20, 40 and so on is what the native lists below let through; they drop
               // the rows marked X.
               r << (i % 7 == 0 ? QStringLiteral("TEMP") : QString::number(300000 + i % 90000))
                 << patientNum(i % tenYears::patients) << section(i)
                 << QStringLiteral("X%1").arg(i % 40, 3, 10, QLatin1Char('0')) << QStringLiteral("EXAM %1").arg(i % 40)
                 << when(i, kBookings) << (i % 20 == 0 ? QVariant() : QVariant(QStringLiteral("X"))) << "E1002";
           });
    n.bulk("RADIOLOGY..tbUltraAppointment",
           {"PatientName", "Procedure", "Doctor", "AppDate", "AppTime", "ContactNo", "RecordedBy", "RevenueID"},
           kOpenAppointments, [](qint64 i, QVariantList& r) {
               // The 5,000 names repeat, so 50,000 rows give ten appointments to a name. Only the
               // first ten characters of when() are kept, the date, and midnight is put after it;
               // the hour stands in AppTime. Status is not among the columns, and the native
               // statements look for rows where it is null.
               r << QStringLiteral("NAME%1, PATIENT").arg(i % 5000, 4, 10, QLatin1Char('0')) << "KUB ULTRASOUND"
                 << "DR. TAN" << when(i, kOpenAppointments).left(10) + QStringLiteral(" 00:00:00") << "10:00 AM"
                 << "0917" << "E1005" << "US";
           });
}

QString dayText(int i)
{
    return QDate(2020, 3, 2).addDays(i % 700).toString(QStringLiteral("MM/dd/yyyy"));
}

// The extra days are added after the remainder, so that an end never wraps round to before its
// start. With i = 699 and one day more the offset is 700, the day after 699; adding first would
// give 0 and an empty range.
QString isoDay(int i, int plus = 0)
{
    return QDate(2020, 3, 2).addDays(i % 700 + plus).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
}

// The left joins keep a booking that has no patient row to match, such as one under TEMP. The text
// opens with a space because it is put straight after the column list through %1.
const QLatin1String kListJoins(" FROM RADIOLOGY..tbRadioSchedule s"
                               " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = s.HospNum"
                               " LEFT JOIN PATIENT_DATA..tbPatient a ON a.IdNum = s.IDNum"
                               " LEFT JOIN PATIENT_DATA..tbOutPatient o ON o.IdNum = s.IDNum");

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"schedule list of a section, a day", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_GetSchedule", {section(i), dayText(i), dayText(i)});
                   },
                   [](Native& n, int i) {
                       // The procedure gets the same day as first and last; here the day is a
                       // half-open range, from its midnight up to but not including the next one,
                       // so the bookings at half past each hour fall inside.
                       n.run(QStringLiteral("SELECT s.Sequencenum, m.LastName, a.RoomID, o.AdmDate%1"
                                            " WHERE s.SchedDate >= ? AND s.SchedDate < ? AND COALESCE(s.Status, '')"
                                            " <> 'X' AND s.RevenueID = ? ORDER BY s.SchedDate, s.Sequencenum")
                                 .arg(kListJoins),
                             {isoDay(i), isoDay(i, 1), section(i)});
                   }});
    ops.push_back({"schedule list of every section, a week", Kind::List,
                   [](Database& d, int i) {
                       // The last day is the first plus six, seven days in all: for i = 0,
                       // 03/02/2020 to 03/08/2020. The text is read back with the pattern
                       // dayText() writes, and the two must stay alike or the date is invalid. The
                       // native range ends before the midnight seven days on, 2020-03-09.
                       d.call("RADIOLOGY..spRadio_GetSchedule",
                              {QString(), dayText(i), QDate::fromString(dayText(i), QStringLiteral("MM/dd/yyyy"))
                                                          .addDays(6)
                                                          .toString(QStringLiteral("MM/dd/yyyy"))});
                   },
                   [](Native& n, int i) {
                       n.run(QStringLiteral("SELECT s.Sequencenum, m.LastName, a.RoomID, o.AdmDate%1"
                                            " WHERE s.SchedDate >= ? AND s.SchedDate < ? AND COALESCE(s.Status, '')"
                                            " <> 'X' ORDER BY s.SchedDate, s.Sequencenum")
                                 .arg(kListJoins),
                             {isoDay(i), isoDay(i, 7)});
                   }});
    ops.push_back({"appointment search by name", Kind::List,
                   [](Database& d, int i) {
                       d.call("Radiology..spUltra_SearchAppointment",
                              {QStringLiteral("NAME%1").arg(i % 5000, 4, 10, QLatin1Char('0')), "US"});
                   },
                   [](Native& n, int i) {
                       // A search by the start of a name, written as a range: for i = 42, keys
                       // from name0042 up to but not including name0043. The 1 is added after the
                       // remainder, so 4999 ends at name5000 and does not fall back to name0000.
                       n.run("SELECT PatientNo FROM RADIOLOGY..tbUltraAppointment WHERE RevenueID = ? AND Status IS NULL"
                             " AND NameKey >= ? AND NameKey < ? ORDER BY AppDate, AppTime, PatientNo",
                             {"US", QStringLiteral("name%1").arg(i % 5000, 4, 10, QLatin1Char('0')),
                              QStringLiteral("name%1").arg(i % 5000 + 1, 4, 10, QLatin1Char('0'))});
                   }});
    ops.push_back({"appointment book of the section", Kind::List,
                   [](Database& d, int) { d.call("Radiology..spUltra_GetAppointment", {"US"}); },
                   [](Native& n, int) {
                       // Counts from the day of the run. The appointments filled above end by
                       // 2025-12-28, so on a later day none of them is in the answer.
                       n.run("SELECT PatientNo FROM RADIOLOGY..tbUltraAppointment WHERE RevenueID = ? AND Status IS NULL"
                             " AND AppDate >= ? ORDER BY AppDate, AppTime",
                             {"US", QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
                   }});
    return ops;
}

} // namespace

Topic scheduleTopic()
{
    return {QStringLiteral("schedule"), fill, 1, operations()};
}

} // namespace talvir::bench
