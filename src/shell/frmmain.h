#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <array>
#include <exception>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QFrame;
class QAction;

namespace talvir::suite {
class AgentControl;
class AgentCharacter;
} // namespace talvir::suite

namespace talvir {

// The main window and start-up form: it logs the user in, writes the login
// row, and opens every other screen. Its code is split by concern over
// frmmain*.cpp; the private members name the file of each concern.
class frmMain : public QMainWindow {
    Q_OBJECT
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
    QString Get_Sequence();
    bool GetPRights(const QString& employeeId, int rightCode);
    void GetPAccess(const QString& employeeId);
    // Every activation of the window from within the program.
    void Form_Activate();
    // Asks before ending the session; false when the user keeps the window open.
    bool Form_Unload();
    void Logout(bool exitProgram);

    void SetTimers(bool on);
    bool timersOn() const { return timersOn_; }
    std::shared_ptr<suite::AgentCharacter> BonziCharacter;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // The window and its controls (frmmain.cpp).
    void buildLayout();
    // Start-up and session (frmmain_startup.cpp).
    void LoadHospitalInfo();
    void LoadWorkstationAccess();
    void ReadWorkstationSettings();
    void CreateComponents();
    void loadAfterLogIn();
    void failAfterLogIn(const std::exception& error);
    void endProgram();
    void onFocusWindowChanged(QWindow* now);
    // Section choice (frmmain_section.cpp).
    void SetMainCaption();
    void InitSectionDisplay();
    // Commands and menus (frmmain_commands.cpp).
    void buildMenus();
    void wireCommands();
    void InitMainPanels();
    // Polling and notices (frmmain_polling.cpp).
    void createPollingTimers();
    void ClearSectionCounts();
    void CheckHoliday();
    void ShowSayingOfTheDay();
    // Lock (frmmain_lock.cpp).
    void createIdleTimer();
    // Appearance (frmmain_appearance.cpp).
    void ApplyColorScheme();
    void LoadSectionBackground();

    QGroupBox* fraRevenueID = nullptr;
    std::array<QRadioButton*, 7> optRevenueID{};
    std::array<QFrame*, 7> shpCount{};
    std::array<QLabel*, 7> lblCount{};
    QLabel* lblDefault = nullptr;
    std::array<QPushButton*, 4> cmdMain{};
    QGroupBox* Frame3 = nullptr;
    QPushButton* btnBorrow = nullptr;
    QPushButton* btnBorrowedFilmsStatus = nullptr;
    QPushButton* lblRequest = nullptr;
    QPushButton* btnAdjust = nullptr;
    QPushButton* btnWaste = nullptr;
    QTimer* tmrIdle = nullptr;
    QTimer* tmrAppointment = nullptr;
    QFrame* Picture3 = nullptr;
    QLabel* lblUser = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblHospital = nullptr;
    QPushButton* cmdLogOff = nullptr;
    QPushButton* cmdExit = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuPendingRequest = nullptr;

    std::unique_ptr<suite::AgentControl> Agent1;
    std::vector<QTimer*> pollingTimers_;
    bool timersOn_ = false;
    bool unloaded_ = false;
    bool loaded_ = false;
    bool firstShow_ = true;
    bool ending_ = false;
    bool failed_ = false;
    QPointer<QWindow> lastFocusWindow_;
    bool lastFocusWasForm_ = false;
};

} // namespace talvir
