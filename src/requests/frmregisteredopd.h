#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The pick list of registered out-patients: current registrations (today's)
// or all, by last name or admission number. The opener sets PatientRecord
// (the first search text), runs Form_Load, shows it, and reads Valid and
// ResultCode (the chosen admission number).
class frmRegisteredOPD : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatientRecord MEMBER PatientRecord)
    Q_PROPERTY(bool Valid MEMBER Valid)
    Q_PROPERTY(QString ResultCode MEMBER ResultCode)
  public:
    explicit frmRegisteredOPD(QWidget* parent = nullptr);

    QString PatientRecord;
    bool Valid = false;
    QString ResultCode;

    // Puts the first search text into the search box and searches.
    void Form_Load();
    void SearchPatients();
    void cmdSelect_Click();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QComboBox* cmbSearch;
    QLineEdit* txtSearch;
    QCheckBox* chkCurrent;
    QTableWidget* grdTable;
    QPushButton *cmdSelect, *cmdClose;
};

} // namespace talvir
