#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace talvir {

// The patient picker of cash work: the patients of one kind whose names
// begin with the typed text, narrowed as the clerk types. The caller sets
// ListOption, SearchString and the caption, shows it, and reads Hospnumber
// and Idnumber, isCancel and SearchNow. An admitted patient whom the section
// may not take on a cash basis is refused; an admission without a cash-basis
// row is refused too. frmPatientListRad, the patient search dialog's own
// list, checks only that the admission or visit exists.
class frmPatientList : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ListOption MEMBER ListOption)
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(QString Hospnumber MEMBER Hospnumber)
    Q_PROPERTY(QString Idnumber MEMBER Idnumber)
    Q_PROPERTY(bool isCancel MEMBER isCancel)
    Q_PROPERTY(bool SearchNow MEMBER SearchNow)
  public:
    enum class Variant { Picker, SearchDialogList };
    static frmPatientList& instance(Variant variant = Variant::Picker);

    int ListOption = 0;
    QString SearchString;
    QString Hospnumber, Idnumber;
    bool isCancel = false;
    bool SearchNow = false;
    QString DrugID;

    // Loads the picker and shows it modally.
    void showPicker();

    void PatientList(const QString& searchText, int listOption);
    void cmdOK_Click();
    void cmdCancel_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    frmPatientList(Variant variant, QWidget* parent = nullptr);
    void Form_Load();
    void Form_Unload();
    void cmdAddWalkIn_Click();
    void formatGrid();

    Variant variant_;
    int upPresses_ = 0;

    QGroupBox* fraSearch_0;
    QGroupBox* fraSearch_1;
    QLineEdit* txtSearch;
    QCheckBox* chkAuto;
    QPushButton* cmdSearch;
    QTableWidget* flexMSHList;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdAddWalkIn;
};

} // namespace talvir
