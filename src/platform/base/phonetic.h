#pragma once
#include <QString>

// The spelling codes of the spell-check dictionary: a phonetic code that
// groups words that sound alike, and the edit distance that ranks them. They
// sit beside the text helpers because the server writes dictionary rows with
// the code as well as the spell check reading them.
namespace talvir::modSpellCheck {

// The word's 4-character phonetic code; the empty text for an empty word.
// Every writer and reader of the dictionary's codes uses this function.
QString GetSoundex(const QString& word);

// The code of a word, upper-casing the caller's variable. The code is the
// first character as it stands, then one digit per letter group at the
// group's first occurrence after it (BFPV 1, CGJKQSXZ 2, DT 3, L 4, MN 5,
// R 8; nothing else counts or separates), blank-padded or cut to 4.
QString Soundex(QString& word);

int MinOfThree(int a, int b, int c);

// Levenshtein distance with unit costs, comparing characters exactly.
int EditDistance(const QString& a, const QString& b);
// As EditDistance, also for empty texts: the other text's length.
int LevenshteinDistance(const QString& a, const QString& b);

} // namespace talvir::modSpellCheck
