#include "platform/db/prefix.h"
#include "platform/db/dberror.h"
#include <QLocale>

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

void refuseLongSearchText(const QString& text)
{
    if (text.size() <= kLongestSearchText)
        return;
    const QLocale english(QLocale::English);
    throw RefusalError(QStringLiteral("The text to search for is %1 characters long; a search takes at most %2. "
                                      "Type the first letters of what you look for.")
                           .arg(english.toString(text.size()), english.toString(kLongestSearchText)));
}

QString escapedForLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == u'!' || c == u'%' || c == u'_')
            out += u'!';
        out += c;
    }
    return out;
}

Contains::Contains(const QString& text)
{
    refuseLongSearchText(text);
    pattern_ = u'%' + escapedForLike(text) + u'%';
}

QString Contains::condition(const QString& column)
{
    return QStringLiteral("%1 LIKE ? ESCAPE '!'").arg(column);
}

StartsWith::StartsWith(const QString& text)
{
    refuseLongSearchText(text);
    low_ = foldAscii(text);
    constexpr uint kLastCodePoint = 0x10FFFF;
    // The LIKE pattern: the typed text matches itself only, its own % and _ included.
    pattern_ = escapedForLike(text) + u'%';
    // The smallest text above every text that starts with the letters: the
    // last character raised to the next one that folding leaves as it is (a
    // raised letter that folds down would fall below the range). A last
    // character that cannot be raised (the highest there is) is dropped and
    // the one before it raised instead. Characters are whole code points, so
    // that a pair of surrogates is never split.
    QList<uint> points = low_.toUcs4();
    while (!points.isEmpty()) {
        uint c = points.back();
        do {
            ++c;
        } while (c <= kLastCodePoint && (QChar::isSurrogate(c) || QChar::toLower(c) != c));
        if (c <= kLastCodePoint) {
            points.back() = c;
            high_ = QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
            return;
        }
        points.removeLast();
    }
    // Nothing typed, or nothing that can be raised: every text.
    high_ = QString(QChar(0xFFFF));
}

QString StartsWith::condition(const QString& column)
{
    return QStringLiteral("(%1 >= ? AND %1 < ? AND %1 LIKE ? ESCAPE '!')").arg(column);
}

} // namespace talvir::db
