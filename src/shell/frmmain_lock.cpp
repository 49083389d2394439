#include "shell/frmmain.h"
#include <QTimer>

// The lock screen and the idle lock.

namespace talvir {

void frmMain::createIdleTimer()
{
    // The idle check of the auto-lock.
    tmrIdle = new QTimer(this);
    tmrIdle->setObjectName(QStringLiteral("tmrIdle"));
    tmrIdle->setInterval(1000);
}

} // namespace talvir
