#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QWindow>
#include <array>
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
// row, and opens every other screen.
class frmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up sequence. False when the program is to end (the log-in
    // was cancelled or failed).
    bool Form_Load();
    bool unloaded() const { return unloaded_; }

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
    void buildLayout();
    void LoadHospitalInfo();
    void LoadWorkstationAccess();
    void ReadWorkstationSettings();
    void ClearSectionCounts();
    void SetMainCaption();
    void InitMainPanels();
    void InitSectionDisplay();
    void CreateComponents();
    void CheckHoliday();
    void ShowSayingOfTheDay();
    void ApplyColorScheme();
    void LoadSectionBackground();
    void endProgram();
    void onFocusWindowChanged(QWindow* now);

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
    QPointer<QWindow> lastFocusWindow_;
    bool lastFocusWasForm_ = false;
};

} // namespace talvir
