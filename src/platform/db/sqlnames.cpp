/*
 * Rewrites SQL text that names several databases into the names, words and placeholders one
 * backend understands. The rewriters walk the text once from left to right and at each step first
 * ask skipSqlLiteral, so quoted text and line comments reach the output unchanged. mapSqlNames
 * looks up the leading part of a dotted name with findDatabase and leaves the new spelling to
 * qualify. The only state is a constant table, so the functions can be called in any order.
 */
#include "platform/db/sqlnames.h"
#include <algorithm>

namespace talvir::db {

const QList<DatabaseMapping>& hospitalDatabases()
{
    // On SQLite every database lives in one file, so that a save touching
    // several of them commits at once (a write-ahead log makes each file's
    // commit atomic, not a set of attached files'); their tables are told
    // apart by a prefix.
    static const QList<DatabaseMapping> list = {
        {"RADIOLOGY", "main", "radiology.db", "", "radiology"},
        {"PATIENT_DATA", "main", "radiology.db", "patient_data_", "patient_data"},
        {"BILLING", "main", "radiology.db", "billing_", "billing"},
        {"BUILD_FILE", "main", "radiology.db", "build_file_", "build_file"},
        {"NUCLEAR", "main", "radiology.db", "nuclear_", "nuclear"},
        {"LABORATORY", "main", "radiology.db", "laboratory_", "laboratory"},
        {"PASSWORD", "main", "radiology.db", "password_", "password"},
        {"STATION", "main", "radiology.db", "station_", "station"},
        {"CARDIO", "main", "radiology.db", "cardio_", "cardio"},
        {"HEMODIALYSIS", "main", "radiology.db", "hemodialysis_", "hemodialysis"},
        {"REPORTS", "main", "radiology.db", "reports_", "reports"},
        {"INVENTORY", "main", "radiology.db", "inventory_", "inventory"},
    };
    return list;
}

// Answers with a pointer into the static table, so it stays valid for the whole run and the caller
// must not delete it; null means the name is none of the listed databases.
const DatabaseMapping* findDatabase(const QString& name)
{
    for (const auto& m : hospitalDatabases())
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

namespace {

// Digits are left out, so a number such as 1.5 is not taken for the start of a dotted name.
bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// BILLING with tbX gives main.billing_tbX on SQLite and billing.tbX on PostgreSQL.
QString qualify(const DatabaseMapping& m, const QString& object, Backend backend)
{
    if (backend == Backend::SQLite)
        return m.sqliteAlias + u'.' + m.tablePrefix + object;
    return m.pgSchema + u'.' + object;
}

// Reads an identifier at i; returns its end.
int identEnd(const QString& s, int i)
{
    while (i < s.size() && isIdentChar(s[i]))
        ++i;
    return i;
}

} // namespace

// Needs i to be a valid index. An end it returns is greater than i, even for an unclosed quote,
// which runs to the end of the text; the callers' loops rely on this to advance.
int skipSqlLiteral(const QString& sql, int i)
{
    const int n = sql.size();
    const QChar c = sql[i];
    if (c == u'\'' || c == u'"' || c == u'[') {
        const QChar close = c == u'[' ? QChar(u']') : c;
        int j = i + 1;
        while (j < n) {
            if (sql[j] == close) {
                // A doubled quote is an escaped one and does not end the literal: in 'it''s' the
                // pair at 3 and 4 is stepped over and the result is 7.
                if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return std::min(j + 1, n);
    }
    if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        const int j = sql.indexOf(u'\n', i);
        // The line break stays outside the comment, so callers copy it as ordinary text.
        return j < 0 ? n : j;
    }
    return -1;
}

QString replaceSqlWords(const QString& sql, const QList<QPair<QString, QString>>& words)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        if (const int end = skipSqlLiteral(sql, i); end >= 0) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        const QChar c = sql[i];
        if (isIdentChar(c) && (i == 0 || !isIdentChar(sql[i - 1]))) {
            const int j = identEnd(sql, i);
            const QStringView word = QStringView(sql).mid(i, j - i);
            bool replaced = false;
            // The first matching pair wins, and its replacement is not scanned again, so a list
            // may even swap two words with each other.
            for (const auto& [from, to] : words) {
                if (word.compare(from, Qt::CaseInsensitive) == 0) {
                    out += to;
                    replaced = true;
                    break;
                }
            }
            if (!replaced)
                out += word;
            i = j;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString mapSqlNames(const QString& sql, Backend backend)
{
    QString out;
    out.reserve(sql.size() + 16);
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Literals, quoted names and comments pass through untouched.
        if (const int end = skipSqlLiteral(sql, i); end >= 0) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        // A name after a dot cannot be the database part: in x.BILLING..tbX the scan has already
        // passed x, so BILLING is copied as it stands.
        if (isIdentStart(c) && (i == 0 || !(isIdentChar(sql[i - 1]) || sql[i - 1] == u'.'))) {
            const int e1 = identEnd(sql, i);
            const QString first = sql.mid(i, e1 - i);
            const DatabaseMapping* m = (e1 < n && sql[e1] == u'.') ? findDatabase(first) : nullptr;
            if (m) {
                // DB..object or DB.owner.object
                int j = e1 + 1;
                int ownerEnd = j;
                if (j < n && isIdentStart(sql[j]))
                    ownerEnd = identEnd(sql, j);
                // In BILLING..tbX ownerEnd stays at 8, the second dot, and the object starts at 9;
                // in BILLING.dbo.tbX ownerEnd is 11 and the object starts at 12. A single dot, as
                // in BILLING.tbX, fails this test and the text is kept.
                if (ownerEnd < n && sql[ownerEnd] == u'.' && ownerEnd + 1 < n && isIdentStart(sql[ownerEnd + 1])) {
                    const int objEnd = identEnd(sql, ownerEnd + 1);
                    out += qualify(*m, sql.mid(ownerEnd + 1, objEnd - ownerEnd - 1), backend);
                    i = objEnd;
                    continue;
                }
            }
            out += first;
            i = e1;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString mapQualifiedName(const QString& name, Backend backend)
{
    return mapSqlNames(name, backend);
}

QString procedureKey(const QString& name)
{
    QString key = name.trimmed().toLower();
    const int dots = key.indexOf(QLatin1String(".."));
    if (dots >= 0)
        return key.left(dots) + u'.' + key.mid(dots + 2);
    // Only a name of exactly three parts loses its middle one, the owner; radiology.sp_x and sp_x
    // keep their form.
    const QStringList parts = key.split(u'.');
    if (parts.size() == 3)
        return parts[0] + u'.' + parts[2];
    return key;
}

QString numberPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (int i = 0; i < sql.size();) {
        const int end = skipSqlLiteral(sql, i);
        if (end > i) {
            out += QStringView(sql).mid(i, end - i);
            i = end;
        } else if (sql[i] == u'?') {
            // The number rises only for placeholders outside literals: a = ? AND b = '?' AND c = ?
            // becomes a = $1 AND b = '?' AND c = $2.
            out += u'$' + QString::number(++n);
            ++i;
        } else {
            out += sql[i++];
        }
    }
    return out;
}

} // namespace talvir::db
