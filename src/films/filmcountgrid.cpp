/*
 * Drives a table of film counts through one line edit that is moved from cell to cell, so the
 * table never opens an editor of its own. setGridLayout() builds the cells from a layout and has
 * to run before a cell can be entered. Clicks, keys and enterCell() all end in placeEntry(), which
 * loads the current cell's text into the box, while textChanged carries typing back into the cell.
 * The cells therefore hold the counts, and counts() reads them from there. The flag placing_ tells
 * the two signal handlers that a change comes from this code and not from the user.
 */
#include "films/filmcountgrid.h"
#include "platform/ui/forms.h"
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QValidator>

namespace talvir::films {

namespace {

// The entry box refuses what is not a count as the user types it.
class CountValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Never answers Intermediate, so a keystroke that would make the text unfit is refused at
    // once: after "3276" a 7 is taken and an 8 is not. Empty text is acceptable, so the user can
    // clear a cell.
    State validate(QString& input, int&) const override { return isTypableCount(input) ? Acceptable : Invalid; }
};

// Also the index of the first count column, as columns are numbered from 0.
constexpr int kFixedColumns = 2;

} // namespace

FilmCountGrid::FilmCountGrid(QWidget* dialog) : QObject(dialog)
{
    grdTable_ = ui::make<QTableWidget>(dialog, "grdTable");
    grdTable_->verticalHeader()->hide();
    grdTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grdTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdTable_->horizontalHeader()->setSectionsClickable(false);
    // The filter on the table catches keyboard focus arriving there, the one on the box below
    // catches the arrow and Enter keys.
    grdTable_->installEventFilter(this);

    // The box lies over the grid's cells, inside its scrolled area.
    txtEntry_ = ui::make<QLineEdit>(grdTable_->viewport(), "txtEntry");
    txtEntry_->setValidator(new CountValidator(txtEntry_));
    txtEntry_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtEntry_->setFrame(false);
    txtEntry_->hide();
    txtEntry_->installEventFilter(this);

    // Runs for a click, a key or setCurrentCell() alike. moveTo() sets placing_ around its own
    // call, so the nested signal from the redirect below returns at once.
    connect(grdTable_, &QTableWidget::currentCellChanged, this, [this](int row, int column, int, int) {
        if (placing_)
            return;
        // The fixed columns cannot be current: a click there enters the row's
        // first count cell.
        if (row >= 0 && column >= 0 && column < kFixedColumns && layout_.countColumns() > 0) {
            moveTo(row + 1, kFixedColumns);
            return;
        }
        placeEntry();
    });
    // A click on the cell that is already current changes no current cell, so this connection is
    // what brings the box back there.
    connect(grdTable_, &QTableWidget::cellClicked, this, [this](int, int) { placeEntry(); });
    connect(txtEntry_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (placing_)
            return;
        // The box always edits the table's current item, so the current cell must be changed
        // before new text is loaded into the box.
        if (QTableWidgetItem* item = grdTable_->currentItem())
            item->setText(text);
    });
}

void FilmCountGrid::setGridLayout(const FilmGridLayout& layout)
{
    // rowCount() reads layout_, so the copy has to be made before the table is sized.
    layout_ = layout;
    // Rebuilding can change the current cell and the box's text; the flag keeps both handlers from
    // acting on a half-built table.
    placing_ = true;
    txtEntry_->hide();
    grdTable_->clear();
    grdTable_->setColumnCount(static_cast<int>(layout.headings.size()));
    grdTable_->setRowCount(rowCount());
    grdTable_->setHorizontalHeaderLabels(layout.headings);
    const QPalette palette = grdTable_->palette();
    for (int r = 0; r < rowCount(); ++r) {
        const FilmGridRow& row = layout.rows.at(static_cast<size_t>(r));
        const QString fixed[kFixedColumns] = {row.code, row.label};
        for (int c = 0; c < kFixedColumns; ++c) {
            auto* item = new QTableWidgetItem(fixed[c]);
            // Enabled but neither selectable nor editable: the cell is never highlighted, yet it
            // still takes the click that leads to the row's first count cell.
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(palette.button());
            grdTable_->setItem(r, c, item);
        }
        for (int c = kFixedColumns; c < grdTable_->columnCount(); ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdTable_->setItem(r, c, item);
        }
    }
    grdTable_->resizeColumnsToContents();
    // Each column gets 12 pixels beyond its contents, with a floor of 70 for fixed and 80 for
    // count columns: contents of 50 in a fixed column give 70, contents of 75 in a count column
    // give 87.
    for (int c = 0; c < grdTable_->columnCount(); ++c)
        grdTable_->setColumnWidth(c, std::max(grdTable_->columnWidth(c) + 12, c < kFixedColumns ? 70 : 80));
    // With no current cell currentRow() gives 0, which makes the next focus by keyboard start at
    // the first count cell.
    grdTable_->setCurrentCell(-1, -1);
    placing_ = false;

    // The grid shows every row without scrolling.
    int height = grdTable_->horizontalHeader()->height() + 2 * grdTable_->frameWidth();
    for (int r = 0; r < rowCount(); ++r)
        height += grdTable_->rowHeight(r);
    int width = 2 * grdTable_->frameWidth();
    for (int c = 0; c < grdTable_->columnCount(); ++c)
        width += grdTable_->columnWidth(c);
    // Both scroll bars are off, so a smaller size would put cells out of the user's sight.
    grdTable_->setFixedSize(width, height);
}

