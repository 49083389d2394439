#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "shell/frmstandby.h"
#include "suite/agent.h"
#include "suite/currentuser.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <vector>

// The lock screen and the idle lock.

namespace talvir {

void frmMain::createIdleTimer()
{
    // The idle check of the auto-lock; the section's settings switch it.
    tmrIdle = ui::make<QTimer>(this, "tmrIdle");
    tmrIdle->setInterval(1000);
    connect(tmrIdle, &QTimer::timeout, this, &frmMain::tmrIdle_Timer);
    lastInput_.start();
}

qint64 frmMain::GetIdleTime() const
{
    return idleSource_ ? idleSource_() : lastInput_.elapsed();
}

void frmMain::tmrIdle_Timer()
{
    if (locked_)
        return;
    if (idleLockDue(GetIdleTime(), session().gAutoLockTime))
        LockWindow();
}

void frmMain::LockWindow()
{
    mnuLock->setChecked(true);
    mnuLock_Click();
}

namespace {

// Hides every window of the program that shows work, except the main window
// (the lock screen covers it) and the lock screen itself, and shows them
// again when it goes. A modal form waiting under the lock is not hidden
// (hiding would end it as if cancelled): the lock screen covers the whole
// screen above it.
class HiddenWhileLocked {
  public:
    HiddenWhileLocked(QWidget* main, QWidget* lock, const bool* ending) : ending_(ending)
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == main || w == lock || !w->isVisible() || w->windowType() == Qt::Popup ||
                w->windowType() == Qt::ToolTip || w->windowModality() != Qt::NonModal)
                continue;
            hidden_.push_back(w);
            w->hide();
        }
    }
    ~HiddenWhileLocked()
    {
        if (*ending_)
            return; // the program ends from the lock screen: nothing shows again
        for (const QPointer<QWidget>& w : hidden_)
            if (w)
                w->show();
    }
    HiddenWhileLocked(const HiddenWhileLocked&) = delete;
    HiddenWhileLocked& operator=(const HiddenWhileLocked&) = delete;

  private:
    const bool* ending_;
    std::vector<QPointer<QWidget>> hidden_;
};

} // namespace

void frmMain::mnuLock_Click()
{
    if (locked_)
        return; // one lock screen at a time
    locked_ = true;
    // Nothing polls while the workstation is locked, the idle check included.
    SetTimers(false);
    const bool idleWasOn = tmrIdle->isActive();
    tmrIdle->stop();
    {
        frmStandBy lock(this);
        // Nothing of the work shows while locked: the assistant characters
        // and the other windows go, the lock screen covers the rest.
        Agent1->setHidden(true);
        HiddenWhileLocked hidden(this, &lock, &ending_);
        ui::ui().showModal(&lock);
    }
    locked_ = false;
    // Ended from the lock screen: the program is closing.
    if (ending_)
        return;
    Agent1->setHidden(false);
    mnuLock->setChecked(false);
    noteInput();
    if (idleWasOn && session().gAutoLock)
        tmrIdle->start();
    // The main window comes back: its activation sets up the session of
    // whoever unlocked it.
    if (isVisible())
        activateWindow();
}

void frmMain::closeRowsOfTheUserWhoLeft()
{
    try {
        closeSessionRows();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The log-out of the user who locked the workstation could not be recorded."),
                           e);
    }
}

void frmMain::unlockedBy(const QString& initials)
{
    lblUser->setText(QStringLiteral(" USER : ") + initials);
    // The unlock opened a connection of its own: the saves whose answer was
    // lost are the program's keeper's, asked about and told here too (a
    // form left open under the lock asks again at its next Save).
    pendingAskedOn_ = userDb().station();
    takeUpUnfinishedSaves();
    pollsAnew();
    CheckTimers();
    SetTimers(true);
}

} // namespace talvir
