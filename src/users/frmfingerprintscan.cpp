/*
 * Accepts a verifier in a modal dialog when a scanned finger matches those enrolled for the typed
 * employee code. Form_Load resets the answer, opens the reader and subscribes to its samples; each
 * sample then passes through conversion, template extraction and comparison. A match stores the
 * code in Verifier and closes the dialog, while a failed step puts a line of text on screen and
 * leaves the subscription standing for another try. The single dialog object is reused for the
 * run, so done() unsubscribes at the end of each showing, and the caller reads the results after
 * showDialog returns.
 */
#include "users/frmfingerprintscan.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "users/fingerprintreader.h"
#include "users/formparts.h"
#include "users/identity.h"
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace talvir {

namespace {
const QString kInstruction =
    QStringLiteral("Input your Employee Code then Scan your Finger Print to verify the result.");
} // namespace

frmFingerPrintScan& frmFingerPrintScan::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmFingerPrintScan> form;
    if (!form)
        form = new frmFingerPrintScan();
    return *form;
}

frmFingerPrintScan::frmFingerPrintScan(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFingerPrintScan"));
    setWindowTitle(QStringLiteral("Finger Print Scan"));
    setModal(true);
    ui::registerForm(this);

    auto* codeLabel = ui::make<QLabel>(this, "lblUserID", QStringLiteral("Employee &Code"));
    txtUserID = ui::make<QLineEdit>(this, "txtUserID");
    codeLabel->setBuddy(txtUserID);
    picSample = ui::make<QLabel>(this, "picSample", QString());
    picSample->setFixedSize(160, 200);
    picSample->setFrameShape(QFrame::Box);
    picSample->setAlignment(Qt::AlignCenter);
    // Stretches a picture of any size to fill the fixed 160 by 200 box, without keeping its
    // proportions.
    picSample->setScaledContents(true);
    Label3 = ui::make<QLabel>(this, "Label3", QStringLiteral("Events :"));
    lblEvents = ui::make<QLabel>(this, "lblEvents", QString());
    lblEvents->setWordWrap(true);
    lblEvents->setMinimumWidth(260);
    Label1 = ui::make<QLabel>(this, "Label1", QStringLiteral("Quality :"));
    lblQuality = ui::make<QLabel>(this, "lblQuality", QString());
    Label4 = ui::make<QLabel>(this, "Label4", QStringLiteral("Template ID :"));
    lblTemplateID = ui::make<QLabel>(this, "lblTemplateID", QString());

    auto* status = new QGridLayout;
    status->addWidget(codeLabel, 0, 0);
    status->addWidget(txtUserID, 0, 1);
    status->addWidget(Label3, 1, 0, Qt::AlignTop);
    status->addWidget(lblEvents, 1, 1);
    status->addWidget(Label1, 2, 0);
    status->addWidget(lblQuality, 2, 1);
    status->addWidget(Label4, 3, 0);
    status->addWidget(lblTemplateID, 3, 1);
    status->setRowStretch(4, 1);
    auto* body = new QHBoxLayout;
    body->addWidget(picSample);
    body->addLayout(status, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    auto* hint = ui::make<QLabel>(this, "lblHint", QStringLiteral("Esc closes without verifying."));
    layout->addWidget(hint);

    txtUserID->installEventFilter(this);
}

void frmFingerPrintScan::showDialog()
{
    Form_Load();
    ui::ui().showModal(this);
}

// The order matters. The code box is filled before OpenFP, which copies its text into the
// simulation panel, and the instruction is set before SubscribeFP, so that a message about a
// missing device replaces it and not the other way round.
void frmFingerPrintScan::Form_Load()
{
    setResult(QDialog::Rejected);
    ModFunc::ApplyColorScheme(this, {}, {});
    lblQuality->clear();
    lblTemplateID->clear();
    picSample->clear();
    lblEvents->setText(kInstruction);
    OkFingerPrint = false;
    Failure = nullptr;
    comparing_ = false;
    const auto& user = session().gCurrentUser;
    txtUserID->setText(user ? user->employeecode() : QString());
    txtUserID->setFocus();
    OpenFP();
    SubscribeFP();
}

void frmFingerPrintScan::OpenFP()
{
    // A simulated reader plays its part on screen, below the status.
    devices::FingerprintReader& reader = users::workstationFingerprintReader();
    // Without this each showing would add one more panel to the reused dialog. Deleting null on
    // the first showing does nothing, and Qt takes a deleted widget out of its layout by itself.
    delete simulationPanel_;
    simulationPanel_ = reader.createSimulationPanel(this);
    if (simulationPanel_) {
        // Index 1 puts the panel between the body and the hint. The cast relies on the constructor
        // having given the dialog a QVBoxLayout.
        static_cast<QVBoxLayout*>(layout())->insertWidget(1, simulationPanel_);
        auto* person = simulationPanel_->findChild<QLineEdit*>(QStringLiteral("txtSimPerson"));
        if (person) {
            person->setText(txtUserID->text().trimmed());
            // textChanged reports only later changes, so the line above copies the first value.
            // Naming person as the context object makes Qt drop the connection when the panel is
            // deleted, so the lambda cannot run on a dead pointer.
            connect(txtUserID, &QLineEdit::textChanged, person,
                    [person](const QString& code) { person->setText(code.trimmed()); });
        }
    }
}

// Drops any earlier subscription first, since two connections would deliver each sample twice.
// With no device it returns unsubscribed, and the next Form_Load tries again.
void frmFingerPrintScan::SubscribeFP()
{
    UnsubscribeFP();
    devices::FingerprintReader& reader = users::workstationFingerprintReader();
    if (reader.deviceCount() == 0) {
        lblEvents->setText(QStringLiteral("Device disconnected. Check connection.") + u'\n' + reader.description());
        return;
    }
    subscription_ =
        connect(&reader, &devices::FingerprintReader::sampleAcquired, this, &frmFingerPrintScan::curdev_SampleAcquired);
}

void frmFingerPrintScan::UnsubscribeFP()
{
    if (subscription_)
        disconnect(subscription_);
    // An empty handle tests false, so a repeated call does nothing.
    subscription_ = {};
}

void frmFingerPrintScan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    txtUserID->setFocus();
}

