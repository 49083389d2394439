/*
 * Loads the session's revenue data from the Radiology tables and falls back to preset or default
 * values when the tables give none. Two functions fill the session: one sets a code for each entry
 * of sections(), the other fills numbered slots with the revenues of the logged-in user's
 * department. The position lookup runs the same department query as the slots, and the
 * default-modality save compares the session's current revenue code with the section codes, so
 * those codes must be loaded first.
 */
#include "common/defaultmodalities.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"

namespace talvir::ModFunc {

void LoadRevenueCodes(db::Database* connection)
{
    auto& s = session();
    try {
        // A missing connection and an empty table are thrown on purpose, so that they end in the
        // same fallback as a failed query.
        if (!connection)
            throw db::DbError(QStringLiteral("no connection"));
        const db::Result r = connection->query(QStringLiteral("SELECT * FROM Radiology..tbradiorevenuecodes"));
        if (r.empty())
            throw db::DbError(QStringLiteral("no row"));
        const db::Row& row = r.first();
        for (const auto& sec : sections())
            s.*sec.revenueId = row.text(QString::fromLatin1(sec.revenueColumn));
    } catch (...) {
        // Every section is overwritten, even those already read, so table codes and fallback codes
        // never mix.
        for (const auto& sec : sections())
            s.*sec.revenueId = QString::fromLatin1(sec.fallbackRevenueId);
    }
}

namespace {

// The revenues that belong to the logged-in user's department.
db::Result departmentRevenues(bool onlyActive)
{
    const QString sql = QStringLiteral("SELECT DISTINCT a.* FROM Radiology..tbRadiologyRevenues a "
                                       "LEFT OUTER JOIN Password..tbPasswordMain b ON a.DeptNum = b.OriginalDepartment "
                                       "WHERE %1 b.EmployeeID = ? ORDER BY a.RevenueID")
                            .arg(onlyActive ? QStringLiteral("Active = '1' AND") : QString());
    return userDb().query(sql, {session().gCurrentUser ? session().gCurrentUser->employeecode() : QString()});
}

} // namespace

void LoadRevenueTable(bool onlyActive)
{
    auto& s = session();
    // Slots run from 1 to 20, and clearing them first keeps a previous user's rows from showing
    // through.
    for (int k = 1; k <= 20; ++k) {
        s.gRevTableRevenueId[k].clear();
        s.gRevTableSectionName[k].clear();
    }
    db::Result rows;
    try {
        rows = departmentRevenues(onlyActive);
    } catch (...) {
        return; // the slots stay empty
    }
    if (!rows.empty()) {
        int k = 1;
        for (const auto& row : rows) {
            if (k > 20)
                break;
            // Each field has its own try, so an unreadable one leaves only its own text empty and
            // later rows keep their slots.
            try {
                s.gRevTableRevenueId[k] = row.text(QStringLiteral("RevenueID"));
            } catch (...) {
            }
            try {
                s.gRevTableSectionName[k] = row.text(QStringLiteral("SectionName"));
            } catch (...) {
            }
            ++k;
        }
        return;
    }
    // Reached only when the department query succeeded without rows; the lowest RevenueID then
    // fills slot 1.
    try {
        const db::Result all =
            userDb().query(QStringLiteral("SELECT DISTINCT * FROM Radiology..tbRadiologyRevenues ORDER BY RevenueID"));
        if (!all.empty()) {
            s.gRevTableRevenueId[1] = all.first().text(QStringLiteral("RevenueID"));
            s.gRevTableSectionName[1] =
                all.first().text(QStringLiteral("SectionName")) + QStringLiteral(" - [Default Department]");
        }
    } catch (...) {
    }
}

int GetRevenueGroupType(const QString& sectionNumber, bool onlyActive)
{
    // Positions count from 1, the last match wins and no match gives 1: Gtypes 2, 5, 5 searched
    // for 5 give 3.
    int result = 1;
    try {
        int position = 1;
        for (const auto& row : departmentRevenues(onlyActive)) {
            if (row.text(QStringLiteral("Gtype")) == sectionNumber)
                result = position;
            ++position;
        }
    } catch (const db::DbError& e) {
        ui::ui().showError(QStringLiteral("The sections' revenue codes could not be read."), e);
    }
    return result;
}

void SaveCurrentSectionAsDefaultModality()
{
    const auto& s = session();
    // All flags are cleared first, so at most one section stays set, and none if no code matches.
    for (const auto& sec : sections())
        defaultModality(sec).set(false);
    for (const auto& sec : sections()) {
        if (s.gSectionRevenueId == s.*sec.revenueId) {
            defaultModality(sec).set(true);
            return;
        }
    }
}

} // namespace talvir::ModFunc
