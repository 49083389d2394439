/*
 * Checks the text helpers behind the spell check and the elapsed-time display as plain functions.
 * The cases are mostly tables of input and expected text, with no fixture and no state carried
 * between tests. Together they pin how words are cut from a text, coded by sound, and ranked by
 * edit distance.
 */
#include "common/elapsetimer.h"
#include "common/frmspellcheck.h"
#include "common/spellcheck.h"
#include "platform/base/phonetic.h"
#include <gtest/gtest.h>

using namespace talvir;

namespace {

TEST(Spelling, PhoneticCodeOfTheDictionary)
{
    // The first character is kept and does not use up its group: in "Robert" the later r still
    // gives 8, after b gives 1 and before t gives 3. Codes stop at four characters and shorter
    // ones are padded with blanks, but an empty word stays empty.
    const struct {
        const char* word;
        const char* code;
    } cases[] = {
        {"Robert", "R183"},   {"Rupert", "R183"},
        {"Ashcraft", "A281"}, {"Tymczak", "T52 "},
        {"Bob", "B1  "},      {"Pfister", "P123"},
        {"Lee", "L   "},      {"x-ray", "X8  "},
        {"3D", "33  "},       {"", ""},
        {"liver", "L18 "},    {"hydronephrosis", "H385"},
        {"Ulcer", "U428"}, // each group once, wherever its letters stand
    };
    for (const auto& c : cases)
        EXPECT_EQ(modSpellCheck::GetSoundex(QString::fromUtf8(c.word)), QString::fromUtf8(c.code)) << c.word;

    QString word = "caller";
    modSpellCheck::Soundex(word);
    EXPECT_EQ(word, "CALLER"); // Soundex upper-cases its argument
    const QString kept = "caller";
    modSpellCheck::GetSoundex(kept);
    EXPECT_EQ(kept, "caller");
}

TEST(Spelling, EditDistances)
{
    // Case counts here: "liver" against "LIVER" costs five substitutions, so callers that want to
    // ignore case must fold it first.
    const struct {
        const char *a, *b;
        int d;
    } cases[] = {{"FLAW", "LAWN", 2},   {"", "ABC", 3},           {"ABC", "", 3}, {"same", "same", 0},
                 {"liver", "LIVER", 5}, {"kitten", "sitting", 3}, {"", "", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(modSpellCheck::LevenshteinDistance(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(modSpellCheck::MinOfThree(4, -1, 2), -1);
}

TEST(Spelling, CloseMatchesLandAtTheirDistanceWhenTheListIsLongEnough)
{
    // Distances from "ab": abc 1... chosen so the candidates arrive with
    // distances 3, 1, 1, 0.
    const QStringList candidates = {"xyzab", " abx ", "aby", "AB"};
    // A match is inserted at the index equal to its distance, or at the end of a shorter list. So
    // "xyzab" (3) lands first, "abx" (1) after it, "aby" (1) between them, and "AB" (0) in front.
    // The result is therefore not fully sorted by distance.
    EXPECT_EQ(spell::rankCloseMatches("ab", candidates, 3), (QStringList{"AB", "xyzab", "aby", "abx"}));
    // Over the threshold, blank entries and case.
    EXPECT_EQ(spell::rankCloseMatches(" Liver ", {"LIVER", "", "lover", "silver", "sliver"}, 0), QStringList{"LIVER"});
    EXPECT_EQ(spell::rankCloseMatches("liver", {"lover", "silver", "sliver", "river"}, 1),
              (QStringList{"lover", "river", "sliver"}));
}

TEST(Spelling, ThresholdIsAFifthOfTheLongestCandidate)
{
    EXPECT_EQ(spell::initialThreshold({"abcd"}), 0);
    EXPECT_EQ(spell::initialThreshold({"ab", "abcdefghijkl"}), 2);
    EXPECT_EQ(spell::initialThreshold({}), 0);
}

TEST(Spelling, WordsAreRunsOfPlainLetters)
{
    auto words = [](const QString& text) {
        QStringList out;
        // The next position lies past the character that ended the run, so the loop advances even
        // on an empty word. In "3cm  café" the digit and the second blank each give an empty word.
        for (int p = 0; p < text.size();) {
            const auto w = spell::scanWord(text, p);
            out << text.mid(w.start, w.length);
            p = w.next;
        }
        return out;
    };
    EXPECT_EQ(words("It's fine."), (QStringList{"It", "s", "fine"}));
    EXPECT_EQ(words("3cm  café"), (QStringList{"", "cm", "", "caf"}));
    EXPECT_EQ(words("x"), QStringList{"x"});
}

TEST(Spelling, BlankPunctuationBlanksDigitsAndSigns)
{
    // Each blanked character becomes exactly one blank, so the length and the positions of the
    // remaining letters do not shift. Hyphens and double quotes stay.
    QString text = "3cm, [left] lobe @ 10:30 - normal~ok's \\ \"x\"";
    EXPECT_EQ(frmSpellCheck::BlankPunctuation(text), " cm   left  lobe         - normal ok s   \"x\"");
    EXPECT_EQ(text, " cm   left  lobe         - normal ok s   \"x\""); // changed in place
}

TEST(ElapsedTime, FourDisplayModes)
{
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. Mode 4 leaves out leading units that are
    // zero, and an unknown mode gives an empty text.
    const struct {
        qint64 seconds;
        int mode;
        const char* text;
    } cases[] = {
        {3725, 1, "05"},      {3725, 2, "62"}, {3725, 3, "1"},  {3725, 4, "1 hr 2 min 05"},
        {125, 4, "2 min 05"}, {7, 4, "07"},    {3600, 2, "00"}, {3659, 2, "00"},
        {3660, 2, "61"},      {59, 2, "0"},    {3725, 5, ""},   {7325, 4, "2 hr 2 min 05"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElapseTimer::formatElapsed(c.seconds, c.mode), c.text) << c.seconds << " mode " << c.mode;
}

} // namespace
