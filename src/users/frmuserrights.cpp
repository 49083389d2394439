/*
 * Lets a user pick an employee, tick rights and sections for that employee, and save them.
 * pickedCode_ is the state the form turns on: while it is empty the search button searches, and
 * once it is set the employee box is locked, the rights list and Save are enabled, and the same
 * button releases the employee instead. A pick clears all ticks, loads the employee's codes and
 * ticks the matching entries; saving collects the ticked codes again, after confirmation and
 * password steps. Function keys leave for other screens, handled partly in the form and partly in
 * an event filter on the employee box and the grid.
 */
#include "users/frmuserrights.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/formopeners.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "server/users.h"
#include "users/formparts.h"
#include "users/frmprogsettings.h"
#include "users/frmregfingerprint.h"
#include "users/userrights.h"
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Each list entry keeps its code here, apart from the text it shows. addTick writes it, and
// tickCodes and tickedCodes work by it alone, so the wording of an entry can change freely.
constexpr int kCodeRole = Qt::UserRole;

// A list of ticks that a user may also search by typing an entry's first
// letters. A space typed while such a search is under way goes on searching
// ("Result Entry"), so that typing a name never ticks or unticks the entry
// the search had reached; the space bar toggles the current entry only when
// no search is under way: before any letter, after a pause as long as the
// one that starts a new search, or once a key moves the current entry or a
// click ends the search. A click on a tick always toggles it.
class TickList final : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    // Decides between searching and toggling before the base class sees the key. With an input
    // interval of 400 ms, a space 300 ms after a letter continues the search, while one after 500
    // ms goes to the base class and toggles the tick.
    void keyPressEvent(QKeyEvent* event) override
    {
        // The keypad flag is masked out so that digits from the keypad count as typing, and Shift
        // is accepted for capitals. A letter with Ctrl or Alt is not plain and ends the search.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier ||
                           event->modifiers() == Qt::ShiftModifier;
        const QString text = event->text();
        if (event->key() == Qt::Key_Space && plain && searchUnderWay()) {
            // The space is fed to the search by hand and the event stops here, because the base
            // class would toggle the current entry. Restarting the timer lets the next word follow
            // on.
            keyboardSearch(QStringLiteral(" "));
            lastSearchKey_.restart();
            event->accept();
            return;
        }
        // A printable character starts or prolongs the search. Keys without text, such as the
        // arrows, end it, and so does a space that was not taken above, which then toggles.
        if (plain && !text.isEmpty() && text.at(0).isPrint() && event->key() != Qt::Key_Space)
            lastSearchKey_.restart();
        else
            lastSearchKey_.invalidate();
        QListWidget::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        lastSearchKey_.invalidate();
        QListWidget::mousePressEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        // A search does not outlive the focus: after coming back to the list, the space bar
        // toggles at once, even within the interval.
        lastSearchKey_.invalidate();
        QListWidget::focusOutEvent(event);
    }

  private:
    // The list's own search keeps adding letters while they come within
    // the application's keyboard input interval; this follows the same rule.
    bool searchUnderWay() const
    {
        // The validity test comes first because an invalidated timer has no meaningful elapsed
        // time; invalid is how the handlers above mark that no search is running.
        return lastSearchKey_.isValid() && lastSearchKey_.elapsed() <= QApplication::keyboardInputInterval();
    }

    QElapsedTimer lastSearchKey_;
};

// Handed out as a plain QListWidget: the form needs nothing of the special class, whose key and
// mouse handling still works through the virtual handlers.
QListWidget* makeTickList(QWidget* parent, const char* name)
{
    auto* l = new TickList(parent);
    l->setObjectName(QLatin1String(name));
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(9);
    l->setFont(f);
    return l;
}

