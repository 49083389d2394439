// Discharge notices, prepaid and package request lists and the admitted-ER
// list on ten years of data: the notices, clearances, prepaid requests and
// the log book come from the notices topic; here, admissions that came
// through the emergency room, whose visits' requests the admitted-ER list
// finds by day.
#include "platform/db/database.h"
#include "scale.h"
#include <QDate>

namespace talvir::bench {

namespace {

const qint64 kErAdmissions = sized(60'000);
// The core topic's requests come three to a visit: an admission every
// eleventh visit spreads the ER admissions over the ten years (every
// thirtieth ran them to 2042, past the requests' last day, and left their
// ER numbers past the last visit's).
const qint64 kVisitsPerErAdmission = tenYears::requests / 3 / kErAdmissions;
// With the other topics' admissions still in, about 3,200 patients are
// admitted at once: a large hospital's. The admitted-lists peak topic opens
// every ER admission for its runs (about 61,000).
const qint64 kErAdmittedNow = sized(2'000);
constexpr int kErStayDays = 5;
const qint64 kNotices = sized(150'000); // the notices topic's closed notices

QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

QString section(qint64 i)
{
    const qint64 n = sectionIds().size();
    return sectionIds().at(static_cast<int>(((i % n) + n) % n));
}

// The day of the core topic's request i.
QDate requestDay(qint64 i)
{
    static const QDateTime start(QDate(2016, 1, 1), QTime(7, 0));
    return start.addSecs(i * (10LL * 365 * 86400) / tenYears::requests).date();
}

void fill(db::Database&, Native& n)
{
    // Every eleventh out-patient visit of the requests ended in an admission,
    // discharged some days later but for the latest ones.
    n.bulk("PATIENT_DATA..tbPatient", {"IdNum", "HospNum", "RoomID", "AdmDate", "DcrDate", "ERNum"}, kErAdmissions,
           [](qint64 i, QVariantList& r) {
               const qint64 request = i * kVisitsPerErAdmission * 3;
               const QDate admitted = requestDay(request);
               r << pad("E", i, 8) << patientNum((request * 7919) % tenYears::patients) << "ER-1"
                 << admitted.toString(Qt::ISODate) + QStringLiteral(" 12:00:00")
                 << (i < kErAdmissions - kErAdmittedNow
                         ? QVariant(admitted.addDays(kErStayDays).toString(Qt::ISODate) + QStringLiteral(" 10:00:00"))
                         : QVariant())
                 << pad("O", request / 3, 8);
           });
}

const char* kErList = "SELECT r.RequestNum, p.IdNum, p.ERNum, r.Exam, r.RequestDate, r.Amount, p.AdmDate, p.RoomID"
                      " FROM RADIOLOGY..tbRadiologyRequests r JOIN PATIENT_DATA..tbPatient p ON p.ERNum = r.IdNum"
                      " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = p.HospNum"
                      " WHERE r.RequestDate >= ? AND r.RequestDate < ?";

QVariantList dayRange(int i)
{
    const QDate day = requestDay(spread(i, tenYears::requests));
    return {day.toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
            day.addDays(1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")};
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    ops.push_back({"discharge notice list of a section", Kind::List,
                   [](Database& d, int i) { d.call("Radiology..spRadio_LoadDischargeNotice", {section(i)}); },
                   [](Native& n, int i) {
                       n.run("SELECT n.IdNum, n.RoomID, n.NoticeDate, c.ClearDate FROM STATION..tbDischargeNotice n"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
                             " LEFT JOIN RADIOLOGY..tbDischargeClearance c ON c.IdNum = n.IdNum AND c.RevenueID = ?"
                             " WHERE n.DischargedDate IS NULL ORDER BY n.NoticeDate DESC",
                             {section(i)});
                   }});
    ops.push_back({"discharge pending check", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("LABORATORY..Lab_CheckWithPending",
                              {QStringLiteral("A%1").arg(spread(i, kNotices)), section(i)});
                   },
                   [](Native& n, int i) {
                       const QString a = QStringLiteral("A%1").arg(spread(i, kNotices));
                       n.run("SELECT (SELECT COUNT(*) FROM RADIOLOGY..tbRadiologyRequests WHERE IdNum = ?"
                             " AND RevenueID = ? AND Status = 'X')"
                             " + (SELECT COUNT(*) FROM STATION..tbNurseCommunicationFile WHERE IDNum = ?"
                             " AND RevenueID = ? AND ProcessDate IS NULL)",
                             {a, section(i), a, section(i)});
                   }});
    ops.push_back({"discharge notice of an admission", Kind::LookUp,
                   [](Database& d, int i) {
                       d.call("Radiology..spRadio_LoadDischargeNoticePatient",
                              {QStringLiteral("A%1").arg(spread(i, kNotices)), section(i)});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT n.IdNum, m.LastName, p.AdmDate, c.ClearDate FROM STATION..tbDischargeNotice n"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = n.HospNum"
                             " LEFT JOIN PATIENT_DATA..tbPatient p ON p.IdNum = n.IdNum"
                             " LEFT JOIN RADIOLOGY..tbDischargeClearance c ON c.IdNum = n.IdNum AND c.RevenueID = ?"
                             " WHERE n.IdNum = ?",
                             {section(i), QStringLiteral("A%1").arg(spread(i, kNotices))});
                   }});
    ops.push_back({"discharge clearance", Kind::Save,
                   [](Database& d, int i) {
                       db::Transaction tx(d);
                       for (const char* code : {"XR", "CT", "US"})
                           d.call("Radiology..spRadio_ClearPatientForDischarge", {runKey("D", i), code, "E1001", ""});
                       d.call("BUILD_FILE..spBuild_LogUserUpdate",
                              {"E1001", "XRAY", "SAVE CLEARANCE OF PATIENT; IDNUM:" + runKey("D", i)});
                       tx.commit();
                   },
                   [](Native& n, int i) {
                       n.beginWrite();
                       for (const char* code : {"XR", "CT", "US"})
                           n.run("INSERT INTO RADIOLOGY..tbDischargeClearance (IdNum, RevenueID, UserID, ClearDate)"
                                 " VALUES (?, ?, 'E1001', '2026-01-01 08:00:00')",
                                 {runKey("N", i), code});
                       n.run("INSERT INTO BUILD_FILE..tbLogUserUpdate (UserID, Section, Remarks, LogDate)"
                             " VALUES ('E1001', 'XRAY', 'SAVE CLEARANCE', '2026-01-01 08:00:00')");
                       n.commit();
                   }});
    ops.push_back({"prepaid requests of a section", Kind::List,
                   [](Database& d, int i) { d.call("RADIOLOGY..spRadio_SearchPrepaidRequest", {section(i)}); },
                   [](Native& n, int i) {
                       n.run("SELECT q.RefNum, q.HospNum, m.LastName FROM RADIOLOGY..tbRadioPrepaidRequest q"
                             " LEFT JOIN PATIENT_DATA..tbMaster m ON m.HospNum = q.HospNum"
                             " WHERE q.RecognizedDate IS NULL AND q.RevenueID = ? ORDER BY q.RequestDate",
                             {section(i)});
                   }});
    ops.push_back({"package requests", Kind::List,
                   [](Database& d, int) { d.call("Radiology..Radio_Package_SearchRequest", {""}); },
                   [](Native& n, int) {
                       // The waiting packages by their indexed expression, the patient's and
                       // the room's columns row by row, as the procedure reads them.
                       n.run("SELECT l.HospNum, l.ReferenceNum, (SELECT m.LastName FROM PATIENT_DATA..tbMaster m"
                             " WHERE m.HospNum = l.HospNum), (SELECT p.RoomID FROM PATIENT_DATA..tbPatient p"
                             " WHERE p.IdNum = l.IdNum) FROM STATION..tbNurseLogBook l"
                             " WHERE (CASE WHEN l.RequestPrintDate IS NULL THEN l.PackageCode END) > '' ORDER BY l.RequestDate");
                   }});
    ops.push_back({"admitted ER patients of a day, all sections", Kind::List,
                   [](Database& d, int i) {
                       const QDate day = requestDay(spread(i, tenYears::requests));
                       d.call("Radiology..Radio_CheckAdmittedER", {"", day, day, ""});
                   },
                   [](Native& n, int i) { n.run(QLatin1String(kErList), dayRange(i)); }});
    ops.push_back({"admitted ER patients of a day, a section", Kind::List,
                   [](Database& d, int i) {
                       const QDate day = requestDay(spread(i, tenYears::requests));
                       d.call("Radiology..Radio_CheckAdmittedER", {"", day, day, section(i)});
                   },
                   [](Native& n, int i) {
                       n.run(QLatin1String(kErList) + QStringLiteral(" AND r.RevenueID = ?"),
                             dayRange(i) << section(i));
                   }});
    ops.push_back({"admitted ER patients of a week by name", Kind::List,
                   [](Database& d, int i) {
                       const QDate day = requestDay(spread(i, tenYears::requests));
                       d.call("Radiology..Radio_CheckAdmittedER", {"S", day.addDays(-6), day, ""});
                   },
                   [](Native& n, int i) {
                       const QDate day = requestDay(spread(i, tenYears::requests));
                       n.run(QLatin1String(kErList) + QStringLiteral(" AND m.LastName LIKE 'S%'"),
                             {day.addDays(-6).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                              day.addDays(1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00")});
                   }});
    return ops;
}

// The ER admissions whose discharge the peak topic takes back for its runs.

} // namespace

// The admitted-patient lists at the worst case: every ER admission of the
// fill still in (about 61,000 admitted at once). Before its runs the topic
// takes back their discharges; after them it gives them back as the fill made
// them, and PostgreSQL plans from fresh statistics each time (as autovacuum
// would leave it).
Topic admittedPeakTopic()
{
    std::vector<Operation> ops;
    for (const Topic& t : {patientsTopic(), inPatientTopic()})
        for (const Operation& op : t.operations)
            if (op.kind == Kind::List && (op.name.contains(QLatin1String("admitted patients")) ||
                                          op.name.contains(QLatin1String("current admissions")))) {
                ops.push_back(op);
                ops.back().name += QStringLiteral(", 61,000 admitted");
            }
    const auto analyze = [](db::Database& d, Native& n) {
        if (d.backend() == db::Backend::PostgreSQL)
            n.exec(QStringLiteral("ANALYZE patient_data.tbpatient"));
    };
    const QVariant last = pad("E", kErAdmissions - kErAdmittedNow, 8);
    Topic t{QStringLiteral("admittedpeak"), [](db::Database&, Native&) {}, 1, ops};
    t.before = [=](db::Database& d, Native& n) {
        d.exec(QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET DcrDate = NULL"
                              " WHERE IdNum >= 'E' AND IdNum < 'F' AND IdNum < ?"),
               {last});
        analyze(d, n);
    };
    t.after = [=](db::Database& d, Native& n) {
        // Each backend's own date arithmetic, as the fill wrote the discharges.
        d.exec(d.backend() == db::Backend::PostgreSQL
                   ? QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET DcrDate = CAST(AdmDate AS date) + 5 + TIME '10:00'"
                                    " WHERE IdNum >= 'E' AND IdNum < 'F' AND IdNum < ?")
                   : QStringLiteral("UPDATE PATIENT_DATA..tbPatient SET DcrDate = datetime(date(AdmDate, '+5 days'),"
                                    " '10:00:00') WHERE IdNum >= 'E' AND IdNum < 'F' AND IdNum < ?"),
               {last});
        analyze(d, n);
    };
    return t;
}

Topic dischargeTopic()
{
    return {QStringLiteral("discharge"), fill, 3, operations()};
}

} // namespace talvir::bench
