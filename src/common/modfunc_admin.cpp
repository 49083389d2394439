#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <stdexcept>

namespace talvir::ModFunc {

bool AskAdministratorPassword()
{
    auto& s = session();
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
        if (s.gCurrentUser && s.gCurrentUser->SqlConnection())
            s.gCurrentUser->SqlConnection()->setProvedApprover(dialog.employeecode);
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
