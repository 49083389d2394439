#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The billed-patient search, the way into receivable entry: the clerk types a
// name or an admission number, lists the billed patients that match and picks
// one; a patient whose account still takes charges is handed to a new
// receivable entry form, and when that form closes the clerk is back here
// with the same list.
class frmReceivableSearch : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatientRecord MEMBER PatientRecord_)
    Q_PROPERTY(QString CurrentCaption MEMBER CurrentCaption_)

  public:
    explicit frmReceivableSearch(QWidget* parent = nullptr);

    void SearchPatients();
    // The patient of a list row (from 1) checked and handed to the entry form;
    // false when refused or when the hand-over failed (said why).
    bool OpenReceivableEntry(int row);
    void cmdSelect_Click();

    // The list: the patient of row `row` (from 1), column `column` of the
    // list's 20 (1 the hospital number, 2 the admission number, ...).
    int rows() const;
    QString listCell(int row, int column) const;

    QComboBox* cmbSearch;
    QLineEdit* txtSearch;
    QCheckBox* chkCurrent;
    QTableWidget* grdTable;
    QPushButton *cmdSelect, *cmdClose;
    QLabel* Label6;

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormatPatientList();

    QString PatientRecord_, CurrentCaption_;
    bool loaded_ = false;
};

} // namespace talvir
