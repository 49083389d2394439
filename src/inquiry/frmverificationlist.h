#pragma once
#include "inquiry/verificationlist.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTextEdit;

namespace talvir {

// "Search Mode": the verifier's results of the current section (CT scan,
// X-ray or ultrasound) that wait for the verifier, or those verified
// ("View Verified Result"), by the last name's first letters. The list
// belongs to the verifier it was opened for (VerificationID, given when the
// verifier's password was accepted at its opening); no later password
// prompt elsewhere changes it. A double-click (or Enter) on a row opens the
// verification dialog.
class frmVerificationList : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString VerificationID READ VerificationID)
  public:
    frmVerificationList(const QString& verifier, QWidget* parent = nullptr);

    QString VerificationID() const { return verifier_; }
    const QList<inquiry::VerificationRow>& rows() const { return rows_; }

    void Form_Load();
    void cmdSearch_Click();
    void grdVerify_DblClick(int row = -1);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  public:
    QLabel* lblHeading = nullptr;
    QLineEdit* txtLastname = nullptr;
    QPushButton *cmdSearch = nullptr, *cmdClose = nullptr;
    QCheckBox* chkShow = nullptr;
    QTableWidget* grdVerify = nullptr;

  private:
    QString verifier_;
    QString sectionNumber_;
    QList<inquiry::VerificationRow> rows_;
};

// "Verification of Result": one listed result with its interpretation, and
// Verify, which proves the verifier by fingerprint and verifies the result
// in that verifier's name. A refused fingerprint, or a verification the
// result core refuses, keeps the dialog open and writes nothing.
class frmVerification : public QDialog {
    Q_OBJECT
  public:
    explicit frmVerification(QWidget* parent = nullptr);

    // Fills the boxes from the row and reads the result; false (said) when
    // the result could not be read.
    bool loadRow(const inquiry::VerificationRow& row);
    void cmdVerify_Click();
    void cmdCancel_Click();

  protected:
    void done(int result) override;

  public:
    QLineEdit *txtHospNo = nullptr, *txtTransNo = nullptr, *txtSname = nullptr, *txtFname = nullptr,
              *txtMname = nullptr, *txtTest = nullptr, *txtAdmNo = nullptr, *txtTransDate = nullptr,
              *txtNoFilm = nullptr, *txtRoomNo = nullptr, *txtDoctor = nullptr, *txtBirth = nullptr,
              *txtAge = nullptr, *txtAdmDate = nullptr, *txtRadio = nullptr, *txtCTNo = nullptr;
    QRadioButton *optMale = nullptr, *optFemale = nullptr;
    std::array<QRadioButton*, 6> optCivil{};
    QLabel* lblResultDate = nullptr;
    QTextEdit* txtInterpret = nullptr;
    QPushButton *cmdVerify = nullptr, *cmdCancel = nullptr;

  private:
    std::optional<resultentry::OpenedRequest> opened_;
};

} // namespace talvir
