// The lock screen on a real window stack: an X server with a window manager,
// read through the server itself (which window is stacked above which, which
// one is active, what the screen shows), the program's own windows and
// message boxes as a clerk meets them.
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "shell/screennames.h"
#include "support/fixture.h"
#include "support/owndisplay.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

using namespace talvir;
using namespace talvir::test;

namespace {

const bool onOwnDisplay = useOwnDisplay();

// The modal window up now whose object name is `name` (a message box: "").
QWidget* modalNamed(const QString& name)
{
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() && w->objectName() == name ? w : nullptr;
}

// What the server showed of a window at one moment.
struct Seen {
    bool viewable = false, active = false, focused = false;
    int stacked = -1;    // its place in the server's stacking, bottom 0
    double onScreen = 0; // the share of its pixels the screen shows
};

Seen see(QWidget* w)
{
    Seen s;
    if (!w)
        return s;
    const XWindow id = xWindowOf(w);
    s.viewable = isViewable(id);
    s.active = activeWindow() == id;
    s.focused = topLevelOf(inputFocus()) == topLevelOf(id);
    s.stacked = stackingIndexOf(id);
    s.onScreen = s.viewable ? shareOnScreen(w) : 0;
    return s;
}

// Steps that wait on the screen: each runs once its window shows as the
// step needs it, from a timer, so that it runs inside whatever modal window
// is up then; a step that waits in vain ends every modal window, so that
// the test goes on to report it.
class Steps {
  public:
    ~Steps() { delete owner_; }
    // Runs `act` once `ready` holds (or, after `limitMs`, with `timedOut` set).
    void when(std::function<bool()> ready, std::function<void()> act, int limitMs = 10000)
    {
        auto* timer = new QTimer(owner_);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, clock, ready, act, limitMs] {
            const bool late = clock->elapsed() > limitMs;
            if (!ready() && !late)
                return;
            timer->stop();
            timer->deleteLater();
            if (late)
                ++timedOut;
            act();
        });
        timer->start(50);
    }
    // Ends every modal window (the lock too, whose Escape does nothing).
    static void endModals()
    {
        while (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            modal->done(0);
    }
    int timedOut = 0;

  private:
    QObject* owner_ = new QObject; // the timers still waiting when the test ends go with it
};

class LockOnScreen : public DbFixture {
  protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        qputenv("USER", "ws-lock");
        registerAllScreens();
        loadDemo();
    }
    void TearDown() override
    {
        ui::setUi(ui_.get());
        main.reset();
        DbFixture::TearDown();
    }
    std::unique_ptr<frmMain> main;
};

