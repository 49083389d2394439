#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <stdexcept>

namespace talvir::ModFunc {

namespace {

// An approval serves the command that asked for it: once the handler that
// asked returns to its event loop (a screen it opened modally has closed),
// the approval is forgotten, so that it confirms nothing else later. A
// dialog opened inside the command runs a loop of its own: the approval
// waits for it.
void forgetWhenTheCommandEnds(const QString& approver)
{
    if (!QCoreApplication::instance())
        return;
    const int level = QThread::currentThread()->loopLevel();
    struct Check {
        int level;
        QString approver;
        void operator()() const
        {
            if (QThread::currentThread()->loopLevel() > level) {
                QTimer::singleShot(100, QCoreApplication::instance(), *this);
                return;
            }
            auto& user = session().gCurrentUser;
            db::Database* d = user ? user->SqlConnection() : nullptr;
            if (d && d->provedApprover() == approver)
                d->forget(db::Database::Proof::Approver);
        }
    };
    QTimer::singleShot(0, QCoreApplication::instance(), Check{level, approver});
}

} // namespace

bool AskAdministratorPassword()
{
    auto& s = session();
    // A prompt asked anew: an earlier approval confirms nothing now, and a
    // refused prompt leaves none behind.
    if (s.gCurrentUser && s.gCurrentUser->SqlConnection())
        s.gCurrentUser->SqlConnection()->forget(db::Database::Proof::Approver);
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
        // session's connection: its password was checked here.
        if (s.gCurrentUser && s.gCurrentUser->SqlConnection()) {
            s.gCurrentUser->SqlConnection()->setProvedApprover(dialog.employeecode);
            forgetWhenTheCommandEnds(s.gCurrentUser->SqlConnection()->provedApprover());
        }
        return true;
    }
    ui::MsgBox(QStringLiteral("Access denied!"), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Unauthorized user"));
    return false;
}

std::optional<QString> ApproverWhereAsked(const QString& otherwise)
{
    auto& s = session();
    if (!s.gLoginID)
        return otherwise;
    // Whoever confirms now, never an earlier confirmation.
    s.gApproverCode.clear();
    if (!AskAdministratorPassword())
        return std::nullopt;
    return s.gApproverCode;
}

} // namespace talvir::ModFunc
