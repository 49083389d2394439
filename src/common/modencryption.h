#pragma once
#include <QString>

// The reversible password scrambling of the earlier system, kept to read
// values it stored scrambled. Nothing in this system stores a password this
// way: passwords are kept only as salted hashes (server/accounts.h).
namespace talvir::modEncryption {

// mode "E" scrambles the text with the key, "D" unscrambles it; any other
// mode (case matters) gives the empty text. Characters are taken by their
// Windows-1252 codes (a character outside it as "?"). A text of n characters
// scrambles to 2 + 2n characters: a fixed seed, then one pair per character,
// upper-case hexadecimal, a value below 16 as a blank and one digit. The key
// must not be empty (an empty key gives the empty text).
QString ScramblePassword(const QString& mode, const QString& key, const QString& text);

} // namespace talvir::modEncryption