void addTick(QListWidget* list, const QString& text, const QString& code)
{
    // Constructing the item with the list appends it and gives the list ownership.
    // LoadRightsCatalogue counts on this when it takes the last entry as the one just added.
    auto* item = new QListWidgetItem(text, list);
    item->setData(kCodeRole, code);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // An entry shows a tick box only once it has a check state, so this is needed as well as the
    // checkable flag.
    item->setCheckState(Qt::Unchecked);
}

// Ticks the first entry of each code; a code no entry has ticks nothing.
void tickCodes(QListWidget* list, const QStringList& codes)
{
    // Only sets ticks and does not remove any, so clearTicks has to run first.
    for (const QString& code : codes) {
        for (int i = 0; i < list->count(); ++i) {
            if (server::sameRightCode(list->item(i)->data(kCodeRole).toString(), code)) {
                list->item(i)->setCheckState(Qt::Checked);
                // Stops at the first match. If entries 5, 9 and 5 are listed and the employee
                // holds 5, only the first is ticked, so tickedCodes returns the code once.
                break;
            }
        }
    }
}

// The codes come in the order of the list, not the order of ticking. With nothing ticked the
// result is empty, which cmdSave_Click takes as a reason to ask.
QStringList tickedCodes(const QListWidget* list)
{
    QStringList codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            codes.append(list->item(i)->data(kCodeRole).toString());
    return codes;
}

// Gives the wording for openInstead's message; a form without an entry here appears under its own
// name.
QString screenName(const QString& formName)
{
    if (formName == QLatin1String("frmBuildFormFormats"))
        return QStringLiteral("The result form formats");
    if (formName == QLatin1String("frmSetup"))
        return QStringLiteral("The section setup");
    return formName;
}

} // namespace

