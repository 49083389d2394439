/*
 * Registers a walk-in patient: the user types the person's details and picks the town from the
 * address list, and the save hands them as one WalkInEntry to registerWalkIn, whose number stays
 * in WalkInNumber for the opener. The save checks the typed text, then the town, then the entry
 * itself, and asks for the administrator's password after that if gLoginID is set. pickedTown_ and
 * zipCode_ are written together from one address record; eventFilter and cmdSave_Click hold the
 * town box to pickedTown_, so the zip code that is stored belongs to the town on show.
 */
#include "requests/frmwalkin.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "platform/base/clock.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/walkin.h"
#include "suite/components.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QDragMoveEvent>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Reads gUserCode at each call, so a phrase is logged under the user the session holds at that
// moment.
void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

frmWalkIn::frmWalkIn(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWalkIn"));
    setWindowTitle(QStringLiteral("Walk-In Patient Entry"));
    setModal(true);

    lblTitle = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Walk-In Patient Entry"));
    const auto box = [this](const char* name, int limit, bool upper = true) {
        auto* e = ui::make<QLineEdit>(this, name);
        e->setMaxLength(limit);
        e->installEventFilter(this);
        if (upper)
            ModFunc::InstallKeyFilter(e, ModFunc::UpperKeyAscii);
        return e;
    };
    txtSname = box("txtSname", 30);
    txtFname = box("txtFname", 30);
    txtMname = box("txtMname", 30);
    // Ten characters are just enough for the full mm/dd/yyyy form, such as 12/31/1999.
    txtBirth = box("txtBirth", 10, false);
    txtBirth->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    txtAge = box("txtAge", 3, false);
    txtHouse = box("txtHouse", 30);
    txtBarangay = box("txtBarangay", 30);
    txtTown = box("txtTown", 80, false); // filled from the address list only
    txtTown->setReadOnly(true);
    // Tab passes the box by, but a click still gives it the focus, so its text can be copied and a
    // key typed there reaches eventFilter.
    txtTown->setFocusPolicy(Qt::ClickFocus);

    auto* names = new QGridLayout;
    ui::addRow(names, QStringLiteral("Last Name "), txtSname);
    ui::addRow(names, QStringLiteral("First Name  "), txtFname);
    ui::addRow(names, QStringLiteral("Middle Name "), txtMname);

    fraSex = ui::make<QGroupBox>(this, "fraSex");
    fraSex->setTitle(QStringLiteral("Sex"));
    auto* sexRow = new QHBoxLayout(fraSex);
    optSex[0] = ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optSex"), 0), QStringLiteral("&Male"));
    optSex[1] = ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optSex"), 1), QStringLiteral("&Female"));
    // Adding a button to the group box's layout makes that box its parent. Radio buttons exclude
    // each other among siblings, so the sexes and the civil statuses stay two separate sets; as
    // children of the form itself, choosing a status would clear the sex.
    for (QRadioButton* o : optSex)
        sexRow->addWidget(o);
    optSex[0]->setChecked(true);

    auto* personal = new QGridLayout;
    ui::addRow(personal, QStringLiteral("&Birth Date"), txtBirth);
    ui::addRow(personal, QStringLiteral("A&ge"), txtAge);

    fraCivil = ui::make<QGroupBox>(this, "fraCivil");
    fraCivil->setTitle(QStringLiteral("Civil Status"));
    auto* civilGrid = new QGridLayout(fraCivil);
    // The count has to match the six slots of optCivil: a larger one would write past the array,
    // and a smaller one would leave null buttons for the tab order below.
    for (int i = 0; i < kCivilStatusCount; ++i) {
        optCivil[size_t(i)] =
            ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optCivil"), i), civilStatusCaption(i));
        // Three to a row: status 4 goes to row 1, column 1.
        civilGrid->addWidget(optCivil[size_t(i)], i / 3, i % 3);
    }
    // One status starts out checked, and a user can't uncheck a radio button without choosing
    // another, so the save finds exactly one.
    optCivil[1]->setChecked(true);

    fraAddress = ui::make<QGroupBox>(this, "fraAddress");
    fraAddress->setTitle(QStringLiteral("Address"));
    auto* address = new QGridLayout(fraAddress);
    ui::addRow(address, QStringLiteral("House No./Street"), txtHouse);
    ui::addRow(address, QStringLiteral("Barangay"), txtBarangay);
    cmdAddress = ui::make<QPushButton>(this, "cmdAddress", "...");
    cmdAddress->setToolTip(QStringLiteral("Look up the town and province"));
    // Without this, Enter that reaches the dialog could press the button; cmdSave and cmdClose get
    // the same setting below.
    cmdAddress->setAutoDefault(false);
    auto* town = new QHBoxLayout;
    town->addWidget(txtTown);
    town->addWidget(cmdAddress);
    auto* townLabel = new QLabel(QStringLiteral("Province/Town"), fraAddress);
    townLabel->setBuddy(txtTown);
    const int row = address->rowCount();
    address->addWidget(townLabel, row, 0);
    address->addLayout(town, row, 1);

    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSave, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(names);
    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(fraSex);
    left->addLayout(personal);
    middle->addLayout(left);
    middle->addWidget(fraCivil, 1);
    layout->addLayout(middle);
    layout->addWidget(fraAddress);
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    setMinimumWidth(560);

    QList<QWidget*> order{txtSname, txtFname, txtMname, optSex[0], optSex[1], txtBirth, txtAge};
    for (QRadioButton* o : optCivil)
        order << o;
    // cmdAddress comes last in the chain, after Save and Close, although it stands beside the town
    // box.
    order << txtHouse << txtBarangay << txtTown << cmdSave << cmdClose << cmdAddress;
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    txtSname->setFocus();
    logPhrase(QStringLiteral("Open Walk-In Patient Entry; "));
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});

    connect(cmdSave, &QPushButton::clicked, this, &frmWalkIn::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWalkIn::cmdClose_Click);
    connect(cmdAddress, &QPushButton::clicked, this, &frmWalkIn::cmdAddress_Click);
}

