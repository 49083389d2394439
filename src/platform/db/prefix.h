#pragma once
#include <QString>
#include <QVariantList>

namespace talvir::db {

// The longest text a search takes: far beyond any name, code or number, and
// short enough for every backend's patterns (SQLite refuses a LIKE pattern of
// over 50,000 bytes, a character taking up to four of them and an escape two).
inline constexpr int kLongestSearchText = 1000;

// Every search passes here, whether it matches the text's first letters or
// the whole of a number: a text longer than kLongestSearchText is refused
// (RefusalError), in words, never searched for nothing or met by the
// driver's own message.
void refuseLongSearchText(const QString& text);

// The typed text as a LIKE pattern matches it: itself only, its own %, _ and
// the escape character "!" included (the statement says ESCAPE '!'), with no
// wildcard of its own. The length is not judged here.
QString escapedForLike(const QString& text);

// "Holds the typed words somewhere": the LIKE pattern "%text%" (escape
// character "!"), for a box that finds the text anywhere in a column (an
// exam's description, a result's words). A text longer than
// kLongestSearchText is refused (refuseLongSearchText). Such a search reads
// every row of what it narrows; it is never an index's range.
class Contains {
  public:
    explicit Contains(const QString& text);

    // The condition on one column, with one placeholder. The column comes
    // from the caller's fixed text, never from input.
    static QString condition(const QString& column);
    const QString& pattern() const { return pattern_; }

  private:
    QString pattern_;
};

// "Starts with the typed letters", written so that both backends answer it
// from an index on the column: a range on the case-folded text (SQLite's
// NOCASE and PostgreSQL's citext compare folded text, so the index serves the
// range), with a LIKE on top that keeps the match exact where the range is
// wider (the backends fold more than ASCII differently). A LIKE alone cannot
// use the index on PostgreSQL, where it must be case-insensitive (ILIKE).
class StartsWith {
  public:
    // A text longer than kLongestSearchText is refused (refuseLongSearchText).
    explicit StartsWith(const QString& text);

    // The condition on one column, with three placeholders. The column comes
    // from the caller's fixed text, never from input.
    static QString condition(const QString& column);
    // Its values, in the order of the placeholders.
    QVariantList args() const { return {low_, high_, pattern_}; }

    const QString& low() const { return low_; }
    const QString& high() const { return high_; }
    const QString& pattern() const { return pattern_; }

  private:
    QString low_;
    QString high_;
    QString pattern_;
};

} // namespace talvir::db
