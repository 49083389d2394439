#pragma once
#include <QDialog>
#include <array>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace talvir {

// "Finger Print Scanning": an administrator picks an employee from the
// department's list and a finger; the employee gives four good samples; the
// reader builds a template, which Save stores in place of the employee's
// earlier one for that finger, once an administrator has confirmed.
class frmRegFingerPrint : public QDialog {
    Q_OBJECT
  public:
    explicit frmRegFingerPrint(QWidget* parent = nullptr);
    ~frmRegFingerPrint() override;

    // Creates the window and shows it modally.
    static void display(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void Form_Load();
    void cmdRadio_Click();
    void SearchUsers();
    void grdUsers_Pick();
    void ShowRegisteredFingers(const QString& employeeCode);
    void optFinger_Click(int index);
    void cmdNew_Click();
    void cmdSave_Click();
    void cmdExit_Click();
    void op_SampleReady(const QImage& picture);
    void op_SampleQuality(int code);
    void op_Done(const QByteArray& templateBytes, const QString& instanceId);
    void op_Error(int code);
    void clearSamples();

    int goodSamples_ = 0;
    QByteArray template_;
    QString pickedCode_;
    QList<QMetaObject::Connection> opConnections_;

    QLabel* Label6;
    QFrame* Shape2;
    QGroupBox* Frame1;
    QLabel* Label9;
    QLineEdit* txtRadioID;
    QLineEdit* txtRadio;
    QPushButton* cmdRadio;
    QGroupBox* fmeUsers;
    QTableWidget* grdUsers;
    QLabel* Label4;
    std::array<QRadioButton*, 10> optFinger{};
    QButtonGroup* fingers_;
    QLineEdit* txtFinger;
    std::array<QLabel*, 4> picSample{};
    std::array<QFrame*, 4> dot{};
    QLabel* Label1;
    QLabel* lblQuality;
    QLabel* Label2;
    QLabel* lblEvents;
    QLabel* Label3;
    QLabel* lblTemplateID;
    QLabel* lblMessages;
    QPushButton* cmdNew;
    QPushButton* cmdSave;
    QPushButton* cmdExit;
};

} // namespace talvir
