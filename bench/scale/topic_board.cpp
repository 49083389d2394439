// The request status board and its neighbours on the ten-year department: a
// month of one section's and of every section's request items (the core
// fill's two million requests are the board's rows), the file numbers of the
// patients topic searched by number and by name, and the out-patient
// department's communications: a quarter of a million over ten years, all
// printed but the last few of each section.
#include "platform/db/database.h"
#include "scale.h"
#include "tracking/requestboard.h"
#include <mutex>

namespace talvir::bench {

namespace {

const qint64 kCommunications = sized(250'000);
constexpr qint64 kWaitingPerSection = 40;

QString pad(const char* prefix, qint64 n, int width)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, width, 10, QChar(u'0'));
}

void fill(db::Database&, Native& n)
{
    const QDateTime start(QDate(2016, 1, 1), QTime(8, 0));
    n.bulk("PATIENT_DATA..tbOPDCommunicationFile",
           {"IdNum", "HospNum", "RequestNum", "RevenueID", "ItemID", "Description", "Quantity", "Amount", "CommDate",
            "Printed", "PrintedDate"},
           kCommunications, [&start](qint64 i, QVariantList& r) {
               const QDateTime at = start.addSecs(i * (3650LL * 86400 / kCommunications));
               const bool waiting = i >= kCommunications - 7 * kWaitingPerSection;
               r << pad("O", i / 2, 8) << patientNum((i * 104729) % tenYears::patients) << pad("OPD", i, 9)
                 << sectionIds()[spread(i, 7)] << "XE000001" << "CHEST PA" << 1 << 350
                 << at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << (waiting ? QVariant() : QVariant("Y"))
                 << (waiting ? QVariant() : QVariant(at.addSecs(1800).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
           });
}

// The first day of run i's month, spread over the ten years of the core fill.
QDate monthOf(int i)
{
    return QDate(2016, 1, 1).addDays(spread(i, 3620));
}

void registerBoard()
{
    static std::once_flag once;
    std::call_once(once, [] { tracking::registerBoardProcedures(); });
}

// The board's statement without the state's rule and the ages.
constexpr QLatin1String kBareBoard(
    "SELECT A.HospNum, A.IdNum, M.LastName, M.FirstName, M.MiddleName, A.ItemID, A.Exam, A.RequestDate, A.Status,"
    " A.VerifyDate, A.isReleased, A.swfin, A.RoomID, A.DoctorID, M.BirthDate, M.Sex, A.RefNum, A.RequestNum,"
    " A.RevenueID, A.DoctorName, D.FirstName, D.MiddleName, D.LastName FROM RADIOLOGY..tbRadiologyRequests A"
    " LEFT JOIN PATIENT_DATA..tbMaster M ON M.HospNum = A.HospNum"
    " LEFT JOIN BUILD_FILE..tbCoDoctor D ON D.DoctorID = A.DoctorID"
    " WHERE A.RequestDate >= ? AND A.RequestDate < ?");

// The board's count by section, as the board reads it.
constexpr QLatin1String kBareCount("SELECT u.RevenueID, COUNT(*) FROM (SELECT CAST(A.RevenueID AS TEXT) AS RevenueID FROM"
                                   " RADIOLOGY..tbRadiologyRequests A WHERE A.RequestDate >= ? AND A.RequestDate < ?");
constexpr QLatin1String kByRevenue(") u GROUP BY u.RevenueID");
constexpr QLatin1String kFirstPage(" ORDER BY A.RequestDate, A.RequestNum LIMIT 50");

// What opening the board reads: the count and the first page.
void openBoard(db::Database& d, const tracking::BoardQuery& q)
{
    registerBoard();
    tracking::BoardModel board;
    board.open(d, q, q.from);
}

QVariantList monthArgs(int i)
{
    const QDate d = monthOf(i);
    return {d.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), d.addDays(30).toString(QStringLiteral("yyyy-MM-dd 00:00:00"))};
}

std::vector<Operation> operations()
{
    using db::Database;
    std::vector<Operation> ops;
    // What the clerk waits for when the board opens on a month: the count
    // and the first page (the grid reads on as the clerk scrolls).
    ops.push_back({"status board, a section's month: count and first page", Kind::List,
                   [](Database& d, int i) {
                       openBoard(d, {sectionIds()[spread(i, 7)], monthOf(i), monthOf(i).addDays(29), QString()});
                   },
                   [](Native& n, int i) {
                       const QString section = sectionIds()[spread(i, 7)];
                       n.run(QString(kBareCount) + QStringLiteral(" AND A.RevenueID = ?") + QString(kByRevenue),
                             monthArgs(i) << section);
                       n.run(QString(kBareBoard) + QStringLiteral(" AND A.RevenueID = ?") + QString(kFirstPage),
                             monthArgs(i) << section);
                   }});
    ops.push_back({"status board, every section's month: count and first page", Kind::List,
                   [](Database& d, int i) {
                       openBoard(d, {QString(), monthOf(i), monthOf(i).addDays(29), QString()});
                   },
                   [](Native& n, int i) {
                       n.run(QString(kBareCount) + QString(kByRevenue), monthArgs(i));
                       n.run(QString(kBareBoard) + QString(kFirstPage), monthArgs(i));
                   }});
    // Every page of a month of every section, as the clerk who scrolls to its
    // end reads it: 16,400 requests with their patients. Not what opening the
    // board waits for; not held to the lists' goal.
    ops.push_back({"status board, every section's whole month, every page", Kind::List,
                   [](Database& d, int i) {
                       tracking::BoardModel board;
                       registerBoard();
                       board.open(d, {QString(), monthOf(i), monthOf(i).addDays(29), QString()}, monthOf(i));
                       while (board.canFetchMore())
                           board.fetchMore();
                   },
                   [](Native& n, int i) { n.run(QString(kBareBoard) + QStringLiteral(" ORDER BY A.RequestDate, A.RequestNum"), monthArgs(i)); }});
    // The board takes a text that starts with a digit for an admission or
    // hospital number (the fill's numbers start with letters: these find
    // none, through the numbers' indexes), any other text for a surname.
    ops.push_back({"status board, a month's search by number", Kind::List,
                   [](Database& d, int i) {
                       openBoard(d, {QString(), monthOf(i), monthOf(i).addDays(29),
                                     QString::number(2'000'000 + spread(i, tenYears::patients))});
                   },
                   [](Native& n, int i) {
                       const QString number = QString::number(2'000'000 + spread(i, tenYears::patients));
                       n.run(QString(kBareBoard) + QStringLiteral(" AND A.HospNum = ?"), monthArgs(i) << number);
                       n.run(QString(kBareBoard) + QStringLiteral(" AND A.IdNum = ?"), monthArgs(i) << number);
                   }});
    ops.push_back({"status board, a month's search by surname", Kind::List,
                   [](Database& d, int i) {
                       static const char* const names[] = {"SANTOS", "REYES, M", "DELA CRUZ", "GARCIA", "LIM"};
                       openBoard(d, {QString(), monthOf(i), monthOf(i).addDays(29), QLatin1String(names[spread(i, 5)])});
                   },
                   [](Native& n, int i) {
                       static const char* const names[] = {"SANTOS", "REYES", "DELA CRUZ", "GARCIA", "LIM"};
                       const QString low = QLatin1String(names[spread(i, 5)]);
                       const QString patients = QStringLiteral(" AND A.HospNum IN (SELECT HospNum FROM"
                                                               " PATIENT_DATA..tbMaster WHERE LastName >= ?"
                                                               " AND LastName < ?)");
                       n.run(QString(kBareCount) + patients + QString(kByRevenue),
                             monthArgs(i) << low << low + QStringLiteral("~"));
                       n.run(QString(kBareBoard) + patients + QString(kFirstPage),
                             monthArgs(i) << low << low + QStringLiteral("~"));
                   }});
    ops.push_back({"file numbers, the latest of a section", Kind::List,
                   [](Database& d, int) { d.call("RADIOLOGY..spRadio_ListFileNum", {"2", "0", ""}); },
                   [](Native& n, int) {
                       n.run("SELECT FileNum, HospNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR'"
                             " ORDER BY FileNum DESC LIMIT 200");
                   }});
    ops.push_back({"file numbers, search by number", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_ListFileNum",
                              {"2", "2", pad("XF", spread(i, tenYears::patients), 7).left(6)});
                   },
                   [](Native& n, int i) {
                       const QString low = pad("XF", spread(i, tenYears::patients), 7).left(6);
                       n.run("SELECT FileNum, HospNum FROM RADIOLOGY..tbRadioFileNum WHERE RevenueID = 'XR'"
                             " AND FileNum >= ? AND FileNum < ? ORDER BY FileNum LIMIT 200",
                             {low, low + QStringLiteral("~")});
                   }});
    ops.push_back({"file numbers, search by patient", Kind::List,
                   [](Database& d, int i) {
                       static const char* const names[] = {"SANTOS", "REY", "DELA C", "GARCIA, M", "LIM"};
                       d.call("RADIOLOGY..spRadio_ListFileNum", {"2", "3", QLatin1String(names[spread(i, 5)])});
                   },
                   [](Native& n, int i) {
                       static const char* const names[] = {"SANTOS", "REY", "DELA C", "GARCIA", "LIM"};
                       const QString low = QLatin1String(names[spread(i, 5)]);
                       n.run("SELECT f.FileNum, f.HospNum FROM PATIENT_DATA..tbMaster pm CROSS JOIN"
                             " RADIOLOGY..tbRadioFileNum f WHERE f.RevenueID = 'XR' AND f.HospNum = pm.HospNum AND"
                             " pm.LastName >= ? AND pm.LastName < ? ORDER BY pm.LastName, pm.FirstName LIMIT 200",
                             {low, low + QStringLiteral("~")});
                   }});
    ops.push_back({"out-patient request forms waiting, a section", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_OPDRequestPrinting", {"0", sectionIds()[spread(i, 7)], ""});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT CommID FROM PATIENT_DATA..tbOPDCommunicationFile WHERE RevenueID = ?"
                             " AND (Printed IS NULL OR Printed <> 'Y')",
                             {sectionIds()[spread(i, 7)]});
                   }});
    ops.push_back({"out-patient request forms, search by hospital number", Kind::List,
                   [](Database& d, int i) {
                       d.call("RADIOLOGY..spRadio_OPDRequestPrinting",
                              {"3", sectionIds()[spread(i, 7)], patientNum(spread(i, tenYears::patients))});
                   },
                   [](Native& n, int i) {
                       n.run("SELECT CommID FROM PATIENT_DATA..tbOPDCommunicationFile WHERE HospNum = ? AND RevenueID = ?",
                             {patientNum(spread(i, tenYears::patients)), sectionIds()[spread(i, 7)]});
                   }});
    return ops;
}

} // namespace

Topic boardTopic()
{
    return {"board", fill, 1, operations()};
}

} // namespace talvir::bench
