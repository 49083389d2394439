#include "platform/db/prefix.h"

namespace talvir::db {

namespace {

// ASCII letters only: SQLite's NOCASE folds no others, and PostgreSQL folds
// the bound itself.
QString foldAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return out;
}

} // namespace

StartsWith::StartsWith(const QString& text) : low_(foldAscii(text))
{
    // The LIKE pattern: the typed text matches itself only, its own % and _ included.
    pattern_.reserve(text.size() + 1);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            pattern_ += u'!';
        pattern_ += c;
    }
    pattern_ += u'%';
    // The smallest text above every text that starts with the letters: the
    // last letter raised to the next character that folding leaves as it is
    // (a raised letter that folds down would fall below the range).
    if (low_.isEmpty()) {
        high_ = QString(QChar(0xFFFF));
        return;
    }
    high_ = low_;
    char16_t c = high_.back().unicode();
    do {
        ++c;
    } while (c < 0xFFFF && (QChar::isSurrogate(c) || QChar(c).toLower().unicode() != c));
    high_.back() = QChar(c);
}

QString StartsWith::condition(const QString& column)
{
    return QStringLiteral("(%1 >= ? AND %1 < ? AND %1 LIKE ? ESCAPE '!')").arg(column);
}

} // namespace talvir::db
