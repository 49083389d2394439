#pragma once
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

namespace talvir::forms {

// The newer frame of the structured report forms: one window per request,
// opened from the worklist with the request number in pubRequestnum. The
// header, the sonologist's row and the four buttons are the frame's; the
// pages and inputs are built from the member's description, each input under
// its control name. The window's object name is the member's form name.
class frmStructuredForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pubRequestnum MEMBER pubRequestnum)
  public:
    explicit frmStructuredForm(const FormDescription& form, QWidget* parent = nullptr);

    QString pubRequestnum;
    const FormDescription& description() const { return form_; }

    // Reads the request handed over and fills the window: the header, the
    // form's stored values and remarks, the state of the buttons.
    void Form_Load();

    void cmdSave_Click();       // &Draft
    void cmdSaveVerify_Click(); // Verify
    void cmdPrint1_Click();     // &Preview
    void cmdClose_Click();      // Exit
    void cmdRadiologist_Click();

    // The window holds edits not saved yet.
    bool hasUnsavedEdits() const { return dirty_; }
    // The values of the inputs by their number, as typed.
    QMap<int, QString> enteredValues() const;

    // Controls the frame names.
    QLineEdit *txtPatientName, *txtHospitalNo, *txtIDNum, *txtRoomNum, *txtAgeSex, *txtRefPhysician;
    QLineEdit *txtPatientAddress, *txtDateVerified, *txtReason, *txtSurgical, *txtAdmDiagnosis;
    QDateTimeEdit* dtpExamDate;
    QLabel* Label15;
    QLineEdit *txtRadiologist, *txtRadioID;
    QPushButton* cmdRadiologist;
    QTabWidget* tabResult;
    QTextEdit* txtRemarks;
    QPushButton *cmdSave, *cmdSaveVerify, *cmdPrint1, *cmdClose;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildLayout();
    QWidget* buildPage(int page);
    QWidget* buildInput(const FieldDescription& field, QWidget* parent);
    void clearForm();
    void showValues(const QMap<int, QString>& values);
    void setButtons();
    void markEdited();
    // Runs a command's save; true when it saved.
    bool save(FormCommand command);
    // The verifier's identity, proven by password (or finger where the
    // section verifies so); empty when not proven.
    QString proveVerifier();
    void moveAfter(QWidget* input);
    void RefreshWorklist();
    FormEntry entry() const;

    const FormDescription form_;
    OpenedForm opened_;
    QHash<int, QWidget*> inputs_;   // by value number
    QList<QWidget*> enterOrder_;    // the inputs in the description's order
    bool dirty_ = false;
    bool loading_ = false;
    bool closingSaved_ = false; // the window closes after a save: nothing to ask
};

} // namespace talvir::forms
