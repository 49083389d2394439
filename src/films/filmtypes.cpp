/*
 * Lists, adds and changes the film types of a section, whose table name is looked up from the
 * section code. Each public function that touches the database resolves that name first, so an
 * unknown section throws before a query or a write. Reads go straight to the table, while both
 * writes go through one procedure, with the log entry in the same transaction. The proposed code
 * is for display only; the code that counts is the one addFilmType returns.
 */
#include "films/filmtypes.h"
#include "common/businesslog.h"
#include "platform/db/database.h"
#include "server/sectiontables.h"
#include <algorithm>
#include <stdexcept>

namespace talvir::films {

namespace {

// %1 is the section's film table, taken from the fixed section table, never
// from input; every value is bound.
constexpr QLatin1String kList("SELECT Code, Description, Active FROM %1");
constexpr QLatin1String kExists("SELECT Code FROM %1 WHERE Code = ?");
// Adds or changes a film type; the master's right is checked there.
constexpr QLatin1String kSaveFilmType("RADIOLOGY..spRadio_SaveFilmType");
constexpr QLatin1String kCounter("SELECT Value FROM RADIOLOGY..tbCounters WHERE CounterName = ?");

// The result is put into SQL text in place of a parameter, so it must come from the section table
// and not from typed text.
QString tableOf(const QString& sectionCode)
{
    const server::SectionTables* s = server::sectionOfCode(sectionCode);
    if (!s)
        throw std::invalid_argument("No section has the code " + sectionCode.toStdString() + ".");
    return QLatin1String(s->filmTable);
}

QString counterOf(const QString& table)
{
    return table.section(QStringLiteral(".."), 0) + u'.' + table.section(QStringLiteral(".."), 1) +
           QStringLiteral(".Code");
}

// The largest whole-number code of the table (0 without one).
qint64 largestCode(db::Database& d, const QString& table)
{
    // Codes that are not whole numbers are skipped, and starting at 0 keeps negative ones from
    // counting.
    qint64 largest = 0;
    for (const db::Row& r : d.query(QString(kList).arg(table))) {
        bool ok = false;
        const qint64 n = r.text(QStringLiteral("Code")).trimmed().toLongLong(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest;
}

} // namespace

std::vector<FilmType> listFilmTypes(db::Database& d, const QString& sectionCode)
{
    std::vector<FilmType> types;
    bool qualifies = false;
    for (const db::Row& r : d.query(QString(kList).arg(tableOf(sectionCode)))) {
        FilmType t{r.text(QStringLiteral("Code")), r.text(QStringLiteral("Description")),
                   r.text(QStringLiteral("Active")).trimmed() == QLatin1String("1")};
        // One row with a code and a non-blank description is enough to keep the whole list, its
        // incomplete rows included.
        qualifies = qualifies || (!t.code.isEmpty() && !t.description.trimmed().isEmpty());
        types.push_back(t);
    }
    if (!qualifies)
        return {};
    // Codes are whole numbers: 2 comes before 10.
    std::stable_sort(types.begin(), types.end(), [](const FilmType& a, const FilmType& b) {
        bool okA = false, okB = false;
        const qint64 x = a.code.trimmed().toLongLong(&okA);
        const qint64 y = b.code.trimmed().toLongLong(&okB);
        // Numeric codes come before the others, which are ordered as text: 2, 10, A1. Keeping the
        // two kinds apart gives the sort a consistent order, and equal numbers such as "2" and
        // "02" stay as they were read.
        if (okA != okB)
            return okA;
        return okA ? x < y : a.code < b.code;
    });
    return types;
}

QString proposeFilmTypeCode(db::Database& d, const QString& sectionCode)
{
    const QString table = tableOf(sectionCode);
    const QVariant drawn = d.scalar(kCounter, {counterOf(table)});
    // The larger of the two values wins: a drawn value of 12 and a largest code of 15 propose 16.
    // A missing value counts as 0. Nothing is reserved, so a save from another workstation can
    // still take the number.
    return QString::number(std::max(drawn.isValid() ? drawn.toLongLong() : 0, largestCode(d, table)) + 1);
}

bool filmTypeExists(db::Database& d, const QString& sectionCode, const QString& code)
{
    // The code is bound as typed, without trimming.
    return !d.query(QString(kExists).arg(tableOf(sectionCode)), {code}).empty();
}

QString addFilmType(db::Database& d, const QString& sectionCode, const QString& description, bool active)
{
    tableOf(sectionCode); // an unknown section is refused before anything is written
    db::Transaction t(d);
    // The empty code asks the procedure for a new film type; the row it returns holds the code
    // that was given.
    const db::Result r = d.call(QLatin1String(kSaveFilmType), {sectionCode, QString(), description.trimmed(),
                                                               active ? QStringLiteral("1") : QStringLiteral("0")});
    const QString code = r.first().text(QStringLiteral("Code"));
    writeBusinessLog(d, BusinessAction::SaveFilm, LogUser::Approver);
    t.commit();
    return code;
}

bool updateFilmType(db::Database& d, const QString& sectionCode, const FilmType& filmType)
{
    // Called for its exception alone, so an unknown section throws even when the code is blank.
    tableOf(sectionCode);
    // No code names no film type (an empty one would ask for a new one).
    if (filmType.code.trimmed().isEmpty())
        return false;
    db::Transaction t(d);
    const db::Result r =
        d.call(QLatin1String(kSaveFilmType), {sectionCode, filmType.code, filmType.description.trimmed(),
                                              filmType.active ? QStringLiteral("1") : QStringLiteral("0")});
    // Leaving here skips both the log entry and the commit, so an update that changed nothing is
    // not recorded as a save.
    if (r.first().toInt(QStringLiteral("Saved")) == 0)
        return false;
    writeBusinessLog(d, BusinessAction::SaveFilm, LogUser::Approver);
    t.commit();
    return true;
}

QString chosenFilmsText(const std::vector<std::pair<QString, QString>>& descriptionAndCount)
{
    QStringList parts;
    // The count is compared as text: only exactly "0" is left out. With nothing chosen the result
    // is an empty string.
    for (const auto& [description, count] : descriptionAndCount)
        if (count != QLatin1String("0"))
            parts << u'(' + count + u')' + description;
    return parts.join(u';');
}

} // namespace talvir::films
