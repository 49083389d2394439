#include "server/searchtext.h"
#include "platform/db/prefix.h"

namespace talvir::server {

QString prefixPattern(const QString& text)
{
    QString p;
    p.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            p += u'!';
        p += c;
    }
    return p + u'%';
}

Condition nameOrCodeStarts(const QString& nameColumn, const QString& codeColumn, const QString& text)
{
    const QVariantList starts = db::StartsWith(text).args();
    return {QStringLiteral("(%1 OR %2)")
                .arg(db::StartsWith::condition(QStringLiteral("m.") + nameColumn),
                     db::StartsWith::condition(QStringLiteral("m.") + codeColumn)),
            starts + starts};
}

db::Result countResult(qint64 n)
{
    return db::Result::make({QStringLiteral("RecCount")}, {{n}});
}

} // namespace talvir::server
