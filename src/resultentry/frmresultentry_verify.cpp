#include "platform/ui/ui.h"
#include "resultentry/frmresultentry.h"

// Result entry's verification, printing and release, coded text, normal
// result and save-as-template, spell check, dictation and the result e-mail.
// Until they are built each command says so.
namespace talvir {

namespace {

void notAvailable(const QString& what)
{
    ui::MsgBox(what + QStringLiteral(" is not available yet."), ui::Buttons::OK, ui::Icon::Information);
}

} // namespace

void frmResultEntry::cmdSaveVerify_Click()
{
    notAvailable(QStringLiteral("Save and Verify"));
}

void frmResultEntry::cmdPrintVerify_Click()
{
    notAvailable(QStringLiteral("Save/Verify/Print"));
}

void frmResultEntry::cmdDirectPrintVerify_Click()
{
    notAvailable(QStringLiteral("Direct Print/Verify"));
}

void frmResultEntry::cmdPrint1_Click()
{
    notAvailable(QStringLiteral("Print Only"));
}

void frmResultEntry::printResult()
{
    notAvailable(QStringLiteral("Printing the result"));
}

void frmResultEntry::cmdCoded_Click()
{
    notAvailable(QStringLiteral("Insert Template"));
}

void frmResultEntry::cmdNormalResult_Click()
{
    notAvailable(QStringLiteral("Normal Result"));
}

void frmResultEntry::cmdSaveAsNormal_Click()
{
    notAvailable(QStringLiteral("Save as Template"));
}

void frmResultEntry::cmdSaveTemplate_Click()
{
    notAvailable(QStringLiteral("Saving a template"));
}

void frmResultEntry::cmdCloseTemplate_Click()
{
    pctBuildTemplate->hide();
}

void frmResultEntry::Spellcheck_Click()
{
    notAvailable(QStringLiteral("Spell Check"));
}

void frmResultEntry::cmdDictate_Click()
{
    notAvailable(QStringLiteral("Dictation"));
}

void frmResultEntry::SetDictationState(bool dictating)
{
    mDictating = dictating;
    cmdDictate->setText(dictating ? QStringLiteral("Stop") : QStringLiteral("Dictate"));
}

void frmResultEntry::mailResult()
{
    notAvailable(QStringLiteral("E-mailing the result"));
}

bool frmResultEntry::identityPanelKey(QObject* watched, int key)
{
    Q_UNUSED(watched);
    Q_UNUSED(key);
    return false;
}

} // namespace talvir