void FilmCountGrid::clearGrid()
{
    // An empty layout has no headings, so countColumns() gives 0 - 2 = -2; the tests for more than
    // 0 then keep focus and clicks from entering a cell.
    setGridLayout(FilmGridLayout{});
}

void FilmCountGrid::setHeading(int column, const QString& text)
{
    if (QTableWidgetItem* item = grdTable_->horizontalHeaderItem(column))
        item->setText(text);
    else
        grdTable_->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
}

QString FilmCountGrid::heading(int column) const
{
    const QTableWidgetItem* item = grdTable_->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

void FilmCountGrid::setCell(int row, int column, const QString& text)
{
    // A row or column outside the grid has no item, and the text is dropped silently.
    if (QTableWidgetItem* item = grdTable_->item(row - 1, column)) {
        item->setText(text);
        if (row == currentRow() && column == currentColumn() && txtEntry_->isVisible()) {
            // The cell already has the new text, so the box is brought in line without its signal
            // writing back.
            const QSignalBlocker block(txtEntry_);
            txtEntry_->setText(text);
        }
    }
}

QString FilmCountGrid::cell(int row, int column) const
{
    const QTableWidgetItem* item = grdTable_->item(row - 1, column);
    return item ? item->text() : QString();
}

std::optional<FilmCounts> FilmCountGrid::counts(int column, CountRule rule, int* badRow) const
{
    // Starts with zeros, so codes without a row stay 0: a layout of codes 1 to 5 leaves indexes 5
    // to 7 at 0.
    FilmCounts result{};
    for (int r = 1; r <= rowCount(); ++r) {
        const std::optional<qint16> count = readCount(cell(r, column), rule);
        if (!count) {
            // badRow is written on failure only; after a success it keeps the caller's value.
            if (badRow)
                *badRow = r;
            return std::nullopt;
        }
        // Stored by the row's film code and not by its position, so a layout may list the codes in
        // another order. The code must lie between 1 and 8.
        result[static_cast<size_t>(layout_.rows.at(static_cast<size_t>(r - 1)).filmCode - 1)] = *count;
    }
    return result;
}

void FilmCountGrid::enterCell(int row, int column)
{
    moveTo(row, column);
}

int FilmCountGrid::currentRow() const
{
    // The table gives -1 when no cell is current, which becomes 0.
    return grdTable_->currentRow() + 1;
}

int FilmCountGrid::currentColumn() const
{
    return grdTable_->currentColumn();
}

void FilmCountGrid::moveTo(int row, int column)
{
    // A target outside the count cells is ignored and the box stays where it is.
    if (row < 1 || row > rowCount() || column < kFixedColumns || column >= grdTable_->columnCount())
        return;
    // Leave the cell (the box hides, the cell keeps what was typed), make the
    // new one current, and enter it.
    txtEntry_->hide();
    placing_ = true;
    grdTable_->setCurrentCell(row - 1, column);
    placing_ = false;
    placeEntry();
}

void FilmCountGrid::placeEntry()
{
    const int row = grdTable_->currentRow();
    const int column = grdTable_->currentColumn();
    if (row < 0 || column < kFixedColumns) {
        txtEntry_->hide();
        return;
    }
    // visualRect() answers in the viewport's coordinates, and the viewport is the box's parent, so
    // the rectangle fits without conversion.
    const QRect cellRect = grdTable_->visualRect(grdTable_->model()->index(row, column));
    placing_ = true;
    txtEntry_->setText(grdTable_->item(row, column)->text());
    placing_ = false;
    txtEntry_->setGeometry(cellRect);
    txtEntry_->show();
    txtEntry_->raise();
    txtEntry_->setFocus(Qt::OtherFocusReason);
    // With everything selected, the first digit typed replaces the old count.
    txtEntry_->selectAll();
}

bool FilmCountGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdTable_ && event->type() == QEvent::FocusIn && layout_.countColumns() > 0) {
        // Reaching the grid by Tab enters its current count cell (the first
        // one when none is current yet), so the keyboard alone can type counts.
        if (currentColumn() < kFixedColumns || currentRow() < 1)
            moveTo(1, kFixedColumns);
        else
            placeEntry();
        // The event is passed on, so the table still does its own focus handling.
        return false;
    }
    if (watched == txtEntry_ && event->type() == QEvent::FocusIn) {
        txtEntry_->selectAll();
        return false;
    }
    if (watched != txtEntry_ || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int row = currentRow();
    const int column = currentColumn();
    switch (key->key()) {
    case Qt::Key_Up:
        if (row > 1)
            moveTo(row - 1, column);
        // Consumed in the first row too, so the key does not travel on to the table and move its
        // current cell.
        return true;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row < rowCount())
            moveTo(row + 1, column);
        // Consumed in the last row as well, so Enter does not reach the dialog from here.
        return true;
    case Qt::Key_Left:
        // A filled cell is entered with its text selected, so the first Left only drops the
        // selection and a second one changes column. From an empty cell the first press moves.
        if (txtEntry_->cursorPosition() == 0 && !txtEntry_->hasSelectedText() && column > kFixedColumns) {
            moveTo(row, column - 1);
            return true;
        }
        return false;
    case Qt::Key_Right:
        // With four columns, column 2 can move to 3, while 3 + 1 = 4 fails the test and the key
        // stays with the box.
        if (txtEntry_->cursorPosition() == txtEntry_->text().size() && !txtEntry_->hasSelectedText() &&
            column + 1 < grdTable_->columnCount()) {
            moveTo(row, column + 1);
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace talvir::films
