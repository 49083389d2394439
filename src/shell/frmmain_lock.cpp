#include "platform/ui/forms.h"
#include "shell/frmmain.h"
#include <QTimer>

// The lock screen and the idle lock.

namespace talvir {

void frmMain::createIdleTimer()
{
    // The idle check of the auto-lock.
    tmrIdle = ui::make<QTimer>(this, "tmrIdle");
    tmrIdle->setInterval(1000);
}

} // namespace talvir
