#pragma once
#include "suite/credentialsdialog.h"

namespace talvir::suite {

// The password dialog's window: a log-in name and a password. It only
// collects them; the component checks them after the dialog closes.
class frmAdminPassword : public CredentialsDialog {
  public:
    explicit frmAdminPassword(const QString& title, QWidget* parent = nullptr)
        : CredentialsDialog(QStringLiteral("frmAdminPassword"), title, parent)
    {}
};

} // namespace talvir::suite
