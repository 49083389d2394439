#pragma once
#include "suite/credentialsdialog.h"
#include <functional>

namespace talvir::suite {

// The log-in dialog of the current-user component.
class frmLogin : public CredentialsDialog {
    Q_OBJECT
  public:
    // Empty text lets the user in; other text is a refusal, shown. A failure
    // it throws (the database could not be asked) is shown with its advice,
    // what was typed kept.
    using Check = std::function<QString(const QString& user, const QString& password)>;
    explicit frmLogin(QWidget* parent = nullptr);
    void setDemo(bool demo);
    void setCheck(Check check) { check_ = std::move(check); }

  protected:
    void okPressed() override;

  private:
    Check check_;
    QLabel* lblDemo;
};

} // namespace talvir::suite
