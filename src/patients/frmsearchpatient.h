#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace talvir {

// A small dialog that finds one admitted patient or out-patient by number
// and shows the name and hospital number; when the number does not identify
// exactly one patient it opens its own patient list and searches again with
// the number chosen there.
class frmSearchPatient : public QDialog {
    Q_OBJECT
  public:
    explicit frmSearchPatient(QWidget* parent = nullptr);
    bool SearchNow = false;

    void cmdFind_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void search(bool listWhenNotFound);

    QComboBox* cmbPatientCode;
    QLineEdit* txtIDNum;
    QPushButton* cmdFind;
    QLineEdit* txtHospNum;
    QLineEdit* txtPatientName;
    QPushButton* cmdView;
    QPushButton* cmdClose;
    QLineEdit* txtIdNumDup;
};

} // namespace talvir
