/*
 * Finds one request number in two modal steps: a filtered patient list, then the requests of the
 * patient picked there. PickRequestFile drives both, copying frmRequestMaster's ResultCode and
 * RecordName into frmRequestFile before that dialog opens. Both dialogs reload in Form_Load on
 * each showList and report through public fields, which count only while Valid is true.
 * LoadRequestList is where the patient list is queried; the filter boxes, the search box and the
 * radiologist code lead to it. The radiologist picker writes its choice back into the shared
 * frmRequestMaster instance.
 */
#include "patients/frmrequestmaster.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "patients/patientlookups.h"
#include "patients/picklists.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

using patients::twips;

const char* kRequestMaster = "RADIOLOGY..spRadio_RequestMaster";
const char* kRequestFile = "RADIOLOGY..spRadio_RequestFile";
const char* kRadiologists = "radiology..spRadio_SearchRadiologists";

// Applies the widths from column 0 on, each converted by twips(). Surplus widths are skipped: six
// widths on a four-column grid set columns 0 to 3, and a grid without columns is left alone.
void setColumnWidths(QTableWidget* grid, std::initializer_list<int> widths)
{
    int c = 0;
    for (int w : widths) {
        if (c < grid->columnCount())
            grid->setColumnWidth(c, twips(w));
        ++c;
    }
}

} // namespace

// Keeps one dialog for repeated use. QPointer turns null when the dialog is destroyed, so the next
// call builds a new one instead of returning a dangling reference. The filter boxes keep the
// user's last choice between showings, as their defaults are set only in the constructor.
frmRequestMaster& frmRequestMaster::instance()
{
    static QPointer<frmRequestMaster> form;
    if (!form)
        form = new frmRequestMaster();
    return *form;
}

frmRequestMaster::frmRequestMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestMaster"));
    setWindowTitle(QStringLiteral("Request Master File"));
    setModal(true);
    ui::registerForm(this);
    Label6 = ui::makeTitleBand(this, "Label6", QStringLiteral("Request Master File "));
    auto* lblLabel = ui::make<QLabel>(this, "lblLabel", QStringLiteral("Sea&rch"));
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->setPlaceholderText(QStringLiteral("SURNAME, FIRST NAME"));
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    lblLabel->setBuddy(txtSearch);
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    cmbSearch->addItems({QStringLiteral("Adm #"), QStringLiteral("Last Name")});
    chkCurrent = ui::make<QCheckBox>(this, "chkCurrent", "Current Registrations");
    chkVerified = ui::make<QCheckBox>(this, "chkVerified", "Show Verified Results");
    rbInOutpatients = ui::make<QRadioButton>(this, "rbInOutpatients", "All Patients");
    rbInpatients = ui::make<QRadioButton>(this, "rbInpatients", "Inpatients");
    rbChargePatients = ui::make<QRadioButton>(this, "rbChargePatients", "Charge Patients");
    rbCashPatients = ui::make<QRadioButton>(this, "rbCashPatients", "Cash Patients");
    auto* types = new QButtonGroup(this);
    for (QRadioButton* b : {rbInOutpatients, rbInpatients, rbChargePatients, rbCashPatients})
        types->addButton(b);
    chkAll = ui::make<QCheckBox>(this, "chkAll", "Show All Doctors");
    auto* Label1 = ui::make<QLabel>(this, "Label1", QStringLiteral("Search &Doctor:"));
    txtRadsCode = ui::make<QLineEdit>(this, "txtRadsCode");
    txtRadsCode->installEventFilter(this);
    Label1->setBuddy(txtRadsCode);
    cmdSearchRad = ui::make<QPushButton>(this, "cmdSearchRad", "...");
    txtRadsName = ui::make<QLineEdit>(this, "txtRadsName");
    auto* frame = new QGroupBox(QStringLiteral("Patient List"), this);
    grdTable = ui::make<QTableWidget>(frame, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(grdTable);
    lblTotal = ui::make<QLabel>(this, "lblTotal");
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Qt makes push buttons in a dialog auto-default, so Enter could press one of them. Enter is
    // handled per field in eventFilter instead, and this keeps the two from both acting.
    for (QPushButton* b : {cmdSearchRad, cmdSelect, cmdClose})
        b->setAutoDefault(false);

    auto* search = new QHBoxLayout;
    search->addWidget(lblLabel);
    search->addWidget(txtSearch, 1);
    search->addWidget(cmbSearch);
    auto* filters = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{chkCurrent, chkVerified, rbInOutpatients, rbInpatients,
                                                      rbChargePatients, rbCashPatients})
        filters->addWidget(w);
    filters->addStretch(1);
    auto* doctor = new QHBoxLayout;
    doctor->addWidget(chkAll);
    doctor->addWidget(Label1);
    doctor->addWidget(txtRadsCode);
    doctor->addWidget(cmdSearchRad);
    doctor->addWidget(txtRadsName, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(lblTotal, 1);
    foot->addWidget(cmdSelect);
    foot->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(search);
    layout->addLayout(filters);
    layout->addLayout(doctor);
    layout->addWidget(frame, 1);
    layout->addLayout(foot);
    resize(760, 500);
    ui::setTabOrder({txtSearch, cmbSearch, chkCurrent, chkVerified, rbInOutpatients, rbInpatients, rbChargePatients,
                     rbCashPatients, chkAll, txtRadsCode, cmdSearchRad, txtRadsName, grdTable, cmdSelect, cmdClose});

    // clicked comes from the user and not from setChecked, so the defaults set at the end of the
    // constructor run no query.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{chkCurrent, chkVerified, rbInOutpatients,
                                                                      rbInpatients, rbChargePatients, rbCashPatients})
        connect(b, &QAbstractButton::clicked, this, [this] { LoadRequestList(); });
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAll_Click(); });
    // Each change to a non-empty code queries at once, so typing a three-character code makes
    // three calls. Emptying the field only clears the name; the rows stay until something else
    // reloads them.
    connect(txtRadsCode, &QLineEdit::textChanged, this, [this](const QString& code) {
        if (!code.isEmpty())
            LoadRequestList();
        else
            txtRadsName->clear();
    });
    connect(cmdSearchRad, &QPushButton::clicked, this,
            [this] { PickRadiologistByCode(txtRadsName->text().trimmed()); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Valid = false;
        reject();
    });
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
    chkCurrent->setChecked(true);
    rbInOutpatients->setChecked(true);
    chkAll->setChecked(true);
    txtRadsCode->setEnabled(false);
    txtRadsName->setEnabled(false);
}

