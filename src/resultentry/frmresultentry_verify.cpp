/*
 * Carries a result through verifying, printing and mailing, and fills its editor from coded and
 * normal texts. A verify button runs the form's one VerifyFlow, which reads the form through
 * callbacks and either ends at once or waits for an identity panel. Passwords and finger scans
 * from the panel go back into the same flow, and the VerifyResult of each step passes through
 * verificationEnded(), where a save is applied to the form and the window may close. Printing goes
 * by mRules.formatted, either straight to the formatted result or through a staged print.
 */
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/resultaids.h"
#include "resultentry/resultprinting.h"
#include "suite/currentuser.h"
#include "users/fingerprintreader.h"
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

// Result entry's verification, printing and release, coded text, normal
// result and save-as-template, spell check, dictation and the result e-mail.
// The verify commands run through the verification flow: the identity
// panels on the form answer it, and what it ends with (closing, locking the
// draft commands) is done here.
namespace talvir {

using namespace resultentry;

namespace {

const QString kFingerprintInstruction =
    QStringLiteral("Input your Employee Code then Scan your Finger Print to verify the result.");

void logAction(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Qt reports the main key as Key_Return and the one on the keypad as Key_Enter, so both have to be
// tested.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// --- Verification ------------------------------------------------------------

VerifyFlow& frmResultEntry::verifyFlow()
{
    // Made at first use and then kept: a flow that waits for a panel must be the same object that
    // later receives the password or the scan. The callbacks capture the form, not its values, so
    // each run sees the boxes as they are at that moment.
    if (!mVerifyFlow) {
        VerifyWindow w;
        w.facts = [this] {
            const auto& s = session();
            // Names cleared by the user take their codes with them.
            if (txtRadiologist->text().trimmed().isEmpty())
                txtRadio->clear();
            // Has to come before radTechId is read below: once the name is emptied, the flow gets
            // an empty code instead of the old one.
            if (txtRadTech->text().trimmed().isEmpty())
                txtRadTechID->clear();
            VerifyStart f;
            // Without a current user object the flow gets an empty employee code.
            f.loggedInUser = s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
            f.radiologistId = txtRadioID->text();
            f.radTechId = txtRadTechID->text();
            f.plainText = txtInterpretation->toPlainText();
            f.previousVerifier = mVerifyById;
            f.siteCode = s.gSiteCode;
            f.verifyByFingerprint = mRules.verifyByFingerprint;
            f.loginConfirms = mRules.loginConfirms;
            return f;
        };
        w.values = [this] { return resultValues(); };
        w.stamp = [this] { return mStamp; };
        w.radiologistName = [this] { return txtRadiologist->text().trimmed(); };
        w.pickRadiologist = [this] { cmdRadiologist_Click(); };
        w.pickRadTech = [this] {
            cmdRadCode_Click();
            txtRadTech->setFocus();
        };
        w.openPanel = [this](const VerifyStep& step) { openIdentityPanel(step); };
        w.rules = [this] { return mRules; };
        w.screen = this;
        mVerifyFlow = std::make_unique<VerifyFlow>(std::move(w));
    }
    return *mVerifyFlow;
}

void frmResultEntry::verificationEnded(const VerifyResult& result)
{
    // Waiting means the flow still expects an identity, so the panel stays open and nothing else
    // on the form changes.
    if (result.end == VerifyEnd::Waiting)
        return;
    // Any other end puts the panels away, also one that saved nothing.
    closeIdentityPanels();
    if (result.saved) {
        resultSaved(*result.saved);
        // A verified result is no draft any more.
        cmdSave->setEnabled(false);
        cmdPrint->setEnabled(false);
        // The C locale keeps the format the same whatever language the workstation uses. The time
        // shown is that of the workstation's clock.
        txtDateVerified->setText(QLocale::c().toString(QDateTime::currentDateTime(), "MM/dd/yyyy hh:mm"));
        enableEmailCommand();
        RefreshWorklist();
    }
    // Close ends the window whether or not something was saved, while Verified closes it only
    // together with a saved result.
    if (result.end == VerifyEnd::Close) {
        mRequestStatus = QStringLiteral("V");
        mResultSaved = true;
        close();
    } else if (result.end == VerifyEnd::Verified && result.saved) {
        // Verified on a panel: the window closes as after a verification
        // without one, rather than stay open on a result no draft command
        // saves any more.
        mResultSaved = true;
        close();
    }
}

void frmResultEntry::cmdSaveVerify_Click()
{
    // The text is checked before the flow starts, so a refusal here opens no panel and saves
    // nothing.
    if (!ui::checkTypedText(this))
        return;
    verificationEnded(verifyFlow().run(VerifyCommand::SaveAndVerify));
}

void frmResultEntry::cmdPrintVerify_Click()
{
    if (!ui::checkTypedText(this))
        return;
    verificationEnded(verifyFlow().run(VerifyCommand::SaveVerifyPrint));
}

void frmResultEntry::cmdDirectPrintVerify_Click()
{
    verificationEnded(verifyFlow().run(VerifyCommand::DirectPrintVerify));
}

// Serves the flow's first request for an identity and also the change of panel by F2. Any step
// that is not OpenPasswordPanel opens the fingerprint panel. The other panel is hidden first, so
// the two do not show together.
void frmResultEntry::openIdentityPanel(const VerifyStep& step)
{
    const bool password = step.kind == VerifyStep::OpenPasswordPanel;
    QFrame* shown = password ? pctPassword : pctFingerPrint;
    (password ? pctFingerPrint : pctPassword)->hide();
    if (password) {
        txtUserIDPword->setText(step.prefill);
        // The code may be prefilled from the step, but the password has to be typed anew at each
        // opening.
        txtPassword->clear();
    } else {
        lblQuality->clear();
        lblEvents->setText(kFingerprintInstruction);
        picSample->clear();
        txtUserID->setText(step.prefill);
        // The flag is true only while a scan is being compared; resetting it lets a freshly opened
        // panel take its first scan.
        mFingerPrintArmed = false;
        subscribeReader();
    }
    placePanel(shown, cmdSaveVerify);
    shown->show();
    shown->raise();
    // The cursor goes to the first box still to be filled: with a prefilled code that is the
    // password, otherwise the code.
    if (password)
        (txtUserIDPword->text().isEmpty() ? txtUserIDPword : txtPassword)->setFocus();
    else
        txtUserID->setFocus();
}

void frmResultEntry::subscribeReader()
{
    // The panel can open more than once, for instance by F2 there and back. Without this line each
    // opening would add a connection and one scan would arrive several times.
    disconnect(mReaderSubscription);
    devices::FingerprintReader& reader = users::workstationFingerprintReader();
    // A simulated reader plays its part on the panel, for the demo department.
    if (!pctFingerPrint->findChild<QWidget*>(QStringLiteral("simulatedReader"))) {
        // A null pointer means the reader has nothing to simulate. The object name given here is
        // what the test above looks for, so the simulation is added to the panel only once.
        if (QWidget* sim = reader.createSimulationPanel(pctFingerPrint)) {
            sim->setObjectName(QStringLiteral("simulatedReader"));
            if (auto* grid = qobject_cast<QGridLayout*>(pctFingerPrint->layout()))
                grid->addWidget(sim, grid->rowCount(), 0, 1, 2);
            if (auto* person = sim->findChild<QLineEdit*>(QStringLiteral("txtSimPerson"))) {
                // The simulated person starts with the code in the box and then follows it. With
                // person as the context object, the connection ends when that box is deleted.
                person->setText(txtUserID->text().trimmed());
                connect(txtUserID, &QLineEdit::textChanged, person,
                        [person](const QString& code) { person->setText(code.trimmed()); });
            }
            sim->installEventFilter(this);
        }
    }
    // Returns without a subscription, and the old one was dropped above, so no scan reaches the
    // form until the panel is opened again with a reader present.
    if (reader.deviceCount() == 0) {
        // Without a reader the panel can only be left, or changed for the
        // password panel: say that first.
        lblEvents->setText(QStringLiteral("No fingerprint reader is connected to this workstation: press F2 to "
                                          "verify with your own password.\nDevice disconnected. Check connection."));
        return;
    }
    mReaderSubscription = connect(&reader, &devices::FingerprintReader::sampleAcquired, this,
                                  [this](const QByteArray& raw) { fingerprintSample(raw); });
}

void frmResultEntry::fingerprintSample(const QByteArray& raw)
{
    // The reader may deliver a sample after the panel is hidden; such a scan belongs to no
    // verification and is dropped.
    if (!pctFingerPrint->isVisible() || mFingerPrintArmed)
        return;
    // A scan while the last one is still compared is ignored.
    mFingerPrintArmed = true;
    // If an event loop runs inside this call, another sample can come in before it returns. The
    // flag set above turns that one away, and it is lowered as soon as the answer is there.
    const VerifyFlow::Scan scan = verifyFlow().fingerprintScanned(txtUserID->text(), raw);
    mFingerPrintArmed = false;
    if (!scan.status.isEmpty())
        lblEvents->setText(scan.status);
    // The picture is scaled into at least 96 by 96. A label of 60 by 120 gives a frame of 96 by
    // 120, in which a square picture becomes 96 by 96.
    if (!scan.picture.isNull())
        picSample->setPixmap(
            QPixmap::fromImage(scan.picture).scaled(picSample->size().expandedTo(QSize(96, 96)), Qt::KeepAspectRatio));
    // Comes last because it may hide the panel and close the window. A Waiting result leaves the
    // status and picture in view for the next scan.
    verificationEnded(scan.result);
}

// Used both after a finished verification and after Escape. It cuts the reader off and empties the
// boxes, so neither a code nor a password stays behind in a hidden panel.
void frmResultEntry::closeIdentityPanels()
{
    disconnect(mReaderSubscription);
    mReaderSubscription = {};
    pctFingerPrint->hide();
    pctPassword->hide();
    txtUserID->clear();
    txtUserIDPword->clear();
    txtPassword->clear();
}

// Returns true for a key that was used up here. False hands the key back, which is how ordinary
// typing still reaches the boxes.
bool frmResultEntry::identityPanelKey(QObject* watched, int key)
{
    // The coded interpretation picker's keys.
    if (mCodedPicker && pctInterpretations->isVisible() &&
        (watched == txtInterpretSearch || watched == grdInterpretations))
        return mCodedPicker->key(watched, key, QGuiApplication::keyboardModifiers());

    const bool onPassword = watched == txtUserIDPword || watched == txtPassword;
    const bool onFingerprint = watched == txtUserID;
    if (!onPassword && !onFingerprint)
        return false;
    // The flow is kept for the life of the form, so it has to be told to stop waiting as well;
    // hiding the panel alone would leave it expecting an identity.
    if (key == Qt::Key_Escape) {
        // The panel closes without an identity: nothing is saved.
        verifyFlow().cancel();
        closeIdentityPanels();
        return true;
    }
    // switchPanel is told which panel the key came from and returns the step for the other one.
    // The flow is not cancelled, so the same verify command goes on waiting.
    if (key == Qt::Key_F2) {
        openIdentityPanel(verifyFlow().continuation().switchPanel(onPassword));
        return true;
    }
    if (!isEnter(key))
        return false;
    // Enter in the code box does not verify yet; it moves on to the password once a code is there.
    if (watched == txtUserIDPword) {
        if (txtUserIDPword->text().trimmed().isEmpty())
            ui::MsgBox(QStringLiteral("Please provide your employee code."), ui::Buttons::OK, ui::Icon::Information);
        else
            txtPassword->setFocus();
        return true;
    }
    if (watched == txtPassword) {
        const VerifyResult r = verifyFlow().passwordEntered(txtUserIDPword->text(), txtPassword->text());
        // Still waiting after a password means another try: the old entry is selected, so that new
        // typing replaces it. verificationEnded() then returns at once and the panel stays.
        if (r.end == VerifyEnd::Waiting) {
            txtPassword->selectAll();
            txtPassword->setFocus();
        }
        verificationEnded(r);
        return true;
    }
    // The code box takes an employee code, never a password: only the
    // verifier's own finger (or, after F2, their own password) proves who
    // verifies. Enter says what to do next.
    lblEvents->setText(txtUserID->text().trimmed().isEmpty()
                           ? QStringLiteral("Please input first the Doctor Code then scan fingerprint.")
                           : QStringLiteral("Scan your finger to verify the result, or press F2 to verify with "
                                            "your own password."));
    return true;
}

// --- Printing ----------------------------------------------------------------------

bool frmResultEntry::printStoredResult(bool atOnce)
{
    // The formatted way needs no staging. Its initials may come from the database, so that lookup
    // has a catch of its own and a failure ends the print before anything is shown.
    if (mRules.formatted) {
        QString initials;
        try {
            // Printed at once, the paper carries who printed it; from the
            // window, who typed the result.
            const auto& s = session();
            initials = atOnce ? (s.gCurrentUser ? s.gCurrentUser->Initial() : QString())
                              : employeeName(userDb(), mTranscribedById, false);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The result could not be printed."), e);
            return false;
        }
        showFormattedResult(mRequestNum, mSectionRevenueId, initials, txtAdmNo->text(),
                            mOpened ? mOpened->request.birthDate : QDate(), atOnce);
        return true;
    }
    StagedPrint staged;
    // A refusal brings its own sentence and is shown as a warning; other failures go to the error
    // window. Both return false, which keeps cmdPrint1_Click from logging a print and closing.
    try {
        staged = stageResultPrint(userDb(), mSectionCode, mRequestNum, mStamp, actingUser(),
                                  atOnce ? PrintKind::Direct : PrintKind::Viewer);
    } catch (const ResultSaveRefused& refused) {
        ui::MsgBox(refused.sentence(), ui::Buttons::OK, ui::Icon::Warning);
        return false;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be printed."), e);
        return false;
    }
    // At once, the caller gets the answer of the print itself; through the report window, true
    // says only that the window was opened.
    if (atOnce)
        return printResultReportNow(staged, mSectionCode);
    // The report window's Print releases a verified result.
    showResultReport(staged, mSectionCode, mRules.directPrint);
    return true;
}

void frmResultEntry::printResult()
{
    printStoredResult();
}

void frmResultEntry::cmdPrint1_Click()
{
    if (!printStoredResult())
        return;
    // The result has been printed or shown by now, so a failure here is reported but does not stop
    // the log phrase and the closing. This differs from runRoad, which logs first and does not
    // print if that fails.
    try {
        writeBusinessLog(userDb(), BusinessAction::PrintedResult, LogUser::Approver,
                         {txtHospNo->text(), txtAdmNo->text()});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The print was not recorded in the user log."), e);
    }
    logAction(QStringLiteral("PRINTED RESULT ") + txtIDNum->text().trimmed() + QStringLiteral("; "));
    close();
}

// --- Coded text, normal result and templates -----------------------------------

CodedFilter frmResultEntry::codedFilter() const
{
    // Takes the search text as it stands now. F is given whenever the first sex option is not
    // checked.
    return {mSectionRevenueId, txtInterpretSearch->text(), mExamId, txtRadioID->text(),
            optSex[0]->isChecked() ? QStringLiteral("M") : QStringLiteral("F")};
}

// One picker serves two uses. For coded texts a lister queries the database for each search; for
// normal results the lister stays empty and the picker works from the fixed list it is given.
void frmResultEntry::openCodedPicker(QWidget* at, const QList<CodedText>& fixed, bool normal)
{
    // Made once and reused. The button is connected inside this block, because connecting at each
    // opening would insert the text several times for one press.
    if (!mCodedPicker) {
        mCodedPicker = new CodedPicker(txtInterpretSearch, grdInterpretations, txtInterpretPreview, this);
        mCodedPicker->closed = [this] { pctInterpretations->hide(); };
        connect(cmdInsertCoded, &QPushButton::clicked, mCodedPicker, [this] { mCodedPicker->choose(true); });
    }
    CodedPicker::Lister lister;
    if (!normal) {
        // Copied into the lister, so a change of exam, radiologist or sex counts from the next
        // opening. Only the search text comes fresh from the picker.
        const CodedFilter f = codedFilter();
        lister = [f](const QString& search) {
            return codedInterpretations(userDb(), f.revenueId, search, f.examId, f.radiologistId, f.sex);
        };
    }
    // A normal result goes in through putNormalResult, a coded text through insertCoded with 3, 1
    // or 0. With mCodedAfterThreeLines set it is 3 whatever onNewLine says; otherwise 1 on a new
    // line and 0 in place.
    CodedPicker::Chosen chosen = [this, normal](const CodedText& coded, bool onNewLine) {
        if (normal)
            putNormalResult(txtInterpretation, coded.text);
        else
            insertCoded(txtInterpretation, txtInterpretationCode, coded,
                        mCodedAfterThreeLines ? 3
                        : onNewLine           ? 1
                                              : 0);
        txtInterpretation->setFocus();
    };
    placePanel(pctInterpretations, at);
    pctInterpretations->show();
    pctInterpretations->raise();
    mCodedPicker->open(lister, fixed, mSectionRevenueId, chosen);
    fraOptions->hide();
}

void frmResultEntry::cmdCoded_Click()
{
    openCodedPicker(cmdCoded, {}, false);
}

void frmResultEntry::cmdNormalResult_Click()
{
    // The callback opens the picker on the list it is handed, as fixed entries marked normal, so
    // the choice goes in by putNormalResult.
    loadNormalResult(txtInterpretation, codedFilter(),
                     [this](const QList<CodedText>& fitting) { openCodedPicker(cmdNormalResult, fitting, true); });
    fraOptions->hide();
}

void frmResultEntry::cmdSaveAsNormal_Click()
{
    // The panel works on a copy of the text and font, so editing the template leaves the result as
    // it is. The title starts as the exam name, or as the test box when that name is empty.
    txtTemplate->setFont(txtInterpretation->font());
    txtTemplate->setPlainText(txtInterpretation->toPlainText());
    txtTemplateTitle->setText(mExamName.isEmpty() ? txtTest->text().trimmed() : mExamName);
    placePanel(pctBuildTemplate, txtInterpretation);
    pctBuildTemplate->show();
    pctBuildTemplate->raise();
    txtTemplateTitle->setFocus();
}

void frmResultEntry::cmdSaveTemplate_Click()
{
    // Both title and text are needed; when both are blank the cursor goes to the title. The cast
    // gives the two sides of the choice one common pointer type.
    if (txtTemplateTitle->text().trimmed().isEmpty() || txtTemplate->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please give the template a title and a text."), ui::Buttons::OK,
                   ui::Icon::Information);
        (txtTemplateTitle->text().trimmed().isEmpty() ? static_cast<QWidget*>(txtTemplateTitle) : txtTemplate)
            ->setFocus();
        return;
    }
    try {
        saveAsTemplate(userDb(), mSectionRevenueId, txtTemplateTitle->text().trimmed(),
                       txtTemplate->toPlainText(), chkNormal->isChecked(), mExamId, txtRadioID->text());
    } catch (const std::exception& e) {
        // Returning here leaves the panel open with its title and text, so the user can try again.
        ui::ui().showError(QStringLiteral("The template was not saved."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Template has been successfully created!"), ui::Buttons::OK, ui::Icon::Information);
    pctBuildTemplate->hide();
}

void frmResultEntry::cmdCloseTemplate_Click()
{
    pctBuildTemplate->hide();
}

// --- Spell check and dictation -----------------------------------------------------

void frmResultEntry::Spellcheck_Click()
{
    txtSpellCheck->setPlainText(txtInterpretation->toPlainText());
    // The timer is found by name, so later presses reuse it. start() on a running timer begins the
    // 200 ms again, so several quick presses lead to one check.
    auto* timer = findChild<QTimer*>(QStringLiteral("tmrStartSpell"));
    if (!timer) {
        timer = new QTimer(this);
        timer->setObjectName(QStringLiteral("tmrStartSpell"));
        timer->setInterval(200);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this] { spellCheckResult(txtInterpretation, chkStop, txtCheckWord); });
    }
    timer->start();
}

void frmResultEntry::cmdDictate_Click()
{
    pressDictate(mDictation, cmdDictate);
    // The state is read back from mDictation rather than flipped, so the caption follows what the
    // press really led to.
    SetDictationState(mDictation.dictating());
}

void frmResultEntry::SetDictationState(bool dictating)
{
    mDictating = dictating;
    cmdDictate->setText(dictating ? QStringLiteral("Stop") : QStringLiteral("Dictate"));
}

// --- The result e-mail ---------------------------------------------------------------

void frmResultEntry::mailResult()
{
    // Has no catch of its own: the e-mail button's handler in addLateCommands() reports what is
    // thrown.
    emailResult(mSectionNumber, txtHospNo->text(), mRequestNum, txtAdmNo->text());
}

namespace {

// Runs once, at the first showing of the window it watches.
class FirstShow final : public QObject {
  public:
    // The watched object is also the parent, so an instance whose window is never shown is deleted
    // along with it.
    FirstShow(QObject* watched, std::function<void()> run) : QObject(watched), run_(std::move(run))
    {
        watched->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            // The filter is removed and the function moved out before it runs, so a further Show
            // event cannot run it again. deleteLater() is used because Qt is still inside this
            // object's eventFilter. Returning false lets the window receive its Show event as
            // usual.
            watched->removeEventFilter(this);
            auto run = std::move(run_);
            deleteLater();
            run();
        }
        return false;
    }

  private:
    std::function<void()> run_;
};

} // namespace

bool frmResultEntry::installLateCommands()
{
    // The pointer need not be kept, since the object belongs to the form. A form that has already
    // called addLateCommands() itself by then loses nothing, as the second call returns at its
    // first test.
    new FirstShow(this, [this] { addLateCommands(); });
    return true;
}

void frmResultEntry::addLateCommands()
{
    // More than one caller can get here, the first showing and a derived form's own set-up, but
    // the button must be made only once.
    if (cmdEmailResult)
        return;
    cmdEmailResult = ui::make<QPushButton>(pctButtons, "cmdEmailResult", QStringLiteral("&E-mail Result"));
    cmdEmailResult->setToolTip(QStringLiteral("Sends the verified result to the patient's e-mail addresses"));
    // indexOf gives -1 when chkStop is not in this row, and -1 + 1 = 0 then puts the button first.
    if (auto* row = qobject_cast<QHBoxLayout*>(pctButtons->layout()))
        row->insertWidget(row->indexOf(chkStop) + 1, cmdEmailResult);
    // The form's keys work from the new button too.
    cmdEmailResult->installEventFilter(this);
    connect(cmdEmailResult, &QPushButton::clicked, this, [this] {
        // The catch sits inside the slot because Qt does not support exceptions that leave a slot.
        try {
            mailResult();
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The result could not be e-mailed."), e);
        }
    });
    enableEmailCommand();
}

// Has to be called again whenever mVerifyById may have changed, as after a save. Before
// addLateCommands() has run there is no button yet, hence the null test.
void frmResultEntry::enableEmailCommand()
{
    // Only a verified result goes to the patient.
    if (cmdEmailResult)
        cmdEmailResult->setEnabled(!mVerifyById.trimmed().isEmpty());
}

} // namespace talvir
