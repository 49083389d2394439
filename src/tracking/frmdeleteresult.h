#pragma once
#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace talvir {

// "Delete Result": an administrator removes a result saved on the wrong
// request of the current section, by request number. The patient is shown
// for confirmation (Yes/No, No the default); a deletion keeps the removed
// result with the user and the approving administrator (ApproverCode, the
// one who confirmed opening the screen, or the one confirming the deletion
// where the section asks), is logged, and returns the request to pending.
// One deletion per opening.
class frmRequestNumEntry : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ApproverCode MEMBER ApproverCode)
  public:
    explicit frmRequestNumEntry(QWidget* parent = nullptr);

    QString ApproverCode;

    void Form_Load();
    void cmdDelete_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QGroupBox* fraRequest = nullptr;
    QLineEdit* txtRequestNum = nullptr;
    QPushButton *cmdDelete = nullptr, *cmdCancel = nullptr;
};

} // namespace talvir
