/*
 * Edits the turnaround-time targets of one exam at a time, in the section the session currently
 * holds. A look-up goes through the session's code search, remembers the exam in examCode_ and
 * examName_ and fills the boxes from the database. A save gathers the boxes into a
 * TurnaroundTarget, has it checked and writes it, then empties the form for the next exam. The two
 * steps share examCode_: the check is given it beside the typed code, so a code that was typed but
 * not looked up can be told apart.
 */
#include "setup/frmbuildtat.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "setup/turnaround.h"
#include "suite/components.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace talvir {

frmBuildTAT::frmBuildTAT(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBuildTAT"));
    setWindowTitle(QStringLiteral("Turnaround-Time Targets"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ui::makeTitleBand(this, QStringLiteral("Label1"),
                                        QStringLiteral("Build File - Radiology Turn Around Time")));
    auto* exam = new QGridLayout;
    txtExamID = ui::make<QLineEdit>(this, "txtExamID");
    cmdSearchExam = ui::make<QPushButton>(this, "cmdSearchExam", "...");
    cmdSearchExam->setToolTip(QStringLiteral("Look the exam up"));
    txtExam = ui::make<QLineEdit>(this, "txtExam");
    txtExam->setEnabled(false);
    ui::addRow(exam, QStringLiteral("E&xam Code"), txtExamID);
    exam->addWidget(cmdSearchExam, 0, 2);
    ui::addRow(exam, QStringLiteral("EXAMINATION"), txtExam);
    layout->addLayout(exam);

    auto* times = new QGroupBox(QStringLiteral("Result Availabilty"), this);
    auto* g = new QGridLayout(times);
    g->addWidget(new QLabel(QStringLiteral("Hours"), times), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Minutes"), times), 0, 2);
    // Up to five digits and nothing else, so no sign or decimal point can be typed. An empty box
    // is valid too, which a row without a target needs. The validator is a child of its box and is
    // deleted with it.
    const auto timeBox = [times](const char* name) {
        auto* b = ui::make<QLineEdit>(times, name);
        b->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), b));
        b->setMaximumWidth(70);
        return b;
    };
    txtOutHours = timeBox("txtOutHours");
    txtOutMinutes = timeBox("txtOutMinutes");
    txtInHours = timeBox("txtInHours");
    txtInMinutes = timeBox("txtInMinutes");
    // The reports judge an admitted patient's request by the complicated
    // target and every other request by the uncomplicated one: the rows say
    // so. A row left empty is no target.
    auto* uncomplicated =
        ui::make<QLabel>(times, "lblUncomplicated", "&Uncomplicated (patients not admitted)");
    uncomplicated->setBuddy(txtOutHours);
    auto* complicated = ui::make<QLabel>(times, "lblComplicated", "C&omplicated (admitted patients)");
    complicated->setBuddy(txtInHours);
    const QString unset = QStringLiteral("Leave both boxes of a row empty for no target.");
    uncomplicated->setToolTip(
        QStringLiteral("The target of out-patients', walk-in and cash patients' requests. %1").arg(unset));
    complicated->setToolTip(QStringLiteral("The target of admitted patients' requests. %1").arg(unset));
    g->addWidget(uncomplicated, 1, 0);
    g->addWidget(txtOutHours, 1, 1);
    g->addWidget(txtOutMinutes, 1, 2);
    g->addWidget(complicated, 2, 0);
    g->addWidget(txtInHours, 2, 1);
    g->addWidget(txtInMinutes, 2, 2);
    layout->addWidget(times);
    chkStatus = ui::make<QCheckBox>(this, "chkStatus", "&Active");
    layout->addWidget(chkStatus);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    Image2 = ui::make<QPushButton>(this, "Image2", "&Close");
    layout->addLayout(ui::buttonRow({cmdSave, Image2}));
    ui::setTabOrder({txtExamID, cmdSearchExam, txtOutHours, txtOutMinutes, txtInHours, txtInMinutes, chkStatus,
                     cmdSave, Image2});
    connect(cmdSearchExam, &QPushButton::clicked, this, [this] { cmdSearchExam_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Image2, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* b : {txtExamID, txtOutHours, txtOutMinutes, txtInHours, txtInMinutes})
        b->installEventFilter(this);
}