// Both accept() and reject() end here, so a matched finger and Esc alike stop the samples. The
// reader object is shared and would otherwise go on signalling to a hidden dialog.
void frmFingerPrintScan::done(int result)
{
    UnsubscribeFP();
    QDialog::done(result);
}

void frmFingerPrintScan::curdev_SampleAcquired(const QByteArray& raw)
{
    // A finger placed while the last one is still being compared waits for
    // nothing: it is ignored, and the running comparison goes on undisturbed.
    if (comparing_)
        return;
    if (txtUserID->text().trimmed().isEmpty()) {
        lblEvents->setText(QStringLiteral("Please input first the Doctor Code then scan fingerprint."));
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    if (raw.isEmpty()) {
        lblEvents->setText(QStringLiteral("No raw sample available"));
        return;
    }
    devices::FingerprintReader& reader = users::workstationFingerprintReader();
    // Only the scan just taken is compared: a scan that cannot be converted
    // or read leaves nothing from an earlier scan to compare instead.
    const auto sample = reader.convert(raw);
    if (!sample) {
        // Takes away the earlier scan's picture, which would otherwise stand beside the failure
        // message as if it belonged to this scan.
        picSample->clear();
        lblEvents->setText(QStringLiteral("Raw Sample Convert failed"));
        return;
    }
    picSample->setPixmap(QPixmap::fromImage(sample->picture));
    const QByteArray live = reader.extractTemplate(*sample);
    if (live.isEmpty()) {
        lblEvents->setText(QStringLiteral("No sample available"));
        return;
    }
    VerifyFingerPrint(live);
    if (OkFingerPrint) {
        // Verifier changes only on a match, so after a cancelled showing it still holds an earlier
        // code; OkFingerPrint has to be read first.
        Verifier = txtUserID->text();
        accept();
    }
}

// The callback lets pending events run during the comparison, which keeps the window alive but
// also lets another sampleAcquired arrive before this call has returned. comparing_ is raised
// beforehand so that curdev_SampleAcquired turns such a sample away.
void frmFingerPrintScan::VerifyFingerPrint(const QByteArray& live)
{
    OkFingerPrint = false;
    comparing_ = true;
    const users::FingerprintComparison c = users::compareWithEnrolled(
        users::workstationFingerprintReader(), txtUserID->text(), live, [] { ui::ui().doEvents(); });
    comparing_ = false;
    OkFingerPrint = c.accepted;
    // The failure is carried as a stored exception rather than thrown, so it outlives the showing
    // and the caller can tell an unreadable enrolment from a finger that did not match.
    Failure = c.failure;
    // An empty status leaves the text already on screen.
    if (!c.status.isEmpty())
        lblEvents->setText(c.status);
}

void frmFingerPrintScan::txtUserID_Enter()
{
    // Enter only confirms the code: the finger decides. The hospital password
    // is not taken here (Esc is the way out without a verifier), and the
    // logged-in user's verify right is not touched.
    lblEvents->setText(QStringLiteral("Scan your finger to verify the result."));
}

bool frmFingerPrintScan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtUserID && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtUserID_Enter();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
