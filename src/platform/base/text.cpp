/*
 * Turns numbers and dates into text by pattern, and reads them from typed or stored text. Number
 * output splits a pattern section into tokens, takes the digits from a decimal text rounded half
 * away from zero, and walks the tokens again to place them; the plain rounding functions use the
 * same digits. Date output also makes tokens before it writes, because a token's meaning can
 * depend on its neighbours and the hour on a later AM/PM mark. Date reading tries a cheap fixed
 * shape first, then regular expressions. Calls share only constant tables and patterns built once.
 */
#include "platform/base/text.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <optional>

namespace talvir::text {

namespace {

// ---------------------------------------------------------------------------
// Decimal rounding on text
// ---------------------------------------------------------------------------

// A non-negative amount as decimal digits, already rounded.
struct Decimal {
    bool negative = false;
    QString whole;    // integer digits without leading zeros; empty for zero
    QString fraction; // exactly the requested number of places

    bool isZero() const
    {
        // An empty part counts as zeros too, since all_of holds for an empty range.
        auto allZero = [](const QString& s) {
            return std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; });
        };
        return allZero(whole) && allZero(fraction);
    }
};

// The value rounded to `decimals` places, halves away from zero. The value is
// first written with 15 significant digits (all a double holds reliably), so
// that binary neighbours like 1.00499999999999989 are rounded as the 1.005 the
// user typed or a calculation meant.
Decimal toDecimal(double value, int decimals)
{
    // Places outside 0 to 40 are pulled to the nearer bound, so that keep below cannot be
    // negative.
    decimals = std::clamp(decimals, 0, 40);
    // Infinity and NaN have no digits to split and count as 0.
    if (!std::isfinite(value))
        value = 0;

    Decimal d;
    d.negative = value < 0;

    // "d.dddddddddddddde+XX": 15 digits and a power of ten.
    const QString sci = QString::number(std::fabs(value), 'e', 14);
    const qsizetype ePos = sci.indexOf(u'e');
    // From here the digits stand without their point, and pointAt says where it belongs: 1234.5
    // becomes 123450000000000 with pointAt 4.
    QString digits = sci.left(ePos);
    digits.remove(u'.');
    qsizetype pointAt = sci.mid(ePos + 1).toInt() + 1; // digits before the point
    // A value below 0.1 has zeros between the point and its first digit. They are written out so
    // that cutting by position works: 0.00123 starts with pointAt -2, gets two zeros in front and
    // goes on with pointAt 0.
    if (pointAt < 0) {
        digits.prepend(QString(-pointAt, u'0'));
        pointAt = 0;
    }

    const qsizetype keep = pointAt + decimals;
    if (digits.size() < keep)
        digits.append(QString(keep - digits.size(), u'0'));
    // The first dropped digit alone decides. 1.005 at 2 places keeps 100, sees the 5 after it and
    // becomes 101, that is 1.01.
    const bool roundUp = digits.size() > keep && digits.at(keep) >= u'5';
    digits.truncate(keep);
    if (roundUp) {
        // The carry runs left through the nines. When no digit absorbs it, a 1 goes in front and
        // the point moves one to the right: 9.995 at 2 places goes from 999 to 1000 with pointAt
        // 2, so 10.00. The same path serves 0.6 at 0 places, where no digit was kept, and gives 1.
        qsizetype i = digits.size() - 1;
        for (; i >= 0; --i) {
            if (digits.at(i) == u'9') {
                digits[i] = u'0';
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            digits.prepend(u'1');
            ++pointAt;
        }
    }

    QString whole = digits.left(pointAt);
    qsizetype firstSignificant = 0;
    while (firstSignificant < whole.size() && whole.at(firstSignificant) == u'0')
        ++firstSignificant;
    // For a value below 1 this is empty; formatSection and roundHalfAwayText add the zeros they
    // need.
    d.whole = whole.mid(firstSignificant);
    d.fraction = digits.mid(pointAt);
    // Tested after the rounding, so that -0.001 at 2 places does not come out as -0.00.
    if (d.isZero())
        d.negative = false;
    return d;
}

// The value of a hexadecimal digit, -1 for anything else.
int digitValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    const QChar upper = c.toUpper();
    if (upper >= u'A' && upper <= u'F')
        return upper.unicode() - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------------------
// Number patterns
// ---------------------------------------------------------------------------

QString generalNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    // At most 15 significant digits without trailing zeros, and an exponent only when the size
    // calls for it: 1e20 gives 1E+20.
    QString s = QString::number(value, 'g', 15);
    s.replace(u'e', u'E');
    return s;
}

