#pragma once
#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

namespace talvir {

// The lending of a patient's film folder ("Borrowed Films"), for one
// request. When the request's films are in, the form lends them (to a
// doctor found by code, or a name typed after the code "0", with where they
// go); when they are out, it takes them back. With "Borrow by Folder" the
// loan takes the exams of the patient's folder marked in the grid.
//
// The main window opens it by name with RequestNum handed over; it hands
// nothing back.
class frmBorrow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum READ RequestNum WRITE setRequestNum)
  public:
    explicit frmBorrow(QWidget* parent = nullptr);

    QString RequestNum() const { return requestNum_; }
    void setRequestNum(const QString& requestNum) { requestNum_ = requestNum; }

    // Loads the request and its loan and shows the form modally; a request
    // or loan that cannot be read is said and nothing shows.
    int showDialog();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    bool Form_Load();
    void fillExams();
    void chkAll_Click();
    void grdExams_Click(int row);
    void cmdSearchA_Click();
    void cmdSearchB_Click();
    // Finds the doctor of the code and puts the code and "DR. LAST, FIRST"
    // into the frame's boxes; "Invalid Code." when none is found.
    void searchDoctor(const QString& code, QLineEdit* codeBox, QLineEdit* nameBox);
    void pickName(QLineEdit* box, bool employee);
    void cmdSave_Click();
    void cmdClose_Click();
    bool returning() const { return returning_; }

    QString requestNum_;
    bool returning_ = false;
    bool firstActivation_ = false;
    QDateTime now_;

    QLabel* Label1;
    QLineEdit* txtIDNum;
    QLabel* lblFileNum;
    QLineEdit* txtFileNum;
    QLineEdit* txtName;
    QLineEdit* txtAge;
    QLineEdit* txtSex;
    QLineEdit* txtBirthDate;
    QLineEdit* txtExam;
    QLineEdit* txtRequestDate;
    QLineEdit* txtRequestTime;
    QLineEdit* txtRequestNum;
    QGroupBox* fraBorrow;
    QLineEdit* txtBorrowerCode;
    QPushButton* cmdSearchA;
    QLabel* lblBorrowedBy;
    QLineEdit* txtBorrowedBy;
    QLineEdit* txtLocation;
    QLineEdit* txtBorrowedDate;
    QLineEdit* txtBorrowedTime;
    QGroupBox* fraReturn;
    QLineEdit* txtReturnedByCode;
    QPushButton* cmdSearchB;
    QLineEdit* txtReturnedBy;
    QLineEdit* txtReturnDate;
    QLineEdit* txtReturnTime;
    QCheckBox* chkAll;
    QTableWidget* grdExams;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
    QStatusBar* sbar;
};

} // namespace talvir
