/*
 * Chooses the rows and headings of a film grid from site, section and dialog, and converts cell
 * text to 16-bit counts and back to arguments. Reading goes in two stages: leadingNumber() or
 * wholeNumber() gives a double, then toCount() rounds it and checks its range. The stages keep two
 * failures apart: text without a number becomes 0, while a number too large becomes an infinity on
 * the way and ends as no count. The functions keep no state between calls that a caller could
 * notice.
 */
#include "films/filmcounts.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace talvir::films {

namespace {

const QLatin1String kZelkan("ZELKAN");
const QLatin1String kQrm("QRM");

// The site QRM's film stock items: item id and label of film codes 1 to 5.
const char* const kQrmItems[][2] = {
    {"1170", "(8X10)"}, {"1171", "(10X12)"}, {"1172", "(11X14)"}, {"1173", "(14X14)"}, {"1174", "(14X17)"},
};

// Codes are given by position in kQrmItems, so reordering that list would put counts under other
// film codes.
FilmGridLayout qrmXrayItemLayout()
{
    FilmGridLayout layout{{QStringLiteral("ItemID"), QStringLiteral("Film Sizes"), QStringLiteral("Film Used")}, {}};
    int code = 1;
    for (const auto& item : kQrmItems)
        layout.rows.push_back({QLatin1String(item[0]), QLatin1String(item[1]), code++});
    return layout;
}

FilmGridLayout qrmCtItemLayout()
{
    return {{QStringLiteral("ItemID"), QStringLiteral("Film Used"), QStringLiteral("Quantity")},
            {{QStringLiteral("1170"), QStringLiteral("KODAK DRYFILM"), 1}}};
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The range is tested after rounding and before the cast, since casting a double outside the range
// is undefined. 32767.4 rounds to 32767 and fits; 32767.5 goes to the even 32768 and gives none;
// -32768.5 goes to -32768 and fits.
std::optional<qint16> toCount(double value)
{
    // The default rounding mode rounds halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < kMinCount || rounded > kMaxCount)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace

// Both lists need kFilmCodes entries in code order, because filmSizeLayout() takes the label at
// code - 1.
QStringList filmSizeLabels(const QString& siteCode)
{
    if (siteCode == kZelkan)
        return {"8x10", "10x12", "11x14", "14x14", "14x17", "17x24", "15x30", "12x12"};
    return {"8x10", "10x12", "11x14", "14x14", "14x17", "15x30", "17x24", "SCF"};
}

FilmGridLayout filmSizeLayout(const QString& siteCode, const QString& countHeading)
{
    FilmGridLayout layout{{QStringLiteral("Film Code"), QStringLiteral("Film Size"), countHeading}, {}};
    const QStringList labels = filmSizeLabels(siteCode);
    for (int code = 1; code <= kFilmCodes; ++code)
        layout.rows.push_back({QString::number(code), labels.at(code - 1), code});
    return layout;
}

std::optional<FilmGridLayout> filmGridLayout(FilmDialog dialog, const QString& siteCode, const QString& sectionCode)
{
    const QString heading = dialog == FilmDialog::Wasted ? QStringLiteral("Wasted") : QStringLiteral("Films Used");
    // Request entry shows film sizes at every site, so it is settled before the QRM cases.
    if (siteCode != kQrm || dialog == FilmDialog::Request)
        return filmSizeLayout(siteCode, heading);
    // Wasted films at QRM get the X-ray items whatever the section, so CTSCAN reaches its own
    // layout for used films only.
    if (dialog == FilmDialog::Wasted || sectionCode == QLatin1String("XRAY"))
        return qrmXrayItemLayout();
    if (sectionCode == QLatin1String("CTSCAN"))
        return qrmCtItemLayout();
    return std::nullopt;
}

std::optional<FilmGridLayout> inventoryLayout(const QString& siteCode, const QString& sectionCode)
{
    if (sectionCode == QLatin1String("XRAY")) {
        FilmGridLayout layout = filmSizeLayout(siteCode, QStringLiteral("Used"));
        // The fourth heading is what makes countColumns() 4 - 2 = 2, with used counts in column 2
        // and spoiled ones in column 3.
        layout.headings << QStringLiteral("Spoiled");
        return layout;
    }
    if (sectionCode == QLatin1String("CTSCAN"))
        return FilmGridLayout{{QStringLiteral("Film Code"), QStringLiteral("Film Used"), QStringLiteral("Used"),
                               QStringLiteral("Spoiled")},
                              {{QStringLiteral("1"), QStringLiteral("KODAK DRYFILM"), 1}}};
    return std::nullopt;
}

// Gathers the accepted characters in a separate string and converts that at the end. "2.5.1" stops
// at the second point and reads 2.5; "- 3" loses its blank and reads -3.
std::optional<double> leadingNumber(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c))
            s.append(c);

    int i = 0;
    const int n = static_cast<int>(s.size());
    QString number;
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        number.append(s[i++]);
    bool digits = false;
    bool point = false;
    while (i < n) {
        // isDigit() also accepts digits of other scripts; the limit of 128 keeps to 0 to 9.
        if (s[i].isDigit() && s[i].unicode() < 128) {
            digits = true;
        } else if (s[i] == u'.' && !point) {
            point = true;
        } else {
            break;
        }
        number.append(s[i++]);
    }
    // A lone sign or point is not a number.
    if (!digits)
        return std::nullopt;
    // An exponent counts only when a digit follows its letter and sign.
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            exponent.append(s[j++]);
        const int firstDigit = j;
        while (j < n && s[j].isDigit() && s[j].unicode() < 128)
            exponent.append(s[j++]);
        // "5e+" has no digit after the sign, so its exponent is dropped and it reads 5, while
        // "2e1x" reads 20.
        if (j > firstDigit)
            number.append(exponent);
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // The text is a well-formed number, so a failure is a value too large
    // (or too small) for a double: it fits no count either way.
    if (!ok)
        return number.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return value;
}

std::optional<double> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // "inf" and "nan" fail here or at the pattern below, which asks for digits, and so end as no
    // number.
    if (ok && std::isfinite(value))
        return value;
    // A number in full that no double holds fits no count either.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)[eE][+-]?[0-9]+$"));
    // "1e999" returns an infinity instead of none; with none, readCount() would take the text as
    // 0.
    if (number.match(t).hasMatch())
        return t.startsWith(u'-') ? -HUGE_VAL : HUGE_VAL;
    return std::nullopt;
}

std::optional<qint16> readCount(const QString& text, CountRule rule)
{
    const std::optional<double> value = rule == CountRule::LeadingNumber ? leadingNumber(text) : wholeNumber(text);
    // No number counts as 0, so an empty cell is a valid count. The result is none only for a
    // number outside the range.
    return toCount(value.value_or(0.0));
}

QString countArgument(qint16 count)
{
    return count < 0 ? QString::number(count) : u' ' + QString::number(count);
}

bool isTypableCount(const QString& text)
{
    if (text.isEmpty())
        return true;
    // Five digits reach at most 99999, so toInt() below cannot overflow. Leading zeros use up the
    // length too: "00005" passes and "000005" does not.
    if (text.size() > 5)
        return false;
    for (QChar c : text)
        if (!(c.isDigit() && c.unicode() < 128))
            return false;
    return text.toInt() <= kMaxCount;
}

} // namespace talvir::films
