#pragma once
#include "requests/entrygridmodel.h"
#include <QObject>
#include <functional>
#include <set>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;
class QWidget;

namespace talvir::orders {

// The item grid of the ward-order forms (pharmacy and central supply, the
// laboratory's exams), over the request-entry kit's line model: column 0
// numbers the lines, the clerk types every cell in one entry box laid over
// the current cell, and a cell takes what was typed only when Enter confirms
// it (any other move drops it). The form's policy names the columns, their
// input lengths, which are numeric, the columns the cursor skips (those its
// look-ups fill), the last column the cursor reaches, when a line is
// complete, and what Enter does with each column's text.
//
// The grid keeps one numbered blank line at the bottom: a line is added below
// as soon as the last line and the one just entered are complete, never a
// second blank one. Home and End go to the nearest column to the left or
// right that is not skipped; Up and Down change the line; Left and Right
// give the box the cell's text back; Enter hands the text to the policy and,
// unless it stopped with a refusal, goes on: from the last column to column
// 1 of the next line (of the same line at the bottom), else to the next
// column that is not skipped.
class OrderGrid : public QObject {
    Q_OBJECT
  public:
    struct Policy {
        requests::EntryColumns columns;
        std::vector<int> maxLength;   // per column; 0: no limit
        std::set<int> numeric;        // digits, "." and "/" only
        std::set<int> skipped;        // column 0 is always skipped
        int lastColumn = 6;           // the cursor never goes beyond it
        std::function<bool(int line)> complete;
        // Enter in a column with the box's text: the form writes the line;
        // false when it refused (the cursor stays on the cell).
        std::function<bool(int line, int column, const QString& text)> enter;
        // The prompt of a column; empty leaves the prompt as it was.
        std::function<QString(int column)> prompt;
        // The policy's own skip rule on top of the list (a line whose code
        // is "00" skips nothing); null: the list alone.
        std::function<bool(int line, int column)> skips;
        // Keys the form handles first in the box or the grid; true: handled.
        std::function<bool(int key)> key;
    };

    OrderGrid(QWidget* form, Policy policy);

    requests::EntryGridModel& model() { return *model_; }
    QTableView* view() const { return view_; }
    QLineEdit* box() const { return box_; }
    QLabel* promptLabel() const { return prompt_; }

    // One blank line numbered 1, the cursor on its first column.
    void prepare();

    int line() const { return line_; }
    int column() const { return column_; }
    int lines() const { return model_->lines(); }
    QString cell(int line, int column) const { return model_->cell(line, column); }
    void setCell(int line, int column, const QString& text) { model_->setCell(line, column, text); }

    void setSkipped(std::set<int> columns);
    bool isSkipped(int column) const;

    // The cursor to a cell (the cell left drops what was typed).
    void makeCurrent(int line, int column);
    // The box over the current cell with the cell's text, unless skipped.
    void putTextBox();
    // Text typed into the box and confirmed, as the keys would.
    void type(const QString& text);
    void pressEnter();

    // A numbered blank line below the last, when the line given and the last
    // are complete (a single line: when it is).
    void addRow(int line);
    // True when another line than the current one, not the bottom line, holds
    // the code in the column.
    bool duplicate(const QString& code, int column) const;
    // Some cell from column 1 to `lastColumn` holds text.
    bool qualified(int line, int lastColumn) const;
    // Column 0 of every line "1", "2", ...
    void renumber();
    // Removes a line (the single line is kept and emptied from column 1 on).
    void removeLine(int line);
    void clearLine(int line, int fromColumn, int toColumn);
    int runningNumber() const { return running_; }
    void setRunningNumber(int n) { running_ = n; }

    void setEnabled(bool enabled);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool handleKey(int key);
    void enterCell();
    void leaveCell();
    void showPrompt();
    QString rowNumber(int n) const;

    Policy policy_;
    requests::EntryGridModel* model_;
    QTableView* view_;
    QLineEdit* box_;
    QLabel* prompt_;
    int line_ = 1, column_ = 1;
    int running_ = 1;
};

} // namespace talvir::orders
