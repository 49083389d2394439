#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace talvir::ward {

// The section's prepaid (industrial or package) requests: Recognized
// acknowledges the chosen request and prints its request form; Print Request
// Form prints it again without acknowledging.
class frmRequestFormPackage : public QDialog {
    Q_OBJECT
  public:
    explicit frmRequestFormPackage(QWidget* parent = nullptr);

    // Columns the form reads (column 0 is the fixed column).
    enum Column { ColHospNum = 1, ColRefNum = 8 };

    void Form_Load();
    void cmdAccept_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    // Acknowledges the request; false after saying why it failed.
    bool Update_PrintStatus(const QString& refNum);

    void done(int result) override;

  private:
    // The current row, or -1 after saying that there is none.
    int chosenRow();

    QTableWidget* grdRequest;
    QPushButton *cmdAccept, *cmdPrint, *cmdClose;
};

} // namespace talvir::ward
