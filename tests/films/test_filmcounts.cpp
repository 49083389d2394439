/*
 * Pins down how film counts are read from cell text, which texts may be typed, how a count is
 * written as an argument, and which rows and headings a film grid gets for a site and section. The
 * tests are plain functions that share no state and set up no session or database, so they can run
 * in any order. The two larger ones walk a table of cases and use SCOPED_TRACE to name the row
 * that failed.
 */
#include "films/filmcounts.h"
#include <gtest/gtest.h>

using namespace talvir::films;

namespace {

struct CountCase {
    const char* text;
    int leading; // -99999: does not fit a count
    // Zero covers both a real zero and text that is not a number as a whole: "2x" gives 2 by the
    // leading rule but 0 here.
    int whole;
};

TEST(FilmCounts, TheTwoRulesReadACellsText)
{
    const CountCase cases[] = {
        {"", 0, 0},
        {"3", 3, 3},
        {" 3 ", 3, 3},
        {"2x", 2, 0},
        {"abc", 0, 0},
        {"1 2", 12, 0},      // blanks are skipped inside the leading number
        {"1\t2\n3", 123, 0}, // tabs and line feeds as well
        {"2.5", 2, 2},       // halves to the even neighbour
        {"3.5", 4, 4},
        {"0.4", 0, 0},
        {"-1", -1, -1},
        {"+7", 7, 7},
        {".5", 0, 0},
        {"1.5.5", 2, 0},   // one decimal point only
        {"2e2", 200, 200}, // an exponent
        {"2e", 2, 0},      // a letter without exponent digits ends the number
        {"3 films", 3, 0},
        {"32767", 32767, 32767},
        {"-32768", -32768, -32768},
        {"32768", -99999, -99999}, // too large for a count
        {"1e10", -99999, -99999},
        {"1e999", -99999, -99999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto leading = readCount(QString::fromLatin1(c.text), CountRule::LeadingNumber);
        const auto whole = readCount(QString::fromLatin1(c.text), CountRule::WholeText);
        // An empty result means the number does not fit a count. It is mapped to -99999, which
        // lies outside the accepted -32768 to 32767 and so cannot be mistaken for a count that was
        // read.
        EXPECT_EQ(leading ? int(*leading) : -99999, c.leading);
        EXPECT_EQ(whole ? int(*whole) : -99999, c.whole);
    }
    // The leading number is also read unrounded (the positive-count check).
    EXPECT_DOUBLE_EQ(*leadingNumber("0.4"), 0.4);
    // Without a leading number this returns nothing, whereas readCount turns such text ("abc")
    // into 0.
    EXPECT_FALSE(leadingNumber("x1"));
}

TEST(FilmCounts, OnlyWholeCountsCanBeTyped)
{
    for (const char* ok : {"", "0", "7", "32767", "00012"})
        EXPECT_TRUE(isTypableCount(QString::fromLatin1(ok))) << ok;
    // Typing is stricter than reading: " 2" and "-1" are refused here though readCount takes both.
    // The last sample is one non-ASCII character in two UTF-8 bytes, hence fromUtf8; fromLatin1
    // would make two characters of it.
    for (const char* bad : {"32768", "99999", "-1", "2.5", "2x", " 2", "123456", "\xd9\xa3"})
        EXPECT_FALSE(isTypableCount(QString::fromUtf8(bad))) << bad;
}

TEST(FilmCounts, CountsTravelWithALeadingBlankUnlessNegative)
{
    // The blank does no harm on the way back, since readCount skips it: " 2" reads as 2 under both
    // rules.
    EXPECT_EQ(countArgument(2), " 2");
    EXPECT_EQ(countArgument(0), " 0");
    EXPECT_EQ(countArgument(-1), "-1");
}

TEST(FilmCounts, TheSiteZelkanLabelsCodesSixToEightOtherwise)
{
    // Codes follow list position, so code 6 is 15x30 here but 17x24 at ZELKAN.
    EXPECT_EQ(filmSizeLabels("ANY"),
              QStringList({"8x10", "10x12", "11x14", "14x14", "14x17", "15x30", "17x24", "SCF"}));
    EXPECT_EQ(filmSizeLabels("ZELKAN"),
              QStringList({"8x10", "10x12", "11x14", "14x14", "14x17", "17x24", "15x30", "12x12"}));
}

struct LayoutCase {
    FilmDialog dialog;
    const char* site;
    const char* section;
    // expected: "none", or the headings joined by "|" and the rows' codes.
    const char* headings;
    // Film codes run together in row order, one digit each, so a single comparison checks the
    // number of rows, their codes and their order.
    const char* codes;
    const char* firstLabel;
};

TEST(FilmCounts, EachDialogTakesItsLayoutBySiteAndSection)
{
    const LayoutCase cases[] = {
        {FilmDialog::Used, "ANY", "ULTRA", "Film Code|Film Size|Films Used", "12345678", "8x10"},
        {FilmDialog::Wasted, "ANY", "XRAY", "Film Code|Film Size|Wasted", "12345678", "8x10"},
        {FilmDialog::Request, "QRM", "XRAY", "Film Code|Film Size|Films Used", "12345678", "8x10"},
        {FilmDialog::Used, "QRM", "XRAY", "ItemID|Film Sizes|Film Used", "12345", "(8X10)"},
        {FilmDialog::Used, "QRM", "CTSCAN", "ItemID|Film Used|Quantity", "1", "KODAK DRYFILM"},
        {FilmDialog::Used, "QRM", "MRI", "none", "", ""},
        {FilmDialog::Wasted, "QRM", "CTSCAN", "ItemID|Film Sizes|Film Used", "12345", "(8X10)"},
        {FilmDialog::Wasted, "QRM", "MRI", "ItemID|Film Sizes|Film Used", "12345", "(8X10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + c.section + " " + std::to_string(int(c.dialog)));
        const auto layout = filmGridLayout(c.dialog, c.site, c.section);
        if (QLatin1String(c.headings) == QLatin1String("none")) {
            EXPECT_FALSE(layout);
            // There is no layout to look into, so the checks below must be skipped.
            continue;
        }
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->headings.join('|'), c.headings);
        QString codes;
        for (const auto& row : layout->rows)
            codes += QString::number(row.filmCode);
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(layout->rows.front().label, c.firstLabel);
    }
    // The QRM item rows show their stock item ids.
    EXPECT_EQ(filmGridLayout(FilmDialog::Used, "QRM", "XRAY")->rows.back().code, "1174");
}

TEST(FilmCounts, TheInventoryLaysOutXrayAndCtOnly)
{
    const auto xray = inventoryLayout("ZELKAN", "XRAY");
    ASSERT_TRUE(xray);
    EXPECT_EQ(xray->headings.join('|'), "Film Code|Film Size|Used|Spoiled");
    EXPECT_EQ(xray->rows.size(), 8u);
    EXPECT_EQ(xray->rows.at(5).label, "17x24");
    // Used and Spoiled are the count columns; the code and size columns are not included.
    EXPECT_EQ(xray->countColumns(), 2);
    const auto ct = inventoryLayout("QRM", "CTSCAN");
    ASSERT_TRUE(ct);
    EXPECT_EQ(ct->headings.join('|'), "Film Code|Film Used|Used|Spoiled");
    // Stops the test unless there is exactly one row, because front() on an empty list is
    // undefined.
    ASSERT_EQ(ct->rows.size(), 1u);
    EXPECT_EQ(ct->rows.front().label, "KODAK DRYFILM");
    EXPECT_FALSE(inventoryLayout("ANY", "ULTRA"));
}

} // namespace
