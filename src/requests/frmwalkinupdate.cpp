/*
 * Finds registered walk-in patients and corrects one of them, on two tabs of a single dialog.
 * Search fills the list, cmdEdit_Click passes the current row's hospital number to
 * LoadWalkInPatient, which fills the edit tab, and cmdSave_Click gathers the fields into a
 * WalkInPatient for updateWalkInPatient, clears the tab and searches again. The loaded patient
 * lives only in the widgets: txtHospNum says who it is, and cmdSave is enabled by the load and
 * disabled by ClearEditEntry. Code that ticks or unticks chkBirthDate blocks its signals, so that
 * the age check answers the user's changes and not the loading of a patient.
 */
#include "requests/frmwalkinupdate.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "platform/base/clock.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/walkin.h"
#include "suite/components.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

frmWalkInUpdate::frmWalkInUpdate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWalkInUpdate"));
    setWindowTitle(QStringLiteral("Walk-In Master File"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Walk-In Master File"));
    ssWalkIn = ui::make<QTabWidget>(this, "ssWalkIn");

    // The search tab.
    auto* searchTab = new QWidget;
    cmbSearchBy = ui::make<QComboBox>(this, "cmbSearchBy");
    // The order counts: Search passes the position, 0 for the last name and 1 for the hospital
    // number, to listWalkIns.
    cmbSearchBy->addItems({QStringLiteral("Last Name"), QStringLiteral("Hospital #")});
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    auto* criteria = new QGridLayout;
    ui::addRow(criteria, QStringLiteral("Search b&y"), cmbSearchBy);
    ui::addRow(criteria, QStringLiteral("Searc&h"), txtSearch);
    auto* list = ui::make<QGroupBox>(this, "fraSearchList");
    list->setTitle(QStringLiteral("Search List"));
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    grdTable->setColumnCount(5);
    grdTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Hospital #"), QStringLiteral("Last Name"),
                                         QStringLiteral("First Name"), QStringLiteral("Middle Name")});
    // Column 0 is hidden and gets no items, so the data starts at column 1. The hospital number is
    // read from there, and the current cell is set there too.
    grdTable->setColumnHidden(0, true);
    grdTable->verticalHeader()->hide();
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->horizontalHeader()->setStretchLastSection(true);
    grdTable->installEventFilter(this);
    // Widths in the proportions of the list's twips (1500, 2250, 2250, 2250).
    for (const auto& [column, width] : {std::pair{1, 100}, std::pair{2, 150}, std::pair{3, 150}, std::pair{4, 150}})
        grdTable->setColumnWidth(column, width);
    (new QVBoxLayout(list))->addWidget(grdTable);
    cmdEdit = ui::make<QPushButton>(this, "cmdEdit", "&Edit");
    auto* searchLayout = new QVBoxLayout(searchTab);
    searchLayout->addLayout(criteria);
    searchLayout->addWidget(list, 1);
    searchLayout->addLayout(ui::buttonRow({cmdEdit}));
    ssWalkIn->addTab(searchTab, QStringLiteral("Sea&rch Entry     "));

    // The edit tab.
    auto* editTab = new QWidget;
    const auto box = [this](const char* name, bool upper = true) {
        auto* e = ui::make<QLineEdit>(this, name);
        e->installEventFilter(this);
        if (upper)
            ModFunc::InstallKeyFilter(e, ModFunc::UpperKeyAscii);
        return e;
    };
    txtHospNum = box("txtHospNum");
    // The save finds the patient by this number, so an edited one would send the corrections to
    // another record.
    txtHospNum->setReadOnly(true);
    txtLastname = box("txtLastname");
    txtFirstname = box("txtFirstname");
    txtMiddlename = box("txtMiddlename");
    txtAge = box("txtAge", false);
    txtAge->setMaxLength(3);
    txtAddress1 = box("txtAddress1");
    txtAddress2 = box("txtAddress2");
    txtAddress3 = box("txtAddress3");
    // Filled by a load or an address look-up and not handed to the save, which passes the zip code
    // instead.
    txtAddress3->setReadOnly(true);
    txtAddress3->setFocusPolicy(Qt::ClickFocus);
    txtZipCode = box("txtZipCode");
    // A QDateEdit can't be blank, so this check box carries whether the birth date is known. The
    // date counts only while it is ticked.
    chkBirthDate = ui::make<QCheckBox>(this, "chkBirthDate");
    chkBirthDate->setToolTip(QStringLiteral("Ticked: the patient's birth date is known"));
    chkBirthDate->installEventFilter(this);
    dtpBirthDate = ui::make<QDateEdit>(this, "dtpBirthDate");
    dtpBirthDate->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtpBirthDate->setCalendarPopup(true);
    dtpBirthDate->setEnabled(false);
    dtpBirthDate->installEventFilter(this);
    cmbSex = ui::make<QComboBox>(this, "cmbSex");
    cmbSex->addItems({QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    cmbSex->installEventFilter(this);
    cmbCivil = ui::make<QComboBox>(this, "cmbCivil");
    for (int i = 0; i < kCivilStatusCount; ++i)
        cmbCivil->addItem(civilStatusCaption(i).toUpper());
    cmbCivil->installEventFilter(this);
    cmdZipCode = ui::make<QPushButton>(this, "cmdZipCode", "...");
    cmdZipCode->setToolTip(QStringLiteral("Look up the zip code"));
    cmdZipCode->setAutoDefault(false);

    auto* fraName = ui::make<QGroupBox>(this, "fraName");
    fraName->setTitle(QStringLiteral("Name"));
    auto* nameGrid = new QGridLayout(fraName);
    ui::addRow(nameGrid, QStringLiteral("Hospital #"), txtHospNum);
    ui::addRow(nameGrid, QStringLiteral("&Last Name"), txtLastname);
    ui::addRow(nameGrid, QStringLiteral("&First Name"), txtFirstname);
    ui::addRow(nameGrid, QStringLiteral("&Middle Name"), txtMiddlename);
    auto* fraPersonal = ui::make<QGroupBox>(this, "fraPersonal");
    fraPersonal->setTitle(QStringLiteral("Personal Information"));
    auto* personal = new QGridLayout(fraPersonal);
    auto* birth = new QHBoxLayout;
    birth->addWidget(chkBirthDate);
    birth->addWidget(dtpBirthDate, 1);
    auto* birthLabel = new QLabel(QStringLiteral("&Birth Date:"), fraPersonal);
    birthLabel->setBuddy(chkBirthDate);
    personal->addWidget(birthLabel, 0, 0);
    personal->addLayout(birth, 0, 1);
    ui::addRow(personal, QStringLiteral("A&ge"), txtAge);
    ui::addRow(personal, QStringLiteral("Se&x:"), cmbSex);
    ui::addRow(personal, QStringLiteral("Ci&vil Status"), cmbCivil);
    auto* fraAddress = ui::make<QGroupBox>(this, "fraAddress");
    fraAddress->setTitle(QStringLiteral("Address"));
    auto* address = new QGridLayout(fraAddress);
    ui::addRow(address, QStringLiteral("House # / Street"), txtAddress1);
    ui::addRow(address, QStringLiteral("Barangay"), txtAddress2);
    ui::addRow(address, QStringLiteral("Town /  Province"), txtAddress3);
    auto* zip = new QHBoxLayout;
    zip->addWidget(txtZipCode);
    zip->addWidget(cmdZipCode);
    auto* zipLabel = new QLabel(QStringLiteral("&Zip Code"), fraAddress);
    zipLabel->setBuddy(txtZipCode);
    const int zipRow = address->rowCount();
    address->addWidget(zipLabel, zipRow, 0);
    address->addLayout(zip, zipRow, 1);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdSave->setEnabled(false);
    auto* editLayout = new QGridLayout(editTab);
    editLayout->addWidget(fraName, 0, 0);
    editLayout->addWidget(fraPersonal, 0, 1);
    editLayout->addWidget(fraAddress, 1, 0, 1, 2);
    editLayout->addLayout(ui::buttonRow({cmdSave}), 2, 0, 1, 2);
    ssWalkIn->addTab(editTab, QStringLiteral("E&dit Entry     "));

    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // The search-by list has no event filter, so Enter there reaches the dialog, which would press
    // one of these buttons if they were left as automatic defaults.
    for (QPushButton* b : {cmdEdit, cmdSave, cmdClose})
        b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(ssWalkIn, 1);
    layout->addLayout(ui::buttonRow({cmdClose}));
    resize(760, 520);

    ui::setTabOrder({cmbSearchBy, txtSearch, grdTable, cmdEdit});
    ui::setTabOrder({txtLastname, txtFirstname, txtMiddlename, chkBirthDate, dtpBirthDate, txtAge, cmbSex, cmbCivil,
                     txtAddress1, txtAddress2, txtZipCode, cmdZipCode, cmdSave});
    logPhrase(QStringLiteral("Open Update Walk In Update Form; "));
    ModFunc::ApplyColorScheme(this, {title}, {title});

    connect(cmdEdit, &QPushButton::clicked, this, &frmWalkInUpdate::cmdEdit_Click);
    // The first press of a double click has already made the row current, so cmdEdit_Click finds
    // the right patient.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdEdit->isEnabled())
            cmdEdit_Click();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmWalkInUpdate::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmWalkInUpdate::cmdClose_Click);
    // An empty criterion asks for the whole address list.
    connect(cmdZipCode, &QPushButton::clicked, this, [this] { LookUpAddress(QString()); });
    // Ticking opens the date and compares it with the age at once; unticking only closes the date
    // and leaves the age alone.
    connect(chkBirthDate, &QCheckBox::toggled, this, [this](bool on) {
        dtpBirthDate->setEnabled(on);
        if (on)
            checkAge();
    });
    // This signal comes when the focus leaves the date, which Enter also brings about through
    // eventFilter, so a half-typed date isn't compared.
    connect(dtpBirthDate, &QDateEdit::editingFinished, this, &frmWalkInUpdate::checkAge);
    // Runs once every widget exists, and gives the edit tab the same empty state that a save
    // leaves behind.
    ClearEditEntry();
}

