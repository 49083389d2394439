#pragma once
#include "platform/ui/scriptedui.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <atomic>

namespace talvir::test {

// Every Yes/No question a screen asks is also put on the screen as a real
// box over the window the clerk works in, by the program's own service, and
// answered Yes with a click, as the clerk answers it; the scripted service
// still gives the screen its queued answer. Every notice of a waiting save is
// shown by the program's own service too: the window the notice stands on
// the first time it is shown is kept, and waited() holds from then on (a
// thread of another system may poll it).
class QuestionsOnTheScreen {
  public:
    explicit QuestionsOnTheScreen(ui::ScriptedUi& scripted) : scripted_(scripted)
    {
        ui::setUi(nullptr);
        real_ = &ui::ui();
        ui::setUi(&scripted_);
        scripted_.watchMessages([this](const ui::ScriptedUi::Call& c) {
            if (c.buttons != ui::Buttons::YesNo)
                return;
            clickYesOnceShown();
            real_->msgBox(c.text, c.buttons, c.icon, c.title, c.defaultButton);
        });
        scripted_.watchWaiting([this](const QString& text) {
            real_->showWaiting(text);
            if (text.isEmpty() || waited_)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* notice = w->findChild<QLabel*>(QStringLiteral("lblSaveWaiting")))
                    if (notice->isVisible())
                        over_ = notice->window();
            // What the screen shows while the save waits, as the display
            // server holds it (not as the widgets would draw themselves).
            if (qEnvironmentVariableIsSet("TALVIR_SHOT_SCREEN_WAITING"))
                QGuiApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("TALVIR_SHOT_SCREEN_WAITING"));
            waited_ = true;
        });
    }
    ~QuestionsOnTheScreen()
    {
        scripted_.watchMessages({});
        scripted_.watchWaiting({});
        real_->showWaiting(QString());
    }
    QuestionsOnTheScreen(const QuestionsOnTheScreen&) = delete;
    QuestionsOnTheScreen& operator=(const QuestionsOnTheScreen&) = delete;

    bool waited() const { return waited_; }
    // The window the notice stood on when it was first shown; none where
    // no notice was on the screen.
    QWidget* noticeOver() const { return over_; }

  private:
    // The box's Yes clicked once the box is up, from its own loop.
    static void clickYesOnceShown()
    {
        auto* poll = new QTimer;
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [poll] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            box->button(QMessageBox::Yes)->click();
        });
        poll->start();
    }

    ui::ScriptedUi& scripted_;
    ui::UiService* real_ = nullptr;
    std::atomic<bool> waited_{false};
    QPointer<QWidget> over_;
};

} // namespace talvir::test