void frmBuildTAT::setTimes(const QString& value)
{
    for (QLineEdit* b : {txtOutHours, txtOutMinutes, txtInHours, txtInMinutes})
        b->setText(value);
}

// Enter in the exam box runs the look-up; in a target box it moves to the next field. Returning
// true ends the key there, so that it cannot go on to press a default button of the dialog.
bool frmBuildTAT::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        if (watched == txtExamID)
            cmdSearchExam_Click();
        else
            focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the section's search, then reloads the boxes whether or not an exam was picked. When the
// search is cancelled, or the section has no search kind, examCode_ still holds the exam of the
// last look-up, so a half-typed code gives way to that one and its targets are read again.
void frmBuildTAT::cmdSearchExam_Click()
{
    auto& s = session();
    try {
        const int kind = setup::examSearchKind(s.gSectionCode);
        if (kind && s.gCodeSearch) {
            suite::clsCodeSearch& search = *s.gCodeSearch;
            search.SearchMode = true;
            if (kind == suite::clsCodeSearch::kOtherRevenue)
                search.OtherSectionID = s.gSectionRevenueId;
            if (search.SearchListing(txtExamID->text().trimmed(), kind)) {
                const suite::CodeSearchExam* record = search.examRecord(kind);
                examCode_ = record->ResultCode;
                examName_ = record->Exam;
            }
        }
        txtExamID->setText(examCode_);
        txtExam->setText(examName_);
        const setup::TurnaroundTarget t = setup::loadTurnaroundTarget(userDb(), s.gSectionRevenueId, examCode_);
        txtInHours->setText(t.inHours);
        txtInMinutes->setText(t.inMinutes);
        txtOutHours->setText(t.outHours);
        txtOutMinutes->setText(t.outMinutes);
        // A target that carries no active flag leaves the check box as it stands.
        if (t.active)
            chkStatus->setChecked(*t.active);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exam's targets could not be read."), e);
        return;
    }
    if (!examCode_.isEmpty())
        txtOutHours->setFocus();
}

void frmBuildTAT::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    setup::TurnaroundTarget t;
    t.inHours = txtInHours->text();
    t.inMinutes = txtInMinutes->text();
    t.outHours = txtOutHours->text();
    t.outMinutes = txtOutMinutes->text();
    // The check comes before any password is asked. A refusal names its control by object name,
    // which is how the focus gets there.
    if (const auto refused = setup::targetRefusal(txtExamID->text(), examCode_, t)) {
        ui::MsgBox(refused->message, ui::Buttons::OK, ui::Icon::Warning);
        if (auto* w = findChild<QWidget*>(QLatin1String(refused->control)))
            w->setFocus();
        return;
    }
    auto& s = session();
    try {
        // A password not given ends the save with the boxes untouched, so it can be tried again.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // With gLoginID on, the approver's code goes with the save, otherwise the current user's.
        // It is read after the password question, not before it.
        const QString user = s.gLoginID ? s.gApproverCode : s.gCurrentUser->employeecode();
        setup::saveTurnaroundTarget(userDb(), s, s.gSectionRevenueId, txtExamID->text(), t, chkStatus->isChecked(),
                                    user);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The turnaround-time target could not be saved."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Record has been successfully saved. Press OK to continue."));
    // Reached only after a successful write; a failed one returns above with the typed values
    // still in place. The remembered exam is cleared along with the boxes, or a cancelled search
    // would bring the saved exam back.
    setTimes(QString());
    txtExam->clear();
    txtExamID->clear();
    examCode_.clear();
    examName_.clear();
    txtExamID->setFocus();
}

} // namespace talvir