// The X-ray clerk leaves the Examination screen open; the section's
// auto-lock covers it. Unlock opens the log-in above the lock panel, the
// active window, seen whole on the screen, and its refusal of a wrong
// password above it in turn; the panel stays above the work beneath. The
// administrator then unlocks, and the work is back.
TEST_F(LockOnScreen, TheUnlocksLogInIsSeenAboveTheLockThatCoversTheWork)
{
    db().exec("UPDATE RADIOLOGY..tbRadioSetup SET AutoLock = 1, AutoLockTime = '1' WHERE RevenueID = 'XR'");
    ui_->onModal("frmLogin", logInAs("xray", "demo"));
    main = std::make_unique<frmMain>();
    ASSERT_TRUE(main->Form_Load()) << ui_->messages().join(" | ").toStdString();
    qint64 idle = 0;
    main->setIdleSource([&idle] { return idle; });
    main->optRevenueID_Click(0);
    main->showMaximized();
    // The program's own windows and boxes from here on, as the clerk meets them.
    ui::setUi(nullptr);

    Steps steps;
    QPointer<QWidget> work, lock, login;
    Seen workLocked, lockUp, loginUp, refusalUp, loginUnder, lockUnder, workBack;
    bool unlocked = false;
    const QString dir = qEnvironmentVariable("TALVIR_SCREENSHOT_DIR");
    const auto screenshot = [&dir](const char* name) {
        if (!dir.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(dir + u'/' + QLatin1String(name) + ".png");
    };
    const auto shown = [](const Seen& s) { return s.active && s.onScreen > 0.99; };

    // Each step runs once its window shows, and arranges the next before the
    // click that opens it (the click returns only when that window closes).
    // The refusal of a wrong password: OK.
    const auto atRefusal = [&] {
        auto* box = qobject_cast<QMessageBox*>(modalNamed(QString()));
        refusalUp = see(box);
        loginUnder = see(login);
        screenshot("unlock-3-refused");
        if (box)
            box->button(QMessageBox::Ok)->click();
        else
            Steps::endModals();
    };
    // The log-in: a wrong password first, then the administrator's.
    const auto atLogIn = [&] {
        loginUp = see(login);
        lockUnder = see(lock);
        screenshot("unlock-2-log-in");
        if (!login)
            return Steps::endModals();
        typeInto(child<QLineEdit>(login, "txtUserName"), "admin");
        typeInto(child<QLineEdit>(login, "txtPassword"), "wrong");
        steps.when(
            [&] {
                const Seen refusal = see(modalNamed(QString()));
                return shown(refusal) && refusal.stacked > see(login).stacked;
            },
            atRefusal);
        child<QPushButton>(login, "cmdOK")->click();
        if (!modalNamed("frmLogin"))
            return;
        typeInto(child<QLineEdit>(login, "txtPassword"), "demo");
        child<QPushButton>(login, "cmdOK")->click();
    };
    // The lock covering the screen: Unlock.
    const auto atLock = [&] {
        idle = 0; // nobody idles once the lock is gone
        lockUp = see(lock);
        workLocked = see(work);
        screenshot("unlock-1-locked");
        steps.when(
            [&] {
                login = modalNamed("frmLogin");
                return shown(see(login)) && see(login).stacked > see(lock).stacked;
            },
            atLogIn);
        child<QPushButton>(lock, "cmdOk")->click();
    };
    // The lock screen gone: the work is in front again; the screen is closed.
    const auto afterUnlock = [&] {
        workBack = see(work);
        unlocked = !lock;
        if (auto* w = qobject_cast<QDialog*>(modalNamed("frmExamBuild")))
            w->reject();
        Steps::endModals();
    };
    // The work window up: a minute of nobody's input locks it.
    const auto atWork = [&] {
        idle = 120000;
        steps.when([&] { return (lock = modalNamed("frmStandBy")) && see(lock).onScreen > 0.99; }, atLock);
        steps.when([&] { return lockUp.viewable && !lock && see(work).active; }, afterUnlock, 90000);
    };
    steps.when([&] { return (work = modalNamed("frmExamBuild")) && see(work).active; }, atWork);
    ui::ScreenCall call;
    call.owner = main.get();
    ui::openScreen(QStringLiteral("frmExamBuild"), call);
    ui::setUi(ui_.get());

    EXPECT_EQ(steps.timedOut, 0) << "a window did not show as it should (the checks below say which)";
    // Locked: the panel covers the screen, above the work and the main window.
    EXPECT_TRUE(lockUp.viewable);
    EXPECT_GT(lockUp.onScreen, 0.99);
    EXPECT_GT(lockUp.stacked, workLocked.stacked);
    EXPECT_GT(lockUp.stacked, stackingIndexOf(xWindowOf(main.get())));
    // Unlock: the log-in is above the panel, the active window with the
    // keyboard, and the screen shows it whole.
    EXPECT_TRUE(loginUp.viewable);
    EXPECT_GT(loginUp.stacked, lockUnder.stacked) << "the log-in is behind the lock panel";
    EXPECT_TRUE(loginUp.active);
    EXPECT_TRUE(loginUp.focused);
    EXPECT_GT(loginUp.onScreen, 0.99) << "the screen does not show the log-in";
    EXPECT_GT(lockUnder.stacked, workLocked.stacked) << "the panel no longer covers the work";
    // The refusal of the wrong password is above the log-in.
    EXPECT_GT(refusalUp.stacked, loginUnder.stacked);
    EXPECT_TRUE(refusalUp.active);
    EXPECT_GT(refusalUp.onScreen, 0.99);
    // Unlocked by the administrator: the work is back in front.
    EXPECT_TRUE(unlocked);
    EXPECT_TRUE(workBack.active);
    EXPECT_GT(workBack.stacked, stackingIndexOf(xWindowOf(main.get())));
    EXPECT_EQ(session().gUserCode.toStdString(), "E1001");
    EXPECT_TRUE(child<QLabel>(main.get(), "lblUser")->text().endsWith("ADM"))
        << child<QLabel>(main.get(), "lblUser")->text().toStdString();
}

} // namespace
