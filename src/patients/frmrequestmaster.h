#pragma once
#include "lookups/staffpicker.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// The patient master list of the result side: the patients with requests in
// the current section, filtered by registration, radiologist, verification
// and patient type; Select hands back the patient (ResultCode, the hospital
// number), the name, the latest request and the radiologist filter.
class frmRequestMaster : public QDialog {
    Q_OBJECT
  public:
    static frmRequestMaster& instance();

    QString SearchCriteria;
    QString ResultCode, RecordName, RequestCode, RadCode;
    bool Valid = false;

    void showList();
    void LoadRequestList();
    void cmdSelect_Click();
    // The radiologist picker writes its choice here.
    void setRadiologist(const QString& code, const QString& name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmRequestMaster(QWidget* parent = nullptr);
    void Form_Load();
    void chkAll_Click();
    void LoadLoggedInRadiologist();
    void PickRadiologistByCode(const QString& text);

    bool firstFailure_ = true;

    QLabel* Label6;
    QLineEdit* txtSearch;
    QComboBox* cmbSearch;
    QCheckBox* chkCurrent;
    QCheckBox* chkVerified;
    QRadioButton* rbInOutpatients;
    QRadioButton* rbInpatients;
    QRadioButton* rbChargePatients;
    QRadioButton* rbCashPatients;
    QCheckBox* chkAll;
    QLineEdit* txtRadsCode;
    QPushButton* cmdSearchRad;
    QLineEdit* txtRadsName;
    QTableWidget* grdTable;
    QLabel* lblTotal;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};

// One patient's requests in the current section; Select hands back the
// request number.
class frmRequestFile : public QDialog {
    Q_OBJECT
  public:
    static frmRequestFile& instance();

    QString HospNum, PatientName;
    QString ResultCode;
    bool Valid = false;

    void showList();
    void cmdSelect_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmRequestFile(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* Label6;
    QLabel* lblName;
    QTableWidget* grdTable;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
};

// The patient master's radiologist picker: the radiologists whose name or
// code starts with the text; Select writes the code and name into the
// patient master list.
class frmSearchRadTechRMaster : public StaffPicker {
    Q_OBJECT
  public:
    static frmSearchRadTechRMaster& instance();

  protected:
    lookup::Statement listStatement(const QString& searchText) const override;
    void writeBack(const QString& name, const QString& code) override;

  private:
    explicit frmSearchRadTechRMaster(QWidget* parent = nullptr);
};

// The patient master list and then the chosen patient's requests: the chosen
// request number, or empty text when nothing was chosen.
QString PickRequestFile(QWidget* owner);

} // namespace talvir
