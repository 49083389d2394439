/*
 * Issues charge-slip numbers and file numbers, both from counters kept in the database. A slip
 * number is drawn by advancing the current section's counter and is then remembered in the
 * session, per section, until the entry's numbers are cleared. File numbers come from one stored
 * procedure, which either reads the series or moves it on. Database errors pass to the caller.
 */
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"

namespace talvir::StoredProcs {

namespace {
// RETURNING sees the row after the update, so subtracting 1 gives back the value before it: a
// counter at 815 becomes 816 and issues 815.
constexpr QLatin1String kDrawCounter("UPDATE %1 SET %2 = %2 + 1 WHERE CounterKey = 1%3 RETURNING %2 - 1 AS Issued");
constexpr QLatin1String kFileNoSetup("Radiology..Sp_RadioFileNoSetup");

// The step bridges what the row holds: the last number given when only read (41 + 1 proposes 42),
// the new number itself when drawn (42 + 0).
QString fileNumberOf(const db::Result& r, qint64 step)
{
    if (r.empty())
        return {};
    return r.first().text(QStringLiteral("FileNoPrefix")).trimmed() +
           QString::number(r.first().toLongLong(QStringLiteral("FileNumber")) + step);
}
} // namespace

QString ProposedFileNumber(db::Database& d, const QString& revenueId)
{
    return fileNumberOf(d.call(kFileNoSetup, {revenueId}), 1);
}

QString noFileNumberSeries()
{
    return QStringLiteral("The section has no file-number series; type the number instead. An administrator sets "
                          "the series in Maintenance -> Build File -> \"Settings\", General tab, \"File No. Setup\" "
                          "(the prefix and the last number given).");
}

QString DrawFileNumber(db::Database& d, const QString& revenueId, int screenRight)
{
    return fileNumberOf(d.call(kFileNoSetup, {revenueId, QStringLiteral("2"), screenRight}), 0);
}

qint64 DrawSlipCounter(db::Database& d, const SectionInfo& section)
{
    // One statement reads and advances the counter, so two workstations never
    // issue the same number; it touches the counter's one row and no other.
    // The table and column come from the fixed section table.
    const QString table = QString::fromLatin1(section.slipCounterTable);
    const QString column = QString::fromLatin1(section.slipCounterColumn);
    // This fills only %1 and %2; %3 is still in the text that draw receives.
    const db::Result r = d.draw(table, QString(kDrawCounter).arg(table, column));
    if (r.size() != 1)
        throw db::DbError(QStringLiteral("The charge-slip counter %1 has no row.").arg(table));
    return r.first().toLongLong(QStringLiteral("Issued"));
}

QString GetNextChargeSlip(const QString& revenueCode)
{
    auto& s = session();
    if (!revenueCode.isEmpty()) {
        static const QList<QPair<QString, QString>> codes = {{"XR", "XRAY"},   {"US", "ULTRA"}, {"CT", "CTSCAN"},
                                                             {"MI", "MRI"},    {"MM", "MAMMO"}, {"WC", "OBULTRA"},
                                                             {"NU", "NUCLEAR"}};
        bool known = false;
        for (const auto& [code, section] : codes) {
            if (revenueCode == code) {
                s.gSectionCode = section;
                known = true;
                break;
            }
        }
        if (!known)
            ui::MsgBox(QStringLiteral("Revenue Code not available!"), ui::Buttons::OK, ui::Icon::Critical);
    }
    const SectionInfo* sec = sectionByCode(s.gSectionCode);
    if (!sec)
        return {};
    // Drawn before the session is touched: if the draw throws, the slip values held there stay as
    // they were.
    const QString number = QString::number(DrawSlipCounter(userDb(), *sec));
    s.gChargeSlipNum = number;
    const QString slip = QStringLiteral("C") + number + QLatin1String(sec->slipLetter);
    // Each section has its own session field, reached through a member pointer; 815 with slip
    // letter X is kept as "C815X".
    s.*sec->issuedSlip = slip;
    return slip;
}

void ClearIssuedSlipNumbers()
{
    // Only the session's copies are emptied; the counters do not move back, so a number drawn and
    // not used is not issued again.
    auto& s = session();
    for (const auto& sec : sections())
        (s.*sec.issuedSlip).clear();
}

void EmptyProcedure() {}

} // namespace talvir::StoredProcs