// Prepares a showing: the list is loaded for SearchCriteria with the filters as they were left.
// RecordName, RequestCode and RadCode keep their old values until the next Select, so Valid has to
// be checked before they are read.
void frmRequestMaster::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    setResult(0);
    firstFailure_ = true;
    {
        const QSignalBlocker blocker(txtSearch);
        txtSearch->setText(SearchCriteria);
    }
    LoadRequestList();
    ResultCode.clear();
    Valid = false;
    cmbSearch->setCurrentIndex(1);
    txtSearch->setFocus();
}

void frmRequestMaster::showList()
{
    Form_Load();
    ui::ui().showModal(this);
}

// Queries the patient list with the current filters and rebuilds the grid. It first brings the
// doctor fields into line with chkAll, because a ticked box must send an empty radiologist code.
void frmRequestMaster::LoadRequestList()
{
    if (chkAll->isChecked()) {
        const QSignalBlocker blocker(txtRadsCode);
        txtRadsCode->clear();
        txtRadsName->clear();
        txtRadsCode->setEnabled(false);
    } else {
        txtRadsCode->setEnabled(true);
    }
    if (!ui::checkTypedText(this))
        return;
    patients::RequestMasterFilter f;
    f.sectionNumber = session().gSectionNumber;
    f.currentOnly = chkCurrent->isChecked();
    f.searchText = txtSearch->text();
    f.radiologistCode = txtRadsCode->text();
    f.verified = chkVerified->isChecked();
    // The radio buttons exclude one another, so at most one test holds: 1 for inpatients, 2 for
    // charge, 3 for cash, and 0 when All Patients is chosen.
    f.patientType = rbInpatients->isChecked()       ? 1
                    : rbChargePatients->isChecked() ? 2
                    : rbCashPatients->isChecked()   ? 3
                                                    : 0;
    db::Result rows;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        rows = userDb().call(QLatin1String(kRequestMaster), patients::requestMasterArgs(f));
    } catch (const std::exception& e) {
        // Override cursors stack, so each set needs one restore. Here it comes before the message,
        // which would otherwise appear under the wait cursor.
        QApplication::restoreOverrideCursor();
        patients::clearGrid(grdTable);
        cmdSelect->setEnabled(false);
        ui::ui().showError(QStringLiteral("The patients could not be listed."), e);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (rows.empty()) {
        patients::clearGrid(grdTable);
        // The headings are set by hand so that an empty list still shows its columns. They follow
        // the layout cmdSelect_Click relies on: column 0 has no heading, 1 is the code, 2 to 4 are
        // the name parts and 5 is the request number.
        grdTable->setColumnCount(6);
        grdTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Code"), QStringLiteral("Lastname"),
                                             QStringLiteral("Firstname"), QStringLiteral("Middlename"),
                                             QStringLiteral("Request Number")});
    } else {
        patients::fillGrid(grdTable, rows, 1);
        // Making row 0 current lets Enter or Select act at once, since cmdSelect_Click ignores a
        // current row of -1.
        grdTable->setCurrentCell(0, 1);
    }
    setColumnWidths(grdTable, {200, 1000, 2000, 2000, 2000, 1200});
    cmdSelect->setEnabled(!rows.empty());
    lblTotal->setText(QStringLiteral("Total Records Listed :  %1").arg(rows.size()));
}

