#pragma once
#include <QDialog>
#include <exception>

class QLabel;
class QLineEdit;

namespace talvir {

// "Finger Print Scan": before a result is verified, the verifier gives an
// employee code and places a finger on the reader; the scan is compared with
// the fingers enrolled for that code. A caller shows the dialog with
// showDialog() and afterwards reads OkFingerPrint and, when it is true,
// Verifier.
class frmFingerPrintScan : public QDialog {
    Q_OBJECT
  public:
    // The one dialog of the run, created on first use.
    static frmFingerPrintScan& instance();

    // Loads the dialog afresh (OkFingerPrint false, the reader opened) and
    // shows it modally; it closes by itself when a scan is accepted.
    void showDialog();

    // True when the last scan of this showing matched.
    bool OkFingerPrint = false;
    // The code box's text at the last accepted scan, as it stood there; kept
    // for the run, never cleared.
    QString Verifier;
    // Why the last scan of this showing could not be compared (the enrolled
    // fingers could not be read: the server away), for the caller to say
    // rather than that the finger was not accepted; null otherwise.
    std::exception_ptr Failure;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

  private:
    explicit frmFingerPrintScan(QWidget* parent = nullptr);
    void Form_Load();
    void OpenFP();
    void SubscribeFP();
    void UnsubscribeFP();
    void curdev_SampleAcquired(const QByteArray& raw);
    void VerifyFingerPrint(const QByteArray& live);
    void txtUserID_Enter();

    bool comparing_ = false;
    QMetaObject::Connection subscription_;
    QWidget* simulationPanel_ = nullptr;

    QLineEdit* txtUserID;
    QLabel* picSample;
    QLabel* Label3;
    QLabel* lblEvents;
    QLabel* Label1;
    QLabel* lblQuality;
    QLabel* Label4;
    QLabel* lblTemplateID;
};

} // namespace talvir
