/*
 * Tests ModFunc's keyboard filters, text helpers and list sorting. The filters run first as plain
 * calls over tables of key codes, then installed in a real line edit that receives simulated key
 * clicks; a result of 0 means the key is refused, and another value is the code that gets typed.
 * The sorting tests work on a small table widget and read the outcome from its header texts, its
 * row order and the session. The session's gSortColumn and gSortOrder carry over from one sort to
 * the next, so the fixture resets them before each test.
 */
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/scriptedui.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace talvir;

namespace {

// Holds capitals only. Small letters still get through because FilterKeyToCharset capitalises a
// key before it looks it up here.
const QString kSearchChars = ",.-/ " + ModFunc::LetterChars() + ModFunc::DigitChars();

TEST(KeyFilters, UpperKeyAsciiCapitalisesLettersOnly)
{
    // Codes 8 and 13 are Backspace and Enter, which have to pass unchanged. 0xE9 to 0xC9 shows
    // that accented Latin-1 letters are capitalised too, unlike in FilterKeyToCharset below.
    const struct {
        int key, expected;
    } cases[] = {{'a', 'A'}, {'z', 'Z'}, {'Q', 'Q'}, {'5', '5'}, {',', ','}, {8, 8}, {13, 13}, {0xE9, 0xC9}};
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::UpperKeyAscii(c.key), c.expected) << c.key;
    EXPECT_THROW(ModFunc::UpperKeyAscii(-1), std::out_of_range);
}

