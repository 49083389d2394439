#pragma once

#include <QDate>
#include <QString>

namespace talvir {

// Whole years from the birth date to the day (0 without a birth date or with
// one after the day).
int ageInYears(const QDate& birthDate, const QDate& today);

// A patient's age as headers and printed results show it: whole years ("34")
// from the first birthday, before it whole months ("7 months", "1 month"),
// and before the first month days ("12 days", "1 day"); empty without a
// birth date or with one after the day.
QString ageText(const QDate& birthDate, const QDate& today);

} // namespace talvir
