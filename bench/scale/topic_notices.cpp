// Waiting work that the main window polls for: ten years of ward requests,
// their log book with package requests, prepaid requests, scheduled exams,
// ultrasound appointments and discharge notices with their clearances, of
// which only a handful still wait. Each poll must find those few by its index.
#include "platform/db/database.h"
#include "scale.h"
#include <QDate>

namespace talvir::bench {

namespace {

// Builds large tables of settled work and measures the polls that look for the little that still
// waits. In four of the tables the waiting rows are added after the settled ones, with the column
// that marks them done left null; schedules and appointments get settled rows only, so their polls
// should come back empty from this data. The polls pair a stored procedure call with bare SQL, and
// both take their section from the same helper that fill uses. Row dates come from day, which maps
// a row number onto ten years.
const qint64 kWardRequests = sized(1'500'000);
const qint64 kLogBook = sized(500'000);
const qint64 kPrepaid = sized(100'000);
const qint64 kSchedules = sized(300'000);
const qint64 kAppointments = sized(100'000);
const qint64 kNotices = sized(150'000);

// Multiplies before it divides, in 64 bits, since i / of alone would be 0 for the settled rows.
// Row 0 falls on 2016-01-01, the middle row on 2020-12-30, and a waiting row just past the end on
// 2025-12-29. The count must not be zero.
QString day(qint64 i, qint64 of)
{
    // Spread over the ten years before 2026.
    const QDate d = QDate(2016, 1, 1).addDays(static_cast<int>(i * 3650 / of));
    // ISO order with a fixed time makes text order the same as time order, which the range polls
    // on SchedDate and AppDate rely on.
    return d.toString(Qt::ISODate) + QStringLiteral(" 08:00:00");
}

QString section(qint64 i)
{
    const qint64 n = sectionIds().size();
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again: with seven sections, -1 becomes 6 and 8 becomes 1.
    return sectionIds().at(static_cast<int>(((i % n) + n) % n)); // runs may count from below zero
}

void fill(db::Database&, Native& n)
{
    // Processed ward requests, and a few that wait.
    n.bulk("STATION..tbNurseCommunicationFile",
           {"RequestNum", "IDNum", "HospNum", "RevenueID", "ItemID", "RequestDate", "ProcessDate"}, kWardRequests + 40,
           [](qint64 i, QVariantList& r) {
               // The 40 rows from index kWardRequests on have no ProcessDate, which is what the
               // badge and ward request polls count. Going round the sections, they give a section
               // five or six when there are seven.
               const bool waiting = i >= kWardRequests;
               r << QStringLiteral("W%1").arg(i) << QString::number(300000 + i % 90000)
                 << patientNum(i % tenYears::patients) << section(i) << QStringLiteral("I%1").arg(i % 500)
                 << day(i, kWardRequests) << (waiting ? QVariant() : QVariant(day(i, kWardRequests)));
           });
    // The log book: ordinary ward items, printed package requests, a few waiting ones.
    n.bulk("STATION..tbNurseLogBook",
           {"IdNum", "ItemID", "RevenueID", "RequestDate", "RequestNum", "ReferenceNum", "PackageCode",
            "RequestPrintDate"},
           kLogBook + 5, [](qint64 i, QVariantList& r) {
               // Every fifth row is a printed package request, and the five rows past kLogBook are
               // packages whatever their number. Row 10 is EXEC-3 and printed; row 11 is an
               // ordinary item with neither code nor print date.
               const bool package = i % 5 == 0 || i >= kLogBook;
               const bool waiting = i >= kLogBook;
               r << QString::number(300000 + i % 90000) << QStringLiteral("I%1").arg(i % 500) << section(i)
                 << day(i, kLogBook) << QStringLiteral("L%1").arg(i) << QStringLiteral("R%1").arg(i)
                 << (package ? QVariant(QStringLiteral("EXEC-%1").arg(i % 7)) : QVariant())
                 << (package && !waiting ? QVariant(day(i, kLogBook)) : QVariant());
           });
    n.bulk("RADIOLOGY..tbRadioPrepaidRequest", {"RefNum", "HospNum", "RevenueID", "RequestDate", "RecognizedDate"},
           kPrepaid + 5, [](qint64 i, QVariantList& r) {
               // Only the five rows past kPrepaid lack a RecognizedDate.
               r << QStringLiteral("PP%1").arg(i) << patientNum(i % tenYears::patients) << section(i)
                 << day(i, kPrepaid) << (i >= kPrepaid ? QVariant() : QVariant(day(i, kPrepaid)));
           });
    n.bulk("RADIOLOGY..tbRadioSchedule", {"IDNum", "RevenueID", "SchedDate", "Status"}, kSchedules,
           [](qint64 i, QVariantList& r) {
               // All rows bear status X, which the poll leaves out. At full size about 82 of them
               // fall on a given day, so the poll has rows to turn down there before it answers
               // with none.
               r << QString::number(300000 + i % 90000) << section(i) << day(i, kSchedules) << "X";
           });
    n.bulk("RADIOLOGY..tbUltraAppointment", {"PatientName", "Procedure", "AppDate", "AppTime", "RevenueID", "Status"},
           kAppointments, [](qint64 i, QVariantList& r) {
               // Status is R or P here and never null, so no filled appointment is waiting.
               r << QStringLiteral("PATIENT %1").arg(i) << "PELVIC ULTRASOUND" << day(i, kAppointments) << "09:00 AM"
                 << "US" << (i % 9 == 0 ? "R" : "P");
           });
    n.bulk("STATION..tbDischargeNotice", {"IdNum", "HospNum", "NoticeDate", "DischargedDate"}, kNotices + 10,
           [](qint64 i, QVariantList& r) {
               // The last ten notices have no DischargedDate. The id is written without padding
               // and has to match the one in the clearances below.
               r << QStringLiteral("A%1").arg(i) << patientNum(i % tenYears::patients) << day(i, kNotices)
                 << (i >= kNotices ? QVariant() : QVariant(day(i, kNotices)));
           });
    n.bulk("RADIOLOGY..tbDischargeClearance", {"IdNum", "RevenueID", "UserID", "ClearDate"}, kNotices * 3,
           [](qint64 i, QVariantList& r) {
               // Three rows go to a notice, one for each of XR, CT and US: row 7 is notice A2 with
               // CT. Since i / 3 stays below kNotices, the ten open notices get no clearance and
               // count for whichever section asks.
               r << QStringLiteral("A%1").arg(i / 3) << QStringList{"XR", "CT", "US"}.at(static_cast<int>(i % 3))
                 << "E1001" << day(i / 3, kNotices);
           });
}

// Starts at FROM so that the polls can put their own select list before it and a further AND or a
// GROUP BY after it. COALESCE keeps rows with a null RECORDSTATUS, which a plain comparison with
// 'R' would lose.
constexpr QLatin1String kWaiting("FROM STATION..tbNurseCommunicationFile WHERE ProcessDate IS NULL"
                                 " AND COALESCE(RECORDSTATUS, '') <> 'R'");

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"section badges", Kind::Poll,
                   [](Database& d, int) { d.call("Radiology..spRadio_CheckComm_AllSecs"); },
                   [](Native& n, int) {
                       // A section with nothing waiting gives no row here, rather than a row with
                       // 0.
                       n.run(QStringLiteral("SELECT RevenueID, COUNT(*) %1 GROUP BY RevenueID").arg(kWaiting));
                   }});
    ops.push_back({"ward requests of a section", Kind::Poll,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_CheckPending", {section(i)}); },
                   [](Native& n, int i) {
                       n.run(QStringLiteral("SELECT COUNT(*) %1 AND RevenueID = ?").arg(kWaiting), {section(i)});
                   }});
    ops.push_back({"ward requests of all sections", Kind::Poll,
                   [](Database& d, int) { d.call("RADIOLOGY..spRadio_CheckPending_AllSecs"); },
                   [](Native& n, int) { n.run(QStringLiteral("SELECT COUNT(*) %1").arg(kWaiting)); }});
    ops.push_back({"prepaid requests of a section", Kind::Poll,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_CheckPrepaidRequest", {section(i)}); },
                   [](Native& n, int i) {
                       n.run("SELECT RefNum FROM RADIOLOGY..tbRadioPrepaidRequest WHERE RecognizedDate IS NULL"
                             " AND RevenueID = ?",
                             {section(i)});
                   }});
    ops.push_back({"today's schedule of a section", Kind::Poll,
                   [](Database& d, int i) {
                       // The day is fixed, so runs stay comparable whenever they are made. The
                       // procedure takes it month first; the bare SQL uses the half-open range
                       // from that midnight to the next.
                       d.call("RADIOLOGY..spRadio_GetTodaySchedule", {section(i), "06/15/2025"});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT Sequencenum FROM RADIOLOGY..tbRadioSchedule WHERE RevenueID = ? AND SchedDate >= ?"
                             " AND SchedDate < ? AND COALESCE(Status, '') <> 'X'",
                             {section(i), "2025-06-15 00:00:00", "2025-06-16 00:00:00"});
                   }});
    ops.push_back({"package requests", Kind::Poll,
                   [](Database& d, int) { d.call("Radiology..Radio_CheckCommPackages"); },
                   [](Native& n, int) {
                       // A null print date is not enough: the ordinary items have none either,
                       // four rows in five. The PackageCode test is what narrows them down to the
                       // five waiting packages.
                       n.run("SELECT COUNT(*) FROM STATION..tbNurseLogBook WHERE RequestPrintDate IS NULL"
                             " AND PackageCode > ''");
                   }});
    ops.push_back({"ultrasound appointments", Kind::Poll,
                   [](Database& d, int) { d.call("Radiology..spUltra_GetAppointment", {"US"}); },
                   [](Native& n, int) {
                       n.run(
                           "SELECT PatientNo FROM RADIOLOGY..tbUltraAppointment WHERE RevenueID = ? AND Status IS NULL"
                           " AND AppDate >= ?",
                           {"US", QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
                   }});
    ops.push_back({"discharge notices of a section", Kind::Poll,
                   [](Database& d, int i) { d.call("Radiology..spRadio_LoadDischargeNoticeCount", {section(i)}); },
                   [](Native& n, int i) {
                       // A notice counts until the asking section has cleared it. One section's
                       // clearance does not hide it from another, as RevenueID is tested inside
                       // the subquery.
                       n.run("SELECT COUNT(*) FROM STATION..tbDischargeNotice n WHERE n.DischargedDate IS NULL AND NOT"
                             " EXISTS (SELECT 1 FROM RADIOLOGY..tbDischargeClearance c WHERE c.IdNum = n.IdNum AND"
                             " c.RevenueID = ?)",
                             {section(i)});
                   }});
    return ops;
}

} // namespace

Topic noticesTopic()
{
    return {QStringLiteral("notices"), fill, 1, operations()};
}

} // namespace talvir::bench
