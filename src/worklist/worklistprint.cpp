/*
 * Holds the rows of each printed list in memory and hands them to its report through a registered
 * procedure. showPrintout files the sorted rows under a new key and gives the report that key;
 * printoutRows looks them up by it, and they are dropped when showPrintout returns.
 * registerPrintoutRows must have run before a report can read anything.
 */
#include "worklist/worklistprint.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "platform/db/procedures.h"
#include "platform/db/row.h"
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <map>
#include <mutex>

namespace talvir::worklist {

namespace {

// Guards both the map and nextKey; hold it for every use of either.
std::mutex printoutsMutex;
std::map<int, QList<WorklistRow>>& printouts()
{
    static std::map<int, QList<WorklistRow>> held;
    return held;
}
// Counted up before use, so the first key is 1. Key 0, which toInt gives for unreadable text,
// finds no printout.
int nextKey = 0;

db::Result printoutRows(db::Database&, const db::ProcArgs& a)
{
    const QStringList columns{"HospNum", "PatientName",   "ProcedureName", "TransactionDate",
                              "Age",     "Transcribedby", "Verifiedby",    "TimeVerified"};
    std::vector<QVariantList> rows;
    // Held while the rows are copied, because found points into the map. An unknown key gives the
    // columns with no rows.
    std::lock_guard lock(printoutsMutex);
    const auto found = printouts().find(a.text(0).trimmed().toInt());
    if (found != printouts().end())
        for (const WorklistRow& r : found->second)
            rows.push_back({r.hospNum, r.patientName, r.procedure,
                            r.transDate.isValid()
                                ? QLocale::c().toString(r.transDate, QStringLiteral("MMM dd yyyy h:mmAP"))
                                : QString(),
                            r.age, r.transcribedBy, r.verifiedBy,
                            r.verifyDate.isValid() ? r.verifyDate.toString(QStringLiteral("HH:mm:ss")) : QString()});
    return db::Result::make(columns, rows);
}

} // namespace

void registerPrintoutRows()
{
    db::Procedures::add(QStringLiteral("RADIOLOGY..spRadio_PatientsMonitoringRows"), db::Need::reads(), printoutRows);
}

void orderForPrint(QList<WorklistRow>& rows, int sortCode)
{
    const bool byName = sortCode >= 3;
    const bool ascending = sortCode % 2 == 1;
    std::stable_sort(rows.begin(), rows.end(), [&](const WorklistRow& a, const WorklistRow& b) {
        const int c = byName ? a.patientName.compare(b.patientName, Qt::CaseInsensitive)
                             : (a.transDate < b.transDate   ? -1
                                : b.transDate < a.transDate ? 1
                                                            : 0);
        // Equal rows compare false both ways, so the stable sort keeps their given order.
        return ascending ? c < 0 : c > 0;
    });
}

PrintoutRows::PrintoutRows(QList<WorklistRow> rows, const ListOrder& order)
{
    // Sorting comes before the lock, so a long list does not hold up other printouts.
    orderForPrint(rows, sortCode(order));
    std::lock_guard lock(printoutsMutex);
    key_ = ++nextKey;
    printouts()[key_] = std::move(rows);
}

PrintoutRows::~PrintoutRows()
{
    std::lock_guard lock(printoutsMutex);
    printouts().erase(key_);
}

bool showPrintout(QList<WorklistRow> rows, const ListOrder& order, const QString& title)
{
    // Must outlive ShowReport, as the report reads its rows by this key. The early return releases
    // them too.
    const PrintoutRows held(std::move(rows), order);
    const Session& s = session();
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + QLatin1String(kPrintoutReport);
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"),
                             {s.gHospitalName, s.gHospitalAddress, title, sortCode(order), held.key()}))
        return false;
    ModFunc::ShowReport(false, QStringLiteral("Patients Monitoring Print List"), false, QString(), QString(),
                        QString());
    return true;
}

} // namespace talvir::worklist
