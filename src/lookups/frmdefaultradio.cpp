/*
 * Shows and edits the default radiologist of the session's current section in a modal dialog.
 * display builds the form, Form_Load fills it from the section's row, and the dialog appears only
 * if that succeeds, so the later handlers can rely on section_ being set. Leaving the last-name
 * box starts a doctor search that fills all four boxes. Saving writes the row first and only then
 * updates the session's proposal and closes the form. Each step is also noted in the user log
 * through logPhrase.
 */
#include "lookups/frmdefaultradio.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/defaultradiologist.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace talvir {

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

// Builds the widgets and connects them but reads no data; that is left to Form_Load, which can
// refuse to open the form.
frmDefaultRadio::frmDefaultRadio(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDefaultRadio"));
    setWindowTitle(QStringLiteral("Default Radiologist"));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Default Radiologist"));

    auto box = [this](const QString& name) {
        auto* e = ui::make<QLineEdit>(this, name);
        // The filter on each box gives Enter its Tab meaning and lets eventFilter see the focus
        // leave the last-name box.
        e->installEventFilter(this);
        return e;
    };
    txtCode = box("txtCode");
    txtSname = box("txtSname");
    txtFname = box("txtFname");
    txtMname = box("txtMname");
    cmdOk = ui::make<QPushButton>(this, "cmdOk", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");

    auto* grid = new QGridLayout;
    ui::addRow(grid, "Doctors Code", txtCode);
    ui::addRow(grid, "Last Name", txtSname);
    ui::addRow(grid, "First Name", txtFname);
    ui::addRow(grid, "Middle Name", txtMname);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdOk, cmdClose}));
    setMinimumWidth(420);

    ui::setTabOrder({txtCode, txtSname, txtFname, txtMname, cmdOk, cmdClose});
    // Typing starts in the last name, the box that drives the search, although the code box comes
    // first in the tab order.
    txtSname->setFocus();
    // The last name is typed in capitals.
    ModFunc::InstallKeyFilter(txtSname, ModFunc::UpperKeyAscii);

    connect(cmdOk, &QPushButton::clicked, this, &frmDefaultRadio::cmdOk_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmDefaultRadio::cmdClose_Click);
}

void frmDefaultRadio::display(QWidget* parent)
{
    frmDefaultRadio form(parent);
    // The form lives on the stack and is destroyed when display returns; a failed load has already
    // told the user why.
    if (form.Form_Load())
        ui::ui().showModal(&form);
}

bool frmDefaultRadio::Form_Load()
{
    auto& s = session();
    // Looked up once, so the load and the later save address the same section even if the
    // session's section code changes meanwhile.
    section_ = sectionByCode(s.gSectionCode);
    if (!section_) {
        ui::MsgBox(QStringLiteral("Please choose a section first."), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    Label6->setText(QStringLiteral("Default Radiologist ( ") + s.gSectionTitle + QStringLiteral(" )"));
    setWindowTitle(Label6->text());
    logPhrase(QStringLiteral("Open Default Radiologist form; "));
    try {
        // A section without a row is no error: the boxes stay empty and the form opens for a first
        // entry.
        if (const auto row = loadDefaultRadiologist(userDb(), *section_)) {
            txtCode->setText(row->code);
            txtSname->setText(row->lastName);
            txtFname->setText(row->firstName);
            txtMname->setText(row->middleName);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section's default radiologist could not be read."), e);
        // Opening with empty boxes after a failed read would look like a section without a doctor,
        // and a save could then overwrite the real row.
        return false;
    }
    return true;
}

bool frmDefaultRadio::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only the line edits get special treatment; everything else goes on to the dialog unchanged.
    if (!edit)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // The test that follows ignores the keypad flag, so both Enter keys count, while Enter
        // with Shift or Ctrl is left to the normal handling.
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter moves on as Tab does, in every box.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            focusNextChild();
            // Swallowing the key keeps it from reaching the dialog, where Enter would press the
            // default button.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && edit == txtSname) {
        // Leaving for another window or a pop-up is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtSname_LostFocus();
    }
    // The focus event is passed on even after a search, because the box needs it for its own
    // state, such as hiding the cursor.
    return QDialog::eventFilter(watched, event);
}

void frmDefaultRadio::txtSname_LostFocus()
{
    // The search can open windows of its own and move the focus; the flag keeps such a move from
    // starting a second search inside the first. An empty last name searches nothing, so the box
    // can be left blank.
    if (searching_ || txtSname->text().isEmpty())
        return;
    searching_ = true;
    try {
        auto& search = session().gCodeSearch;
        // Thrown inside the try block so that a missing search object is reported in the same way
        // as a failed search.
        if (!search)
            throw std::logic_error("The code search was not created at start-up.");
        // Without a chosen doctor all four boxes keep what was typed. With one, they are filled
        // together, so that code and name belong to the same doctor.
        if (search->SearchListing(txtSname->text(), suite::clsCodeSearch::kDoctor)) {
            txtCode->setText(search->DoctorRecord.ResultCode);
            txtSname->setText(search->DoctorRecord.LastName);
            txtFname->setText(search->DoctorRecord.FirstName);
            txtMname->setText(search->DoctorRecord.MiddleName);
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctor could not be looked up."), e);
    }
    // Reached after a reported error too; if the flag stayed set, no later search would run in
    // this form.
    searching_ = false;
}

void frmDefaultRadio::cmdOk_Click()
{
    // Runs before the row is built, so text that does not pass the check never reaches the
    // database.
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    const DefaultRadiologist row{txtCode->text(), txtSname->text(), txtFname->text(), txtMname->text()};
    try {
        // When gLoginID is set, an administrator's password is needed. A refusal returns with the
        // form open and the entries kept, and nothing is saved.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // Comes after the password question, so the approver is asked for only once that has been
        // settled.
        saveDefaultRadiologist(userDb(), *section_, row, businessLogUser(LogUser::Approver));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The default radiologist could not be saved."), e);
        return;
    }
    logPhrase(QStringLiteral("Click Save; "));
    // Must follow the save: a failed one returns above, leaving the session to propose the former
    // doctor.
    proposeSavedRadiologist(s, row);
    accept();
}

void frmDefaultRadio::cmdClose_Click()
{
    logPhrase(QStringLiteral("Close Default Radiologist form; "));
    reject();
}

// accept and reject both end here, so the exit is logged once however the form closes. A save logs
// the click first and then the exit.
void frmDefaultRadio::done(int result)
{
    logPhrase(QStringLiteral("Exit Default Radiologist form; "));
    QDialog::done(result);
}

} // namespace talvir
