/*
 * Turns what a clerk types into SQL pieces for patient searches and completes the rows that come
 * back. A typed name becomes a condition with its values, which is then wrapped into a derived
 * table holding one page of names. Placeholders are positional, so every piece's values must be
 * joined in the order its text stands in the statement. Ages are worked out afterwards, from the
 * birth dates in the fetched rows.
 */
#include "server/searchpatients.h"
#include "platform/base/age.h"
#include "platform/db/database.h"
#include "platform/db/prefix.h"
#include "platform/db/procedures.h"

namespace talvir::server {

qint64 listRows(const db::ProcArgs& a, qint64 page)
{
    // A limit of zero or below counts as none set; a positive one is used as it is, even above the
    // page size.
    return a.rowLimit() > 0 ? a.rowLimit() : page;
}

NameSearch nameSearch(const QString& typed, const QString& alias)
{
    const QString text = typed.trimmed();
    const int comma = int(text.indexOf(u','));
    // Only the first comma splits: "SANTOS, JU" gives "SANTOS" and "JU", and a later comma stays
    // in the first name.
    const QString surname = (comma < 0 ? text : text.left(comma)).trimmed();
    const QString first = comma < 0 ? QString() : text.mid(comma + 1).trimmed();
    NameSearch n;
    n.sql = db::StartsWith::condition(alias + QStringLiteral(".LastName"));
    n.params = db::StartsWith(surname).args();
    // "SANTOS," leaves nothing after the comma, so the search stays on the surname alone.
    if (!first.isEmpty()) {
        n.sql += QStringLiteral(" AND ") + db::StartsWith::condition(alias + QStringLiteral(".FirstName"));
        n.params += db::StartsWith(first).args();
    }
    return n;
}

SqlPart namesPage(const NameSearch& n, const SqlPart& rowsOf, qint64 rows)
{
    // Both texts go in through one arg() call, so a "%1" inside the inserted SQL would not be
    // replaced in turn.
    return {QStringLiteral("(SELECT pm.HospNum, pm.LastName, pm.FirstName, pm.MiddleName FROM PATIENT_DATA..tbMaster pm"
                           " WHERE %1 AND EXISTS (%2) ORDER BY pm.LastName, pm.FirstName, pm.HospNum LIMIT ?)")
                .arg(n.sql, rowsOf.sql),
            n.params + rowsOf.params + QVariantList{rows}};
}

SqlPart namesPageAmong(const NameSearch& n, const SqlPart& numbers, qint64 rows)
{
    // PostgreSQL estimates a name's range of a case-blind column at a few
    // rows and would probe the set once for each; an IN that stands inside
    // an OR it keeps as a filter whose set it reads and hashes once. SQLite
    // reads an IN's set once as it is.
    return {QStringLiteral("(SELECT pm.HospNum, pm.LastName, pm.FirstName, pm.MiddleName FROM PATIENT_DATA..tbMaster pm"
                           " WHERE %1 AND (pm.HospNum IN (%2) OR 1 = 0) ORDER BY pm.LastName, pm.FirstName, pm.HospNum"
                           " LIMIT ?)")
                .arg(n.sql, numbers.sql),
            n.params + numbers.params + QVariantList{rows}};
}

bool fewAdmittedNow(db::Database& d)
{
    constexpr qint64 kAdmittedFirstUpTo = 10'000;
    // No discharge date means still admitted; exactly 10,000 still counts as few.
    return d.scalar(QStringLiteral("SELECT COUNT(*) FROM PATIENT_DATA..tbPatient WHERE DcrDate IS NULL")).toLongLong() <=
           kAdmittedFirstUpTo;
}

db::Result withAges(const db::Result& rows, const QDate& today, const QVariant& unknown)
{
    if (rows.empty())
        return rows;
    // The rows must already have an "Age" column, because its value is overwritten in place, with
    // `unknown` too.
    const int ageAt = rows.columns()->indexOf(QStringLiteral("Age"));
    std::vector<QVariantList> out;
    out.reserve(size_t(rows.size()));
    for (const db::Row& r : rows) {
        QVariantList values;
        for (int i = 0; i < r.size(); ++i)
            values << r.at(i);
        const QDateTime birth = r.dateTime(QStringLiteral("BirthDate"));
        values[ageAt] = birth.isValid() ? QVariant(QString::number(ageInYears(birth.date(), today))) : unknown;
        out.push_back(std::move(values));
    }
    return db::Result::make(rows.columns(), out);
}

} // namespace talvir::server
