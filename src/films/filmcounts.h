#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What the film-room dialogs share about film counts, without widgets: the
// eight film codes and the size each carries at a site, the grid layouts the
// dialogs choose by site and section, and the two rules that turn a cell's
// text back into a count.
namespace talvir::films {

// Film codes 1 to 8; a dialog hands their counts over as Film1 .. Film8.
constexpr int kFilmCodes = 8;
// The counts of film codes 1 to 8, in that order (index 0 is film code 1).
using FilmCounts = std::array<qint16, kFilmCodes>;
// What a count may hold: a 16-bit signed whole number. Counts typed by the
// user are whole numbers from 0 up.
constexpr int kMaxCount = 32767;
constexpr int kMinCount = -32768;

// The size label of each film code at a site: the site ZELKAN swaps the
// labels of codes 6 and 7 and calls code 8 "12x12"; the stored count follows
// the code, never the label.
QStringList filmSizeLabels(const QString& siteCode);

// One count row of a grid: what its two fixed columns show and the film code
// whose count it holds.
struct FilmGridRow {
    QString code;  // column 0
    QString label; // column 1
    int filmCode = 1;
};

// A film grid: its column headings (two fixed columns, then one or two count
// columns) and its count rows, top to bottom.
struct FilmGridLayout {
    QStringList headings;
    std::vector<FilmGridRow> rows;
    int countColumns() const { return static_cast<int>(headings.size()) - 2; }
};

// The dialogs that lay out a film-count grid of the shared kind.
enum class FilmDialog {
    Used,    // films used (frmFilmsUsedEntry)
    Wasted,  // films wasted (frmFilmsWasteEntry)
    Request, // films chosen at request entry (frmFilms)
};

// The film-size layout: codes 1 to 8 with the site's size labels and the
// count column under `countHeading`.
FilmGridLayout filmSizeLayout(const QString& siteCode, const QString& countHeading);

// The layout a dialog takes at a site in a section. The site QRM keeps film
// stock as inventory items and shows their item ids in the films-used and
// films-wasted dialogs. None for the films-used dialog at QRM outside X-ray
// and CT scan, where no layout is settled: that dialog is not offered there.
std::optional<FilmGridLayout> filmGridLayout(FilmDialog dialog, const QString& siteCode, const QString& sectionCode);

// The film inventory dialog's layout: used and spoiled columns, eight film
// sizes for X-ray, the one dry film for CT scan, none for other sections.
std::optional<FilmGridLayout> inventoryLayout(const QString& siteCode, const QString& sectionCode);

// The number at the start of a text: blanks, tabs and line feeds are skipped
// wherever they stand, then an optional sign, digits with at most one decimal
// point and an optional exponent are read up to the first character that
// cannot continue the number ("2x" reads 2, "1 2" reads 12). None when the
// text does not start with a number.
std::optional<double> leadingNumber(const QString& text);
// The whole text (blanks around it allowed) read as one number; none when it
// is not a number in full.
std::optional<double> wholeNumber(const QString& text);

// How a dialog turns a cell's text into a count.
enum class CountRule {
    LeadingNumber, // the leading number, 0 when there is none
    WholeText,     // the whole text as a number, 0 when it is not one
};
// The count a cell's text gives under the rule: the number rounded to the
// nearest whole number, halves to the even neighbour (2.5 gives 2, 3.5
// gives 4). None when the number does not fit a count.
std::optional<qint16> readCount(const QString& text, CountRule rule);

// A count as the film procedures receive it: a leading blank when it is not
// negative (" 2", " 0"), the sign otherwise ("-1").
QString countArgument(qint16 count);

// Whether a typed count is acceptable: empty (read as 0) or a whole number
// from 0 to kMaxCount, digits only.
bool isTypableCount(const QString& text);

} // namespace talvir::films
