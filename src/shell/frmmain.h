#pragma once
#include "shell/polls.h"
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QVariantMap>
#include <QWindow>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPixmap;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;

namespace talvir::db {
class BackgroundPageCheck;
}

namespace talvir::suite {
class AgentControl;
class AgentCharacter;
} // namespace talvir::suite

namespace talvir {

// The main window and start-up form: it logs the user in, writes the login
// row, lets the user pick a section, opens every other screen by its form
// name, polls for waiting work, locks and ends the session. Its code is split
// by concern over frmmain*.cpp; the members name the file of each concern.
class frmMain : public QMainWindow {
    Q_OBJECT
    Q_PROPERTY(int FilmAdjustOrWaste MEMBER FilmAdjustOrWaste)
  public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up sequence. False when the program is to end (the log-in
    // was cancelled or failed).
    bool Form_Load();
    bool unloaded() const { return unloaded_; }
    // True when a step after a successful log-in failed: the program ends
    // with an error status.
    bool failed() const { return failed_; }

    bool Login();
    void UserSetup();
    // Tells the user what became of saves whose answer was lost, as the
    // program's keeper learned it (SaveKeeper::toTell), each counted told once
    // its box closed; with a form or message open, once it closes.
    void tellSettledSaves();
    // Claims the unfinished saves that ended programs left here, asks about
    // every one and tells what was learned: at a log-in and an unlock.
    void takeUpUnfinishedSaves();
    QString Get_Sequence();
    bool GetPRights(const QString& employeeId, int rightCode);
    void GetPAccess(const QString& employeeId);
    // Every activation of the window from within the program.
    void Form_Activate();
    // Asks before ending the session; false when the user keeps the window open.
    bool Form_Unload();
    void Logout(bool exitProgram);
    // The lock screen's exit: the session's rows closed, then the end.
    void exitFromLock();

    // Polling (frmmain_polling.cpp).
    void SetTimers(bool on);
    bool timersOn() const { return timersOn_; }
    void CheckTimers();
    void tmrGetRequests_Timer();
    void tmrTimer_Timer();
    void tmrPackage_Timer();
    void tmrAppointment_Timer();
    void tmrNotice_Timer();
    void tmrMerlin_Timer();
    void tmrLight_Timer();
    void tmrLightRequest_Timer();
    void TimerLightAppt_Timer();
    void tmrHolidayNotice_Timer();
    void CheckOPDCommunication();
    // Assistant characters (frmmain_polling.cpp).
    void AnnouncePendingRequest();
    void AnnounceDischargeNotice();
    void Agent1_DblClick(const QString& characterId);
    void OpenDischargeNotice();
    suite::AgentControl& agent() { return *Agent1; }
    std::shared_ptr<suite::AgentCharacter> BonziCharacter;

    // Section choice (frmmain_section.cpp).
    void optRevenueID_Click(int index);

    // Lock (frmmain_lock.cpp).
    void LockWindow();
    void mnuLock_Click();
    bool lockKeyOfAnotherWindow(QObject* watched, const QKeyEvent* key);
    void tmrIdle_Timer();
    bool locked() const { return locked_; }
    // Milliseconds since the last keyboard or mouse input of the program.
    qint64 GetIdleTime() const;
    // Called by the lock screen once another log-in has unlocked it.
    void unlockedBy(const QString& initials);
    // Another user unlocks the workstation: the session rows of the user who
    // locked it are closed, on that user's own connection (each user closes
    // only the user's own rows), before the new user takes over.
    void closeRowsOfTheUserWhoLeft();
    // Where the idle time comes from (tests give their own).
    void setIdleSource(std::function<qint64()> source) { idleSource_ = std::move(source); }

    // Commands (frmmain_commands.cpp) that other code and the tests reach.
    void cmdCharge_Click();
    void cmdPendingReq_Click();
    void AdjustFilms();
    void OpenFilmBorrowing();
    // The older road to results (never reached from a control).
    void OpenResultByRequestNum(const QString& requestNum);
    void OpenResultFromRequestSearch();
    void OpenResultForCurrentRequest();
    void OpenResultInquiry();
    void ShowOlderWorklist();
    void OpenRetrievalByResultCode();
    void OpenFormattedResult();
    // Report shortcuts (never reached from a control): the report code or
    // kind, with a revenue id where the report takes one.
    void OpenDateRangeReport(const QString& reportCode, const QString& revenueId = QString());
    void OpenDailyReport(const QString& kind, const QString& sectionNumber = QString());
    void OpenEditAppointments();

    int FilmAdjustOrWaste = 0;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The window and its controls (frmmain.cpp).
    void buildLayout();
    QWidget* buildSectionFrame();
    QWidget* buildRequestPanel();
    QWidget* buildMaintenancePanel();
    QWidget* buildLowerBar();
    QWidget* buildStatusFrame();
    // Start-up and session (frmmain_startup.cpp).
    void LoadHospitalInfo();
    void LoadWorkstationAccess();
    void ReadWorkstationSettings();
    void CreateComponents();
    void loadAfterLogIn();
    void failAfterLogIn(const std::exception& error);
    void endProgram();
    // The full check of the department's pages, once per run of the program
    // after its first log-in, beside the work: the start never waits for it.
    void checkPagesAfterLogIn();
    void pagesChecked(std::exception_ptr error);
    void endForMissingComponent(const QString& message);
    // The exit's steps: the log phrase, this session's rows closed, the end.
    void exitSession();
    // Closes the login rows this session wrote.
    void closeSessionRows();
    // Back to no section chosen, with no section button open (a new user).
    // Closes the forms of the user who logs off.
    void closeUserScreens();
    void leaveSection();
    void onFocusWindowChanged(QWindow* now);
    // Section choice (frmmain_section.cpp).
    void SetMainCaption();
    void InitSectionDisplay();
    void LoadSectionSettings();
    // Commands and menus (frmmain_commands.cpp).
    void buildMenus();
    void wireCommands();
    void InitMainPanels();
    void cmdMain_Click(int index);
    void cmdMain_MouseMove(int index);
    void showPanel(QWidget* panel);
    // Opens a screen by its form name, with values handed over, when the user
    // holds the right (0: none).
    void open(const QString& form, int right = 0, const QVariantMap& handOver = {});
    // Whether the user holds the right, said when not; `screen` names the
    // screen the command opens, whose opening the refusal then tells of.
    bool holds(int right, const QString& screen = QString());
    // Opens the screen once an administrator confirms, handing it the
    // approver as its ApproverCode where asked; the approval serves that
    // screen and ends when it has closed.
    void openConfirmed(const QString& form, int right = 0, bool handsApprover = false);
    void cmdReceivableEntry_Click();
    void cancelResult();
    void cmdAppoint_Click();
    void lblHoliday_DblClick();
    void btnCancellation_Click();
    // Polling and notices (frmmain_polling.cpp).
    void createPollingTimers();
    void ClearSectionCounts();
    void RefreshSectionCounts();
    void CheckHoliday();
    void ShowSayingOfTheDay();
    // Runs one poll; a failure is reported once and the polls back off.
    template <class F> void poll(F&& step);
    // A new session (a log-in after a log-off, an unlock): the last one's
    // failing polls and their note on the status line are not its own, and
    // its polls run at once.
    void pollsAnew();
    void hideCharacter(const QString& name);
    // Lock (frmmain_lock.cpp).
    void createIdleTimer();
    void noteInput() { lastInput_.restart(); }
    // Appearance (frmmain_appearance.cpp).
    void ApplyColorScheme();
    void LoadSectionBackground();
    // The installation's background picture that the setup editor stores,
    // read once and again only after this program stored another.
    void GetPhoto();
    void showPicture(const QPixmap& picture);
    int pictureStoresShown_ = -1;

  public:
    // Controls, by their original names.
    QGroupBox* fraRevenueID = nullptr;
    std::array<QRadioButton*, 7> optRevenueID{};
    std::array<QFrame*, 8> shpCount{}; // badge index, see polls.h
    std::array<QLabel*, 8> lblCount{};
    QLabel* lblDefault = nullptr;
    std::array<QPushButton*, 4> cmdMain{};
    QStackedWidget* pnlPanels = nullptr;
    QWidget* Picture3 = nullptr;
    QLabel* lblHospital = nullptr;
    QLabel* lblAddress = nullptr;
    QLabel* lblHint = nullptr;
    QLabel* imgPhoto = nullptr;
    QLabel* Image1 = nullptr;

    QWidget* pctRequest = nullptr;
    QPushButton* cmdRequestLab = nullptr;
    QPushButton* btnAssessment = nullptr;
    QPushButton* btnInRequest = nullptr;
    QPushButton* btnPHRequest = nullptr;
    QPushButton* btnCSRequest = nullptr;
    QGroupBox* fraOutPatientRequest = nullptr;
    QPushButton* cmdCharge = nullptr;
    QPushButton* cmdCash = nullptr;
    QGroupBox* Frame3 = nullptr;
    QPushButton* btnBorrow = nullptr;
    QPushButton* btnBorrowedFilmsStatus = nullptr;

    QWidget* pctMaintenance = nullptr;
    QGroupBox* pctBuildFile = nullptr;
    QPushButton* btnExam = nullptr;
    QPushButton* btnInterpretation = nullptr;
    QPushButton* btnDefault = nullptr;
    QPushButton* btnSettings = nullptr;
    QPushButton* btnTargets = nullptr; // the turnaround-time targets (right 33)
    QPushButton* btnFilms = nullptr;
    QPushButton* btnFormats = nullptr;
    QGroupBox* pctOtherOptions = nullptr;
    QPushButton* cmdUserlogs = nullptr;
    QPushButton* cmdAppointment = nullptr;
    QPushButton* cmdReceivableEntry = nullptr;
    QPushButton* cmdUserRights = nullptr;
    QPushButton* cmdCensus = nullptr;
    QPushButton* cmdFileNumbers = nullptr;
    QPushButton* cmdLedger = nullptr;
    QPushButton* cmdSlip = nullptr;
    QPushButton* cmdDuplicate = nullptr;
    QPushButton* cmdWalkInUpdate = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* btnCancellation = nullptr;
    QPushButton* btnAssessmentStatus = nullptr;
    QPushButton* btnRequestStatus = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnWaste = nullptr;

    QWidget* Frame1 = nullptr; // the lower bar
    QPushButton* cmdPrepaid = nullptr;
    QPushButton* btnRequestStat = nullptr;
    QPushButton* cmdPendingReq = nullptr;
    QPushButton* lblRequest = nullptr;
    QPushButton* cmdAppoint = nullptr;
    QPushButton* cmdScheduledRequests = nullptr;
    QPushButton* cmdPackage = nullptr;
    QPushButton* cmdDischargeNotice = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdLock = nullptr;
    QPushButton* cmdLogOff = nullptr;

    QWidget* Picture1 = nullptr; // hidden, with the four buttons nobody reaches
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* cmdSchedules = nullptr;

    QWidget* fraBottom = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblCaption = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblHoliday = nullptr;
    QLabel* lblSay = nullptr;
    QLabel* lblverse = nullptr;

    QAction* mnuPendingRequest = nullptr;
    QAction* mnuRequestCancellation = nullptr;
    QAction* mnuLock = nullptr;
    QAction* mnuRequestForm = nullptr;
    QAction* mnuPatientLedger = nullptr;
    QAction* mnuTat = nullptr;
    QAction* mnuTagRad = nullptr;
    QAction* mnuCancelResult = nullptr;
    QAction* mnuSetup = nullptr;
    QAction* mnuChangeDefaultDept = nullptr;
    QAction* mnuUser = nullptr;
    QAction* mnuColorScheme = nullptr;
    QAction* mnuConsolidated = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuInquiry = nullptr;
    QAction* mnuInquiryWorklist = nullptr;
    QAction* mnuInquiryFree = nullptr;
    QAction* mnuInquiryVerify = nullptr;
    QAction* mnuInquiryCancel = nullptr;
    QAction* mnuInquiryFormatted = nullptr;
    QAction* mnuAssessment = nullptr;
    QAction* mnuCashCommunication = nullptr;
    QAction* mnuOutPatient = nullptr;
    QAction* mnuInPatient = nullptr;
    QAction* mnuPharmacyRequest = nullptr;
    QAction* mnuCSRRequest = nullptr;
    QAction* mnuResultEntry = nullptr;
    QAction* mnuCreditMemo = nullptr;

    QTimer* tmrGetRequests = nullptr;
    QTimer* tmrTimer = nullptr;
    QTimer* tmrPackage = nullptr;
    QTimer* tmrAppointment = nullptr;
    QTimer* tmrNotice = nullptr;
    QTimer* tmrMerlin = nullptr;
    QTimer* tmrOPDComm = nullptr;
    QTimer* tmrLight = nullptr;
    QTimer* tmrLightRequest = nullptr;
    QTimer* TimerLightAppt = nullptr;
    QTimer* tmrHolidayNotice = nullptr;
    QTimer* tmrIdle = nullptr;

  private:
    std::unique_ptr<suite::AgentControl> Agent1;
    std::unique_ptr<db::BackgroundPageCheck> pageCheck_;
    std::vector<QTimer*> pollingTimers_;
    PollHealth pollHealth_;
    // A log-off's or exit's: asks once more and tells what was learned.
    void tellBeforeLeaving();
    // A step of the session told the server out of reach just before the
    // polls' next tick: the polls count it as their own first failure, so
    // that one outage is told once.
    void pollsOutageTold();
    // The section buttons of the user logged in after a log-off could not be
    // read: the badge poll reads them once it can.
    bool sectionsUnread_ = false;
    QString pendingAskedOn_; // the connection (its station) asked about earlier sessions' saves
    // The form or message that was up when saves' outcomes were to be told:
    // they are told as soon as it closes.
    QPointer<QWidget> tellAfter_;
    void tellWhenClosed(QWidget* modal);
    bool pollErrorOwed_ = false; // a failing poll's error, held while a window of the program was modal
    QElapsedTimer lastInput_;
    std::function<qint64()> idleSource_;
    int hoveredButton_ = -1;
    int lightRequestCounter_ = 0;
    int holidayStep_ = 0;
    QString lastServerDay_;
    QString lastHolidayDay_;
    // The workstation without an access row has been told so.
    bool noAccessRowSaid_ = false;
    bool timersOn_ = false;
    bool locked_ = false;
    bool unloaded_ = false;
    bool loaded_ = false;
    bool firstShow_ = true;
    bool ending_ = false;
    bool failed_ = false;
    // A form of the program had the focus since the main window last had it.
    bool awayOnForm_ = false;
};

} // namespace talvir
