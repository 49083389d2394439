#pragma once
#include <QDateTime>
#include <QString>

// Conversions between numbers, dates and the text that carries them between
// screens, stored procedures and reports. They follow the Visual Basic rules
// the screens and reports were written against (Val, IsNumeric, Format,
// IsDate), with English names and US order whatever the machine's locale.
namespace talvir::text {

// --- Numbers ---------------------------------------------------------------

// The leading number of the text, 0 when there is none. Blanks, tabs and line
// feeds anywhere are ignored; reads an optional sign, digits, one decimal
// point and an exponent (E or D), or an &H / &O number (a value that fits in
// 16 bits is read as a 16-bit signed value, like &HFFFF = -1; a trailing &
// reads 32 bits). Stops at the first character that cannot continue it.
double Val(const QString& text);

// True when the text, without surrounding blanks, is a number: sign (leading
// or trailing), digits with thousands commas, a decimal point, an exponent,
// or an &H / &O number. The empty text is not a number.
bool IsNumeric(const QString& text);

// The value rounded to `decimals` places, halves away from zero. Rounding is
// done on the value's 15-significant-digit decimal text, so a binary
// neighbour such as 1.005 (stored as 1.00499999...) rounds as written: 1.01.
double roundHalfAway(double value, int decimals);

// The same rounding as text: "-" for negatives (not for a result of zero),
// no grouping, exactly `decimals` places ("1.01", "-2.35", "3").
QString roundHalfAwayText(double value, int decimals);

// The value through a Format number pattern. Supported: digit placeholders
// 0 (always shown) and # (shown only when significant), one decimal point,
// thousands commas between placeholders, trailing commas (scale by 1000), %,
// literal text ("quoted", \x or plain), up to three ;-separated sections
// (positive; negative; zero), and the named formats "General Number",
// "Fixed", "Standard" and "Percent". An empty pattern gives the general
// number. Negative values get a leading "-" unless a negative section is
// given; a value that rounds to zero gets none.
QString formatNumber(double value, const QString& pattern);

// --- Dates -----------------------------------------------------------------

// The date and time through a Format date pattern (letters are case-blind):
// d dd ddd dddd ddddd (short date) dddddd (long date), w, m mm mmm mmmm,
// q, y yy yyyy, h hh, n nn, s ss, ttttt (long time), c (general date),
// AM/PM am/pm A/P a/p AMPM, / and :, "quoted" and \x literals. "m"/"mm"
// right after an hour, or right before seconds, means minutes, otherwise
// months. Named: "General Date", "Long Date", "Medium Date", "Short Date",
// "Long Time", "Medium Time", "Short Time". An invalid value gives "".
QString formatDate(const QDateTime& value, const QString& pattern);

// The one reader of dates as text, typed or stored (the hospital's other
// systems write the dates the screens read): "m/d/yyyy" or "yyyy-m-d"
// (surrounding blanks ignored), optionally followed by a time "h:mm" or
// "h:mm:ss" (fractions of a second allowed, then "AM"/"PM" on a 12-hour
// clock), separated by blanks or, after the year-first form, a "T"; a
// year-first date with a time may end in a zone ("Z", "+08", "+08:00",
// "-0500"), and is then read as that instant on this machine's clock.
// Returns an invalid QDateTime for anything else, including dates that do
// not exist such as 02/30/2026.
QDateTime parseDate(const QString& text);

// True when parseDate reads the text.
bool IsDate(const QString& text);

// Each word with a capital first letter, the rest in lower case (as Visual
// Basic's StrConv proper case): words start after a blank.
QString properCase(const QString& text);

// True when the text holds a control character other than a tab or a line
// break: one that no box should pass on to the database (a NUL, say, which
// PostgreSQL refuses and other tools cut text at).
bool hasControlCharacter(const QString& text);

} // namespace talvir::text
