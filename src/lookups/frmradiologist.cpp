/*
 * Tags a doctor as radiologist and records the employee ID, for users who hold the tagging right.
 * display checks the right and shows the form modally. Enter in the code box runs the doctor
 * search, fills in code and name and then loads the stored tag; the Tag button writes the tag back
 * under the code in the box. The form stays open after a save, so several doctors can be tagged in
 * turn.
 */
#include "lookups/frmradiologist.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/radiologisttag.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace talvir {

namespace {

// Accepts the main and the keypad Enter key; the keypad flag is masked out because the latter
// carries it. Enter with Shift, Ctrl or Alt does not count.
bool isEnter(const QKeyEvent* key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

frmRadiologist::frmRadiologist(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRadiologist"));
    setWindowTitle(QStringLiteral("  Radiologist"));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Doctor's Radiologic Info"));

    fraTagRad = ui::make<QGroupBox>(this, "fraTagRad");

    auto box = [this](const QString& name) {
        auto* e = ui::make<QLineEdit>(fraTagRad, name);
        // The three boxes and the check box are filtered, the buttons are not, so Enter on a
        // focused button is left to the dialog.
        e->installEventFilter(this);
        return e;
    };
    txtDoctorID = box("txtDoctorID");
    txtDoctorName = box("txtDoctorName");
    txtEmployeeCode = box("txtEmployeeCode");
    // The name comes from the search only; Tab passes it by.
    txtDoctorName->setReadOnly(true);
    txtDoctorName->setFocusPolicy(Qt::ClickFocus);
    chkRadiologist = ui::make<QCheckBox>(fraTagRad, "chkRadiologist", "Radiologist");
    chkRadiologist->installEventFilter(this);
    cmdTagRad = ui::make<QPushButton>(this, "cmdTagRad", "Tag");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "Cancel");

    auto* grid = new QGridLayout(fraTagRad);
    ui::addRow(grid, "Doctor's Code : ", txtDoctorID);
    ui::addRow(grid, "Doctor's Name :", txtDoctorName);
    ui::addRow(grid, "Employee ID : ", txtEmployeeCode);
    ui::addRow(grid, QString(), chkRadiologist);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(fraTagRad);
    layout->addLayout(ui::buttonRow({cmdTagRad, cmdCancel}));
    setMinimumWidth(460);

    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    ui::setTabOrder({txtDoctorID, txtDoctorName, txtEmployeeCode, chkRadiologist, cmdTagRad, cmdCancel});
    txtDoctorID->setFocus();

    connect(cmdTagRad, &QPushButton::clicked, this, &frmRadiologist::cmdTagRad_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Tells the user when the right is missing, so a caller needs no message of its own and can simply
// stop on false.
bool frmRadiologist::mayOpen()
{
    if (ModFunc::HoldsRight(kTagRadiologistRight))
        return true;
    ui::MsgBox(QStringLiteral("You have no right to tag radiologists."), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Unauthorized user"));
    return false;
}

void frmRadiologist::display(QWidget* parent)
{
    // However the form is reached, only a user with the right tags doctors.
    if (!mayOpen())
        return;
    // Built anew for each opening, so no doctor or tag of an earlier use remains in the boxes.
    frmRadiologist form(parent);
    ui::ui().showModal(&form);
}

// Puts the cursor in the code box each time the form is shown, since the work starts with a search
// there. The base class handles the event first.
void frmRadiologist::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (txtDoctorID->isEnabled())
        txtDoctorID->setFocus();
}

bool frmRadiologist::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, because only a key press is a QKeyEvent.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        // Enter searches in the code box and moves on as Tab does elsewhere,
        // so that it never tags by accident.
        if (watched == txtDoctorID)
            txtDoctorID_Enter();
        else
            focusNextChild();
        // The key ends here; passed on, it could reach the dialog and press its default button.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Works in two steps: the search settles code and name, then the stored tag is read for the code
// now in the box. Both share one try block, so an error in either is reported once and the form
// stays open.
void frmRadiologist::txtDoctorID_Enter()
{
    // A search still running, perhaps with its own window open, must not be started again by
    // another Enter. The text check comes second and is skipped in that case.
    if (searching_ || !ui::checkTypedText(this))
        return;
    searching_ = true;
    try {
        auto& s = session();
        if (!s.gCodeSearch)
            throw std::logic_error("The code search was not created at start-up.");
        // An empty code box is passed on as it is. When nothing is chosen, the boxes keep their
        // contents and the focus stays where it was.
        if (s.gCodeSearch->SearchListing(txtDoctorID->text(), suite::clsCodeSearch::kDoctor)) {
            const suite::CodeSearchDoctor& dr = s.gCodeSearch->DoctorRecord;
            txtDoctorID->setText(dr.ResultCode);
            // Last name, comma, first name, blank, middle name. The text is for display only;
            // saving uses the code alone.
            txtDoctorName->setText(dr.LastName + QStringLiteral(", ") + dr.FirstName + u' ' + dr.MiddleName);
            // The next Enter then falls on the Tag button rather than starting the search again.
            cmdTagRad->setFocus();
        }
        // Whatever the search found, the code in the box shows its stored tag.
        if (!txtDoctorID->text().trimmed().isEmpty() && !txtDoctorName->text().trimmed().isEmpty()) {
            if (const auto tag = loadRadiologistTag(userDb(), txtDoctorID->text())) {
                txtEmployeeCode->setText(tag->employeeCode);
                chkRadiologist->setChecked(tag->radiologist);
            }
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctor could not be looked up."), e);
    }
    // Cleared after success and after a reported error alike, or Enter in the code box would do
    // nothing from then on.
    searching_ = false;
}

void frmRadiologist::cmdTagRad_Click()
{
    if (!ui::checkTypedText(this))
        return;
    // The code is normalized once, and the same value is used for the empty test, the save and the
    // message, so all three speak of one code.
    const QString code = doctorCodeKey(txtDoctorID->text());
    if (code.trimmed().isEmpty()) {
        ui::MsgBox(
            QStringLiteral("No doctor selected. Input search criteria in Doctor's Code text area and press Enter."),
            ui::Buttons::OK);
        return;
    }
    try {
        auto& s = session();
        // Asked only when gLoginID is set. Declining leaves the form and its entries as they are,
        // without a save or a log entry.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        // Takes the code from the box, which may have been typed without a search; the returned
        // flag tells whether it named a doctor.
        const bool saved = saveRadiologistTag(userDb(), code, {txtEmployeeCode->text(), chkRadiologist->isChecked()},
                                              businessLogUser(LogUser::Approver), s.gSectionCode);
        // A code that names no doctor saves nothing; say so rather than
        // report a save that did not happen.
        if (!saved) {
            ui::MsgBox(QStringLiteral("No doctor has the code %1; nothing was saved.").arg(code), ui::Buttons::OK,
                       ui::Icon::Warning);
            // Returns ahead of the log entry and the success message, which are meant for real
            // saves only.
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologist tag could not be saved."), e);
        return;
    }
    // Reached only when the tag was written: the empty code, the refused password, the unknown
    // code and the error have all returned above.
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Click Tag; "));
    ui::MsgBox(QStringLiteral("Data successfully saved."), ui::Buttons::OK, ui::Icon::Information);
}

} // namespace talvir
