#include "server/searchtext.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/db/prefix.h"

namespace talvir::server {

QString prefixPattern(const QString& text)
{
    db::refuseLongSearchText(text);
    return db::escapedForLike(text) + u'%';
}

Condition nameOrCodeStarts(const QString& nameColumn, const QString& codeColumn, const QString& text)
{
    const QVariantList starts = db::StartsWith(text).args();
    return {QStringLiteral("(%1 OR %2)")
                .arg(db::StartsWith::condition(QStringLiteral("m.") + nameColumn),
                     db::StartsWith::condition(QStringLiteral("m.") + codeColumn)),
            starts + starts};
}

KeyPrefix::KeyPrefix(db::Backend backend, const QString& text)
{
    db::refuseLongSearchText(text);
    if (backend == db::Backend::PostgreSQL) {
        low_ = text.toLower();
    } else {
        low_ = text;
        for (QChar& c : low_)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
    }
    // The smallest text above every text that starts with low: its last
    // character raised by one code point (keys compare as UTF-8 bytes, which
    // is code-point order); a last character that cannot be raised is dropped
    // and the one before raised. Nothing typed: every key.
    QList<uint> points = low_.toUcs4();
    while (!points.isEmpty() && points.back() >= 0x10FFFF)
        points.removeLast();
    if (points.isEmpty()) {
        const char32_t top = 0x10FFFF;
        high_ = QString::fromUcs4(&top, 1);
        return;
    }
    uint& last = points.back();
    ++last;
    if (last >= 0xD800 && last <= 0xDFFF)
        last = 0xE000;
    high_ = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

QString KeyPrefix::inside(const QString& column)
{
    return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
}

QString KeyPrefix::outside(const QString& column)
{
    return QStringLiteral("(%1 IS NULL OR %1 < ? OR %1 >= ?)").arg(column);
}

void addFoldedKey(db::Database& d, const QString& table, const QString& column, const QString& key)
{
    if (d.backend() == db::Backend::PostgreSQL) {
        d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %3 TEXT COLLATE \"C\""
                             " GENERATED ALWAYS AS (lower(CAST(%2 AS TEXT) COLLATE \"default\")) STORED")
                  .arg(table, column, key));
        return;
    }
    d.ddl(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(table, key));
    d.exec(QStringLiteral("UPDATE %1 SET %3 = lower(%2)").arg(table, column, key));
    // A trigger's own statements name the tables of its file unqualified.
    const QString qualified = db::mapQualifiedName(table, d.backend());
    const QString file = qualified.section(u'.', 0, 0);
    const QString name = qualified.section(u'.', 1);
    // Triggers are named by their key, as a table can have several keys
    // (those made before were named NameKey, and keep that name).
    const QString trigger = QStringLiteral("CREATE TRIGGER %1.%2_%6_%3 AFTER %4 ON %2 BEGIN"
                                           " UPDATE %2 SET %6 = lower(NEW.%5) WHERE rowid = NEW.rowid; END");
    d.ddl(trigger.arg(file, name, QStringLiteral("Insert"), QStringLiteral("INSERT"), column, key));
    d.ddl(trigger.arg(file, name, QStringLiteral("Update"), QStringLiteral("UPDATE OF ") + column, column, key));
}

db::Result countResult(qint64 n)
{
    return db::Result::make({QStringLiteral("RecCount")}, {{n}});
}

} // namespace talvir::server
