#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace talvir {

// "Requestnum Entry": cancels the result of one request of the current
// section so that a new result can be entered. F12 in the request number
// shows the request's details; Delete asks first (No the default), needs the
// cancel-result right, keeps the result aside with the approving
// administrator (ApproverCode, the one who confirmed the opening, or the one
// confirming the cancellation where the section asks), and says what
// happened. A request that is not the section's, or has no result, is
// refused and nothing changes.
class frmCancelResult : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString ApproverCode MEMBER ApproverCode)
  public:
    explicit frmCancelResult(QWidget* parent = nullptr);

    QString ApproverCode;

    void Form_Load();
    void LoadRequest();
    void cmdDelete_Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  public:
    QLineEdit* txtRequestNum = nullptr;
    QWidget* fraDetails = nullptr;
    QLineEdit *txtRefNum = nullptr, *txtPatientName = nullptr, *txtExam = nullptr, *txtTransDate = nullptr;
    QPushButton *cmdDelete = nullptr, *cmdCancel = nullptr;
};

} // namespace talvir