// Unticking looks up the logged-in radiologist as a starting filter; ticking empties both doctor
// fields. The load at the end is needed where no textChanged signal has caused one: ticking clears
// the code with signals blocked, and a failed or empty lookup sets no code.
void frmRequestMaster::chkAll_Click()
{
    const bool all = chkAll->isChecked();
    txtRadsCode->setEnabled(!all);
    txtRadsName->setEnabled(!all);
    if (all) {
        const QSignalBlocker blocker(txtRadsCode);
        txtRadsCode->clear();
        txtRadsName->clear();
    } else {
        LoadLoggedInRadiologist();
    }
    LoadRequestList();
}

// Fills the doctor fields from the current user's employee code, or from the one kept in the
// session when there is no current user. A database error leaves the fields and firstFailure_ as
// they are.
void frmRequestMaster::LoadLoggedInRadiologist()
{
    const auto& user = session().gCurrentUser;
    db::Result r;
    try {
        r = patients::loggedInRadiologist(userDb(), user ? user->employeecode() : session().gLoginEmployeeCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The logged-in radiologist could not be read."), e);
        return;
    }
    if (r.empty()) {
        // The first miss after Form_Load passes in silence and only clears firstFailure_. From the
        // second miss on, the user is told to choose a radiologist and the cursor goes to the code
        // field.
        if (!firstFailure_) {
            ui::MsgBox(QStringLiteral("No Logged In Radiologist detected. Kindly select a Radiologist to further "
                                      "filter search"),
                       ui::Buttons::OK, ui::Icon::Information);
            txtRadsCode->setFocus();
        }
        const QSignalBlocker blocker(txtRadsCode);
        txtRadsCode->clear();
        txtRadsName->clear();
        firstFailure_ = false;
        return;
    }
    const db::Row& row = r.first();
    const QString last = row.text(QStringLiteral("LastName"));
    const QString first = row.text(QStringLiteral("FirstName"));
    txtRadsName->setText(last.isEmpty() && first.isEmpty() ? QString() : last + QStringLiteral(", ") + first);
    // The code goes in last because setting it runs the textChanged handler: a non-empty code
    // reloads the list, and a change to empty text clears the name just written.
    txtRadsCode->setText(row.text(QStringLiteral("DoctorID")));
}

void frmRequestMaster::PickRadiologistByCode(const QString& text)
{
    frmSearchRadTechRMaster& picker = frmSearchRadTechRMaster::instance();
    picker.setSearchText(text);
    try {
        picker.showPicker();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologists could not be listed."), e);
    }
}

void frmRequestMaster::setRadiologist(const QString& code, const QString& name)
{
    txtRadsName->setText(name);
    txtRadsCode->setText(code);
}

// Copies the current row into the public result fields before accept() closes the dialog. Without
// a current row it returns with the dialog open and Valid still false.
void frmRequestMaster::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    if (row < 0)
        return;
    Valid = true;
    ResultCode = patients::cellText(grdTable, row, 1);
    RecordName = patients::displayName(patients::cellText(grdTable, row, 2), patients::cellText(grdTable, row, 3),
                                       patients::cellText(grdTable, row, 4));
    RequestCode = patients::cellText(grdTable, row, 5).trimmed();
    RadCode = txtRadsCode->text();
    accept();
}

