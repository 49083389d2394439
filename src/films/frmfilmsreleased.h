#pragma once
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace talvir {

// The hand-over of a request's films and printed result ("Films Released"):
// when, which technologist released them, who received them, and what was
// handed over (result only, film only, film and result). Opening it again
// shows what was stored; a release that already has a receiver keeps its
// date and time.
//
// Result entry opens it with display(requestNum, owner), or by name through
// the screen registry with RequestNum handed over; it hands nothing back.
class frmFilmsReleased : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum READ RequestNum WRITE setRequestNum)
  public:
    explicit frmFilmsReleased(QWidget* parent = nullptr);

    QString RequestNum() const { return requestNum_; }
    void setRequestNum(const QString& requestNum) { requestNum_ = requestNum; }

    // Loads the request's release and shows the dialog modally; a release
    // that cannot be read is said and nothing shows.
    int showDialog();
    static void display(const QString& requestNum, QWidget* owner = nullptr);

  protected:
    void done(int result) override;

  private:
    bool Form_Load();
    void cmdSave_Click();
    void cmdClose_Click();

    QString requestNum_;
    bool found_ = false;

    QLabel* Label6;
    QLabel* lblLastName;
    QLabel* lblFirstName;
    QLabel* lblMiddleName;
    QLabel* lblHospital;
    QLabel* lblRequest;
    QLabel* lblAdmission;
    QLineEdit* txtRadCode;
    QLabel* lblRadTech;
    QLabel* lblChargeSlip;
    QDateEdit* dtFilmsDate;
    QTimeEdit* dtFilmsTime;
    QLineEdit* txtReceivedBy;
    QCheckBox* chkResultOnly;
    QCheckBox* chkFilmOnly;
    QCheckBox* chkFilmResult;
    QPushButton* cmdSave;
    QPushButton* cmdClose;
};

} // namespace talvir
