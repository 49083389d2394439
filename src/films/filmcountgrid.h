#pragma once
#include "films/filmcounts.h"
#include <QObject>

class QLineEdit;
class QTableWidget;
class QWidget;

namespace talvir::films {

// The film-count grid of the film dialogs: the grid `grdTable`, whose two
// left columns are fixed, and the entry box `txtEntry`, which floats over the
// current count cell while the user types; every character lands in the cell
// at once. Up and Down (and Enter, as Down) move the box within the count
// column; in a grid of two count columns Left at the start of the box's text
// and Right at its end move to the other count column. The box takes whole
// numbers from 0 to the largest count only.
//
// Rows are counted from 1 as the film dialogs count them (the heading row
// is the grid's header), columns from 0: the count columns are 2 and 3.
class FilmCountGrid : public QObject {
    Q_OBJECT
  public:
    explicit FilmCountGrid(QWidget* dialog);

    QTableWidget* grid() const { return grdTable_; }
    QLineEdit* entry() const { return txtEntry_; }

    // Lays the grid out afresh: headings, fixed columns, count rows with empty
    // count cells; the entry box is hidden until a count cell is entered.
    void setGridLayout(const FilmGridLayout& layout);
    // A grid without rows (a dialog that offers no layout).
    void clearGrid();
    const FilmGridLayout& gridLayout() const { return layout_; }
    int rowCount() const { return static_cast<int>(layout_.rows.size()); }

    void setHeading(int column, const QString& text);
    QString heading(int column) const;
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;

    // The counts of one count column by film code under the rule; a film code
    // the layout has no row for gives 0. The first row whose text does not fit
    // a count is given in `badRow` (from 1) and the answer is none.
    std::optional<FilmCounts> counts(int column, CountRule rule, int* badRow = nullptr) const;

    // Makes a count cell current and places the entry box over it.
    void enterCell(int row, int column);
    // The current count cell (row from 1), or 0 when none.
    int currentRow() const;
    int currentColumn() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeEntry();
    void moveTo(int row, int column);

    QTableWidget* grdTable_;
    QLineEdit* txtEntry_;
    FilmGridLayout layout_;
    bool placing_ = false;
};

} // namespace talvir::films
