/*
 * Takes a result button of a profile form from its first check to the closing of the window. A
 * Road carries a plan that says which checks, save, log line and print apply, and runRoad works
 * through them in a fixed order: questions and refusals, then proof of identity, then the
 * database, then messages, paper and closing. A refusal on the way returns early and keeps the
 * typed text in the window. mOriginalText is the text that unsaved typing is measured against,
 * both on these roads and when another request is picked by surname.
 */
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/frmresultentry.h"
#include "users/frmdeletepassword.h"
#include "users/frmfingerprintscan.h"
#include "users/identity.h"
#include <QLineEdit>
#include <QTextEdit>

// What the result forms that are profiles of result entry share: another
// saved result picked by surname, and each result button as one fixed road
// through the result core.

namespace talvir {

using namespace resultentry;

// Both sides are trimmed, so blanks or line breaks added only at the ends do not count as a change
// and raise no question.
bool frmResultEntry::textChangedSinceSave() const
{
    return txtInterpretation->toPlainText().trimmed() != mOriginalText.trimmed();
}

bool frmResultEntry::LoadResult(const QString& requestNum)
{
    if (requestNum.trimmed().isEmpty())
        return false; // nothing was picked: the form stays as it is
    // The question comes only when there is typing to lose. Any answer but Yes returns before the
    // load, so the form still holds the present request.
    if (textChangedSinceSave() &&
        ui::DiscardQuestion(QStringLiteral("The text typed here is not saved. Open request %1 and drop it?")
                                .arg(requestNum.trimmed())) != ui::Answer::Yes)
        return false;
    return LoadRequestByNumber(requestNum.trimmed());
}

void frmResultEntry::txtSname_Enter()
{
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("SearchCriteria"), txtSname->text().trimmed()}};
    ui::openScreen(QStringLiteral("ModFunc.PickResultCode"), call);
    const QString picked = call.reply.value(QStringLiteral("RequestNum")).toString().trimmed();
    // LoadResult is also false when nothing was picked or the user keeps the typed text; with no
    // request opened, the typed surname simply stays.
    if (!LoadResult(picked) && mOpened)
        txtSname->setText(mOpened->request.lastName); // the box names the patient shown again
}

// Writes to verifier only after a dialog has been accepted with a code. When identityOf asks for
// neither dialog the method returns true and leaves verifier as it was passed, which from runRoad
// is empty.
bool frmResultEntry::proveIdentity(SiteRoad road, QString& verifier)
{
    const Identity identity = identityOf(road, mRules.verifyByFingerprint, txtRadioID->text());
    if (identity == Identity::Password) {
        frmDeletePassword& d = frmDeletePassword::instance();
        d.showDialog();
        // An accepted dialog with a blank code counts as a refusal, since the verification would
        // have no verifier to record.
        if (!d.OKProceed || d.VerifyID.trimmed().isEmpty()) {
            ui::MsgBox(passwordRefusedMessage(), ui::Buttons::OK, ui::Icon::Warning);
            return false;
        }
        verifier = d.VerifyID.trimmed();
        return true;
    }
    if (identity == Identity::Fingerprint) {
        frmFingerPrintScan& f = frmFingerPrintScan::instance();
        f.showDialog();
        if (!f.OkFingerPrint || f.Verifier.trimmed().isEmpty()) {
            ui::MsgBox(fingerprintRefusedMessage(), ui::Buttons::OK, ui::Icon::Warning);
            return false;
        }
        verifier = f.Verifier.trimmed();
        return true;
    }
    return true;
}

void frmResultEntry::runRoad(const Road& r, const ResultValues& values)
{
    const RoadPlan& plan = r.plan;
    const bool saving = plan.save != SaveStep::None;
    // Refuse ends the road on an empty code, while Ask below lets the user go on without a
    // radiologist. Both look at the code box, not at the name shown.
    if (plan.radiologist == RadiologistCheck::Refuse && txtRadioID->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please fill up the entry for the RADIOLOGIST."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    if (plan.radiologist == RadiologistCheck::Ask && txtRadioID->text().isEmpty() &&
        ui::MsgBox(QStringLiteral("Please fill up the entry for the RADIOLOGIST. ") +
                       QStringLiteral("Do you want to save the entry without a Radiologist?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QString(), ui::Answer::Yes) != ui::Answer::Yes)
        return;
    if (plan.needsSavedResult && !mStamp.exists) {
        ui::MsgBox(QStringLiteral("This result has not been saved yet: there is no stored result to print."),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (saving && txtInterpretation->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No result has been inputed. Please input result and continue saving the result."),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    if (!saving && textChangedSinceSave()) {
        // Print Only prints what is stored and closes: typed text would be lost.
        if (ui::DiscardQuestion(QStringLiteral("The text typed since the last save is not saved. Print Only prints "
                                               "the saved result and closes the window without it. Continue?")) !=
            ui::Answer::Yes)
            return;
    }
    if (saving && !ui::checkTypedText(this))
        return;
    // Stays empty unless proveIdentity fills it in, which happens on verified saves alone.
    QString verifier;
    // The identity proved serves this save alone.
    const users::ProvedForThisCommand proved;
    if (plan.save == SaveStep::Verified && !proveIdentity(r.road, verifier))
        return;

    LogLine log{plan.log, {values.hospNum, values.idNum}};
    try {
        if (plan.save == SaveStep::Draft) {
            mVerifyById.clear();
            resultSaved(saveDraft(userDb(), values, mStamp, log));
        } else if (plan.save == SaveStep::Verified) {
            Verification v;
            v.verifierId = verifier;
            v.radiologistName = txtRadiologist->text().trimmed();
            v.radiologistOnly = mRules.radiologistOnly;
            v.editLimit = mRules.editLimit;
            v.printing = r.road == SiteRoad::SaveVerifyPrint; // its own refusal sentence
            resultSaved(saveVerified(userDb(), values, mStamp, v, log));
        } else if (plan.log) {
            // A road without a save writes its log line itself. This comes before the print: if it
            // throws, the catch below returns and no paper is made.
            db::Transaction t(userDb());
            writeBusinessLog(userDb(), *plan.log, LogUser::Approver, log.values);
            t.commit();
        }
    } catch (const ResultSaveRefused& refused) {
        // Nothing was saved; the form and its text stay.
        ui::MsgBox(refused.sentence(), ui::Buttons::OK, ui::Icon::Warning);
        return;
    } catch (const std::exception& e) {
        ui::ui().showError(saving ? QStringLiteral("The result was not saved; the text stays in the window.")
                                  : QStringLiteral("The print could not be recorded; nothing was printed."),
                           e);
        return;
    }
    if (saving) {
        if (!r.savedMessage.isEmpty())
            ui::MsgBox(r.savedMessage, ui::Buttons::OK, ui::Icon::None);
        if (!r.actionPhrase.isEmpty())
            gFunction().Update_LogFile(session().gUserCode, r.actionPhrase);
        RefreshWorklist();
    }
    // Reached only after the save or the log line has succeeded, because both catch blocks return;
    // the print therefore works on what is stored by now.
    if (plan.print != PrintStep::None)
        printStoredResult(plan.print == PrintStep::AtOnce);
    if (plan.closes) {
        // Makes textChangedSinceSave() false before close(), so no typing counts as unsaved while
        // the window goes.
        mOriginalText = txtInterpretation->toPlainText(); // saved, or dropped by the user's answer
        close();
    }
}

} // namespace talvir
