#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace talvir::suite {

// A dialog that asks for a log-in name and a password: the log-in dialog and
// the administrator-password dialog. Enter is OK, Esc is Cancel.
class CredentialsDialog : public QDialog {
    Q_OBJECT
  public:
    CredentialsDialog(const QString& objectName, const QString& title, QWidget* parent = nullptr);
    QString userName() const;
    QString password() const;

  protected:
    // Shown between the fields and the buttons.
    void addNote(QWidget* note);
    // OK pressed; accepts unless a subclass checks first.
    virtual void okPressed();

    QLabel* lblTitle;
    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

  private:
    QVBoxLayout* layout_;
};

} // namespace talvir::suite
