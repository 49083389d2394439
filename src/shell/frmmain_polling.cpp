/*
 * Looks for waiting work on timers and shows it through buttons, badges, labels and two assistant
 * characters. createPollingTimers() must run first; SetTimers() then switches the group, and
 * CheckTimers() runs two of the checks without waiting for a timeout. The timeouts that query the
 * database go through poll(), which shares one pollHealth_ among them, so that an outage is told
 * once and not per timer. A check that finds work shows its button and may start a blink timer or
 * an announcement; one that finds none undoes this. Colour steps and repeated announcements ask
 * the database nothing.
 */
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/failure.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "shell/frmmain.h"
#include "suite/agent.h"
#include "suite/currentuser.h"
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

// Polling timers and notices: the timers that look for waiting work, the
// per-section waiting counts, the notice buttons and their blinking, the two
// assistant characters, the holiday notice and the saying of the day.

namespace talvir {

namespace {

// Sets the interval but does not start the timer: SetTimers() or a check does that.
QTimer* makeTimer(QObject* parent, const char* name, int interval)
{
    auto* t = ui::make<QTimer>(parent, QString::fromLatin1(name));
    t->setInterval(interval);
    return t;
}

// The pair of backOf(): both use the Button role, so the colour set here is the one read back
// there. The blink steps rely on it, since they keep no other record of their place.
void setBack(QPushButton* b, const QColor& c)
{
    QPalette p = b->palette();
    p.setColor(QPalette::Button, c);
    b->setPalette(p);
}

QColor backOf(const QPushButton* b)
{
    return b->palette().color(QPalette::Button);
}

// A poll's failure in its own words: nobody pressed anything and nothing was
// typed, so the advice written for a command (what was typed stays, try
// again) is not said; the technical text goes under the details. The poll
// comes whenever its timer does, maybe as the clerk clicks a button or
// types: its box stands aside, so that the click or key still does what
// it was meant for.
void showPollFailure(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for another exception type instead of throwing,
    // so what() is the fallback for an error that carries no technical text.
    const auto* failure = dynamic_cast<const Failure*>(&e);
    const QString details = failure ? failure->technical() : QString::fromUtf8(e.what());
    ui::UiService::ErrorLook aside;
    aside.aside = true;
    if (dynamic_cast<const db::ConnectionLostError*>(&e)) {
        ui::ui().showError(QStringLiteral("Waiting work cannot be checked: the department's database server cannot be "
                                          "reached at the moment. The program keeps trying, and says nothing more "
                                          "until it succeeds; if it goes on, call the department's administrator."),
                           details, aside);
        return;
    }
    const QString sentence = QStringLiteral("Waiting work could not be checked. The program tries again in a while "
                                            "and says nothing more until it succeeds.");
    if (dynamic_cast<const db::BusyError*>(&e))
        ui::ui().showError(sentence, details, aside);
    else
        ui::ui().showError(sentence, e, aside);
}

// The status line while the polls fail.
QString waitingWorkUnchecked()
{
    return QStringLiteral("Waiting work cannot be checked at the moment; the program keeps trying.");
}

} // namespace

// Creates and connects the timers but leaves them stopped. It must come before anything that
// touches a timer, such as CheckHoliday() or CheckTimers(), since those use the pointers
// unchecked.
void frmMain::createPollingTimers()
{
    tmrGetRequests = makeTimer(this, "tmrGetRequests", 15000);
    tmrTimer = makeTimer(this, "tmrTimer", 60000);
    tmrPackage = makeTimer(this, "tmrPackage", 40000);
    tmrAppointment = makeTimer(this, "tmrAppointment", 60000);
    tmrNotice = makeTimer(this, "tmrNotice", 60000);
    tmrMerlin = makeTimer(this, "tmrMerlin", 60000);
    tmrOPDComm = makeTimer(this, "tmrOPDComm", 60000);
    tmrLight = makeTimer(this, "tmrLight", 1000);
    tmrLightRequest = makeTimer(this, "tmrLightRequest", 1000);
    TimerLightAppt = makeTimer(this, "TimerLightAppt", 1000);
    // Left out of pollingTimers_ below, so SetTimers() neither starts nor stops it: it runs as
    // long as the holiday label shows, and CheckHoliday() switches it.
    tmrHolidayNotice = makeTimer(this, "tmrHolidayNotice", 1000);
    // In the order they are switched.
    pollingTimers_ = {tmrOPDComm, tmrTimer, tmrMerlin,       tmrNotice,      tmrAppointment,
                      tmrPackage, tmrLight, tmrLightRequest, TimerLightAppt, tmrGetRequests};
    connect(tmrGetRequests, &QTimer::timeout, this, &frmMain::tmrGetRequests_Timer);
    connect(tmrTimer, &QTimer::timeout, this, &frmMain::tmrTimer_Timer);
    connect(tmrPackage, &QTimer::timeout, this, &frmMain::tmrPackage_Timer);
    connect(tmrAppointment, &QTimer::timeout, this, &frmMain::tmrAppointment_Timer);
    connect(tmrNotice, &QTimer::timeout, this, &frmMain::tmrNotice_Timer);
    connect(tmrMerlin, &QTimer::timeout, this, &frmMain::tmrMerlin_Timer);
    connect(tmrLight, &QTimer::timeout, this, &frmMain::tmrLight_Timer);
    connect(tmrLightRequest, &QTimer::timeout, this, &frmMain::tmrLightRequest_Timer);
    connect(TimerLightAppt, &QTimer::timeout, this, &frmMain::TimerLightAppt_Timer);
    connect(tmrHolidayNotice, &QTimer::timeout, this, &frmMain::tmrHolidayNotice_Timer);
}

void frmMain::SetTimers(bool on)
{
    // Remembered for tmrNotice_Timer(), which stops its own timer and must know afterwards whether
    // it may start it again.
    timersOn_ = on;
    for (QTimer* t : pollingTimers_) {
        if (on)
            t->start();
        else
            t->stop();
    }
}

// A timer started by SetTimers() fires first after a whole interval, 60 seconds for these two, so
// they are run by hand here. Called before SetTimers(true), as on unlocking, the notice check
// leaves its timer off and SetTimers() then starts it.
void frmMain::CheckTimers()
{
    tmrTimer_Timer();
    tmrNotice_Timer();
}

// Runs one check under the shared failure state. An exception leaves the step where it was thrown:
// widgets not yet reached keep what they showed, so a failed query does not pass for "nothing
// waiting".
template <class F> void frmMain::poll(F&& step)
{
    // Not due means the step is skipped without a word; the timer that called goes on and asks
    // again at its next timeout.
    if (!pollHealth_.due())
        return;
    try {
        step();
        // Cleared only after a failure, so that a normal poll does not wipe other text from the
        // label. failing() is asked before succeeded() records the success.
        if (pollHealth_.failing())
            lblCaption->clear();
        pollHealth_.succeeded();
        pollErrorOwed_ = false;
    } catch (const std::exception& e) {
        // The box is owed from here until it is shown or a poll succeeds. Example: a poll fails
        // while a form is open, so the status line is set and the box held back; the next poll to
        // fail after the form has closed shows it, even if failed() is false by then.
        if (pollHealth_.failed()) {
            lblCaption->setText(waitingWorkUnchecked());
            pollErrorOwed_ = true;
        }
        // Never over a form or a message the clerk is in: what he is doing
        // says its own failure; the status line says this one meanwhile.
        if (pollErrorOwed_ && !QApplication::activeModalWidget()) {
            pollErrorOwed_ = false;
            showPollFailure(e);
        }
    }
}

// Counts a failure with the polls and sets their status line, but owes no message box, unlike a
// failure caught in poll().
void frmMain::pollsOutageTold()
{
    if (pollHealth_.failed())
        lblCaption->setText(waitingWorkUnchecked());
}

// Forgets a former outage, its waiting time and its owed box. unlockedBy() calls it before its
// first checks, so that they are not held back by failures from before the lock.
void frmMain::pollsAnew()
{
    pollHealth_ = PollHealth();
    pollErrorOwed_ = false;
    lblCaption->clear();
}

void frmMain::ClearSectionCounts()
{
    for (size_t i = 0; i < shpCount.size(); ++i) {
        shpCount[i]->setVisible(false);
        lblCount[i]->clear();
    }
}

void frmMain::tmrGetRequests_Timer()
{
    poll([this] {
        if (session().gSiteCode.isEmpty())
            LoadHospitalInfo();
        // The flag falls only after GetPAccess() has returned: if it throws, the next poll that is
        // due reads the sections again.
        if (sectionsUnread_) {
            GetPAccess(session().gCurrentUser->employeecode());
            sectionsUnread_ = false;
        }
        if (session().gSiteCode != QLatin1String("M"))
            RefreshSectionCounts();
    });
}

void frmMain::RefreshSectionCounts()
{
    // Index i stands for the same section as optRevenueID[i], so the size must stay in step with
    // those buttons.
    std::array<bool, 7> enabled{};
    for (int i = 0; i < 7; ++i)
        enabled[i] = optRevenueID[i]->isEnabled();
    const BadgeUpdate update = badgesFor(waitingCommunications(userDb()), session(), enabled);
    for (const auto& [badge, count] : update.counts) {
        shpCount[badge]->setVisible(true);
        lblCount[badge]->setText(QString::number(count));
    }
}

void frmMain::tmrTimer_Timer()
{
    // A save whose answer was lost is asked about while nothing waits on
    // it, and the user told once no form is open.
    if (session().gCurrentUser && session().gCurrentUser->Connected() && !QApplication::activeModalWidget()) {
        // Kept outside poll(), so that a wait imposed after failed polls does not put off the
        // question about saves.
        userDb().askPendingSaves();
        tellSettledSaves();
    }
    poll([this] {
        auto& s = session();
        if (s.gCurrentUser && s.gCurrentUser->Connected()) {
            const int pending = pendingWardRequests(userDb());
            if (pending > 0) {
                // Starting a running timer begins its second anew, which does no harm to the
                // blinking.
                tmrLight->start();
                cmdPendingReq->setVisible(true);
                // The menu entry waits for work and for the right to it.
                mnuPendingRequest->setEnabled(cmdPendingReq->isEnabled());
                if (s.gShowBonzi)
                    AnnouncePendingRequest();
                else
                    hideCharacter(QStringLiteral("Bonzi"));
            } else {
                tmrLight->stop();
                cmdPendingReq->setVisible(false);
                mnuPendingRequest->setEnabled(false);
                hideCharacter(QStringLiteral("Bonzi"));
            }
            cmdPrepaid->setVisible(hasPrepaidRequests(userDb(), s));
            cmdScheduledRequests->setVisible(
                hasScheduleOn(userDb(), s.gSectionRevenueId, StoredProcs::GetServerDate()));
        }
        // The holiday is looked up again at noon and whenever the server's date changes.
        const QDateTime now = StoredProcs::GetServerDate();
        const QString day = now.date().toString(Qt::ISODate);
        // The first reading has no earlier day to compare with and so is no new day. After that,
        // 2024-03-01 followed by 2024-03-02 is one, whatever the hour.
        const bool newDay = !lastServerDay_.isEmpty() && day != lastServerDay_;
        lastServerDay_ = day;
        if (newDay || text::formatDate(now, QStringLiteral("hh:nn")) == QLatin1String("12:00"))
            CheckHoliday();
    });
}

void frmMain::tmrPackage_Timer()
{
    poll([this] { cmdPackage->setVisible(waitingPackageRequests(userDb()) > 0); });
}

void frmMain::tmrAppointment_Timer()
{
    poll([this] {
        // The starting colour is given only when the button was not visible. At later polls it
        // keeps the colour TimerLightAppt has brought it to, so the sequence does not jump back
        // each minute.
        if (hasAppointments(userDb(), session().gSectionRevenueId)) {
            // The button shows and runs through its colours while appointments wait.
            if (!cmdAppoint->isVisible())
                setBack(cmdAppoint, QColor(255, 128, 128));
            cmdAppoint->setVisible(true);
            TimerLightAppt->start();
        } else {
            TimerLightAppt->stop();
            cmdAppoint->setVisible(false);
            setBack(cmdAppoint, QColor(0xEE, 0xEE, 0xEE));
        }
    });
}

void frmMain::tmrNotice_Timer()
{
    // Stopped for the length of the check, so the timer cannot start a second one while an error
    // box is open. The next check then comes a full interval after this one ends.
    tmrNotice->stop();
    poll([this] {
        const bool waiting = dischargeNotices(userDb(), session().gSectionRevenueId) > 0;
        cmdDischargeNotice->setVisible(waiting);
        if (waiting) {
            // Stopped and started around the announcement, so that the repeat comes a whole
            // interval later and not soon after this one.
            tmrMerlin->stop();
            if (session().gShowMerlin)
                AnnounceDischargeNotice();
            else
                hideCharacter(QStringLiteral("merlin"));
            if (timersOn_)
                tmrMerlin->start();
        } else {
            tmrMerlin->stop();
            hideCharacter(QStringLiteral("merlin"));
        }
    });
    // Back on only while the polls run: a lock or a log-off keeps it off.
    if (timersOn_)
        tmrNotice->start();
}

// Repeats the announcement between notice checks without asking the database. The setting is read
// each time, so switching the character off takes effect at the next timeout.
void frmMain::tmrMerlin_Timer()
{
    if (session().gShowMerlin)
        AnnounceDischargeNotice();
    else
        hideCharacter(QStringLiteral("merlin"));
}

void frmMain::tmrLight_Timer()
{
    // Each button's next colour follows from its present one, so the three step independently and
    // hidden ones step too.
    for (QPushButton* b : {cmdPendingReq, cmdScheduledRequests, cmdPackage})
        setBack(b, nextNoticeColour(backOf(b)));
}

void frmMain::tmrLightRequest_Timer()
{
    // Steps before it paints: from 0 the next colour is number 1, and after 3 comes 0.
    lightRequestCounter_ = (lightRequestCounter_ + 1) % 4;
    setBack(lblRequest, printRequestColour(lightRequestCounter_));
}

void frmMain::TimerLightAppt_Timer()
{
    setBack(cmdAppoint, nextAppointmentColour(backOf(cmdAppoint)));
}

// Does not go through poll(), so an exception from the query reaches the caller and leaves the
// button and its blinking as they were.
void frmMain::CheckOPDCommunication()
{
    if (hasUnprintedOpdCommunications(userDb(), session().gSectionRevenueId)) {
        lblRequest->setVisible(true);
        tmrLightRequest->start();
    } else {
        lblRequest->setVisible(false);
        tmrLightRequest->stop();
    }
}

void frmMain::CheckHoliday()
{
    auto& s = session();
    const QStringList holidays = holidaysToday(userDb());
    // Compared with the day of the last completed lookup, which lastHolidayDay_ holds apart from
    // lastServerDay_. A second lookup on the same day that finds no holiday changes nothing; only
    // a lookup on another day ends the mark-up.
    const QString day = StoredProcs::GetServerDate().date().toString(Qt::ISODate);
    if (!holidays.isEmpty()) {
        s.gHolidayToday = true;
        lblHoliday->setText(QStringLiteral("Today is ") + holidays.first() + QStringLiteral("."));
        lblHoliday->setVisible(true);
        tmrHolidayNotice->start();
    } else if (!lastHolidayDay_.isEmpty() && day != lastHolidayDay_) {
        // A new day without a holiday ends yesterday's mark-up.
        s.gHolidayToday = false;
        lblHoliday->setVisible(false);
        tmrHolidayNotice->stop();
    }
    lastHolidayDay_ = day;
}

void frmMain::tmrHolidayNotice_Timer()
{
    QPalette p = lblHoliday->palette();
    p.setColor(QPalette::Window, holidayColour(holidayStep_));
    lblHoliday->setPalette(p);
    // Runs through steps 0 to 11 and then begins again at 0.
    holidayStep_ = (holidayStep_ + 1) % 12;
}

void frmMain::ShowSayingOfTheDay()
{
    const auto saying = sayingOfTheDay(userDb());
    // Without a saying the two labels keep their text.
    if (!saying)
        return;
    const auto [first, verse] = sayingTexts(*saying);
    lblSay->setText(first);
    lblverse->setText(verse);
}

// --- Assistant characters ------------------------------------------------

void frmMain::hideCharacter(const QString& name)
{
    if (auto c = Agent1->Character(name))
        c->Hide();
}

// Called at each tmrTimer check that finds ward requests, so the announcement repeats while they
// wait. cmdPendingReq_Click() stops the character.
void frmMain::AnnouncePendingRequest()
{
    auto c = BonziCharacter;
    if (!c)
        return;
    const QString pending = QStringLiteral("You have a pending request!");
    const QString check = QStringLiteral("Check your pending request list!");
    c->Play(QStringLiteral("Wave"));
    // Hidden before the move, so that it comes up again at its new place.
    c->Hide();
    c->MoveTo(640, 125);
    c->Show();
    c->Play(QStringLiteral("MailCheckFull"));
    c->Speak(pending);
    c->Play(QStringLiteral("MailNext"));
    c->Speak(pending);
    c->Speak(pending);
    c->Play(QStringLiteral("MailReturn"));
    c->Play(QStringLiteral("GetAttention"));
    c->Speak(pending);
    c->Speak(check);
    c->Speak(pending);
    c->Speak(check);
    c->IdleOn(true);
}

void frmMain::AnnounceDischargeNotice()
{
    auto c = Agent1->Character(QStringLiteral("merlin"));
    if (!c)
        return;
    c->Show();
    c->setBalloonStyle(1);
    c->MoveTo(330, 1);
    c->Play(QStringLiteral("announce"));
    c->Speak(QStringLiteral("You have a discharge notice!"));
    // The double-click arrives in Agent1_DblClick(), which opens the notices.
    c->Speak(QStringLiteral("Double Click on the wizard."));
    c->setBalloonVisible(false);
    c->Play(QStringLiteral("idle1_1"));
}

void frmMain::Agent1_DblClick(const QString& characterId)
{
    // The comparison is exact, and any other id opens the discharge notices. The right to the ward
    // queue is checked in the called method.
    if (characterId == QLatin1String("Bonzi"))
        cmdPendingReq_Click();
    else
        OpenDischargeNotice();
}

void frmMain::OpenDischargeNotice()
{
    // No poll and no announcement while the notices and the clearance are open.
    tmrNotice->stop();
    tmrMerlin->stop();
    if (auto c = Agent1->Character(QStringLiteral("merlin"))) {
        c->StopAll();
        c->Hide();
    }
    ui::ScreenCall notice;
    notice.owner = this;
    // Names the values wanted back from the screen; they are read from reply once it has closed.
    notice.readBack = {QStringLiteral("Valid"), QStringLiteral("IdNum")};
    ui::openScreen(QStringLiteral("frmDischargeNotice"), notice);
    // A reply without "Valid" reads as false, so closing the notices without a choice opens no
    // clearance.
    if (notice.reply.value(QStringLiteral("Valid")).toBool())
        open(QStringLiteral("frmClearPatient"), 0,
             {{QStringLiteral("IdNum"), notice.reply.value(QStringLiteral("IdNum"))}});
    // Needed on both paths: it checks again at once and, while the polls are on, restarts the
    // notice timer stopped above. Without it no notice would be looked for until SetTimers(true)
    // ran again.
    tmrNotice_Timer();
}

} // namespace talvir
