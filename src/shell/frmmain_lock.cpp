#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "shell/frmstandby.h"
#include "suite/currentuser.h"
#include <QAction>
#include <QLabel>
#include <QTimer>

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
        ui::ui().showModal(&lock);
    }
    locked_ = false;
    mnuLock->setChecked(false);
    noteInput();
    if (idleWasOn && session().gAutoLock)
        tmrIdle->start();
    // Ended from the lock screen: the program is closing.
    if (ending_)
        return;
}

void frmMain::unlockedBy(const QString& initials)
{
    lblUser->setText(QStringLiteral(" USER : ") + initials);
    CheckTimers();
    SetTimers(true);
}

} // namespace talvir
