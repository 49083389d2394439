#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/reports/frmreport.h"
#include "platform/ui/ui.h"

namespace talvir::StoredProcs {

namespace {

// The section whose result table this is. A caller's table name only
// selects one of the sections' tables; it never reaches the SQL text. Table
// names are matched without regard to case, as the database server does.
const SectionInfo* sectionOfResultTable(const QString& name)
{
    for (const auto& sec : sections()) {
        const QString table = QString::fromLatin1(sec.resultTable).section(QStringLiteral(".."), 1);
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return &sec;
    }
    return nullptr;
}

// A request row that has a result and whose result has not been released:
// a flag never set, blank or "0" counts as not released.
bool releasable(const db::Row& request)
{
    const QString flag = request.text(QStringLiteral("isReleased")).trimmed();
    return !request.isNull(QStringLiteral("ResultDate")) && (flag.isEmpty() || flag == QLatin1String("0"));
}

} // namespace

bool GetResultReleaseInfo(const QString& requestNum, const QString& revenueId)
{
    // Errors pass to the caller: the report window shows them.
    const db::Result r =
        userDb().query(QStringLiteral("SELECT ResultDate, isReleased FROM RADIOLOGY..tbRadiologyRequests"
                                      " WHERE RevenueID = ? AND RequestNum = ?"),
                       {revenueId, requestNum});
    return !r.empty() && releasable(r.first());
}

void MarkResultReleased(const QString& requestNum, const QString& hospNum, const QString& resultTable)
{
    bool failed = false;
    try {
        const SectionInfo* section = sectionOfResultTable(resultTable);
        if (!section)
            throw db::DbError(QStringLiteral("%1 is not a result table.").arg(resultTable));
        const QString qualified = QString::fromLatin1(section->resultTable);
        db::Database& d = userDb();
        // The request row and the result rows change together or not at all,
        // so the worklists and the result never disagree. The request is read
        // again under the write lock: another workstation may have released
        // it since the caller's check, and the first release's time stays.
        db::Transaction tx(d);
        const db::Result request =
            d.query(QStringLiteral("SELECT ResultDate, isReleased FROM RADIOLOGY..tbRadiologyRequests"
                                   " WHERE RequestNum = ? AND HospNum = ?"),
                    {requestNum, hospNum});
        if (request.empty() || !releasable(request.first()))
            return;
        const QDateTime now = d.serverNow();
        const int marked = d.exec(
            QStringLiteral("UPDATE %1 SET isReleased = '1', ReleasedDate = ? WHERE RequestNum = ? AND HospNum = ?")
                .arg(qualified),
            {now, requestNum, hospNum});
        // Without a result row there is nothing to release.
        if (marked == 0)
            return;
        d.exec(QStringLiteral("UPDATE RADIOLOGY..tbRadiologyRequests SET isReleased = '1', ReleasedDate = ?"
                              " WHERE RequestNum = ? AND HospNum = ?"),
               {now, requestNum, hospNum});
        tx.commit();
    } catch (const std::exception&) {
        failed = true;
    }
    // Shown once the transaction is over, so no other workstation waits on the message.
    if (failed)
        ui::MsgBox(QStringLiteral("unable to update as isReleased."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Diagnostic Imaging System"));
}

void InstallReleaseOnPrint()
{
    reports::frmReport::setReleaseHook([](const reports::ReleaseRequest& r) {
        // The printed result belongs to the section of its result table,
        // whichever section the main window has current.
        const SectionInfo* section = sectionOfResultTable(r.resultTable);
        const QString revenueId = section ? session().*section->revenueId : session().gSectionRevenueId;
        if (GetResultReleaseInfo(r.requestNum, revenueId))
            MarkResultReleased(r.requestNum, r.hospNum, r.resultTable);
    });
}

} // namespace talvir::StoredProcs
