#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class QLineEdit;
class QTableWidget;
class QPlainTextEdit;

namespace talvir::reportsui {

// "Inpatient Census": today's census of the admitted patients, by name or by
// station, for the server's date read once at View.
class frmCensus : public QDialog {
    Q_OBJECT
  public:
    explicit frmCensus(QWidget* parent = nullptr);
    void ViewCensus();

  private:
    QLabel* Label6;
    QRadioButton* optCensus[2];
    QPushButton *cmdView, *cmdClose;
};

// "Search Standard Operating Procedure": the SOPs of the section's
// department, searched as the clerk types.
class frmSOP : public QDialog {
    Q_OBJECT
  public:
    explicit frmSOP(QWidget* parent = nullptr);
    void Load_SOP();
    void cmdSelect_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* txtSearch;
    QTableWidget* grid1;
    QPushButton *cmdSelect, *cmdClose;
};

// "Standard Operating Procedure Details": one SOP, printed on SOP.rpt.
class frmSOPDetails : public QDialog {
    Q_OBJECT
  public:
    explicit frmSOPDetails(QWidget* parent = nullptr);
    void setSop(const QString& code, const QString& number, const QString& title, const QString& description);
    // True when it was left by Close or Print & Close: the list closes too.
    bool closesList() const { return closesList_; }

  private:
    void cmdPrint_Click();
    QLineEdit *txtSOPCode, *txtSOPNo, *txtTitle;
    QPlainTextEdit* txtDescription;
    QPushButton *cmdBack, *cmdClose, *cmdPrint;
    bool closesList_ = false;
};

} // namespace talvir::reportsui
