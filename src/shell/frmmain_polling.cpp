#include "platform/ui/forms.h"
#include "shell/frmmain.h"
#include <QFrame>
#include <QLabel>
#include <QTimer>

// Polling timers and notices: the timers that look for waiting work, the
// per-section waiting counts, the holiday notice and the saying of the day.

namespace talvir {

void frmMain::createPollingTimers()
{
    // The ultrasound appointment poll.
    tmrAppointment = ui::make<QTimer>(this, "tmrAppointment");
    tmrAppointment->setInterval(60000);
    pollingTimers_.push_back(tmrAppointment);
}

void frmMain::SetTimers(bool on)
{
    timersOn_ = on;
    for (QTimer* t : pollingTimers_) {
        if (on)
            t->start();
        else
            t->stop();
    }
}

void frmMain::ClearSectionCounts()
{
    for (int i = 0; i < 7; ++i) {
        shpCount[i]->setVisible(false);
        lblCount[i]->clear();
    }
}

void frmMain::CheckHoliday() {}
void frmMain::ShowSayingOfTheDay() {}

} // namespace talvir
