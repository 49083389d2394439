#pragma once
#include "forms/formdescription.h"
#include "forms/formrules.h"
#include <QHash>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTextEdit;

namespace talvir::forms {

// The window of the structured report forms, built on the member's frame.
// The newer frame: one window per request, opened from the worklist with the
// request number in pubRequestnum; its header, the sonologist's row and four
// buttons. The older frame: opened by the older openers with the request
// number in ResultRequestNum; the patient, hospital and doctor frames, the
// result and exam dates, the remarks and impression pages and seven buttons
// (frmstructuredform_older.cpp). Either way the pages and inputs are built
// from the member's description, each input under its control name, and the
// window's object name is the member's form name.
class frmStructuredForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString pubRequestnum MEMBER pubRequestnum)
    Q_PROPERTY(QString ResultRequestNum MEMBER pubRequestnum)
  public:
    explicit frmStructuredForm(const FormDescription& form, QWidget* parent = nullptr);

    QString pubRequestnum;
    const FormDescription& description() const { return form_; }

    // Reads the request handed over and fills the window: the header, the
    // form's stored values and remarks, the state of the buttons.
    void Form_Load();

    void cmdSave_Click();       // &Draft (older: &Save)
    void cmdSaveVerify_Click(); // Verify (older: Save/&Verify)
    void cmdPrint1_Click();     // &Preview (older: Save/&Print)
    void cmdClose_Click();      // Exit (older: &Close)
    void cmdRadiologist_Click();
    // The older frame's own commands.
    void cmdPrintVerify_Click(); // Print/Verif&y
    void cmdFilms_Click();       // &Films Used
    void cmdDoctor_Click();      // the requesting physician's "..."
    void cmdRadio2_Click();      // the co-sonologist's "..."
    void cmdRadCode_Click();     // the second doctor's "..."
    void Command1_Click();       // the technologist's "..."
    void txtSname_F1();          // F1 in the last name: another request, on a cleared window
    void cmdFileNum_Click();     // the file number's "...": the section's list of file numbers
    void txtXrayNo_Enter();      // Enter in File No.: the number checked against its holder
    // The older print routine (printresultold.cpp): RadioResultNew.rpt, titled "Result: " + caption.
    void PrintResultOld(const QString& caption);

    // The window holds edits not saved yet.
    bool hasUnsavedEdits() const { return dirty_; }
    // The values of the inputs by their number, as typed.
    QMap<int, QString> enteredValues() const;

    // Controls both frames name. In the older frame txtRadiologist is
    // "txtRadio", cmdRadiologist "cmdRadio", txtRemarks the impression
    // "rtfDiagnosis" (the result's text), cmdPrint1 "cmdPrint" and cmdClose
    // "cmdCancel".
    QDateTimeEdit* dtpExamDate{};
    QLineEdit *txtRadiologist{}, *txtRadioID{};
    QPushButton* cmdRadiologist{};
    QTabWidget* tabResult{};
    QTextEdit* txtRemarks{};
    QPushButton *cmdSave{}, *cmdSaveVerify{}, *cmdPrint1{}, *cmdClose{};
    // The newer frame's header.
    QLineEdit *txtPatientName{}, *txtHospitalNo{}, *txtIDNum{}, *txtRoomNum{}, *txtAgeSex{}, *txtRefPhysician{};
    QLineEdit *txtPatientAddress{}, *txtDateVerified{}, *txtReason{}, *txtSurgical{}, *txtAdmDiagnosis{};
    QLabel* Label15{};
    // The second doctor's and the technologist's rows, where the form shows them.
    QLineEdit *txtRadTech{}, *txtRadTechID{}, *txtNucTechName{}, *txtNucTechID{};
    QPushButton *cmdRadCode{}, *Command1{};
    // The older frame's header, doctors, dates, remarks and buttons.
    QLineEdit *txtSname{}, *txtFname{}, *txtMname{}, *txtHospNo{}, *txtAdmNo{}, *txtAdmDate{}, *txtControlNum{};
    QLineEdit *txtRoomNo{}, *txtTransNo{}, *txtTransDate{}, *txtXrayNo{}, *txtBirth{}, *txtAge{}, *txtTest{};
    QLineEdit *txtDoctorID{}, *txtDoctor{}, *txtRadioID2{}, *txtRadio2{};
    QLineEdit *txtAddress{}, *txtTelNum{}; // hidden, on the forms that keep them

    QRadioButton* optCivil[6]{};
    QRadioButton* optSex[2]{};
    QPushButton *cmdFileNum{}, *cmdDoctor{}, *cmdRadio2{}, *cmdFilms{}, *cmdCoded{}, *cmdPrintVerify{};
    QDateTimeEdit* dtpResultDate{};
    QTextEdit* rtfRemarks{};
    QStatusBar* StatusBar1{};
    QLabel* Label6{};            // the title "Result Entry"
    QFrame *Shape1{}, *Shape2{}; // the header's outline, the title band

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool older() const { return form_.frame == Frame::Older; }
    void buildLayout();
    void buildOlderLayout();
    void loadOlder();
    void fillCodeLists(); // the choices whose entries are a database code list
    void paintOlderColours();
    QString fileSeries() const;
    // The revenue id the older frame's request searches look in: the session's
    // section when the form opens requests there, else the form's own.
    QString searchedRevenueId() const;
    // Another patient's file number the approver let this patient take.
    QString takenFileNum_, takenFileApprover_;
    // The control number a new request showed when it was loaded; the save
    // draws the number itself.
    QString shownControlNum_;
    void showOlderRequest();
    void clearOlder();
    void clearValues();
    // The older frame's keys and hints; true when the key was taken.
    bool olderKey(QObject* watched, QKeyEvent* key);
    void olderFocus(QObject* watched);
    void setOlderButtons();
    // Runs the older frame's print commands: saved, printed, closed.
    void printOlder(FormCommand command);
    // Stages the print row, shows the report at the path, closes the window.
    // Says whose signed result the request holds when another form (or result
    // entry) verified it; true when it did and nothing may print here.
    bool refuseOthersSignedResult();
    void showReportAndClose(const QString& path, FormCommand command);
    void logAction(const QString& text);
    QWidget* buildPage(int page);
    QWidget* buildInput(const FieldDescription& field, QWidget* parent);
    void clearForm();
    void showValues(const QMap<int, QString>& values);
    void setButtons();
    void markEdited();
    // Runs a command's save; true when it saved.
    bool save(FormCommand command);
    bool noSonologist_ = false; // the older frame's user chose to save without one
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
