#pragma once
#include "users/formparts.h"
#include "lookups/sectionsetup.h"
#include <QDialog>
#include <array>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// "User Logs Viewer": the log-in sessions of a user over a date range, with
// the activities of one session, and the user-log report. Opened through the
// hospital password prompt (frmPassEntry).
class frmUserLogs : public QDialog {
    Q_OBJECT
  public:
    explicit frmUserLogs(QWidget* parent = nullptr);

    // Creates the form and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    void done(int result) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void Form_Load();
    void Form_Activate();
    void Search_Log(bool askedFor);
    int txtSearch_KeyPress(int keyAscii);
    void SetGridWidths();
    void ShowLogDetails();
    void Clear_Fields();
    void optDepartment_Click(int index);
    void cmdPrint_Click();
    void cmdClose_Click();
    QString sectionArgument() const;

    QFrame* Shape2;
    QLabel* lblTitle;
    QLineEdit* txtSearch;
    QLineEdit* txtStartDate;
    QLineEdit* txtEndDate;
    QPushButton* cmdSearch;
    QRadioButton* optAllDept;
    QRadioButton* optCommu;
    std::array<QRadioButton*, 11> optDepartment{}; // elements 1 to 10
    QTableWidget* gridLog;
    users::LogDetails details_;
    QPushButton* cmdClear;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;
    QPushButton* cmdUserLogs2;
    // The section the viewer was opened in: a section option switches the
    // session for its searches, and the closing puts it back.
    std::optional<SectionScope> openedIn_;
};

} // namespace talvir