// Splits a pattern into its ;-separated sections, leaving quoted text and
// backslash escapes alone.
QStringList splitSections(const QString& pattern)
{
    // Starts with one empty section, so that a caller can take the first without a check. Quotes
    // and backslashes stay in the text because formatSection reads them again: 0;"a;b" gives two
    // sections, the second still quoted.
    QStringList sections{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            sections.last() += c;
            ++i;
            sections.last() += pattern.at(i);
            continue;
        } else if (!quoted && c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    return sections;
}

struct NumberToken {
    enum Kind { Digit, Point, Comma, Literal } kind;
    QChar placeholder; // '0' or '#' for Digit
    QString text;      // for Literal
};

// Writes a non-negative magnitude by one section: splits it into tokens, works out scaling,
// grouping and digit counts from them, then walks the tokens again and fills in the rounded
// digits. The caller strips the sign and says with showMinus whether to show one, since a section
// meant for negatives brings its own marks.
QString formatSection(double magnitude, bool showMinus, const QString& section)
{
    QList<NumberToken> tokens;
    bool seenPoint = false;
    bool percent = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the section as its text.
            const qsizetype stop = end < 0 ? section.size() : end;
            tokens.append({NumberToken::Literal, {}, section.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'\\' && i + 1 < section.size()) {
            tokens.append({NumberToken::Literal, {}, QString(section.at(++i))});
        } else if (c == u'0' || c == u'#') {
            tokens.append({NumberToken::Digit, c, {}});
        } else if (c == u'.' && !seenPoint) {
            // Only the first point separates the decimals; a later one reaches the last branch and
            // is printed as text.
            seenPoint = true;
            tokens.append({NumberToken::Point, {}, {}});
        } else if (c == u',') {
            if (!seenPoint) // a comma among the decimals means nothing
                tokens.append({NumberToken::Comma, {}, {}});
        } else {
            // A percent sign is printed where it stands and also multiplies the value by 100
            // below. A quoted or escaped one was taken by an earlier branch and is text alone.
            if (c == u'%')
                percent = true;
            tokens.append({NumberToken::Literal, {}, QString(c)});
        }
    }

    // Placeholders before and after the point, and what the commas ask for:
    // a comma between integer placeholders groups thousands, commas after the
    // last integer placeholder divide by a thousand each.
    qsizetype pointIndex = tokens.size();
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind == NumberToken::Point)
            pointIndex = i;
    int intPlaceholders = 0;
    qsizetype lastIntDigit = -1;
    for (qsizetype i = 0; i < pointIndex; ++i) {
        if (tokens[i].kind == NumberToken::Digit) {
            ++intPlaceholders;
            lastIntDigit = i;
        }
    }
    // Every integer placeholder from the first 0 on forces a digit.
    int minWhole = 0;
    bool forced = false;
    bool grouping = false;
    int scale = 0;
    bool seenIntDigit = false;
    for (qsizetype i = 0; i < pointIndex; ++i) {
        if (tokens[i].kind == NumberToken::Digit) {
            forced = forced || tokens[i].placeholder == u'0';
            if (forced)
                ++minWhole;
            seenIntDigit = true;
        } else if (tokens[i].kind == NumberToken::Comma && seenIntDigit) {
            // In "#,##0," the first comma lies before the last integer placeholder and turns
            // grouping on; the second lies after it and divides by 1000, so 1234567 gives 1,235. A
            // comma before the first integer placeholder has no effect.
            if (i < lastIntDigit)
                grouping = true;
            else
                ++scale;
        }
    }
    int fracPlaceholders = 0;
    int minFraction = 0;
    for (qsizetype i = pointIndex + 1; i < tokens.size(); ++i) {
        if (tokens[i].kind != NumberToken::Digit)
            continue;
        ++fracPlaceholders;
        // The last 0 among the decimals fixes how many must show. "0.0#" rounds to 2 places but
        // needs only 1, so 1.256 gives 1.26 while 1.5 loses its second zero and stays 1.5.
        if (tokens[i].placeholder == u'0')
            minFraction = fracPlaceholders;
    }

    // Scaling must come before the rounding, or digits that are shown would already be cut: 0.125
    // with "0.0%" gives 12.5%.
    if (percent)
        magnitude *= 100;
    magnitude /= std::pow(1000.0, scale);
    const Decimal d = toDecimal(magnitude, fracPlaceholders);
    QString whole = d.whole;
    if (whole.size() < minWhole)
        whole.prepend(QString(minWhole - whole.size(), u'0'));
    QString fraction = d.fraction;
    while (fraction.size() > minFraction && fraction.endsWith(u'0'))
        fraction.chop(1);

    QString out;
    // The minus goes in front of the whole section, literals included: -5 with "$0.00" gives
    // -$5.00. A value that rounds to zero shows none.
    if (showMinus && !d.isZero())
        out += u'-';

    // Integer placeholders are filled from the right; the first one takes
    // whatever digits do not fit.
    const qsizetype extra = whole.size() - intPlaceholders;
    qsizetype emitted = 0;
    auto emitWhole = [&](qsizetype from, qsizetype to) {
        for (qsizetype p = from; p <= to; ++p) {
            out += whole.at(p);
            ++emitted;
            // Counting the digits still to come puts the commas right whatever the length of the
            // first group.
            const qsizetype remaining = whole.size() - emitted;
            if (grouping && remaining > 0 && remaining % 3 == 0)
                out += u',';
        }
    };
    int intIndex = 0;
    int fracIndex = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const NumberToken& t = tokens[i];
        switch (t.kind) {
        case NumberToken::Digit:
            if (i < pointIndex) {
                // 1234567 with "#,##0" has 7 digits for 4 placeholders, so extra is 3: the first
                // placeholder writes positions 0 to 3 and the others one digit each, giving
                // 1,234,567. For 5, extra is -3, and the first three placeholders write nothing.
                const qsizetype pos = extra + intIndex;
                if (pos >= 0)
                    emitWhole(intIndex == 0 ? 0 : pos, pos);
                ++intIndex;
            } else {
                // Where optional zeros were trimmed above, the placeholder prints nothing.
                if (fracIndex < fraction.size())
                    out += fraction.at(fracIndex);
                ++fracIndex;
            }
            break;
        case NumberToken::Point:
            // Without integer placeholders nothing has written the whole part yet, so it goes out
            // before the point: 12.5 with ".00" gives 12.50. A section with neither placeholders
            // nor a point prints only its literals.
            if (intPlaceholders == 0 && !whole.isEmpty())
                emitWhole(0, whole.size() - 1);
            out += u'.';
            break;
        // Its effect is already in grouping and scale; the commas shown come from emitWhole.
        case NumberToken::Comma:
            break;
        case NumberToken::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Date patterns
// ---------------------------------------------------------------------------

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Sunday first, as the weekday number "w" counts.
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Qt counts Monday as 1 and Sunday as 7. The remainder makes Sunday 0, and adding 1 gives Sunday
// 1, Monday 2 and Saturday 7. Subtract 1 to index kDayNames.
int weekdayNumber(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;
} // Sunday = 1

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

struct DateToken {
    enum Kind { Day, Weekday, Month, Minute, Quarter, Year, Hour, Second, AmPm, LongTime, General, Literal } kind;
    int count = 1;
    QString text; // literal text; for AmPm the "am" and "pm" texts joined by '/'
};

// Declared ahead because the fixed formats below call it, and it calls them back for "ddddd",
// "dddddd", "ttttt" and "c". Their own patterns must stay free of these tokens, or the calls would
// never end.
QString formatDateImpl(const QDateTime& value, const QString& pattern);

QString shortDate(const QDateTime& v)
{
    return formatDateImpl(v, QStringLiteral("mm/dd/yyyy"));
}
QString longDate(const QDateTime& v)
{
    return formatDateImpl(v, QStringLiteral("dddd, mmmm d, yyyy"));
}
QString longTime(const QDateTime& v)
{
    return formatDateImpl(v, QStringLiteral("h:nn:ss AM/PM"));
}

QString generalDate(const QDateTime& v)
{
    // The day a date-less time carries: such a value shows only its time.
    static const QDate kNoDate(1899, 12, 30);
    const QTime t = v.time();
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    // Fractions of a second do not count, so half a second past midnight still shows the date
    // alone. This test comes before the one for kNoDate: midnight on that day shows as 12/30/1899.
    if (midnight)
        return shortDate(v);
    if (v.date() == kNoDate)
        return longTime(v);
    return shortDate(v) + u' ' + longTime(v);
}

// Reads the pattern from left to right without regard to case, then corrects the tokens whose
// meaning depends on their neighbours. Separators and letters without a meaning become literal
// text, and adjoining literals are merged into one token.
QList<DateToken> tokenizeDate(const QString& pattern)
{
    QList<DateToken> tokens;
    auto literal = [&](const QString& s) {
        if (!tokens.isEmpty() && tokens.last().kind == DateToken::Literal)
            tokens.last().text += s;
        else
            tokens.append({DateToken::Literal, 1, s});
    };
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern.at(i);
        const QChar lower = c.toLower();
        // The length of the run of one letter. A branch takes at most its longest token and leaves
        // the rest for the next round: "yyy" gives a two-digit year and then the day of the year.
        qsizetype run = 1;
        while (i + run < n && pattern.at(i + run).toLower() == lower)
            ++run;
        auto take = [&](DateToken::Kind kind, int count) {
            tokens.append({kind, count, {}});
            i += count;
        };

        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? n : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
        } else if (c == u'\\') {
            if (i + 1 < n)
                literal(QString(pattern.at(i + 1)));
            // Steps over the escaped character as well; a backslash at the very end is dropped.
            i += 2;
        } else if (lower == u'd') {
            take(DateToken::Day, int(std::min<qsizetype>(run, 6)));
        } else if (lower == u'w') {
            take(DateToken::Weekday, int(std::min<qsizetype>(run, 2)));
        } else if (lower == u'm') {
            take(DateToken::Month, int(std::min<qsizetype>(run, 4)));
        } else if (lower == u'n') {
            take(DateToken::Minute, int(std::min<qsizetype>(run, 2)));
        } else if (lower == u'q') {
            take(DateToken::Quarter, 1);
        } else if (lower == u'y') {
            take(DateToken::Year, run >= 4 ? 4 : run >= 2 ? 2 : 1);
        } else if (lower == u'h') {
            take(DateToken::Hour, int(std::min<qsizetype>(run, 2)));
        } else if (lower == u's') {
            take(DateToken::Second, int(std::min<qsizetype>(run, 2)));
        } else if (lower == u't' && run >= 5) {
            // A run of fewer than five falls through to the last branch and is printed as ordinary
            // letters.
            take(DateToken::LongTime, 5);
        } else if (lower == u'c') {
            take(DateToken::General, 1);
        } else if (lower == u'a') {
            const QStringView rest = QStringView(pattern).mid(i);
            // The first letter alone sets the case of the output, so "Am/pm" writes AM or PM. The
            // form without a slash is written in capitals either way.
            const bool upper = c.isUpper();
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                tokens.append({DateToken::AmPm, 1, upper ? QStringLiteral("AM/PM") : QStringLiteral("am/pm")});
                i += 5;
            } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                tokens.append({DateToken::AmPm, 1, upper ? QStringLiteral("A/P") : QStringLiteral("a/p")});
                i += 3;
            } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                tokens.append({DateToken::AmPm, 1, QStringLiteral("AM/PM")});
                i += 4;
            } else {
                literal(QString(c));
                ++i;
            }
        } else {
            literal(QString(c));
            ++i;
        }
    }

    // "m" and "mm" are minutes right after an hour or right before seconds.
    auto neighbour = [&](qsizetype i, int step) -> const DateToken* {
        // Literals are skipped, so the colon in "hh:mm" does not hide the hour. In "mm/dd/yyyy
        // hh:mm" the first mm has a day after it and stays the month, while the second follows the
        // hour and becomes minutes.
        for (qsizetype j = i + step; j >= 0 && j < tokens.size(); j += step)
            if (tokens[j].kind != DateToken::Literal)
                return &tokens[j];
        return nullptr;
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != DateToken::Month || tokens[i].count > 2)
            continue;
        const DateToken* before = neighbour(i, -1);
        const DateToken* after = neighbour(i, +1);
        if ((before && before->kind == DateToken::Hour) || (after && after->kind == DateToken::Second))
            tokens[i].kind = DateToken::Minute;
    }
    return tokens;
}

