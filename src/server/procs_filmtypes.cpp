#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"
#include "server/schema.h"
#include "server/searchtext.h"
#include "server/sectiontables.h"
#include <algorithm>

namespace talvir::server {

namespace {

// Section code ("XRAY"), search text: the section's film types in use whose
// code or description starts with the text: section, code, description,
// active flag.
db::Result searchFilms(db::Database& d, const db::ProcArgs& a)
{
    const SectionTables* s = sectionOfCode(a.text(0));
    if (!s)
        return db::Result::make({"Section", "Code", "Description", "Active"}, {});
    const QVariantList starts = db::StartsWith(a.text(1).trimmed()).args();
    const db::Result films =
        d.query(QStringLiteral("SELECT Code, Description, Active FROM %1 WHERE Active = '1'"
                               " AND ((Code >= ? AND Code < ? AND Code LIKE ? ESCAPE '!') OR (Description >= ? AND "
                               "Description < ? AND Description LIKE ? ESCAPE '!')) ORDER BY Description")
                    .arg(QLatin1String(s->filmTable)),
                starts + starts);
    std::vector<QVariantList> rows;
    for (const db::Row& f : films)
        rows.push_back({QString::fromLatin1(s->code), f.value(QStringLiteral("Code")),
                        f.value(QStringLiteral("Description")), f.value(QStringLiteral("Active"))});
    return db::Result::make({"Section", "Code", "Description", "Active"}, rows);
}

// The largest whole-number code of a film table (0 without one).
qint64 largestFilmCode(db::Database& d, const QString& table)
{
    qint64 largest = 0;
    for (const db::Row& r : d.query(QStringLiteral("SELECT Code, Description, Active FROM %1").arg(table))) {
        bool ok = false;
        const qint64 n = r.text(QStringLiteral("Code")).trimmed().toLongLong(&ok);
        if (ok)
            largest = std::max(largest, n);
    }
    return largest;
}

// Section code, film code (empty for a new film type), description, active
// flag ("1" or "0"): adds the film type under the next free code, or changes
// the description and flag of the code given. Answers the code and how many
// rows were saved (0 for a code the section does not have).
db::Result saveFilmType(db::Database& d, const db::ProcArgs& a)
{
    const SectionTables* s = sectionOfCode(a.text(0));
    if (!s)
        throw db::DbError(QStringLiteral("No section has the code %1.").arg(a.text(0)));
    const QString table = QLatin1String(s->filmTable);
    const QString active = a.text(3).trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    const QStringList columns{QStringLiteral("Code"), QStringLiteral("Saved")};
    db::Transaction t(d);
    QString code = a.text(1);
    int saved = 0;
    if (code.trimmed().isEmpty()) {
        const QString counter = table.section(QStringLiteral(".."), 0) + u'.' +
                                table.section(QStringLiteral(".."), 1) + QStringLiteral(".Code");
        // A code another path stored since the counter began is passed over.
        do {
            code = QString::number(
                d.nextNumber(counter, [&](db::Database& db) { return largestFilmCode(db, table); }));
        } while (!d.query(QStringLiteral("SELECT Code FROM %1 WHERE Code = ?").arg(table), {code}).empty());
        saved = d.exec(QStringLiteral("INSERT INTO %1 (Code, Description, Active) VALUES (?, ?, ?)").arg(table),
                       {code, a.text(2), active});
    } else {
        saved = d.exec(QStringLiteral("UPDATE %1 SET Description = ?, Active = ? WHERE Code = ?").arg(table),
                       {a.text(2), active, code});
    }
    t.commit();
    return db::Result::make(columns, {{code, saved}});
}

} // namespace

void registerFilmTypeProcedures()
{
    db::Procedures::add("RADIOLOGY..spRadio_SearchFilms", db::Need::reads(), searchFilms);
    // The film-type master (right 11).
    db::Procedures::add("RADIOLOGY..spRadio_SaveFilmType", db::Need::right(11), saveFilmType);
}

} // namespace talvir::server
