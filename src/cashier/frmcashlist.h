#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The cash patient list: the section's paid lines waiting to be entered as
// requests. Picking one hands the patient's name and the assessment number
// to the cash patient listing and closes the list.
class frmCashList : public QDialog {
    Q_OBJECT
  public:
    explicit frmCashList(QWidget* parent = nullptr);
    ~frmCashList() override;

    void Form_Load();
    void cmdSearch_Click();
    void grdResult_DblClick();
    void cmdClose_Click();

    QLineEdit* txtSearch;
    QTableWidget* grdResult;
    QPushButton *cmdSearch, *cmdClose;
    QLabel *lblTitle, *lblHint;

  protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void showRows(const QString& searchText);
    void logPhrase(const QString& phrase);
};

namespace cashier {
// The mark of a listed row whose stored amount cannot be read
// (kUnreadableAmount in a cell): every cell on a warning colour, and a
// tooltip that says why. The other rows are left as they are.
void markUnreadableRows(QTableWidget* grid);
} // namespace cashier

} // namespace talvir