QString formatDateImpl(const QDateTime& value, const QString& pattern)
{
    const QList<DateToken> tokens = tokenizeDate(pattern);
    // Settled before anything is written, since the mark usually stands after the hour it changes.
    const bool twelveHour =
        std::any_of(tokens.begin(), tokens.end(), [](const DateToken& t) { return t.kind == DateToken::AmPm; });
    const QDate date = value.date();
    const QTime time = value.time();

    QString out;
    for (const DateToken& t : tokens) {
        switch (t.kind) {
        case DateToken::Day:
            switch (t.count) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += twoDigits(date.day());
                break;
            case 3:
                out += QString::fromLatin1(kDayNames[weekdayNumber(date) - 1]).left(3);
                break;
            case 4:
                out += QString::fromLatin1(kDayNames[weekdayNumber(date) - 1]);
                break;
            case 5:
                out += shortDate(value);
                break;
            default:
                out += longDate(value);
                break;
            }
            break;
        case DateToken::Weekday:
            if (t.count == 1) {
                out += QString::number(weekdayNumber(date));
            } else {
                // Weeks start on Sunday; week 1 holds January 1.
                const int jan1 = weekdayNumber(QDate(date.year(), 1, 1)) - 1;
                // January 1, 2024 was a Monday, so jan1 is 1: Saturday the 6th gives (5 + 1) / 7 +
                // 1 = 1, and Sunday the 7th gives (6 + 1) / 7 + 1 = 2.
                out += QString::number((date.dayOfYear() - 1 + jan1) / 7 + 1);
            }
            break;
        case DateToken::Month:
            switch (t.count) {
            case 1:
                out += QString::number(date.month());
                break;
            case 2:
                out += twoDigits(date.month());
                break;
            case 3:
                out += QString::fromLatin1(kMonthNames[date.month() - 1]).left(3);
                break;
            default:
                out += QString::fromLatin1(kMonthNames[date.month() - 1]);
                break;
            }
            break;
        case DateToken::Minute:
            out += t.count == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            break;
        case DateToken::Quarter:
            out += QString::number((date.month() - 1) / 3 + 1);
            break;
        case DateToken::Year:
            // A single y stands for the day of the year, 1 to 366, not for a short year.
            if (t.count == 1)
                out += QString::number(date.dayOfYear());
            else if (t.count == 2)
                out += twoDigits(date.year() % 100);
            else
                out += QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
            break;
        case DateToken::Hour: {
            int h = time.hour();
            if (twelveHour) {
                // Hours 0 and 12 both show as 12, and 15 shows as 3.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += t.count == 1 ? QString::number(h) : twoDigits(h);
            break;
        }
        case DateToken::Second:
            out += t.count == 1 ? QString::number(time.second()) : twoDigits(time.second());
            break;
        case DateToken::AmPm: {
            // tokenizeDate stores only texts with one slash, so both halves exist.
            const QStringList both = t.text.split(u'/');
            out += time.hour() < 12 ? both.at(0) : both.at(1);
            break;
        }
        case DateToken::LongTime:
            out += longTime(value);
            break;
        case DateToken::General:
            out += generalDate(value);
            break;
        case DateToken::Literal:
            out += t.text;
            break;
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------

double Val(const QString& text)
{
    // Blanks go first, even those between digits, so "1 2 3 kg" reads as 123. Whatever follows the
    // number is ignored: "1,234" stops at the comma and gives 1.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n')
            s += c;

    // "&H" starts a hexadecimal number and "&O" an octal one. Reading stops at the first character
    // that is no digit of the base; without a digit the result is 0.
    if (s.startsWith(u'&')) {
        const QChar kind = s.size() > 1 ? s.at(1).toUpper() : QChar();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0)
            return 0;
        quint64 v = 0;
        qsizetype i = 2;
        for (; i < s.size(); ++i) {
            const int digit = digitValue(s.at(i));
            if (digit < 0 || digit >= base)
                break;
            v = v * base + quint64(digit);
            // Tested after each digit, so that a long text cannot overflow v: a value within 32
            // bits still fits in 64 after one more multiplication by 16.
            if (v > 0xFFFFFFFFull)
                return 0; // too large for a 32-bit value
        }
        if (i == 2)
            return 0;
        const bool forceLong = i < s.size() && s.at(i) == u'&';
        // Without a closing & a value that fits in 16 bits is read as a signed 16-bit number:
        // "&HFFFF" gives -1, "&HFFFF&" gives 65535. Larger ones are read as signed 32-bit numbers,
        // so "&HFFFFFFFF" gives -1 too.
        if (!forceLong && v <= 0xFFFF)
            return qint16(quint16(v));
        return qint32(quint32(v));
    }

    auto isDigit = [&](qsizetype i) { return i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; };
    QString number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        number += s.at(i++);
    bool anyDigit = false;
    while (isDigit(i)) {
        number += s.at(i++);
        anyDigit = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        number += s.at(i++);
        while (isDigit(i)) {
            number += s.at(i++);
            anyDigit = true;
        }
    }
    // A sign or a point alone is no number.
    if (!anyDigit)
        return 0;
    if (i < s.size() && QStringLiteral("eEdD").contains(s.at(i))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent += s.at(j++);
        if (isDigit(j)) {
            while (isDigit(j))
                exponent += s.at(j++);
            number += exponent;
        }
    }
    return number.toDouble();
}

// Judges the whole trimmed text, where Val is content with a number at its start: "12 kg" is
// refused here and gives 12 there. Commas may stand anywhere between the first digit and the
// point, not only at the thousands.
bool IsNumeric(const QString& text)
{
    static const QRegularExpression radix(QStringLiteral("^&(?:[hH][0-9a-fA-F]+|[oO][0-7]+)&?$"));
    static const QRegularExpression decimal(
        QStringLiteral("^([+-]?) *(?:[0-9][0-9,]*\\.?[0-9]*|\\.[0-9]+)(?:[eEdD][+-]?[0-9]+)? *([+-]?)$"));
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (radix.match(t).hasMatch())
        return true;
    const QRegularExpressionMatch m = decimal.match(t);
    // A sign may lead or trail, not both.
    return m.hasMatch() && (m.capturedLength(1) == 0 || m.capturedLength(2) == 0);
}

// Keeps the trailing zeros of the requested places and shows a 0 before the point: 0.5 at 2 places
// gives 0.50. Infinity and NaN come out as zero.
QString roundHalfAwayText(double value, int decimals)
{
    const Decimal d = toDecimal(value, decimals);
    QString out = d.negative ? QStringLiteral("-") : QString();
    out += d.whole.isEmpty() ? QStringLiteral("0") : d.whole;
    if (!d.fraction.isEmpty())
        out += u'.' + d.fraction;
    return out;
}

// Goes through the decimal text, so that 1.005 at 2 places gives 1.01 although its binary value
// lies just below the half. Unlike the text form, it hands infinity and NaN back unchanged.
double roundHalfAway(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return roundHalfAwayText(value, decimals).toDouble();
}

// Names are compared with the trimmed pattern, but a custom pattern is used as given, so its outer
// blanks are printed. The named formats call this function once more with a fixed pattern.
QString formatNumber(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        value = 0;
    const QString named = pattern.trimmed();
    if (named.isEmpty() || named.compare(u"General Number", Qt::CaseInsensitive) == 0)
        return generalNumber(value);
    if (named.compare(u"Fixed", Qt::CaseInsensitive) == 0)
        return formatNumber(value, QStringLiteral("0.00"));
    if (named.compare(u"Standard", Qt::CaseInsensitive) == 0)
        return formatNumber(value, QStringLiteral("#,##0.00"));
    if (named.compare(u"Percent", Qt::CaseInsensitive) == 0)
        return formatNumber(value, QStringLiteral("0.00%"));

    const QStringList sections = splitSections(pattern);
    // The sections are for positive, negative and zero values; a missing or empty one falls back
    // to the first. With "0;(0)", -5 gives (5), because the second section replaces the minus. The
    // choice rests on the value before rounding: 0.001 with "0.00;;zero" gives 0.00.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatSection(-value, false, sections.at(1));
    if (value == 0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        return formatSection(0, false, sections.at(2));
    return formatSection(std::fabs(value), value < 0, sections.at(0));
}

// An invalid value ends here as empty text; the lookups of month and day names further on rely on
// a real date.
QString formatDate(const QDateTime& value, const QString& pattern)
{
    if (!value.isValid())
        return QString();
    const QString named = pattern.trimmed();
    if (named.isEmpty() || named.compare(u"General Date", Qt::CaseInsensitive) == 0)
        return generalDate(value);
    if (named.compare(u"Long Date", Qt::CaseInsensitive) == 0)
        return longDate(value);
    if (named.compare(u"Medium Date", Qt::CaseInsensitive) == 0)
        return formatDateImpl(value, QStringLiteral("dd-mmm-yy"));
    if (named.compare(u"Short Date", Qt::CaseInsensitive) == 0)
        return shortDate(value);
    if (named.compare(u"Long Time", Qt::CaseInsensitive) == 0)
        return longTime(value);
    if (named.compare(u"Medium Time", Qt::CaseInsensitive) == 0)
        return formatDateImpl(value, QStringLiteral("hh:nn AM/PM"));
    if (named.compare(u"Short Time", Qt::CaseInsensitive) == 0)
        return formatDateImpl(value, QStringLiteral("hh:nn"));
    return formatDateImpl(value, pattern);
}

namespace {

// The shape the databases hand dates over in, "yyyy-MM-dd hh:mm:ss" (or a
// "T" for the blank) and "yyyy-MM-dd", read by its digits: the patterns of
// parseDate cost several times as much, and a list or an opened result reads
// many dates. Nothing when the text has another shape or names no real day
// or time; parseDate then reads it as before.
std::optional<QDateTime> databaseDate(const QString& t)
{
    // The length must be tested first, since the fixed positions read below exist only in a text
    // that long.
    const qsizetype size = t.size();
    if ((size != 10 && size != 19) || t.at(4) != u'-' || t.at(7) != u'-')
        return std::nullopt;
    if (size == 19 && ((t.at(10) != u' ' && t.at(10) != u'T') || t.at(13) != u':' || t.at(16) != u':'))
        return std::nullopt;
    // Gives -1 at the first character that is not an ASCII digit, so the smallest of the six
    // numbers shows whether one of them failed.
    const auto number = [&t](qsizetype at, qsizetype width) {
        int n = 0;
        for (qsizetype i = at; i < at + width; ++i) {
            const char16_t c = t.at(i).unicode();
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c - u'0');
        }
        return n;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = size == 10 ? 0 : number(11, 2), minute = size == 10 ? 0 : number(14, 2),
              second = size == 10 ? 0 : number(17, 2);
    if (std::min({year, month, day, hour, minute, second}) < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime clock(hour, minute, second);
    if (!date.isValid() || !clock.isValid())
        return std::nullopt;
    return QDateTime(date, clock);
}

} // namespace

// Reads month/day/year or year-month-day with an optional time, and gives an invalid QDateTime for
// other text or for a day or time that does not exist. A date without a time gets midnight.
QDateTime parseDate(const QString& text)
{
    // One text goes into both patterns, so their groups have the same names and the code below can
    // read either match.
    static const QString time = QStringLiteral(
        "(?<h>[0-9]{1,2}):(?<n>[0-9]{2})(?::(?<s>[0-9]{2})(?:\\.(?<f>[0-9]+))?)?(?: *(?<ap>[AaPp][Mm]))?");
    static const QRegularExpression us(QStringLiteral("^(?<m>[0-9]{1,2})/(?<d>[0-9]{1,2})/(?<y>[0-9]{4})(?: +") + time +
                                       QStringLiteral(")?$"));
    // A year-first date with a time may name its zone ("Z", "+08", "+08:00",
    // "-0500"), as a database or another system writes an instant.
    static const QRegularExpression iso(QStringLiteral("^(?<y>[0-9]{4})-(?<m>[0-9]{1,2})-(?<d>[0-9]{1,2})(?:(?: +|T)") +
                                        time +
                                        QStringLiteral(" *(?<z>[Zz]|[+-][0-9]{2}(?::?[0-9]{2})?)?)?$"));

    const QString t = text.trimmed();
    if (const auto d = databaseDate(t))
        return *d;
    QRegularExpressionMatch m = us.match(t);
    if (!m.hasMatch())
        m = iso.match(t);
    if (!m.hasMatch())
        return QDateTime();

    const QDate date(m.captured(u"y").toInt(), m.captured(u"m").toInt(), m.captured(u"d").toInt());
    if (!date.isValid())
        return QDateTime();

    QTime clock(0, 0);
    if (m.hasCaptured(u"h")) {
        int hour = m.captured(u"h").toInt();
        const QString ampm = m.captured(u"ap").toUpper();
        if (!ampm.isEmpty()) {
            // With AM or PM the hour may not exceed 12, so "13:00 PM" is refused. The remainder
            // then turns 12 AM into 0 and 12 PM into 12.
            if (hour > 12)
                return QDateTime();
            hour %= 12;
            if (ampm == u"PM")
                hour += 12;
        }
        // Pads or cuts the fraction to three digits: "5" becomes 500 milliseconds, "1234" becomes
        // 123, and no fraction becomes 0.
        const int msec = (m.captured(u"f") + QStringLiteral("00")).left(3).toInt();
        clock = QTime(hour, m.captured(u"n").toInt(), m.captured(u"s").toInt(), msec);
        if (!clock.isValid())
            return QDateTime();
    }
    if (m.hasCaptured(u"z")) {
        // The instant it names, on this machine's clock (as the database
        // layer hands over a time with a zone).
        const QString zone = m.captured(u"z");
        int offset = 0;
        if (zone.compare(u"Z", Qt::CaseInsensitive) != 0) {
            const QString digits = zone.mid(1).remove(u':');
            const int hours = digits.left(2).toInt(), minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
            // No zone lies beyond 14 hours either side: one that does names
            // no instant, and is refused rather than dropped.
            if (minutes > 59 || hours * 60 + minutes > 14 * 60)
                return QDateTime();
            // Seconds east of UTC: "-0500" gives -18000 and "+08:00" gives 28800. A plain Z keeps
            // the 0.
            offset = (hours * 3600 + minutes * 60) * (zone.startsWith(u'-') ? -1 : 1);
        }
        return QDateTime(date, clock, QTimeZone(offset)).toLocalTime();
    }
    return QDateTime(date, clock);
}

// Uses the same reader as parseDate's callers, so a text accepted here can also be read there.
bool IsDate(const QString& text)
{
    return parseDate(text).isValid();
}

bool hasControlCharacter(const QString& text)
{
    // Tabs and line ends are let through, as they occur in ordinary text of several lines.
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            return true;
    return false;
}

QString properCase(const QString& text)
{
    // Lower-casing first leaves capitals only where a word starts. Only white space starts a word:
    // "o'neil-smith" gives O'neil-smith, and "(abc" keeps its small a because the bracket uses up
    // the start.
    QString out = text.toLower();
    bool start = true;
    for (QChar& c : out) {
        if (start && c.isLetter())
            c = c.toUpper();
        start = c.isSpace();
    }
    return out;
}

} // namespace talvir::text
