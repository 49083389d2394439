#include "server/searchtext.h"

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

db::Result countResult(qint64 n)
{
    return db::Result::make({QStringLiteral("RecCount")}, {{n}});
}

} // namespace talvir::server
