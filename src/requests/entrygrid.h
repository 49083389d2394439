#pragma once
#include "requests/entrygridmodel.h"
#include "suite/components.h"
#include <QObject>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace talvir::requests {

struct ExamQuantity;

// The entry grid of a pricing form: the lines (an `EntryGridModel` over the
// form's column table), the view `grdTable`, and the editors laid over its
// current cell, never more than one at a time: the entry box `txtEntry`, the
// Stat list `cmbType` and the film button `cmdFilm`. Cells are never edited in
// the view itself, and the line never takes what is typed as it is typed: the
// editor holds it, Enter commits it through the cell's check and the form's
// commit hook, and every other way out of the cell (Escape, Tab, the keys that
// move the cursor, a click on another cell) leaves the cell's last accepted
// value on the line, the editor closed.
//
// The grid owns the cursor (the current line and column), its moves over the
// unlocked columns (adding a line below the last when needed), typed text
// through the columns' key filters, the removal of a line by double-click (one
// line always kept to type into), the film counts of a line, and the jump back
// to a refused cell; and, for the form's commit hook, the checks of a typed
// price, quantity or amount and the look-ups of a department, a doctor's fee
// and a supply. The form decides, through its hooks, what entering a cell
// opens, what Enter does with the cell, how the section's exam is priced, what
// the Stat list's choice does, and what a double-click means while the form
// holds a ward request.
class EntryGrid : public QObject {
    Q_OBJECT
  public:
    // What entering a cell opens, as the form decides for its line and column.
    struct Opening {
        enum Kind {
            Nothing,  // the cell stays closed
            Skip,     // the cursor goes on to the next unlocked cell and opens it
            StatList, // the Stat list, showing `text`
            Editor,   // the entry box, starting with `text`
        } kind = Nothing;
        QString text;
    };

    struct Hooks {
        // Entering a cell (the current one); the film column and an empty Dept.
        // cell are the grid's own.
        std::function<Opening(int line, int column)> open;
        // Enter in the entry box, the cell's text accepted (a price, quantity
        // or amount checked): the form prices the line. A look-up column is
        // then looked up, any other goes on to the next cell.
        std::function<void(int line, int column)> commit;
        // After a look-up, found or not.
        std::function<void()> lookedUp;
        // Enter in the Stat list: the form writes the choice into the line;
        // the cursor then goes on.
        std::function<void(int line, const QString& choice)> chooseStat;
        // A double-click on a line the form answers itself (a ward request's
        // line revoked); false: the line is removed.
        std::function<bool(int line)> doubleClick;
        // A cell typed into or a line removed: the form's totals.
        std::function<void()> changed;
        // A cell typed text never changes (a fixed-rate exam's price).
        std::function<bool(int line, int column)> keepsCell;
        // Where the focus goes instead of the entry box when it opens (a box
        // the form asks to fill first), or null.
        std::function<QWidget*()> focusFirst;
        // Keys the form declares in the entry box or the grid, seen first; true: handled.
        std::function<bool(QKeyEvent* key)> key;
        // A code of the section looked up and priced on the line; false: refused.
        std::function<bool(int line, const QString& code)> exam;
        // A supply found and written on the line (its discount, where the form gives one).
        std::function<void(int line)> supplyFound;
        // The cursor came on to the Dept. of a line from the line above it (the
        // form may fill the line from the one above).
        std::function<void(int line)> nextLine;
    };

    // The named differences between the forms' grids.
    struct Options {
        bool lineNumbers = false;       // the lines numbered in a row header, else a blank fixed column 0
        bool removalAddsLine = false;   // a removed line is replaced by an empty line at the bottom
        int filmColumn = -1;            // the film column (the film button, while it is unlocked)
        int classColumn = -1;           // the column whose "A" marks a line that takes films
        QString feeCaption = QStringLiteral("DR. "); // a doctor's fee line's Exam starts with it
        // Where a line keeps its department's inventory location and code and
        // its Stat choice (-1: the form has no such column), and its film
        // counts: sizes 1 to 7 from `firstFilmCount` on, size 8 in
        // `eighthFilmCount` (-1: none).
        int locationColumn = kLocationColumn, inventoryColumn = kInventoryColumn, statColumn = kStatColumn;
        int firstFilmCount = 12, eighthFilmCount = 29;
    };

    // The columns of a line that the grid's own steps read and write, the same
    // in every entry form. An empty Dept. cell takes the section when entered.
    static constexpr int kDeptColumn = 1, kCodeColumn = 2, kExamColumn = 3, kPriceColumn = 4, kQuantityColumn = 5,
                         kAmountColumn = 6, kLocationColumn = 20, kInventoryColumn = 21, kStatColumn = 40;

    EntryGrid(QWidget* form, EntryColumns columns, Options options, Hooks hooks);

    EntryGridModel& model() { return *model_; }
    // The grid `grdSupplies` whose lines follow the exams when films are posted
    // to the stock card.
    void setSupplies(QTableWidget* supplies) { supplies_ = supplies; }

    // A fresh layout: the column table, the widths, one line, the cursor on
    // the first line's Dept.
    void layOut(EntryColumns columns);

    // The current cell (line from 1).
    int line() const { return row_ + 1; }
    int column() const { return col_; }
    // What the cell held when its editor opened.
    QString cellBefore() const { return cellBefore_; }