TEST(KeyFilters, FilterKeyAllowedComparesWithoutCase)
{
    // The match ignores case, but the code comes back as it was typed. The flag concerns Backspace
    // alone: 8 gives 8 with it and 0 without it, while Enter (13) is refused even when the flag is
    // set.
    const struct {
        int key;
        const char* allowed;
        bool backspace;
        int expected;
    } cases[] = {
        {'-', "+-/*", true, '-'},      {8, "+-/*", true, 8},
        {'5', "+-/*", true, 0},        {8, "+-/*", false, 0},
        {'x', "ABX", false, 'x'}, // a lower-case letter passes unchanged
        {'B', "abc", false, 'B'},      {'.', "1234567890.", true, '.'},
        {'a', "1234567890.", true, 0}, {13, "1234567890.", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::FilterKeyAllowed(c.key, c.allowed, c.backspace), c.expected) << c.key << " in " << c.allowed;
}

TEST(KeyFilters, FilterKeyToCharsetCapitalisesInPlaceAndComparesExactly)
{
    // The filter answers twice: by its return value and by changing the key passed in. For 'a'
    // both become 'A'; for '%' the result is 0 but the variable keeps '%', so a caller has to test
    // the returned value to notice a refusal. Codes 8, 9, 13 and 27 pass although the set does not
    // hold them.
    const struct {
        int key, expected, keyAfter;
    } cases[] = {
        {'a', 'A', 'A'}, {'z', 'Z', 'Z'}, {'%', 0, '%'},   {8, 8, 8},       {9, 9, 9},       {13, 13, 13},
        {27, 27, 27},    {',', ',', ','}, {' ', ' ', ' '}, {'7', '7', '7'}, {0xE9, 0, 0xE9}, // only a-z are turned to
                                                                                             // capitals
    };
    for (const auto& c : cases) {
        int key = c.key;
        EXPECT_EQ(ModFunc::FilterKeyToCharset(kSearchChars, key), c.expected) << c.key;
        EXPECT_EQ(key, c.keyAfter) << c.key;
    }
    // The comparison itself is exact: an allowed lower-case letter is not matched by its capital.
    int key = 'a';
    EXPECT_EQ(ModFunc::FilterKeyToCharset("abc", key), 0);
}

TEST(KeyFilters, FilterSearchKeyAllowsOneCommaAfterAName)
{
    // The text is what the box holds before the key is added. Blanks alone count as no name yet,
    // so a comma after three blanks is refused; once a comma is there, a second one is refused
    // wherever it would stand.
    const struct {
        const char* text;
        int key, expected;
    } cases[] = {
        {"", ',', 0},        {"", ' ', 0},       {"   ", ',', 0},       {"", 'S', 'S'},          {"SMITH", ',', ','},
        {"SMITH", ' ', ' '}, {"SMITH,", ',', 0}, {"SMITH, JO", ',', 0}, {"SMITH, JO", ' ', ' '}, {"SMITH,", 'J', 'J'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::FilterSearchKey(c.text, c.key), c.expected) << c.text << " + " << c.key;
}

TEST(TextHelpers, CharacterSetsAndLetterTest)
{
    EXPECT_EQ(ModFunc::DigitChars(), "1234567890");
    EXPECT_EQ(ModFunc::LetterChars(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The first character alone decides: "b1" passes and "1b" does not. An empty text is false.
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"b", true}, {"b1", true}, {"Z", true}, {"1b", false}, {"", false}, {" b", false}, {",", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ModFunc::IsAllLetters(c.text), c.expected) << c.text;
}

TEST(TextHelpers, TrimUpperTrimsBlanks)
{
    EXPECT_EQ(ModFunc::TrimUpper("  dela cruz, juan  "), "DELA CRUZ, JUAN");
    EXPECT_EQ(ModFunc::TrimUpper("   "), "");
}

TEST(TextHelpers, NumberTexts)
{
    // Blanks around a number and thousands commas are accepted, so "1,000" is even an integer. An
    // empty or blank text is no number for either test, so it does not count as zero.
    const struct {
        const char* text;
        bool decimal, integer;
    } cases[] = {
        {"7", true, true},     {"12.5", true, false}, {" 42 ", true, true},    {"-3", true, true},
        {"1,000", true, true}, {".5", true, false},   {"", false, false},      {"   ", false, false},
        {"abc", false, false}, {"12a", false, false}, {"1.2.3", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ModFunc::IsDecimalText(c.text), c.decimal) << c.text;
        EXPECT_EQ(ModFunc::IsIntegerText(c.text), c.integer) << c.text;
    }
}

TEST(TextHelpers, FocusSelectsAllAndHighlights)
{
    QLineEdit line;
    line.setText("CHEST PA");
    // The cursor starts inside the text, so a selection that ran only from the cursor onwards
    // would fail the two checks below.
    line.setCursorPosition(3);
    ModFunc::SelectAllText(&line);
    EXPECT_EQ(line.selectionStart(), 0);
    EXPECT_EQ(line.selectedText(), "CHEST PA");

    QTextEdit edit;
    edit.setPlainText("two\nlines");
    ModFunc::SelectAllText(&edit);
    // The size is compared, not the text, because Qt returns the line break as a paragraph
    // separator: 3 + 1 + 5 = 9 characters.
    EXPECT_EQ(edit.textCursor().selectedText().size(), 9);

    ModFunc::HighlightField(&line);
    EXPECT_EQ(line.palette().color(QPalette::Base), QColor(255, 255, 192));
    ModFunc::UnhighlightField(&line);
    EXPECT_EQ(line.palette().color(QPalette::Base), QColor(Qt::white));
}

// The key filters inside a real line edit, typed at with key clicks.
class KeyFilterInBox : public ::testing::Test {
  protected:
    void SetUp() override
    {
        box.show();
        box.setFocus();
    }
    // googletest builds a new fixture for each test, so neither the text nor the installed filter
    // of one test reaches the next.
    QLineEdit box;
};

TEST_F(KeyFilterInBox, UpperCaseFilterTypesCapitals)
{
    ModFunc::InstallKeyFilter(&box, [](int key) { return ModFunc::UpperKeyAscii(key); });
    QTest::keyClicks(&box, "dela cruz, 3b");
    EXPECT_EQ(box.text(), "DELA CRUZ, 3B");
    // Backspace goes through the same filter; were its code turned to 0, the B would stay.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "DELA CRUZ, 3");
}

TEST_F(KeyFilterInBox, SearchFiltersSwallowRefusedKeys)
{
    // The character filter comes first, since it capitalises the key, and its 0 ends the chain.
    // The second filter then judges the key against the text the box holds at that moment.
    ModFunc::InstallKeyFilter(&box, [this](int key) {
        key = ModFunc::FilterKeyToCharset(kSearchChars, key);
        return key == 0 ? 0 : ModFunc::FilterSearchKey(box.text(), key);
    });
    // The leading blank and comma are refused while the box is empty, '%' and ';' are not in the
    // set, and the second comma comes after the first: what remains is "SMITH, JO".
    QTest::keyClicks(&box, " ,smith%,, jo;");
    EXPECT_EQ(box.text(), "SMITH, JO");
    // Keys that type nothing still work.
    QTest::keyClick(&box, Qt::Key_Home);
    EXPECT_EQ(box.cursorPosition(), 0);
}

TEST_F(KeyFilterInBox, NumberBoxKeepsDigitsAndBackspace)
{
    ModFunc::InstallKeyFilter(&box, [](int key) { return ModFunc::FilterKeyAllowed(key, "1234567890.", true); });
    QTest::keyClicks(&box, "1a2.-5");
    EXPECT_EQ(box.text(), "12.5");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "12.");
}

// A grid of requests with a header per column; the sort state as the
// worklist leaves it when it loads.
class HeaderSort : public ::testing::Test {
  protected:
    void SetUp() override
    {
        session().reset();
        // -1 stands for no column sorted yet. The session is shared by all tests, so a column left
        // by an earlier one would turn the first sort into a toggle.
        session().gSortColumn = -1;
        grid.setColumnCount(5);
        grid.setHorizontalHeaderLabels({"No", "Name", "Exam", "Fee", "Date"});
        // The values make the orders tell apart: two names differ only in case, and the fees
        // include a thousands comma and an empty text.
        const char* rows[][5] = {{"1", "SANTOS", "CHEST", "900", "01/02/2026"},
                                 {"2", "ABAD", "SKULL", "1,200", "01/03/2026"},
                                 {"3", "REYES", "KNEE", "85.50", "01/01/2026"},
                                 {"4", "abad", "HAND", "", "01/04/2026"}};
        grid.setRowCount(4);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                grid.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    }
    QString header(int c) const { return grid.horizontalHeaderItem(c)->text(); }
    QStringList column(int c) const
    {
        QStringList out;
        for (int r = 0; r < grid.rowCount(); ++r)
            out << grid.item(r, c)->text();
        return out;
    }
    ui::ScriptedUi ui_;
    QTableWidget grid;
};

TEST_F(HeaderSort, SameHeaderTogglesAndAnotherStartsAscending)
{
    // Columns count from 0, so 2 is Exam. The direction is written into the header text itself, ">
    // " for ascending and "< " for descending, and has to come off again when another column is
    // sorted.
    ModFunc::SortListView(2, &grid);
    EXPECT_EQ(header(2), "> Exam");
    EXPECT_EQ(column(2), QStringList({"CHEST", "HAND", "KNEE", "SKULL"}));
    // Rows move whole.
    EXPECT_EQ(column(1), QStringList({"SANTOS", "abad", "REYES", "ABAD"}));

    ModFunc::SortListView(2, &grid);
    EXPECT_EQ(header(2), "< Exam");
    EXPECT_EQ(column(2), QStringList({"SKULL", "KNEE", "HAND", "CHEST"}));
    EXPECT_EQ(session().gSortOrder, 2);

    ModFunc::SortListView(2, &grid);
    EXPECT_EQ(header(2), "> Exam");

    ModFunc::SortListView(4, &grid);
    EXPECT_EQ(header(2), "Exam");
    EXPECT_EQ(header(4), "> Date");
    EXPECT_EQ(session().gSortColumn, 4);
    EXPECT_EQ(session().gSortOrder, 1);
    EXPECT_TRUE(ui_.messages().isEmpty());
}

TEST_F(HeaderSort, NumbersSortByValueAndTextByCharacterCodes)
{
    ModFunc::SortListView(3, &grid);
    // Compared as text, "1,200" would come first. The empty fee has no value and goes last.
    EXPECT_EQ(column(3), QStringList({"85.50", "900", "1,200", ""}));
    ModFunc::SortListView(1, &grid);
    // Capitals have lower codes than small letters ('S' is 83, 'a' is 97), so "abad" ends up after
    // "SANTOS".
    EXPECT_EQ(column(1), QStringList({"ABAD", "REYES", "SANTOS", "abad"}));
}

TEST_F(HeaderSort, AnotherListsRememberedColumnKeepsItsHeader)
{
    // The state left by another list: column 1 last sorted there.
    session().gSortColumn = 1;
    // The remembered column carries no mark in this grid. Cutting two characters off its header
    // without looking would turn "Name" into "me".
    session().gSortOrder = 1;
    ModFunc::SortListViewUserLogs(3, &grid);
    EXPECT_EQ(header(1), "Name");
    EXPECT_EQ(header(3), "> Fee");
}

TEST_F(HeaderSort, FailureIsShownAndTheStateKept)
{
    grid.show();
    // The grid has columns 0 to 4, so 9 makes the sort fail. The failure ends in a message instead
    // of an exception, and the list must not stay hidden after it.
    ModFunc::SortListView(9, &grid);
    ASSERT_EQ(ui_.calls().size(), 1u);
    EXPECT_TRUE(ui_.messages().at(0).startsWith("There was a problem sorting the list. "));
    EXPECT_EQ(ui_.calls()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(ui_.calls()[0].title, "Diagnostic Imaging System");
    EXPECT_EQ(session().gSortColumn, -1);
    EXPECT_TRUE(grid.isVisible());
}

} // namespace
