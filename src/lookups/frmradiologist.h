#pragma once
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace talvir {

// The modal editor of a doctor's radiologist tag and linked employee code in
// the doctor master: the doctor is found through the code search's doctor
// search, one doctor at a time.
class frmRadiologist : public QDialog {
    Q_OBJECT
  public:
    // Creates the form and shows it modally until Cancel or its close box;
    // a user without the right to tag radiologists is told so instead.
    static void display(QWidget* parent = nullptr);
    // The logged-in user holds the right to tag radiologists; says so when not.
    static bool mayOpen();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    explicit frmRadiologist(QWidget* parent = nullptr);
    void txtDoctorID_Enter();
    void cmdTagRad_Click();

    bool searching_ = false;

    QLabel* Label6;
    QGroupBox* fraTagRad;
    QLineEdit* txtDoctorID;
    QLineEdit* txtDoctorName;
    QLineEdit* txtEmployeeCode;
    QCheckBox* chkRadiologist;
    QPushButton* cmdTagRad;
    QPushButton* cmdCancel;
};

} // namespace talvir
