/*
 * Table-driven checks of the text helpers: reading numbers and dates out of text, rounding, and
 * writing numbers and dates through patterns. A test usually holds a local array of inputs with
 * their expected results and runs one loop over it, with the input or pattern streamed into the
 * failure so that the row can be found. The checks are EXPECT, so a failing row does not hide the
 * rows after it. No state is shared between tests, and a row can be added without touching the
 * others. The last test joins the two directions by parsing what the formatter wrote.
 */
#include "platform/base/text.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace talvir::text;

namespace {

struct ValCase {
    const char* text;
    double expected;
};

TEST(TextControlCharacters, OnlyTabsAndLineBreaksPass)
{
    // The NUL is appended as a QChar because a C string literal handed to QString would end at it.
    // The same goes for 0x85: as a single byte it is not valid UTF-8 and would not arrive as that
    // character.
    const std::pair<QString, bool> cases[] = {
        {"", false},
        {"DELA CRUZ, Ñiño", false},
        {"two\tcolumns", false},
        {"two\r\nlines\n", false},
        {QString("nul") + QChar(0), true},
        {"bell\a", true},
        {"escape\x1b[0m", true},
        {QString("delete") + QChar(0x7f), true},
        {QString("c1") + QChar(0x85), true},
    };
    for (const auto& [t, has] : cases)
        EXPECT_EQ(hasControlCharacter(t), has) << t.toStdString();
}

TEST(TextProperCase, EachWordStartsWithACapital)
{
    // A capital follows a blank, not a hyphen, so "X-RAY" becomes "X-ray". Blanks are kept as they
    // are, including leading and double ones.
    const std::pair<QString, QString> cases[] = {
        {"X-RAY SUPPLIES", "X-ray Supplies"},
        {"  contrast  media", "  Contrast  Media"},
        {"films 14x17", "Films 14x17"},
        {"", ""},
    };
    for (const auto& [t, proper] : cases)
        EXPECT_EQ(properCase(t), proper) << t.toStdString();
}

TEST(TextVal, ReadsTheLeadingNumber)
{
    // Traced: "-3e2x" is -3 times 10 to the 2nd, and x ends it. "&HFFFF" fills 16 bits and is read
    // signed, giving -1, while "&H10000" needs a 17th bit and is read as 32 bits, giving 65536;
    // "&HFFFFFFFF" then fills those and is -1 again. "&O17" is octal, 8 + 7 = 15. Text with no
    // readable number at its start gives 0, not an error.
    const ValCase cases[] = {
        {"  1 2 3abc", 123},            // blanks anywhere are ignored
        {"\t4\n2", 42},                 // so are tabs and line feeds
        {"12.5.6", 12.5},               // a second point ends the number
        {"-3e2x", -300},                // exponent with E
        {"2D3", 2000},                  // and with D
        {"1.5e-1x", 0.15},   {"3e", 3}, // an exponent letter without digits is not read
        {"- 5", -5},         {"+7", 7},          {".5", 0.5},    {"1,234", 1}, // a comma ends the number
        {"--5", 0},          {"$5", 0},          {"abc", 0},     {"", 0},
        {"&HFF", 255},       {"&hff", 255},      {"&HFFFF", -1}, // fits in 16 bits: read as a signed 16-bit value
        {"&HFFFF&", 65535},                                      // a trailing & reads 32 bits
        {"&H10000", 65536},  {"&HFFFFFFFF", -1}, {"&O17", 15},   {"&HZ", 0},
    };
    for (const ValCase& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(TextIsNumeric, AcceptsWhatConvertsAsANumber)
{
    // The whole text has to be a number here, unlike Val, which stops at the first thing it cannot
    // use: "12a" is 12 to Val but not numeric. The comma goes the other way: it ends the number
    // for Val, yet "1,234.5" is numeric. A sign may stand before or after the digits, but not on
    // both sides.
    const std::pair<const char*, bool> cases[] = {
        {"1,234.5", true}, {" 12 ", true}, {"-3.5", true},  {"5-", true},     {".5", true},
        {"5.", true},      {"1e5", true},  {"&HFF", true},  {"+ 5", true},    {"", false},
        {"   ", false},    {"12a", false}, {"abc", false},  {".", false},     {"1e", false},
        {"-5-", false},    {"1 2", false}, {"&HFG", false}, {"1.2.3", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsNumeric(QString::fromUtf8(text)), expected) << text;
}

// One row serves two functions: expected is compared with roundHalfAway and text with
// roundHalfAwayText, so the number and its written form are held to the same rounding.
struct RoundCase {
    double value;
    int decimals;
    double expected;
    const char* text;
};

TEST(TextRound, HalvesGoAwayFromZeroAsWritten)
{
    // A half is judged on the decimal a person would write, not on the stored binary value. 1.005
    // is stored slightly below 1.005, so rounding the binary value would give 1.00 instead of
    // 1.01. For 1.15 * 3 the noise in the last digit has to be dropped first, giving 3.45 and then
    // 3.5. The last row limits how much may be dropped: 123456789012.345 has 15 significant
    // digits, and its half sits in the 15th.
    const RoundCase cases[] = {
        {2.345, 2, 2.35, "2.35"},
        {-2.345, 2, -2.35, "-2.35"},
        {1.005, 2, 1.01, "1.01"},
        {2.675, 2, 2.68, "2.68"},
        {0.5, 0, 1, "1"},
        {-0.5, 0, -1, "-1"},
        {2.5, 0, 3, "3"},
        {1.15 * 3, 1, 3.5, "3.5"}, // 3.4499999999999997
        {0.1 + 0.2, 2, 0.3, "0.30"},
        {-0.004, 2, 0, "0.00"}, // no "-0.00"
        {999.995, 2, 1000, "1000.00"},
        {123456789012.345, 2, 123456789012.35, "123456789012.35"},
    };
    for (const RoundCase& c : cases) {
        // This comparison takes 0.0 and -0.0 as equal, so for -0.004 only the text check below
        // shows that the minus sign is gone.
        EXPECT_DOUBLE_EQ(roundHalfAway(c.value, c.decimals), c.expected) << c.text;
        EXPECT_EQ(roundHalfAwayText(c.value, c.decimals), QString::fromUtf8(c.text));
    }
}

struct NumberCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(TextFormatNumber, FollowsThePattern)
{
    // Some rows traced: a comma at the end of the pattern divides by a thousand, so 1234567
    // becomes 1234.567 and prints as 1,235. Digits fill the placeholders from the right around a
    // literal, so 5551234 in "###-####" gives 555-1234. The minus goes in front of a leading
    // literal, as in -$1,234.50, but a negative section of its own replaces it, as in (5.00). A
    // value that rounds to zero loses its sign.
    const NumberCase cases[] = {
        // # shows a digit only when it is significant
        {0, "#####.00", ".00"},
        {5, "#####.00", "5.00"},
        {1234.5, "#####.00", "1234.50"},
        {123456.789, "#####.00", "123456.79"}, // more digits than placeholders
        {0.5, "#.##", ".5"},
        {5, "#.##", "5."},
        {0, "#.##", "."},
        // rounding: halves away from zero, on the decimal value
        {2.345, "0.00", "2.35"},
        {-2.345, "0.00", "-2.35"},
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {1.005, "#.##", "1.01"},
        {0.05, "0.0", "0.1"},
        {2.5, "0", "3"},
        {-2.5, "0", "-3"},
        {0.4, "0", "0"},
        {-0.004, "0.00", "0.00"},
        {123, "00000", "00123"},
        // thousands
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {999.995, "#,##0.00", "1,000.00"},
        {123456789012.345, "#,##0.00", "123,456,789,012.35"},
        {1234.5, "###,###,##0.00", "1,234.50"},
        {0.5, "###,###,##0.00", "0.50"},
        {1234567, "#,##0", "1,234,567"},
        {999, "#,##0", "999"},
        {1234567, "#,##0,", "1,235"},
        // named formats and the general number
        {1234.567, "Standard", "1,234.57"},
        {-0.5, "Standard", "-0.50"},
        {1234.567, "Fixed", "1234.57"},
        {0, "Fixed", "0.00"},
        {0.256, "Percent", "25.60%"},
        {2.5, "", "2.5"},
        {-1234.5, "General Number", "-1234.5"},
        // literals and sections
        {1234.5, "$#,##0.00", "$1,234.50"},
        {-1234.5, "$#,##0.00", "-$1,234.50"},
        {-5, "0.00;(0.00)", "(5.00)"},
        {0, "0.00;(0.00);\"nil\"", "nil"},
        {5551234, "###-####", "555-1234"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.pattern;
}

struct DateCase {
    QDateTime value;
    const char* pattern;
    const char* expected;
};

TEST(TextFormatDate, FollowsThePattern)
{
    // Day, month, hour, minute and second all differ, so a field shown in
    // the wrong place does not go unnoticed.
    const QDateTime afternoon(QDate(2026, 12, 12), QTime(13, 5, 9)); // a Saturday
    // One-digit day, month and hour show whether a field is padded: "d/m/yy" gives 5/1/26 where
    // "mm/dd/yyyy" gives 01/05/2026.
    const QDateTime morning(QDate(2026, 1, 5), QTime(8, 7, 3));      // a Monday
    // With a time of exactly 00:00:00, "General Date" writes the date alone.
    const QDateTime midnight(QDate(2026, 12, 12), QTime(0, 0));
    const QDateTime noon(QDate(2026, 12, 12), QTime(12, 0));
    // Hours 0 and 12 both show as 12 on a 12-hour clock, so 00:30 is 12:30 am and noon is 12:00
    // PM. The case of the marker follows the pattern.
    const QDateTime afterMidnight(QDate(2026, 12, 12), QTime(0, 30));

    // The meaning of "mm" depends on its neighbours: in "mm/dd/yyyy hh:mm:ss" the first is the
    // month, 01, and the second the minutes, 07.
    const DateCase cases[] = {
        {afternoon, "mm/dd/yyyy", "12/12/2026"},
        {morning, "mm/dd/yyyy", "01/05/2026"},
        {morning, "MM/dd/yyyy", "01/05/2026"},
        {morning, "mm/dd/yyyy hh:mm:ss", "01/05/2026 08:07:03"},
        {morning, "yyyy-mm-dd", "2026-01-05"},
        {morning, "yyyymmdd", "20260105"},
        {morning, "d/m/yy", "5/1/26"},
        // "mm" is minutes after an hour or before seconds
        {morning, "hh:mm", "08:07"},
        {afternoon, "HH:mm", "13:05"},
        {morning, "mm:ss", "07:03"},
        {morning, "hh:nn", "08:07"},
        // names are English whatever the locale
        {afternoon, "dddd, dd mmmm yyyy", "Saturday, 12 December 2026"},
        {morning, "mmm dd, yyyy", "Jan 05, 2026"},
        {morning, "mmmm dd, yyyy", "January 05, 2026"},
        {morning, "ddd", "Mon"},
        // 12-hour clock
        {afternoon, "hh:mm AM/PM", "01:05 PM"},
        {morning, "hh:mm AM/PM", "08:07 AM"},
        {afternoon, "hh:mm:ss AM/PM", "01:05:09 PM"},
        {noon, "hh:mm AM/PM", "12:00 PM"},
        {afterMidnight, "h:mm am/pm", "12:30 am"},
        // named formats
        {afternoon, "Long Date", "Saturday, December 12, 2026"},
        {morning, "Short Date", "01/05/2026"},
        {afternoon, "General Date", "12/12/2026 1:05:09 PM"},
        {midnight, "General Date", "12/12/2026"},
        {morning, "\"Day\" d", "Day 5"},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(formatDate(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.pattern << " on " << c.value.toString(Qt::ISODate).toStdString();

    // An invalid date gives empty text. QString compares null and empty as equal, so callers
    // should not rely on which of the two comes back.
    EXPECT_EQ(formatDate(QDateTime(), QStringLiteral("mm/dd/yyyy")), QString());
}

struct ParseCase {
    const char* text;
    QDateTime expected; // invalid: not a date
};

TEST(TextParseDate, ReadsUsAndYearFirstForms)
{
    const QDate day(2026, 12, 12);
    const QDateTime dayOnly(day, QTime(0, 0));
    const QDateTime afternoon(day, QTime(13, 5, 9));

    // The slash form is month first with a four-digit year, and "T" may join date and time only in
    // the year-first form. Minutes need two digits, so 13:5:09 is refused, though a one-digit
    // month and day are accepted. With AM or PM the hour has to fit a 12-hour clock: 12:05 AM is
    // 00:05, and 13:00 PM is no time.
    const ParseCase cases[] = {
        {"12/12/2026", dayOnly},
        {"1/5/2026", QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
        {" 12/12/2026 ", dayOnly},
        {"12/12/2026 13:05:09", afternoon},
        {"12/12/2026 01:05:09 PM", afternoon},
        {"12/12/2026 1:05:09 pm", afternoon},
        {"12/12/2026 12:05:00 AM", QDateTime(day, QTime(0, 5))},
        {"12/12/2026 12:05:00 PM", QDateTime(day, QTime(12, 5))},
        {"12/12/2026 13:05", QDateTime(day, QTime(13, 5))},
        {"2026-12-12", dayOnly},
        {"2026-12-12 13:05:09", afternoon},
        {"2026-12-12T13:05:09", afternoon},
        {"2026-12-12 13:05:09.250", QDateTime(day, QTime(13, 5, 9, 250))},
        {"", {}},
        {"abc", {}},
        {"02/30/2026", {}}, // no such day
        {"13/01/2026", {}}, // month first
        {"12/12/26", {}},
        {"12-12-2026", {}},
        {"12/12/2026 25:00:00", {}},
        {"12/12/2026 13:00:00 PM", {}},
        {"12/12/2026T13:05:09", {}},
        {"2026-12-12T", {}},
        {"abcd-12-12", {}},
        {"2026-02-30 10:00:00", {}},
        {"2026-12-12 24:00:00", {}},
        {"2026-12-12 13:5:09", {}},
        {"2026-1-5 13:05:09", QDateTime(QDate(2026, 1, 5), QTime(13, 5, 9))},
    };
    for (const ParseCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Invalid QDateTime values compare equal to each other, so the same line checks the
        // refused rows.
        EXPECT_EQ(parseDate(text), c.expected) << c.text;
        EXPECT_EQ(IsDate(text), c.expected.isValid()) << c.text;
    }
}

// A year-first time that names its zone is that instant on this machine's
// clock; a zone after any other form, or no real offset, is no date.
TEST(TextParseDate, ReadsAZoneAsTheInstantItNames)
{
    const QDate day(2026, 12, 12);
    // The offset is in seconds east of UTC. 13:05:09 at +08:00 is 05:05:09 UTC, and 13:05 at -0530
    // is 18:35 UTC; the expected value comes from that instant, so the rows hold in whatever zone
    // the tests run.
    const auto at = [&day](QTime t, int offset) { return QDateTime(day, t, QTimeZone(offset)).toLocalTime(); };
    // Offsets reach 14 hours either way, inclusive: +14:30 and -1401 are just past it, and +08:75
    // has too many minutes. A zone also needs a time before it.
    const ParseCase cases[] = {
        {"2026-12-12T13:05:09Z", at(QTime(13, 5, 9), 0)},
        {"2026-12-12 13:05:09+08:00", at(QTime(13, 5, 9), 8 * 3600)},
        {"2026-12-12 13:05:09+08", at(QTime(13, 5, 9), 8 * 3600)},
        {"2026-12-12T13:05-0530", at(QTime(13, 5), -(5 * 3600 + 30 * 60))},
        {"2026-12-12T13:05:09.250+01:00", at(QTime(13, 5, 9, 250), 3600)},
        {"2026-12-12 13:05:09 +08:00", at(QTime(13, 5, 9), 8 * 3600)},
        {"12/12/2026 13:05:09Z", {}},
        {"2026-12-12Z", {}},
        {"2026-12-12T13:05:09+14:00", at(QTime(13, 5, 9), 14 * 3600)},
        {"2026-12-12T13:05:09-14:00", at(QTime(13, 5, 9), -14 * 3600)},
        {"2026-12-12T13:05:09+15:00", {}},
        {"2026-12-12T13:05:09+14:30", {}},
        {"2026-12-12T13:05:09-1401", {}},
        {"2026-12-12T13:05:09+08:75", {}},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(TextParseDate, ReadsWhatFormatDateWrites)
{
    // An hour past noon makes the AM/PM pattern write 08 PM and the parser turn it back into 20.
    // Day 5 of month 1 would come back as 1 May if the two were swapped.
    const QDateTime at(QDate(2026, 1, 5), QTime(20, 7, 3));
    for (const char* pattern :
         {"mm/dd/yyyy hh:mm:ss", "mm/dd/yyyy hh:mm:ss AM/PM", "General Date", "yyyy-mm-dd hh:nn:ss"})
        EXPECT_EQ(parseDate(formatDate(at, QString::fromUtf8(pattern))), at) << pattern;
}

} // namespace
