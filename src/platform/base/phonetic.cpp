/*
 * Reduces a word to a short code by its letter groups, and counts the single-character edits that
 * separate two texts. A code is built in one pass over the upper-cased word; a distance comes from
 * a table worked out row by row. Nothing is kept between calls.
 */
#include "platform/base/phonetic.h"
#include <algorithm>
#include <vector>

namespace talvir::modSpellCheck {

namespace {

// The digit a letter adds and the group it belongs to; 0 for characters
// that add nothing.
char groupDigit(QChar c)
{
    switch (c.unicode()) {
    case 'B':
    case 'F':
    case 'P':
    case 'V':
        return '1';
    case 'C':
    case 'G':
    case 'J':
    case 'K':
    case 'Q':
    case 'S':
    case 'X':
    case 'Z':
        return '2';
    case 'D':
    case 'T':
        return '3';
    case 'L':
        return '4';
    case 'M':
    case 'N':
        return '5';
    case 'R':
        return '8';
    default:
        return 0;
    }
}

} // namespace

QString GetSoundex(const QString& word)
{
    // An empty word is answered here, since Soundex would give four blanks for it.
    if (word.isEmpty())
        return {};
    QString copy = word;
    return Soundex(copy);
}

QString Soundex(QString& word)
{
    word = word.toUpper();
    if (word.isEmpty())
        return QStringLiteral("    ");
    QString code(word.at(0));
    // The first character's own group is not marked as used, so a later letter of it still adds a
    // digit: "Bob" gives B1 and two blanks.
    bool seen[10] = {};
    for (qsizetype i = 1; i < word.size(); ++i) {
        const char digit = groupDigit(word.at(i));
        if (digit == 0 || seen[digit - '0'])
            continue;
        seen[digit - '0'] = true;
        code += QLatin1Char(digit);
    }
    if (code.size() <= 4)
        return code.leftJustified(4, u' ');
    return code.left(4);
}

int MinOfThree(int a, int b, int c)
{
    return std::min({a, b, c});
}

int EditDistance(const QString& a, const QString& b)
{
    const qsizetype m = a.size(), n = b.size();
    // Two rows of the table are enough: each row needs only the one above.
    std::vector<int> above(size_t(n + 1)), row(size_t(n + 1));
    for (qsizetype j = 0; j <= n; ++j)
        above[size_t(j)] = int(j);
    for (qsizetype i = 1; i <= m; ++i) {
        row[0] = int(i);
        for (qsizetype j = 1; j <= n; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            row[size_t(j)] = MinOfThree(above[size_t(j)] + 1, row[size_t(j - 1)] + 1, above[size_t(j - 1)] + cost);
        }
        std::swap(above, row);
    }
    // The swap after each row leaves the finished one in above. With an empty a it is still the
    // starting row, which holds b's length.
    return above[size_t(n)];
}

int LevenshteinDistance(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return int(b.size());
    if (b.isEmpty())
        return int(a.size());
    return EditDistance(a, b);
}

} // namespace talvir::modSpellCheck
