/*
 * Stores result formats and the format chosen for an exam, and answers look-ups on both. Each
 * write runs its procedure and then its user-log entry inside one transaction, so neither is kept
 * without the other.
 */
#include "results/formatrules.h"
#include "platform/db/database.h"

namespace talvir::results {

namespace {

// Matches on the code alone: no section narrows the count, so a code used under another section
// counts as existing.
const char* const kFormatExists = "SELECT COUNT(*) FROM RADIOLOGY..tbRadioFormFormats WHERE FormType = ?";

QString activeFlag(bool active)
{
    return active ? QStringLiteral("1") : QStringLiteral("0");
}

// Opens no transaction itself; callers run it before their commit.
void logUpdate(db::Database& d, const MasterContext& c, const char* text)
{
    d.call(QStringLiteral("BUILD_FILE..spBuild_LogUserUpdate"), {c.user, c.sectionCode, QLatin1String(text)});
}

} // namespace

bool formatExists(db::Database& d, const QString& code)
{
    return d.scalar(QLatin1String(kFormatExists), {code}).toLongLong() > 0;
}

void createFormat(db::Database& d, const QString& code, const QString& description, bool active, const MasterContext& c)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("RADIOLOGY..spRadio_BuildExamFormat"),
           {code, description, c.sectionRevenueId, activeFlag(active)});
    logUpdate(d, c, "SAVE NEW RESULT FORMAT");
    tx.commit();
}

void updateFormat(db::Database& d, const QString& code, const QString& description, bool active, const MasterContext& c)
{
    db::Transaction tx(d);
    // The code goes last here, but first in the create call; the section is not passed.
    d.call(QStringLiteral("RADIOLOGY..spRadio_UpdateExamFormat"),
           {description.trimmed(), activeFlag(active), code.trimmed()});
    logUpdate(d, c, "SAVE EDITED RESULT FORMAT");
    tx.commit();
}

void saveExamFormat(db::Database& d, const QString& examCode, const QString& formatCode, const MasterContext& c)
{
    db::Transaction tx(d);
    d.call(QStringLiteral("RADIOLOGY..spRadio_SaveExamFormFormats"), {c.sectionRevenueId, examCode, formatCode});
    logUpdate(d, c, "SAVE EXAM RESULT FORMAT");
    tx.commit();
}

std::optional<std::pair<QString, QString>> examFormat(db::Database& d, const QString& examCode,
                                                      const QString& revenueId)
{
    // Only the first row is read. No row gives nullopt, which differs from a pair whose texts are
    // empty.
    const db::Result r = d.call(QStringLiteral("RADIOLOGY..SpUltra_FormType"), {examCode, revenueId});
    if (r.empty())
        return std::nullopt;
    return std::make_pair(r.first().text(QStringLiteral("FormType")),
                          r.first().text(QStringLiteral("FormDescription")));
}

} // namespace talvir::results