frmUserRights::frmUserRights(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserRights"));
    setWindowTitle(QStringLiteral("User Rights"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Label6 = ui::makeTitleBand(Shape2, QStringLiteral("Label6"), QStringLiteral("Add/ Edit User Rights "));
    (new QHBoxLayout(Shape2))->addWidget(Label6);
    Shape2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    fraSearchUser = new QGroupBox(QStringLiteral("1. Search User"), this);
    fraSearchUser->setObjectName(QStringLiteral("fraSearchUser"));
    auto* employeeLabel = ui::make<QLabel>(fraSearchUser, "lblEmployeeID", QStringLiteral("Employee &No."));
    txtEmployeeID = ui::make<QLineEdit>(fraSearchUser, "txtEmployeeID");
    txtEmployeeID->setMaximumWidth(120);
    employeeLabel->setBuddy(txtEmployeeID);
    cmdSearch = users::makeButton(fraSearchUser, "cmdSearch", QStringLiteral("..."));
    cmdSearch->setMaximumWidth(32);
    txtEmployee = ui::make<QLineEdit>(fraSearchUser, "txtEmployee");
    // This box only displays the name of the picked employee; without a focus policy, neither Tab
    // nor a click puts the cursor in it.
    txtEmployee->setReadOnly(true);
    txtEmployee->setFocusPolicy(Qt::NoFocus);
    auto* searchRow = new QHBoxLayout(fraSearchUser);
    searchRow->addWidget(employeeLabel);
    searchRow->addWidget(txtEmployeeID);
    searchRow->addWidget(cmdSearch);
    searchRow->addWidget(txtEmployee, 1);

    fraRights = new QGroupBox(QStringLiteral("2. Select User Rights"), this);
    fraRights->setObjectName(QStringLiteral("fraRights"));
    chkSelectAll = new QCheckBox(QStringLiteral("Select &All"), fraRights);
    chkSelectAll->setObjectName(QStringLiteral("chkSelectAll"));
    lstRights = makeTickList(fraRights, "lstRights");
    auto* rightsBox = new QVBoxLayout(fraRights);
    rightsBox->addWidget(chkSelectAll);
    rightsBox->addWidget(lstRights);

    fraSections = new QGroupBox(QStringLiteral("3. Search Section"), this);
    fraSections->setObjectName(QStringLiteral("fraSections"));
    lstSection = makeTickList(fraSections, "lstSection");
    (new QVBoxLayout(fraSections))->addWidget(lstSection);

    cmdSave = users::makeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdClose = users::makeButton(this, "cmdClose", QStringLiteral("&Close"));
    lblHint =
        ui::make<QLabel>(this, "lblHint",
                         QStringLiteral("Press   F10 - Build Form Formats             F12 - Add Rights  F2 - Setup"
                                        "   F3 - Finger Print (in Employee No.)"));
    fmeUsers = new QGroupBox(QStringLiteral("Employees"), this);
    fmeUsers->setObjectName(QStringLiteral("fmeUsers"));
    grdUsers = users::makeGrid(fmeUsers, "grdUsers");
    (new QVBoxLayout(fmeUsers))->addWidget(grdUsers);
    // The list of employees takes up room only while one is being chosen: a search shows it and a
    // successful pick hides it.
    fmeUsers->setVisible(false);

    auto* lists = new QHBoxLayout;
    lists->addWidget(fraRights, 3);
    lists->addWidget(fraSections, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblHint, 1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(fraSearchUser);
    layout->addWidget(fmeUsers);
    layout->addLayout(lists, 1);
    layout->addLayout(buttons);
    resize(760, 560);

    setTabOrder(txtEmployeeID, cmdSearch);
    setTabOrder(cmdSearch, grdUsers);
    setTabOrder(grdUsers, chkSelectAll);
    setTabOrder(chkSelectAll, lstRights);
    setTabOrder(lstRights, lstSection);
    setTabOrder(lstSection, cmdSave);
    setTabOrder(cmdSave, cmdClose);

    // The filter sees keys before these widgets do, so Enter can search or pick here without
    // travelling on to the dialog and its default button.
    txtEmployeeID->installEventFilter(this);
    grdUsers->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, &frmUserRights::cmdSearch_Click);
    connect(grdUsers, &QTableWidget::cellDoubleClicked, this, &frmUserRights::grdUsers_Pick);
    // clicked comes from the user's action only. With toggled, the reset of this box in clearTicks
    // would run the handler as well.
    connect(chkSelectAll, &QCheckBox::clicked, this, &frmUserRights::chkSelectAll_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmUserRights::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmUserRights::cmdClose_Click);
}

void frmUserRights::display(QWidget* parent)
{
    frmUserRights form(parent);
    form.Form_Load();
    ui::ui().showModal(&form);
}

void frmUserRights::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    // Rights are read before sections, so a failure in the first leaves both lists without new
    // entries. The error is shown and the form opens all the same.
    try {
        LoadRightsCatalogue();
        LoadSections();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The rights catalogue or the sections could not be read."), e);
    }
    users::logPhrase(QStringLiteral("Open User Rights Form; "));
    // There is nobody to save for yet; a successful pick enables both again.
    fraRights->setEnabled(false);
    cmdSave->setEnabled(false);
    txtEmployeeID->setFocus();
}

void frmUserRights::LoadRightsCatalogue()
{
    // Cleared before the query, so a read that fails leaves an empty list and not old entries.
    lstRights->clear();
    for (const users::CatalogueItem& item : users::activeRights()) {
        addTick(lstRights, item.description, item.code);
        lstRights->item(lstRights->count() - 1)->setToolTip(QStringLiteral("Right %1").arg(item.code));
    }
}

void frmUserRights::LoadSections()
{
    lstSection->clear();
    // The shown text joins both parts while the code is the ID alone: ID 7 named Ultrasound reads
    // "7: Ultrasound" and is saved as 7.
    for (const users::RadioSection& s : users::activeSections())
        addTick(lstSection, s.id + QStringLiteral(": ") + s.name, s.id);
}

void frmUserRights::cmdSearch_Click()
{
    // After a pick the code is locked; the search button frees it for the
    // next employee.
    if (!pickedCode_.isEmpty()) {
        // Emptying the code is what turns the button back into a search. Ticks, rights and Save
        // are reset along with it, so nothing of the last employee can be saved for the next.
        pickedCode_.clear();
        txtEmployee->clear();
        txtEmployeeID->setReadOnly(false);
        clearTicks();
        fraRights->setEnabled(false);
        cmdSave->setEnabled(false);
        // The old code stays in the box but selected, so typing replaces it.
        txtEmployeeID->selectAll();
        txtEmployeeID->setFocus();
        return;
    }
    if (!ui::checkTypedText(fraSearchUser))
        return;
    // Shown before the search because a single match is picked inside SearchUsers, and that pick
    // hides the frame again; showing it afterwards would undo this.
    fmeUsers->setVisible(true);
    try {
        SearchUsers();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The employees could not be searched."), e);
        return;
    }
    fmeUsers->setEnabled(true);
    grdUsers->setEnabled(true);
    // An empty code means the choice is still open, so the focus goes to the first row. After an
    // automatic pick the focus is already in the rights list and must stay there.
    if (pickedCode_.isEmpty() && grdUsers->rowCount() > 0) {
        grdUsers->setFocus();
        grdUsers->setCurrentCell(0, 1);
    }
}

void frmUserRights::SearchUsers()
{
    const QList<users::Employee> found = users::searchEmployees(txtEmployeeID->text());
    // No match leaves the list as it was.
    if (found.isEmpty())
        return;
    users::showEmployees(grdUsers, found);
    // One employee found: picked at once.
    if (found.size() == 1) {
        // grdUsers_Pick takes the employee from the current row, so the row has to be made current
        // before the call.
        grdUsers->setCurrentCell(0, 1);
        grdUsers_Pick();
    }
}

// Reached by a double click, by Enter in the grid and by a search with a single match. Column 1
// holds the code, without which nothing is picked; a missing name in column 2 only leaves the name
// box blank.
void frmUserRights::grdUsers_Pick()
{
    const int row = grdUsers->currentRow();
    if (row < 0 || !grdUsers->item(row, 1))
        return;
    // Set before the rights are loaded, as LoadUserRights looks them up by this code.
    pickedCode_ = grdUsers->item(row, 1)->text();
    txtEmployeeID->setText(pickedCode_);
    txtEmployeeID->setReadOnly(true);
    txtEmployee->setText(grdUsers->item(row, 2) ? grdUsers->item(row, 2)->text() : QString());
    // Another employee's ticks never carry over.
    clearTicks();
    try {
        LoadUserRights();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The employee's rights could not be read."), e);
        // Takes the pick back: the box is unlocked and the button searches again. The rights list
        // and Save are enabled only further down, so a failed read does not open them.
        pickedCode_.clear();
        txtEmployeeID->setReadOnly(false);
        return;
    }
    fmeUsers->setVisible(false);
    fraRights->setEnabled(true);
    cmdSave->setEnabled(true);
    lstRights->setFocus();
    if (lstRights->count() > 0)
        lstRights->setCurrentRow(0);
}

void frmUserRights::LoadUserRights()
{
    // Both sets of codes arrive in one call before the first tick is set, so a failed read leaves
    // both lists unticked.
    const users::EmployeeRights held = users::loadEmployeeRights(pickedCode_);
    tickCodes(lstRights, held.rights);
    tickCodes(lstSection, held.sections);
}

void frmUserRights::clearTicks()
{
    // Unticking the box by code does not emit clicked, so the entries are cleared by the loop
    // below, which covers the sections too.
    chkSelectAll->setChecked(false);
    for (QListWidget* list : {lstRights, lstSection})
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
}

// Applies to the rights only; the ticks of the sections stay as they are.
void frmUserRights::chkSelectAll_Click(bool checked)
{
    for (int i = 0; i < lstRights->count(); ++i)
        lstRights->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void frmUserRights::cmdSave_Click()
{
    if (pickedCode_.isEmpty() || !ui::checkTypedText(this))
        return;
    // Taken once and used both for the question and for the save, so what is confirmed is what
    // gets written.
    const QStringList rights = tickedCodes(lstRights);
    // Without a right the employee can open none of the program's screens:
    // a list emptied by mistake is not saved without a word.
    if (rights.isEmpty() &&
        ui::MsgBox(QStringLiteral("%1 (%2) will hold no rights at all and open none of the program's "
                                  "screens. Save with no rights?")
                       .arg(txtEmployee->text().trimmed(), pickedCode_),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Message"),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    auto& s = session();
    try {
        // The password is asked only when gLoginID is set. It sits inside the try block, so an
        // exception from the prompt also ends in the error message, and a refusal returns to the
        // form with the ticks kept.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        users::saveEmployeeRights(pickedCode_, rights, tickedCodes(lstSection));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The user rights could not be saved."), e);
        return;
    }
    users::logPhrase(QStringLiteral("Click Save and Exit User Rights Form; "));
    ui::MsgBox(QStringLiteral("User Rights Updated"), ui::Buttons::OK, ui::Icon::Information,
               QStringLiteral("Message"));
    // A change to one's own rights takes effect at once.
    ModFunc::ApplyUserRights();
    accept();
}

void frmUserRights::cmdClose_Click()
{
    users::logPhrase(QStringLiteral("Exit User Rights Form; "));
    reject();
}

// QDialog brings accepting, rejecting, Escape and closing the window through here, so the exit
// phrase is written whichever way the form ends.
void frmUserRights::done(int result)
{
    users::logPhrase(QStringLiteral("Exit User Rights Form; "));
    QDialog::done(result);
}

void frmUserRights::openInstead(const QString& formName)
{
    // The next screen gets this form's parent as its owner, since this form is hidden while the
    // other is open and ends afterwards.
    QWidget* owner = parentWidget();
    const bool mine = formName == QLatin1String("frmProgSettings") || formName == QLatin1String("frmRegFingerPrint");
    // Tested before hiding, so that a screen that cannot be opened costs the user nothing: F2
    // without an opener for frmSetup shows a message naming "The section setup", and the ticks
    // stay.
    if (!mine && !ui::hasFormOpener(formName)) {
        ui::MsgBox(QStringLiteral("%1 is not available in this version of the program.").arg(screenName(formName)),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    hide();
    if (formName == QLatin1String("frmProgSettings"))
        frmProgSettings::display(owner);
    else if (formName == QLatin1String("frmRegFingerPrint"))
        frmRegFingerPrint::display(owner);
    else
        ui::openForm(formName, owner);
    // Comes after the other screen's call has returned. The result is Rejected because ticks not
    // yet saved are dropped on this way out.
    done(QDialog::Rejected);
}

// Gets the keys that the focused widget did not use. F3 is missing here because it belongs to the
// employee box alone; Escape and the rest keep QDialog's behaviour.
void frmUserRights::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F12:
        openInstead(QStringLiteral("frmProgSettings"));
        return;
    case Qt::Key_F10:
        openInstead(QStringLiteral("frmBuildFormFormats"));
        return;
    case Qt::Key_F2:
        openInstead(QStringLiteral("frmSetup"));
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool frmUserRights::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    // The cast relies on the test above: only events of type KeyPress get this far.
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == txtEmployeeID) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no employee picked, Enter searches. With one picked, the search button would
            // release the employee, so Enter moves on to the rights instead.
            if (pickedCode_.isEmpty())
                cmdSearch_Click();
            else
                lstRights->setFocus();
            return true;
        }
        // The employee box's own keys; they never reach the form as well.
        if (key == Qt::Key_F12) {
            openInstead(QStringLiteral("frmProgSettings"));
            return true;
        }
        if (key == Qt::Key_F3) {
            openInstead(QStringLiteral("frmRegFingerPrint"));
            return true;
        }
    } else if (watched == grdUsers && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Returning true keeps Enter from the grid and the dialog, so the key does nothing beyond
        // the pick.
        grdUsers_Pick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