// Gives Enter a meaning by field: load from the search box, open the picker from the code field,
// select from the grid. Returning true consumes the key, so neither the widget nor the dialog acts
// on it.
bool frmRequestMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtSearch && enter) {
            LoadRequestList();
            return true;
        }
        // Down moves from a text field into the grid, but only when there is a row to land on;
        // otherwise the key goes on to the field.
        if ((watched == txtSearch || watched == txtRadsCode) && key == Qt::Key_Down && grdTable->rowCount() > 0) {
            grdTable->setCurrentCell(0, 1);
            grdTable->setFocus();
            return true;
        }
        if (watched == txtRadsCode && enter) {
            PickRadiologistByCode(txtRadsCode->text().trimmed());
            return true;
        }
        if (watched == grdTable && enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmRequestFile& frmRequestFile::instance()
{
    static QPointer<frmRequestFile> form;
    if (!form)
        form = new frmRequestFile();
    return *form;
}

frmRequestFile::frmRequestFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestFile"));
    setWindowTitle(QStringLiteral("Requests File"));
    setModal(true);
    ui::registerForm(this);
    Label6 = ui::makeTitleBand(this, "Label6", QStringLiteral("Patient's Requests File    "));
    lblName = ui::make<QLabel>(this, "lblName", QStringLiteral("Patient's Name"));
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    auto* frame = new QGroupBox(QStringLiteral("Exam List"), this);
    grdTable = ui::make<QTableWidget>(frame, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(grdTable);
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(lblName);
    layout->addWidget(frame, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    // The sum is the 8400 of the column widths that Form_Load sets, converted in one go; change
    // both together.
    resize(twips(300 + 1100 + 1500 + 1500 + 4000) + 80, 400);
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Valid = false;
        reject();
    });
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
}

// Loads the requests for HospNum and shows PatientName, so the caller has to set both before
// showList. The query is limited by gSectionRevenueId, whereas the patient list uses
// gSectionNumber. ResultCode is not cleared here, which leaves Valid as the sign of a fresh
// choice.
void frmRequestFile::Form_Load()
{
    setResult(0);
    Valid = false;
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    lblName->setText(PatientName);
    db::Result rows;
    try {
        rows = userDb().call(QLatin1String(kRequestFile), {HospNum, session().gSectionRevenueId});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's requests could not be listed."), e);
    }
    // After an error rows is still empty, so the dialog opens with no requests and Select
    // disabled.
    patients::fillGrid(grdTable, rows, 1);
    setColumnWidths(grdTable, {300, 1100, 1500, 1500, 4000});
    cmdSelect->setEnabled(!rows.empty());
    if (!rows.empty())
        grdTable->setCurrentCell(0, 1);
    grdTable->setFocus();
}

void frmRequestFile::showList()
{
    Form_Load();
    ui::ui().showModal(this);
}

void frmRequestFile::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    if (row < 0)
        return;
    ResultCode = patients::cellText(grdTable, row, 1);
    Valid = true;
    accept();
}

bool frmRequestFile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == grdTable) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

frmSearchRadTechRMaster& frmSearchRadTechRMaster::instance()
{
    static QPointer<frmSearchRadTechRMaster> form;
    if (!form)
        form = new frmSearchRadTechRMaster();
    return *form;
}

frmSearchRadTechRMaster::frmSearchRadTechRMaster(QWidget* parent)
    : StaffPicker({QStringLiteral("frmSearchRadTechRMaster"),
                   QStringLiteral("Search Radiologist"),
                   QStringLiteral("Search Radiologist  "),
                   {QString(), QStringLiteral("Name"), QStringLiteral("Code")},
                   {100, 3000, 1000}},
                  parent)
{}

lookup::Statement frmSearchRadTechRMaster::listStatement(const QString& searchText) const
{
    // The radiologists' list: the name first, then the code.
    return {QLatin1String(kRadiologists), {QStringLiteral("0"), searchText}};
}

// The picker passes the name first and setRadiologist takes the code first. Both are QString, so a
// swapped pair would compile and put the name in the code filter.
void frmSearchRadTechRMaster::writeBack(const QString& name, const QString& code)
{
    frmRequestMaster::instance().setRadiologist(code, name.trimmed());
}

// The result fields are read straight after showList, so it has to return only once its dialog has
// closed. Closing the second dialog without a choice ends the pick with empty text and does not
// lead back to the patient list.
QString PickRequestFile(QWidget* owner)
{
    Q_UNUSED(owner);
    frmRequestMaster& master = frmRequestMaster::instance();
    master.showList();
    if (!master.Valid)
        return {};
    frmRequestFile& file = frmRequestFile::instance();
    file.HospNum = master.ResultCode;
    file.PatientName = master.RecordName;
    file.showList();
    return file.Valid ? file.ResultCode : QString();
}

} // namespace talvir
