#pragma once
#include "resultentry/resultaids.h"
#include "resultentry/resultgrid.h"
#include "resultentry/resultrepository.h"
#include "resultentry/siteresult.h"
#include "resultentry/verificationflow.h"
#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;

namespace talvir {

// Result entry ("Result Entry"): the interpretation of one request of the
// current section is written, saved as a draft, verified and printed. The
// worklist opens a new modeless instance for every request it hands over
// (RequestNum, RequestStatus); several can be open at once, each with its own
// request state.
//
// The form is built in several files:
//   frmresultentry.cpp          layout, opening a request, keys, resizing,
//                               closing, access and the button bar, the draft
//                               save and draft print, the registry entry
//   frmresultentry_panels.cpp   the result table, versions and previous
//                               results, doctors and technologist, file
//                               number, exam date, films, supplies, equipment,
//                               images and the side panels
//   frmresultentry_roads.cpp    what the profiles (the site's form, the
//                               retrieve form) share: another saved result
//                               picked by surname, and a result button run
//                               as one fixed road through the core
//   frmresultentry_verify.cpp   verification (password and fingerprint
//                               panels, the verify-and-print continuation),
//                               printing and release, coded text, the normal
//                               result and save-as-template, spell check,
//                               dictation and the result e-mail
// The save itself, the versions and the rules are the widget-free core of
// this folder (resultrepository.h, resultpolicy.h, verification.h).
class frmResultEntry : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString RequestNum READ RequestNum WRITE setRequestNum)
    Q_PROPERTY(QString RequestStatus READ RequestStatus WRITE setRequestStatus)
    Q_PROPERTY(int FilmAdjustOrWaste READ FilmAdjustOrWaste WRITE setFilmAdjustOrWaste)
    Q_PROPERTY(bool ReleaseResult MEMBER ReleaseResult)
  public:
    explicit frmResultEntry(QWidget* parent = nullptr);
    ~frmResultEntry() override;

    // A form that is a profile of this one (the site's result entry) may
    // load and run the result commands its own way: those members are virtual
    // and the request state is open to it.

    QString RequestNum() const { return mRequestNum; }
    void setRequestNum(const QString& requestNum) { mRequestNum = requestNum; }
    QString RequestStatus() const { return mRequestStatus; }
    void setRequestStatus(const QString& status) { mRequestStatus = status; }
    int FilmAdjustOrWaste() const { return mFilmAdjustOrWaste; }
    void setFilmAdjustOrWaste(int value) { mFilmAdjustOrWaste = value; }
    bool ReleaseResult = false;

    // Loads the request handed over into the form: every piece of the
    // previous request's state is reset first. False when the section has no
    // such request (the form closes itself) or it could not be read (said).
    virtual bool Form_Load();
    // Opens another request in this window (Form_Load with its number).
    bool LoadRequestByNumber(const QString& requestNum);

    // --- What the handlers of every file share -------------------------------
    // The request as opened (or as the last save left it); none before a load.
    const std::optional<resultentry::OpenedRequest>& currentRequest() const { return mOpened; }
    // The result editor.
    QTextEdit* editor() const { return txtInterpretation; }
    // What this window knows of the stored result: a save checks it.
    const resultentry::ResultStamp& saveCount() const { return mStamp; }
    // The values a save writes, from the form's boxes.
    resultentry::ResultValues resultValues() const;
    // After a save of this window: the stamp, status, verifier, the text
    // compared on closing and the versions list are renewed.
    void resultSaved(const resultentry::SaveOutcome& outcome);
    // Reads the request and its result again and shows them (the editor's
    // text with them).
    bool reload();
    // The enabled states of the five result commands, in the order cmdSave,
    // cmdPrint, cmdSaveVerify, cmdPrintVerify, cmdPrint1.
    // whyDraftOff and whyOthersOff: what a command switched off for want of a
    // right says (empty when it is off for another reason).
    void EnableResultButtons(bool save, bool print, bool saveVerify, bool printVerify, bool printOnly,
                             const QString& whyDraftOff = QString(), const QString& whyOthersOff = QString());
    // The acting user: the approver while the section confirms saves with a
    // login, else the logged-in user.
    static QString actingUser();
    // Refreshes the worklist when the workstation searches it by itself.
    static void RefreshWorklist();

    // --- Verification, printing, coded text, aids (frmresultentry_verify.cpp)
    virtual void cmdSaveVerify_Click();
    virtual void cmdPrintVerify_Click();
    virtual void cmdDirectPrintVerify_Click();
    virtual void cmdPrint1_Click();
    void cmdCoded_Click();
    void cmdNormalResult_Click();
    void cmdSaveAsNormal_Click();
    void cmdSaveTemplate_Click();
    void cmdCloseTemplate_Click();
    void Spellcheck_Click();
    void cmdDictate_Click();
    void SetDictationState(bool dictating);
    void mailResult();
    // The result print of the stored result (the report window, whose Print
    // releases it), as the draft print and the verify commands end.
    void printResult();
    // Keys of the identity panels (Enter, F2, Escape); true when handled.
    bool identityPanelKey(QObject* watched, int key);

    // --- What the profiles share (frmresultentry_roads.cpp) -------------------
    // Loads another saved result into this window: every piece of the
    // request's state is reset first. An empty number (the picker was
    // cancelled) loads nothing; unsaved text is dropped only when the user
    // says so.
    virtual bool LoadResult(const QString& requestNum);
    // Enter in the surname box: the patient's results are picked from and
    // the chosen one is loaded.
    void txtSname_Enter();

    // --- Draft save and draft print (frmresultentry.cpp) ---------------------
    virtual void cmdSave_Click();
    virtual void cmdPrint_Click();
    void cmdClose_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  protected:
    void buildHeader(QWidget* parent);
    void buildButtonBar();
    void buildStaging();
    void buildPanels();
    void buildResultTable();
    void placePanel(QWidget* panel, QWidget* below);
    void wireCommands();

    // Loading, in its steps.
    void resetRequestState();
    void showRequest(const resultentry::OpenedRequest& opened);
    void showSavedResult(const resultentry::SavedResult& saved);
    void LoadNewLayout();
    void LoadHistory();
    void applyAccess();
    bool CanUpdate_Results(const QString& verifier);
    bool draftSave(bool print);
    virtual bool runKey(int key);
    bool fieldKey(QObject* watched, QKeyEvent* key);
    void toggleExpand();
    void layoutEditor();

    // --- Roads (frmresultentry_roads.cpp) -----------------------------------------
    // One result button of a profile as a fixed road: the radiologist check,
    // the identity proven when it verifies (password or fingerprint, as
    // identityOf says), the save through the core with the business log line,
    // the action log phrase, the print and the close. A refused or failed
    // save says so and keeps the form and its text: no success message, no
    // print, no close. `savedMessage`, when given, is shown after a save.
    struct Road {
        resultentry::SiteRoad road;
        resultentry::RoadPlan plan;
        QString actionPhrase;
        QString savedMessage;
    };
    void runRoad(const Road& road, const resultentry::ResultValues& values);
    bool proveIdentity(resultentry::SiteRoad road, QString& verifier);
    bool textChangedSinceSave() const;

    // --- Panels (frmresultentry_panels.cpp) ----------------------------------
    void LoadVersions();
    void cmdView_Click();
    void grdVersions_DblClick(int row);
    void ShowPrevious();
    void cmdPreviousresult_Click();
    void grdList_DblClick(int row);
    void cmdResultTable_Click();
    void lblUpdate_Click();
    void showGrid(const resultentry::ResultGrid& grid);
    resultentry::ResultGrid gridOfBoxes() const;
    void cmdOptions_Click();
    void cmdRefPhysician_Click();
    void cmdRadiologist_Click();
    void cmdRadCode_Click();
    void cmdRadio_Click(int which);
    bool lookUpDoctor(const QString& code, QLineEdit* codeBox, QLineEdit* nameBox);
    void openDoctorsPanel(bool technologists);
    void grdDoctors_DblClick(int row);
    void chkDefaultRadTech_Click();
    void cmdFileNum_Click();
    void CmdNewFileNo_Click();
    void Generate_NewFileNo();
    void cmdOk_Click();
    void dtExamDate_Change();
    void cmdSaveExamDate_Click();
    void cmdFilms_Click();
    void cmdFilmsReleased_Click();
    void cmdSupplies_Click();
    void InitSuppliesGrid();
    void LoadExamSupplies();
    void LoadEquipments(const QString& filter);
    void SelectEquipment(const QString& equipment);
    void cboEquipment_Changed();
    void ApplyPacsSetting();
    void cmdViewImages_Click();
    void showPanel(QWidget* panel, bool show);
    void prevFilter_Click(const QString& revenueId);
    QString fileSeries() const;
    void addSupplyRow();
    void grdSupplies_Changed(QTableWidgetItem* item);
    bool PickSupply(int row);
    void cmdViewImage_Click();
    void cmdOpenLuncher_Click();
    void showHint(QObject* watched);

    // --- The window's section: taken from the session at the first opening
    // and kept for the window's life. The worklist switches the session's
    // section when it opens another section's row; this window's saves,
    // prints, versions and look-ups stay with the section it opened.
    QString mSectionCode, mSectionNumber, mSectionRevenueId;
    resultentry::SectionResultRules mRules; // the section's settings, taken with the section
    bool mRulesTaken = false;
    // The coded text chosen goes after three line breaks however it is
    // chosen (the site's and the retrieve form's picker); else on a new line
    // when double-clicked and straight after the text on Enter.
    bool mCodedAfterThreeLines = false;

    // --- Request state: everything here is reset before a request loads ----
    QString mRequestNum;
    QString mRequestStatus;
    QString mResultTable;
    QString mVerifyById;
    int mEditCount = 0;
    QString mEquipment;
    QString mTranscribedById;
    QString mResultCode;
    QString mLoadedFileNum;
    QString mOriginalText;
    QString mStudyId;
    bool mResultSaved = false;
    bool mVerifySave = false;
    bool mPrintFlag = false;
    bool mContinueVerify = false, mContinuePrint = false;
    bool mFingerPrintArmed = false;
    QString mEquipmentCode, mEquipmentName;
    QString mPrevResultsRevenueId;
    bool mExpanded = false;
    bool mDictating = false;
    int mFilmAdjustOrWaste = 0;
    QString mExamId, mExamName;
    bool mPrevFilterChosen = false;
    int mSupplyCount = 0;
    QPoint mDragOffset;
    QPointer<QWidget> mDragging;
    std::optional<resultentry::OpenedRequest> mOpened;
    resultentry::ResultStamp mStamp;

    // --- Verification state and helpers (frmresultentry_verify.cpp) --------------
  protected:
    resultentry::VerifyFlow& verifyFlow();
    void verificationEnded(const resultentry::VerifyResult& result);
    void openIdentityPanel(const resultentry::VerifyStep& step);
    void subscribeReader();
    void fingerprintSample(const QByteArray& raw);
    void closeIdentityPanels();
    // The stored result printed: in the report window (whose Print releases
    // it), or at once on the printer.
    bool printStoredResult(bool atOnce = false);
    resultentry::CodedFilter codedFilter() const;
    void openCodedPicker(QWidget* at, const QList<resultentry::CodedText>& fixed, bool normal);
    std::unique_ptr<resultentry::VerifyFlow> mVerifyFlow;
    resultentry::CodedPicker* mCodedPicker = nullptr;
    resultentry::Dictation mDictation;
    QMetaObject::Connection mReaderSubscription;
    // The e-mail command joins the button bar when the window is first shown.
    bool installLateCommands();
    void addLateCommands();
    void enableEmailCommand();
    QPushButton* cmdEmailResult = nullptr;
    bool mLateCommandsInstalled = installLateCommands();

    // --- Controls --------------------------------------------------------------
  public:
    // The editor area.
    QFrame* pctEntry;
    QFrame* Picture2;
    QTextEdit* txtInterpretation;
    QTextEdit* txtSpellCheck;
    QTextEdit* txtSurgical;
    QComboBox* cboEquipment;
    QPushButton *cmdCoded, *cmdNormalResult, *cmdSaveAsNormal, *cmdExpand;
    QFrame* Shape1;
    QLineEdit *txtPatientName, *txtHospitalNo, *txtIDNum, *txtFileNo, *txtRoomNum, *txtAgeSex, *txtBday;
    QLineEdit *txtPatientAddress, *txtTransNum, *txtRefPhysicianID, *txtRefPhysician, *txtRadiologist;
    QLineEdit *txtRadTech, *txtRadTechID, *txtExamDate, *txtDateVerified, *txtReason, *txtAdmDiagnosis;
    QPushButton *cmdFileNum, *CmdNewFileNo, *cmdOk, *cmdRefPhysician, *cmdRadiologist, *cmdRadCode;
    QPushButton* cmdSaveExamDate;
    QDateTimeEdit* dtExamDate;
    // The button bar.
    QFrame* pctButtons;
    QPushButton *cmdSave, *cmdPrint, *cmdSaveVerify, *cmdPrintVerify, *cmdPrint1, *cmdOptions, *cmdView;
    QPushButton *cmdViewImages, *Spellcheck, *cmdViewImage, *cmdOpenLuncher, *cmdClose;
    QCheckBox* chkStop;
    // The staging container, never shown.
    QFrame* Picture1;
    QLineEdit *txtSname, *txtFname, *txtMname, *txtHospNo, *txtAdmNo, *txtAdmDate, *txtRoomNo, *txtTransNo;
    QLineEdit *txtTransDate, *txtXrayNo, *txtControlNum, *txtTest, *txtDoctorID, *txtDoctor, *txtRadioID, *txtRadio;
    QLineEdit *txtBirth, *txtAge, *txtGender, *txtCivilStatus, *txtTelNum, *txtAddress, *txtInterpretationCode;
    QPushButton *cmdDoctor, *cmdRadio, *cmdDirectPrintVerify, *cmdPrevious;
    std::array<QRadioButton*, 2> optSex{};
    std::array<QRadioButton*, 6> optCivil{};
    QDateTimeEdit *dtpResultDate, *dtpExamDate;
    QGroupBox* fraPrevious;
    QTextEdit* txtPreInterpret;
    QFrame* frmAdditionalRad;
    QLineEdit* txtCheckWord;
    // Floating panels.
    QFrame* pctPrevious;
    QTableWidget* grdVersions;
    QFrame* pctInterpretations;
    QLineEdit* txtInterpretSearch;
    QTableWidget* grdInterpretations;
    QTextEdit* txtInterpretPreview;
    QPushButton* cmdEnter;       // the password panel's Enter
    QPushButton* cmdInsertCoded; // the coded interpretation picker's Insert
    QFrame* pctDoctors;
    QLabel* lblDoctors;
    QTableWidget* grdDoctors;
    QCheckBox* chkDefaultRadTech;
    QFrame* pctOptions;
    QPushButton *cmdSupplies, *Command3, *cmdDictate, *cmdResultTable, *cmdPreviousresult, *cmdFilmsReleased, *cmdFilms;
    QFrame* picSupplies;
    QTableWidget* grdSupplies;
    QLineEdit *txtEntry, *txtRevenueID;
    QFrame* frmHint;
    QFrame* picAdditionalRad;
    QLineEdit *txtRadioID2, *txtRadio2, *txtRadioID3, *txtRadio3, *txtRadioID4, *txtRadio4;
    QPushButton *cmdRadio2, *cmdRadio3, *cmdRadio4;
    QFrame* pctDiagnosis;
    QTextEdit* txtDiagnosis;
    QFrame* pctToolTip;
    QTextEdit* txtSurgicalToolTip;
    QFrame* fraOptions;
    // The panel "Show Options" opens: pctOptions, or the site's frame.
    QFrame* mOptionsPanel = nullptr;
    QFrame* pctPassword;
    QLineEdit *txtUserIDPword, *txtPassword;
    QFrame* fraResultTable;
    QLineEdit *txtHead1, *txtHead2;
    std::array<QLineEdit*, 4> txtSubHead{};
    std::array<QLineEdit*, 7> txtFieldRow{};
    std::array<QLineEdit*, 28> txtResultGrid{};
    QPushButton* lblUpdate;
    QFrame* pctFingerPrint;
    QLineEdit* txtUserID;
    QLabel *lblEvents, *lblQuality;
    QLabel* picSample;
    QFrame* pctBuildTemplate;
    QTextEdit* txtTemplate;
    QLineEdit* txtTemplateTitle;
    QCheckBox* chkNormal;
    QPushButton *cmdSaveTemplate, *cmdCloseTemplate;
    QFrame* pctPreviousResults;
    QTabWidget* SSTab1;
    QFrame* fraList;
    QTableWidget* grdList;
    QRadioButton *optAll, *optXR, *optCT, *optUS, *OptMRI, *optMammo, *optNU, *optWC;
    QFrame* frmOLDFiles;
    QTableWidget* grdOldfile;
    QLabel* lblReader1;
    QLineEdit* txtResultDate1;
    QTextEdit* txtViewPrevInterpret;
};

namespace resultentry {
// Registers frmResultEntry and the site's frmResultEntry_QUOLT under their
// form names: a new window for every request handed over.
void registerResultEntryScreens();
void registerSiteResultEntryScreen(); // frmresultentry_site.cpp
void registerRetrieveScreen();        // frmretrieve.cpp
} // namespace resultentry

} // namespace talvir
