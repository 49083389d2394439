#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The list of a section's previous patients behind clsFunction::GetPatient:
// the patients of a type ("I" in-patients, any other out-patients and cash
// patients) whose name starts as typed; Select hands back the admission
// number, Cancel nothing.
class frmListPrevPatients : public QDialog {
    Q_OBJECT
  public:
    static frmListPrevPatients& instance();

    QString Patient_Type;
    int POption = 1;
    QString SearchString;
    QString Idnumber;

    void showList();
    void Load_Patient(const QString& patientType, const QString& option, const QString& searchText);
    void Init_Table();
    void cmdSelect_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit frmListPrevPatients(QWidget* parent = nullptr);
    void Form_Load();

    QLabel* Shape2;
    QLabel* Label6;
    QLineEdit* txtTextSearch;
    QPushButton* tlbbtnSearch;
    QTableWidget* gridList;
    QPushButton* cmdSelect;
    QPushButton* cmdCancel;
};

} // namespace talvir
