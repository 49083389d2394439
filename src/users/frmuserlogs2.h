#pragma once
#include "users/formparts.h"
#include <QDialog>

class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// The user-log viewer searched by employee code and user text over two
// date pickers, with printing options of its own; the first viewer's
// "By Employee..." button opens it.
class frmUserLogs2 : public QDialog {
    Q_OBJECT
  public:
    explicit frmUserLogs2(QWidget* parent = nullptr);

    // Creates the form, runs the first search and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
    void Search_Log();
    void ShowLogDetails();
    void Clear_Fields();
    void cmdPrint_Click();
    void cmdPrintOptions_Click();
    void cmdClose_Click();

    QFrame* Shape2;
    QLabel* lblTitle;
    QLineEdit* txtEmployeeCode;
    QLineEdit* txtSearch;
    QDateEdit* dtStartDate;
    QDateEdit* DTEndDate;
    QPushButton* cmdSearch;
    QTableWidget* gridLog;
    users::LogDetails details_;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    // The printing options PRINT shows.
    QGroupBox* fraPrint;
    QRadioButton* optPrintSelected;
    QRadioButton* optPrintAll;
    QRadioButton* optPrintUser;
    QPushButton* cmdPrintOptions;
    QPushButton* cmdCancelPrint;
};

} // namespace talvir