// Each showing starts at the search tab. The edit tab is left as it is, so a patient loaded
// earlier stays loaded.
void frmWalkInUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ssWalkIn->setCurrentIndex(0);
    txtSearch->setFocus();
}

void frmWalkInUpdate::done(int result)
{
    logPhrase(QStringLiteral("Exit Update Walk In Update Form; "));
    QDialog::done(result);
}

void frmWalkInUpdate::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Gives Enter its meaning by place: in the search box it searches, in the list it edits, and in
// the other watched fields it moves on. Returning true keeps the key from the widget and the
// dialog; all other keys go on as usual.
bool frmWalkInUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (watched == txtSearch) {
        if (ui::isPlainEnter(key)) {
            Search();
            return true;
        }
        if (key->key() == Qt::Key_Down && grdTable->rowCount() > 0) {
            grdTable->setFocus();
            // With no current row currentRow() is -1 and the first row is taken; with row 3
            // current the list opens at row 3 again.
            grdTable->setCurrentCell(std::max(grdTable->currentRow(), 0), 1);
            return true;
        }
    } else if (watched == grdTable) {
        if (ui::isPlainEnter(key)) {
            // The key is swallowed even when Edit is disabled after an empty search, so it doesn't
            // travel on to the dialog.
            if (cmdEdit->isEnabled())
                cmdEdit_Click();
            return true;
        }
    } else if (ui::isPlainEnter(key)) {
        // Enter moves through the edit tab; in the zip-code box it looks the
        // typed code up.
        if (watched == txtZipCode) {
            // A box with nothing but spaces trims to an empty criterion and so lists every
            // address, as the "..." button does.
            LookUpAddress(txtZipCode->text().trimmed());
            return true;
        }
        focusNextChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the matches first and touches the list only afterwards, so a failed read leaves the
// earlier list and the state of Edit as they were.
void frmWalkInUpdate::Search()
{
    if (!ui::checkTypedText(this))
        return;
    db::Result rows;
    try {
        rows = listWalkIns(userDb(), cmbSearchBy->currentIndex(), txtSearch->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The walk-in patients could not be searched."), e);
        return;
    }
    cmdEdit->setEnabled(!rows.empty());
    // Dropping to no rows first discards the old items and the old current row, so an empty result
    // leaves nothing for Edit to pick up.
    grdTable->setRowCount(0);
    grdTable->setRowCount(int(rows.size()));
    int r = 0;
    for (const db::Row& row : rows) {
        int c = 1;
        // These names are the result's columns, in the order of the headings from column 1 on; the
        // table takes ownership of each item.
        for (const char* column : {"HospNum", "LastName", "FirstName", "MiddleName"})
            grdTable->setItem(r, c++, new QTableWidgetItem(row.text(QLatin1String(column))));
        ++r;
    }
    // The first match becomes current, so Edit works straight away, while the focus returns to the
    // search box for another try.
    if (!rows.empty())
        grdTable->setCurrentCell(0, 1);
    txtSearch->setFocus();
}

void frmWalkInUpdate::cmdEdit_Click()
{
    logPhrase(QStringLiteral("Click Edit; "));
    const int row = grdTable->currentRow();
    // Edit starts out enabled, so it can be pressed before any search. The current row is then -1
    // and nothing is loaded.
    const QTableWidgetItem* item = row < 0 ? nullptr : grdTable->item(row, 1);
    if (!item)
        return;
    if (LoadWalkInPatient(item->text())) {
        // The tab is switched before the focus is set, because a box on a hidden tab can't take
        // the focus yet. If the load fails, the search tab stays in front.
        ssWalkIn->setCurrentIndex(1);
        txtLastname->setFocus();
    }
}

// Returns true once the edit tab shows the patient. A failed read or an unknown number returns
// false before any widget is written, so a patient loaded earlier stays whole.
bool frmWalkInUpdate::LoadWalkInPatient(const QString& hospNum)
{
    std::optional<WalkInPatient> p;
    try {
        p = loadWalkInPatient(userDb(), hospNum);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The walk-in patient could not be read."), e);
        return false;
    }
    if (!p)
        return false;
    cmdSave->setEnabled(true);
    txtHospNum->setText(p->hospNum);
    txtLastname->setText(p->lastName);
    txtFirstname->setText(p->firstName);
    txtMiddlename->setText(p->middleName);
    {
        // At this point the date and age boxes still hold the earlier contents. An unblocked tick
        // would run checkAge on those and could announce a wrong age.
        const QSignalBlocker block(chkBirthDate);
        chkBirthDate->setChecked(p->birthDate.isValid());
    }
    // The blocked signal would have done this, so it is done by hand.
    dtpBirthDate->setEnabled(p->birthDate.isValid());
    // setDate ignores an invalid date, which would leave the previous patient's birth date on
    // show. Today's date by the server fills the disabled box instead, and the save skips it while
    // the check box is unticked.
    dtpBirthDate->setDate(p->birthDate.isValid() ? p->birthDate : userDb().serverNow().date());
    txtAge->setText(p->age);
    cmbSex->setCurrentIndex(p->male ? 0 : 1);
    // An index of -1 leaves the list without a choice. The save then leaves civilStatus unset, so
    // an unknown status isn't turned into the first entry.
    cmbCivil->setCurrentIndex(p->civilStatus ? *p->civilStatus : -1);
    txtAddress1->setText(p->address1);
    txtAddress2->setText(p->address2);
    txtAddress3->setText(p->address3);
    txtZipCode->setText(p->zipCode);
    return true;
}

// Runs when the birth date is ticked or its editing ends. ageToUpdate returns a value only when
// the age has to change; the message announces it, and the new age goes in whatever the answer.
void frmWalkInUpdate::checkAge()
{
    if (!chkBirthDate->isChecked())
        return;
    if (const auto years = ageToUpdate(dtpBirthDate->date(), txtAge->text(), Clock::today())) {
        ui::MsgBox(QStringLiteral("The patient's age will be updated to %1.").arg(*years));
        txtAge->setText(QString::number(*years));
    }
}

void frmWalkInUpdate::LookUpAddress(const QString& criteria)
{
    auto& s = session();
    if (!s.gCodeSearch)
        return;
    s.gCodeSearch->SearchMode = true;
    try {
        // False leaves both the zip code and the town as they were. The message about an empty
        // list is kept for the search without a criterion, since a typed code may simply match
        // nothing.
        if (!s.gCodeSearch->SearchListing(criteria, suite::clsCodeSearch::kAddress)) {
            // "..." lists every address: nothing found is an empty list.
            if (criteria.isEmpty() && !s.gCodeSearch->Cancelled)
                ui::MsgBox(emptyAddressListText(), ui::Buttons::OK, ui::Icon::Information,
                           QStringLiteral("Message"));
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The address could not be looked up."), e);
        return;
    }
    const suite::CodeSearchAddress& a = s.gCodeSearch->AddressRecord;
    // Code and town come from the same record, so the two boxes agree after a look-up.
    txtZipCode->setText(a.ResultCode);
    txtAddress3->setText(townAndProvince(a.Town, a.Province));
    // The look-up also works with no patient loaded; Save is disabled then and couldn't take the
    // focus.
    if (cmdSave->isEnabled())
        cmdSave->setFocus();
}

void frmWalkInUpdate::cmdSave_Click()
{
    // Nothing is written without a loaded patient.
    if (txtHospNum->text().trimmed().isEmpty()) {
        cmdSave->setEnabled(false);
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    // Only the names are checked here, and before the password, so that nobody is asked to approve
    // an entry that would be refused.
    if (const auto problem = walkInNameProblem(txtLastname->text(), txtFirstname->text())) {
        ui::MsgBox(problem->message, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        QLineEdit* box = problem->box == WalkInProblem::Box::LastName ? txtLastname : txtFirstname;
        box->setFocus();
        box->selectAll();
        return;
    }
    auto& s = session();
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    WalkInPatient p;
    p.hospNum = txtHospNum->text();
    p.lastName = txtLastname->text();
    p.firstName = txtFirstname->text();
    p.middleName = txtMiddlename->text();
    // A null date stands for an unknown birth date, so the date shown in the disabled box isn't
    // stored.
    p.birthDate = chkBirthDate->isChecked() ? dtpBirthDate->date() : QDate();
    p.age = txtAge->text();
    p.male = cmbSex->currentIndex() == 0;
    // The index is the status itself, since the list was filled in the order of
    // civilStatusCaption.
    if (cmbCivil->currentIndex() >= 0)
        p.civilStatus = cmbCivil->currentIndex();
    p.address1 = txtAddress1->text();
    p.address2 = txtAddress2->text();
    p.zipCode = txtZipCode->text();
    try {
        // If this throws, the edit tab keeps the corrections and Save stays enabled for another
        // try.
        updateWalkInPatient(userDb(), p);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The walk-in patient's information could not be saved; nothing was changed."),
                           e);
        return;
    }
    logPhrase(QStringLiteral("Click Save; "));
    ui::MsgBox(QStringLiteral("Patient's information has been updated."), ui::Buttons::OK, ui::Icon::Information);
    // Cleared before the new search, so that Save is already disabled even if that search fails.
    ClearEditEntry();
    ssWalkIn->setCurrentIndex(0);
    // The same criterion runs again to show the corrected data. A patient whose last name was
    // changed may no longer match it and so drop out of the list.
    Search();
}

// Leaves the sex and civil status lists on their last choice; LoadWalkInPatient sets both again
// with each patient.
void frmWalkInUpdate::ClearEditEntry()
{
    for (QLineEdit* e : {txtHospNum, txtLastname, txtFirstname, txtMiddlename, txtAge, txtAddress1, txtAddress2,
                         txtAddress3, txtZipCode})
        e->clear();
    {
        const QSignalBlocker block(chkBirthDate);
        chkBirthDate->setChecked(false);
    }
    dtpBirthDate->setEnabled(false);
    dtpBirthDate->setDate(Clock::today());
    // No patient is loaded any more.
    cmdSave->setEnabled(false);
}

// Closes without asking: corrections that weren't saved are not written.
void frmWalkInUpdate::cmdClose_Click()
{
    logPhrase(QStringLiteral("Exit Update Walk In Update Form; "));
    reject();
}

} // namespace talvir
