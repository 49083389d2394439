#pragma once
#include "nuclear/nuclearstore.h"
#include <QDialog>
#include <QHash>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace talvir::nuclear {

// The frame of the four nuclear result forms: the header (hospital and
// patient frames with the NM No., weight, height and the two doctors), the
// technical report, the member's result boxes built from its description,
// and the buttons Save, Clear, Save/Print, Print, Modify and Revoke. The
// window's object name is the member's form name; every opening builds a
// new window, so nothing of one request reaches the next.
class frmNuclearResult : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PatientType MEMBER PatientType)
    Q_PROPERTY(QString RequestNum MEMBER RequestNum)
    Q_PROPERTY(QString RefNum MEMBER RefNum)
    Q_PROPERTY(QString ItemCode MEMBER ItemCode)
    Q_PROPERTY(QString NurseRequestNum MEMBER NurseRequestNum)
  public:
    explicit frmNuclearResult(const NuclearForm& form, QWidget* parent = nullptr);

    // The hand-over values, set by the loader from the request.
    QString PatientType, RequestNum, RefNum, ItemCode, NurseRequestNum;

    const NuclearForm& description() const { return form_; }

    // The loader: reads the request and its standing result and fills the
    // window in the new-result or saved-result state. False (and said so)
    // when the request is not found: the window is then not to be shown.
    bool LoadRequest(const QString& requestNum);

    bool btnSave_Click(); // true when the save committed
    void btnSavePrint_Click();
    void btnPrint_Click();
    void btnEdit_Click();
    void btnClear_Click();
    void btnRevoke_Click();
    void cmdBrowse1_Click();
    void cmdBrowse2_Click();

    // A box of the form by its control name (frame or member); null when none.
    QWidget* box(const QString& control) const;
    // The text of a box (a line or a page), as typed.
    QString boxText(const QString& control) const;
    void setBoxText(const QString& control, const QString& text);

    QLineEdit *txtHospNum, *txtIDNum, *txtCaseNum, *txtRoomID, *txtExamDate;
    QDateEdit* DtResultDate;
    QLineEdit *txtPname, *txtAddress, *txtAccountName, *txtBdate, *txtAge, *txtSex, *txtWeight, *txtHeight;
    QLineEdit *txtDoctorCode, *txtDoctorName; // the attending doctor's or the cardiologist's
    QLineEdit *txtRequestingDrCode, *txtRequestingDr;
    QPushButton *cmdBrowse1, *cmdBrowse2;
    QLabel* lblProcedure;
    QTabWidget* SSTab1 = nullptr;
    QTabWidget* SSTab2 = nullptr;
    QTableWidget* grdTable = nullptr;
    QPushButton *btnSave, *btnClear, *btnSavePrint, *btnPrint, *btnEdit, *btnRevoke;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    QWidget* buildResults();
    QWidget* buildGrid();
    void formLoad();
    void showSaved(const QMap<QString, QString>& values);
    void setSavedState();
    NuclearEntry entry() const;
    void searchDoctor(QLineEdit* code, QLineEdit* name);
    bool gridHoldsBar() const;

    const NuclearForm form_;
    OpenedNuclear opened_;
    QHash<QString, QWidget*> boxes_;
    bool resultSaved_ = false;
};

} // namespace talvir::nuclear