    // The grid's events, also run by the form around its own changes.
    void enterCell();
    void leaveCell();
    void moveToNextCell();
    // Leave the cell, move on and open the next one.
    void advance();
    // Leave the cell, make another current and open it.
    void jumpTo(int line, int column);
    // Typed text committed into a cell, as keys in its box and Enter would.
    void enterText(int line, int column, const QString& text);
    // The current cell's text refused: the cell and its box get back what
    // the cell held (its last accepted value, or nothing), the message is
    // shown and the box keeps the focus, its text selected.
    void refuse(const QString& message);
    // The editor that is open showing what its line does not hold: text
    // typed and not confirmed with Enter, a code whose look-up failed, a
    // quantity the box opens with, a Stat choice not confirmed. The line, the
    // column and the text shown; a closed editor's text never counts.
    struct Unconfirmed {
        int line = 0;
        int column = 0;
        QString text;
    };
    std::optional<Unconfirmed> unconfirmed() const;
    // Save's check: such a cell refuses the save, naming the line and the
    // column, and its editor gets the focus. False when there is none.
    bool refuseUnconfirmed();
    // A double-click on a line.
    void doubleClick(int line);
    // Enter in the Stat list: its choice written into the line, the cursor on.
    void commitStat();
    // A mark-up box of a form ticked or cleared: `run` marks the lines up
    // again. When that would take the amounts beyond what pricing computes, or
    // the request's total beyond what a charge holds, the box goes back, the
    // lines are marked up as they were and "Invalid Amount!" is shown, so
    // that a box never ends the program.
    void markUp(QCheckBox* box, const std::function<void()>& run);
    // Every coded line's default supplies listed (a loaded request).
    void loadAllSupplies();
    // The current line's department (its name, location and inventory code
    // written on the line) and a supply of it, looked up as Enter in the Dept.
    // and Code cells does; false when not found (a missing supply is told).
    bool lookUpDepartment(const QString& code);
    bool lookUpSupply(const QString& typed, const QString& location);

    // Controls the form keeps under their names.
    void expose(QTableView*& grid, QLineEdit*& box, QPushButton*& film, QComboBox*& stat) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool editorKey(QKeyEvent* key);
    // Escape, Tab and the keys that move the grid's cursor: the editor
    // closes, the cell keeping its last accepted value. True when handled.
    bool leavingKey(QKeyEvent* key);
    void commit();
    // The current cell as typed: a price, quantity or amount checked; a
    // refused one is refused (false). A typed amount (a doctor's fee) gives
    // the line's price, so that every mark-up run starts from the fee itself.
    bool acceptNumber();
    // Runs a step of the form's pricing; false when an amount or total went
    // beyond what pricing computes (the step threw std::overflow_error), so
    // that the program never ends on a typed amount.
    static bool priced(const std::function<void()>& step);
    // The request's total, the sum of the Amount cells, within what a
    // charge holds (kLargestAmount): a line that would take it beyond is
    // refused at its cell with "Invalid Amount!", the line as it was.
    bool totalHolds() const;
    // Enter in a look-up column: a department fills the line's department
    // columns; a code is the section's exam (the form's `exam` hook), a
    // doctor's fee or a supply of the line's department. Found, the line's
    // own price, quantity and amount cells open as its kind allows (never
    // another line's: the locks are the line's, kept and put back with it),
    // and the cursor goes on. A line of another section is looked up there and the
    // clerk's section comes back afterwards.
    // True when the typed code was taken; false when refused (the look-up
    // said why), the line to be put back.
    bool lookUpCode(const QString& typed);
    bool lookUpLineCode(const QString& typed); // lookUpCode's work, in the line's section
    // A line's department confirmed (it was `previous`, the line `kept`):
    // the same one keeps the line's item; another empties the line of it.
    void takeDepartment(int line, const QString& previous, const EntryGridModel::Line& kept);
    bool lookUpDoctorFee(const QString& typed);
    // An exam priced on a line: its Quantity opens or not as the exam's
    // listing says, up to the exam's maximum, for this line alone; a
    // quantity the line kept that the exam does not take becomes 1. (A
    // doctor's fee is typed as its price or amount and counts once, a
    // supply's quantity is typed at its price, each on its own line: their
    // look-ups say so.)
    void takeExamQuantity(int line, const ExamQuantity& exam);
    void placeOver(QWidget* editor);
    void filmClicked();
    int filmCountColumn(int size) const;

    EntryGridModel* model_;
    Options options_;
    Hooks hooks_;
    QWidget* form_;
    QTableView* view_;
    QLineEdit* txtEntry_;
    QPushButton* cmdFilm_;
    QComboBox* cmbType_;
    QTableWidget* supplies_ = nullptr;
    QString cellBefore_;
    int row_ = 0, col_ = kDeptColumn;
};

// The section's exam picked for a typed code through the code search, by the
// section's kind of exam (MRI, mammography and OB ultrasound within the
// line's department): its code, empty when none was picked.
QString pickSectionExam(const QString& typed, const QString& lineDept);
// The same, answering the picked exam's record (code and name).
std::optional<suite::CodeSearchExam> pickSectionExamRecord(const QString& typed, const QString& lineDept);

} // namespace talvir::requests