void frmWalkIn::done(int result)
{
    // Leaving the form, by Close, Esc or a save, says so in the action log.
    logPhrase(QStringLiteral("Exit Walk-In Patient Entry; "));
    QDialog::done(result);
}

void frmWalkIn::keyPressEvent(QKeyEvent* event)
{
    // Esc presses Close.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handling of Esc would reject without resetting NewEntry and WalkInNumber,
        // which cmdClose_Click does first.
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmWalkIn::refuseTown()
{
    ui::MsgBox(townIsPickedText(), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    // Before the first pick pickedTown_ is empty, so this empties the box. The focus then goes to
    // the button that opens the address list.
    txtTown->setText(pickedTown_);
    cmdAddress->setFocus();
}

bool frmWalkIn::eventFilter(QObject* watched, QEvent* event)
{
    // The town and province come only from the address list, whose zip code
    // is what the save stores: a town put into the box any other way would
    // be kept nowhere, so the box refuses it and says where it is picked,
    // whether it was typed, pasted, committed by an input method (a dead or
    // compose key) or dropped.
    if (watched == txtTown) {
        switch (event->type()) {
        case QEvent::InputMethod:
            // Text still being composed is swallowed without a message; the refusal waits until
            // something is committed.
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
                refuseTown();
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // Qt sends a Drop only after the drag has been accepted, so text is accepted here just
            // to let the Drop case refuse it with its message.
            if (drag->mimeData()->hasText())
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop:
            refuseTown();
            return true;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Control characters aren't printable, so Ctrl+C, Tab and Enter get past this test and
        // keep their use in the town box.
        if (watched == txtTown && (key->matches(QKeySequence::Paste) ||
                                   (!key->text().isEmpty() && key->text().at(0).isPrint()))) {
            refuseTown();
            return true;
        }
        if (ui::isPlainEnter(key)) {
            // Enter in the birth date works out the age; in every box it then
            // moves on as Tab does.
            if (watched == txtBirth)
                if (const auto age = ageOnEnter(txtBirth->text(), Clock::today()))
                    txtAge->setText(*age);
            // The age is filled in before the focus moves, because txtAge is the next stop after
            // txtBirth. If ageOnEnter gives no value, the age stays as it was.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmWalkIn::cmdAddress_Click()
{
    auto& s = session();
    if (!s.gCodeSearch)
        return;
    try {
        // False covers both a cancelled search and an empty one, and Cancelled tells them apart.
        // Either way the earlier pick, its town and its zip code stay in force.
        if (!s.gCodeSearch->SearchListing(QString(), suite::clsCodeSearch::kAddress)) {
            // Every address is listed: nothing found is an empty list.
            if (!s.gCodeSearch->Cancelled)
                ui::MsgBox(emptyAddressListText(), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("Message"));
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The address could not be looked up."), e);
        return;
    }
    const suite::CodeSearchAddress& a = s.gCodeSearch->AddressRecord;
    // The box text, pickedTown_ and zipCode_ must change together: cmdSave_Click compares the
    // first two and stores the third.
    pickedTown_ = townAndProvince(a.Town, a.Province);
    txtTown->setText(pickedTown_);
    zipCode_ = a.ResultCode;
}

void frmWalkIn::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    // The box holds the pick or nothing: a town that reached it by any other
    // road is refused here too rather than dropped by the save.
    if (txtTown->text() != pickedTown_) {
        refuseTown();
        return;
    }
    auto& s = session();
    WalkInEntry e;
    e.lastName = txtSname->text();
    e.firstName = txtFname->text();
    e.middleName = txtMname->text();
    e.male = optSex[0]->isChecked();
    e.birthDate = typedBirthDate(txtBirth->text(), Clock::today());
    // Checked before the administrator is asked: nothing to approve yet.
    if (const auto problem = walkInProblem(e)) {
        ui::MsgBox(problem->message, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        // A problem in neither name box leads to the birth date, so a new kind of problem needs
        // its own branch here.
        QLineEdit* box = problem->box == WalkInProblem::Box::LastName    ? txtSname
                         : problem->box == WalkInProblem::Box::FirstName ? txtFname
                                                                         : txtBirth;
        box->setFocus();
        box->selectAll();
        return;
    }
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    // From here on the fields are filled in after walkInProblem has run, so that check can't see
    // the age, civil status or address. A rule on one of them would need its assignment moved
    // above the check.
    e.age = txtAge->text();
    for (int i = 0; i < kCivilStatusCount; ++i)
        if (optCivil[size_t(i)]->isChecked())
            e.civilStatus = i;
    e.houseStreet = txtHouse->text();
    e.barangay = txtBarangay->text();
    // Empty if no address was picked: an empty town box equals an empty pickedTown_, so this form
    // lets the save go on without a town.
    e.zipCode = zipCode_;
    try {
        // If this throws, WalkInNumber isn't assigned and the form stays open with everything
        // typed, ready for another try.
        WalkInNumber = registerWalkIn(userDb(), e);
    } catch (const std::exception& ex) {
        ui::ui().showError(QStringLiteral("The walk-in patient could not be registered; nothing was saved."), ex);
        return;
    }
    logPhrase(QStringLiteral("Click Save; "));
    // Set before accept(), which ends the dialog, so that the opener finds the flag and the number
    // together.
    NewEntry = true;
    accept();
}

void frmWalkIn::cmdClose_Click()
{
    // Both results are reset, so an opener that shows the same form again doesn't read the number
    // of an earlier save.
    NewEntry = false;
    WalkInNumber.clear();
    logPhrase(QStringLiteral("Exit Walk-In Patient Entry; "));
    reject();
}

} // namespace talvir
