#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <stdexcept>

namespace talvir::ModFunc {

namespace {

db::Database* sessionConnection()
{
    const auto& user = session().gCurrentUser;
    return user ? user->SqlConnection() : nullptr;
}

// The approval the prompt gave last and the screen it serves. The session's
// connection holds one approver at a time, so there is one of these: a new
// approval ends the one before.
class Approval final : public QObject {
  public:
    static Approval& current()
    {
        static Approval approval;
        return approval;
    }

    // The approver is proved on `d` for `screen` (nullptr: for no screen).
    void give(db::Database& d, const QString& approver, QWidget* screen)
    {
        end();
        ++generation_;
        live_ = true;
        approver_ = approver.trimmed();
        screen_ = screen;
        bound_ = screen != nullptr;
        const quint64 generation = generation_;
        if (screen) {
            // The screen abandons it when it hides (closed, or put away by
            // its own code: a window minimised by the user keeps it), when a
            // dialog is done, and when it is deleted.
            screen->installEventFilter(this);
            links_ << connect(screen, &QObject::destroyed, this, [this, generation] { endIf(generation); });
            if (auto* dialog = qobject_cast<QDialog*>(screen))
                links_ << connect(dialog, &QDialog::finished, this, [this, generation] { endIf(generation); });
        }
        d.prove(db::Database::Proof::Approver, approver_, [this, generation] { return serves(generation); });
    }

    // The approval approves nothing more; the connection forgets it.
    void end()
    {
        if (!live_)
            return;
        db::Database* d = sessionConnection();
        // Still the one the connection holds (a change may have spent it).
        const bool held = d && d->proved(db::Database::Proof::Approver) == approver_;
        live_ = false;
        for (const QMetaObject::Connection& link : std::as_const(links_))
            disconnect(link);
        links_.clear();
        if (screen_)
            screen_->removeEventFilter(this);
        screen_ = nullptr;
        if (held)
            d->forget(db::Database::Proof::Approver);
    }

    void endFor(QWidget* screen)
    {
        if (live_ && screen_ == screen && bound_ == (screen != nullptr))
            end();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == screen_ && event->type() == QEvent::Hide && !event->spontaneous())
            end();
        return false;
    }

  private:
    void endIf(quint64 generation)
    {
        if (generation == generation_)
            end();
    }

    // The approval serves the change being judged while it lives and no
    // screen is shown modally but its own: one it belongs to or that
    // belongs to it (a screen it opened, the screen that opened it). Only
    // those take the user's input meanwhile.
    bool serves(quint64 generation) const
    {
        if (!live_ || generation != generation_ || (bound_ && !screen_))
            return false;
        QWidget* front = ui::innermostModalScreen();
        return !front || (screen_ && ui::belongTogether(front, screen_->window()));
    }

    QString approver_;
    QPointer<QWidget> screen_;
    bool bound_ = false;
    bool live_ = false;
    quint64 generation_ = 0;
    QList<QMetaObject::Connection> links_;
};

} // namespace

bool AskAdministratorPassword(QWidget* screen)
{
    auto& s = session();
    // A prompt asked anew: an earlier approval confirms nothing now, and a
    // refused prompt leaves none behind.
    Approval::current().end();
    if (db::Database* d = sessionConnection())
        d->forget(db::Database::Proof::Approver);
    if (!s.gPasswordDialog)
        throw std::logic_error("The administrator password dialog was not created at start-up.");
    suite::clsPasswordDialog& dialog = *s.gPasswordDialog;
    // Set before every prompt: another caller may have used other codes.
    dialog.PasswordDeptCode = QStringLiteral("00");
    dialog.PasswordRightCode = QStringLiteral("1");
    dialog.employeerightcode = QStringLiteral("30");
    dialog.Passwordtitle = QStringLiteral("Administrator Rights Only");
    dialog.ShowMain();
    if (dialog.Valid) {
        s.gApproverCode = dialog.employeecode;
        // The procedures that take an approver accept this one on the
        // session's connection, for the screen that asked: its password was
        // checked here.
        if (db::Database* d = sessionConnection())
            Approval::current().give(*d, dialog.employeecode, screen);
        return true;
    }
    if (!dialog.Told)
        ui::MsgBox(QStringLiteral("Access denied!"), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("Unauthorized user"));
    return false;
}

void ForgetApproval(QWidget* screen)
{
    Approval::current().endFor(screen);
}

std::optional<QString> ApproverWhereAsked(QWidget* screen, const QString& otherwise)
{
    auto& s = session();
    if (!s.gLoginID)
        return otherwise;
    // Whoever confirms now, never an earlier confirmation.
    s.gApproverCode.clear();
    if (!AskAdministratorPassword(screen))
        return std::nullopt;
    return s.gApproverCode;
}

} // namespace talvir::ModFunc
