#pragma once
#include <QDialog>
#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

namespace talvir {

// The picker of special characters the keyboard lacks. Pointing at a
// symbol (with the mouse, or by moving to it with Tab or the arrow keys)
// makes it the chosen one; a double click or Enter on it, or "Select",
// closes the dialog with it; "Close" closes it with none.
class frmSymbols : public QDialog {
    Q_OBJECT
  public:
    explicit frmSymbols(QWidget* parent = nullptr);

    // The symbol last pointed at or chosen; empty after "Close". It outlives
    // the dialog and keeps its value from one showing to the next.
    static QString Symbol();

    // The caller's protocol: shows the dialog modally, then appends the
    // symbol to the text box (a line edit or a text edit) and puts the caret
    // at the end.
    static void AppendSymbolTo(QWidget* box);

    // The characters of the symbol labels, in index order.
    static const QList<QChar>& symbols();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void point(int index);
    void choose(int index);
    void cmdSelect_Click();
    void Command1_Click();

    QFrame* Shape2;
    QLabel* Label6;
    QLabel* Label3;
    QList<QLabel*> Label1;
    QPushButton* cmdSelect;
    QPushButton* Command1;
};

// The list of shortcut keys of the main window and of the result forms.
class frmHelp : public QDialog {
    Q_OBJECT
  public:
    explicit frmHelp(QWidget* parent = nullptr);

    // The result forms' F1: the help on its second page ("Result
    // Entry/Retrieval"), shown modally.
    static void ShowShortcutKeys(QWidget* parent = nullptr, int tab = 1);

    QTabWidget* SSTab1;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QFrame* Shape2;
    QLabel* Label6;
};

} // namespace talvir
