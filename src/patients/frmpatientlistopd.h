#pragma once
#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

namespace db {
class Result;
}

// The registered-patient list of the patient searches: the caption, a second
// caption for its "current registrations" box (empty hides it), the text it
// starts from and the list it runs with the user's choices (current only,
// search by last name or admission number, the text cleaned of apostrophes
// and outer blanks). Valid and ResultCode (the chosen row's code) come back.
class frmPatientListOPD : public QDialog {
    Q_OBJECT
  public:
    using PatientQuery = std::function<db::Result(bool currentOnly, int searchBy, const QString& text)>;

    static frmPatientListOPD& instance();

    QString ListCaption, CurrentCaption, PatientRecord;
    PatientQuery query;
    QString ResultCode;
    bool Valid = false;

    void showList();
    void LoadPatientList();
    void cmdSelect_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmPatientListOPD(QWidget* parent = nullptr);
    void Form_Load();
    void FormatPatientGrid();
    void cmdRegister_Click();

    QLabel* Label6;
    QLabel* lblLabel_0;
    QComboBox* cmbSearch;
    QLineEdit* txtSearch;
    QCheckBox* chkCurrent;
    QTableWidget* grdTable;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;
    QPushButton* cmdRegister;
};

// Cleans a typed search text for the list: the outer blanks go; an
// apostrophe stays one, as names are stored.
QString cleanedSearchText(const QString& text);

} // namespace talvir
