/*
 * Runs the film inventory dialog of one request from loading to saving, on a single window that is
 * reused between showings. showDialog wipes the results of the last showing, and Form_Load reads
 * the request and fills the grid and boxes before the window appears. While it is open, the
 * technologist and location members follow their widgets through signals, whereas the counts,
 * remarks and time are collected when Save is clicked. The request number has to be set before
 * showDialog, and the results count only when Valid is true, which happens after the store has
 * succeeded.
 */
#include "films/frmfilminventory.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "films/filmcountgrid.h"
#include "films/filmforms.h"
#include "lookups/storedprocs.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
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
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The location options, one below the other in the order of their index.
const char* const kLocations[][2] = {
    {"QC", "QC - Quality Control"},
    {"RR", "RR - Reading Room"},
    {"BR", "BR - Borrowed"},
    {"F", "F - Filed"},
};

// Grid columns that hold counts. Column 1 names the film, and cmdSave_Click quotes it when a count
// is too large.
constexpr int kUsed = 2;
constexpr int kSpoiled = 3;

} // namespace

// The QPointer turns null if the dialog is ever deleted, so the next call builds a new one instead
// of returning a dangling reference.
frmFilmInventory& frmFilmInventory::instance()
{
    static QPointer<frmFilmInventory> form;
    if (!form)
        form = new frmFilmInventory();
    return *form;
}

frmFilmInventory::frmFilmInventory()
{
    setObjectName(QStringLiteral("frmFilmInventory"));
    setWindowTitle(QStringLiteral("Film Inventory "));
    setModal(true);
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Film Inventory (Used/Spoiled)"));
    lblLastName = films::makeValue(this, "lblLastName", QString());
    lblFirstName = films::makeValue(this, "lblFirstName", QString());
    lblMiddleName = films::makeValue(this, "lblMiddleName", QString());
    lblRequest = films::makeValue(this, "lblRequest", QString());
    lblHospital = films::makeValue(this, "lblHospital", QString());
    lblAdmission = films::makeValue(this, "lblAdmission", QString());
    lblExamID = films::makeValue(this, "lblExamID", QString());
    lblExam = films::makeValue(this, "lblExam", QString());
    lblExam->setMinimumWidth(220);
    lblFileNum = films::makeValue(this, "lblFileNum", QString());
    grid_ = new films::FilmCountGrid(this);
    txtRemarks = ui::make<QLineEdit>(this, "txtRemarks");
    txtRadCode = ui::make<QLineEdit>(this, "txtRadCode");
    lblRadTech = films::makeValue(this, "lblRadTech", QString());
    lblRadTech->setMinimumWidth(180);
    lblChargeSlip = films::makeValue(this, "lblChargeSlip", QString());
    dtDateDone = ui::make<QDateEdit>(this, "dtDateDone");
    dtDateDone->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    dtDateDone->setCalendarPopup(true);
    dtTimeDone = ui::make<QTimeEdit>(this, "dtTimeDone");
    dtTimeDone->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // In a dialog, Enter inside a line edit clicks an auto-default button. With this off for both
    // buttons, Enter in the technologist's code cannot save or close the form by accident.
    cmdSave->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* filmsGroup = new QGroupBox(QStringLiteral("Films"), this);
    auto* filmsLayout = new QGridLayout(filmsGroup);
    ui::addRow(filmsLayout, QStringLiteral("Exam:"), lblExamID);
    filmsLayout->addWidget(lblExam, 0, 2);
    ui::addRow(filmsLayout, QStringLiteral("File Num.:"), lblFileNum);
    filmsLayout->addWidget(grid_->grid(), 2, 0, 1, 3, Qt::AlignHCenter);

    auto* causes = new QGroupBox(QStringLiteral("Causes of Spoilage/Wastage"), this);
    (new QVBoxLayout(causes))->addWidget(txtRemarks);
    txtRemarks->setAccessibleName(causes->title());

    auto* locationGroup = new QGroupBox(QStringLiteral("Location"), this);
    auto* locationLayout = new QVBoxLayout(locationGroup);
    optLocation = new QButtonGroup(this);
    optLocation->setObjectName(QStringLiteral("optLocation"));
    // The button id is the index into kLocations. The click handler and chooseLocation both rely
    // on that, so the table and this loop's bound must change together.
    for (int i = 0; i < 4; ++i) {
        auto* option = ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optLocation"), i),
                                              QLatin1String(kLocations[i][1]));
        optLocation->addButton(option, i);
        locationLayout->addWidget(option);
    }

    auto* radTechGroup = new QGroupBox(QStringLiteral("Rad. Tech."), this);
    auto* radTechLayout = new QGridLayout(radTechGroup);
    ui::addRow(radTechLayout, QStringLiteral("Code"), txtRadCode);
    radTechLayout->addWidget(lblRadTech, 1, 0, 1, 2);
    ui::addRow(radTechLayout, QStringLiteral("Reference #"), lblChargeSlip);

    auto* doneGroup = new QGroupBox(QStringLiteral("Date Done"), this);
    auto* doneLayout = new QHBoxLayout(doneGroup);
    doneLayout->addWidget(dtDateDone);
    doneLayout->addWidget(dtTimeDone);

    auto* right = new QVBoxLayout;
    right->addWidget(causes);
    right->addWidget(locationGroup);
    right->addWidget(radTechGroup);
    right->addWidget(doneGroup);
    right->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(filmsGroup);
    body->addLayout(right);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(films::makePatientInfo(this, lblLastName, lblFirstName, lblMiddleName));
    layout->addWidget(films::makeHeadedGroup(
        this, QStringLiteral("File Info"),
        {QStringLiteral("Request #"), QStringLiteral("Hospital #"), QStringLiteral("Admission #")},
        {lblRequest, lblHospital, lblAdmission}));
    layout->addLayout(body);
    layout->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({grid_->grid(), txtRemarks, optLocation->button(0), optLocation->button(1), optLocation->button(2),
                     optLocation->button(3), txtRadCode, dtDateDone, dtTimeDone, cmdSave, cmdClose});

    // The technologist's code, however it changes (typed, loaded or picked).
    films::openRadTechPickerOnEnter(txtRadCode, QString());
    connect(txtRadCode, &QLineEdit::textChanged, this, [this](const QString& text) { radTech_ = text; });
    // idClicked reports the user's clicks only, not setChecked, which is why chooseLocation has to
    // set location_ itself.
    connect(optLocation, &QButtonGroup::idClicked, this,
            [this](int id) { location_ = QLatin1String(kLocations[id][0]); });
    connect(cmdSave, &QPushButton::clicked, this, &frmFilmInventory::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmFilmInventory::cmdClose_Click);
}

// The results are cleared before loading, so a caller finds Valid false even when Form_Load fails
// and the window never shows. The return value is then Rejected, the same as when the user closes
// the form.
int frmFilmInventory::showDialog(QWidget* owner)
{
    valid_ = false;
    found_ = false;
    saved_ = {};
    radTech_.clear();
    location_.clear();
    xrayDateTime_.clear();
    if (owner)
        move(owner->window()->geometry().center() - rect().center());
    if (!Form_Load())
        return Rejected;
    return ui::ui().showModal(this);
}

// Selects the option whose code matches exactly and keeps location_ in step with it. "BR" checks
// the option with index 2 and sets location_ to "BR"; an empty or unknown code leaves all four
// unchecked and location_ empty.
void frmFilmInventory::chooseLocation(const QString& code)
{
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the options are cleared.
    optLocation->setExclusive(false);
    for (QAbstractButton* b : optLocation->buttons())
        b->setChecked(false);
    optLocation->setExclusive(true);
    location_.clear();
    for (int i = 0; i < 4; ++i)
        if (code == QLatin1String(kLocations[i][0])) {
            optLocation->button(i)->setChecked(true);
            location_ = code;
        }
}

// Returns false, after telling the user, when the section has no grid layout or a read fails. A
// request that is not found is no failure: the form opens with its placeholders, found_ stays
// false and cmdSave_Click refuses to store.
bool frmFilmInventory::Form_Load()
{
    auto& s = session();
    const auto layout = films::inventoryLayout(s.gSiteCode, s.gSectionCode);
    if (!layout) {
        ui::MsgBox(QStringLiteral("The film inventory is kept for X-ray and CT scan only."), ui::Buttons::OK,
                   ui::Icon::Information);
        return false;
    }
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    films::logPhrase(QStringLiteral("Open Film Inventory Form; "));
    const bool ct = s.gSectionCode == QLatin1String("CTSCAN");

    std::optional<films::StoredCounts> used;
    std::optional<films::FilmRoomRow> row;
    QDateTime now;
    // The three reads come before the grid and boxes are touched, so an exception leaves no mix of
    // old and new values on the form.
    try {
        used = films::loadFilmsUsed(userDb(), requestNum_, s.gSectionRevenueId);
        row = films::loadFilmRoomRow(userDb(), s.gSectionNumber, requestNum_);
        now = StoredProcs::GetServerDate();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request's film inventory could not be read."), e);
        return false;
    }

    // The grid's count columns keep no heading until their counts are read.
    grid_->setGridLayout(*layout);
    grid_->setHeading(kUsed, QString());
    grid_->setHeading(kSpoiled, QString());
    // Writes one count column under its heading. The grid layout must already be set, since the
    // number of rows comes from it.
    auto fill = [&](int column, const QString& heading, const films::StoredCounts& counts) {
        grid_->setHeading(column, heading);
        for (int r = 1; r <= grid_->rowCount(); ++r) {
            // Grid rows count from 1 while the layout's rows and the counts start at 0, and the
            // film code, not the row, picks the count. If the first row has film code 3, grid row
            // 1 reads rows[0] and then counts[2]. A count that is not stored shows as 0.
            const auto count = counts.at(static_cast<size_t>(layout->rows.at(static_cast<size_t>(r - 1)).filmCode - 1));
            grid_->setCell(r, column, QString::number(count.value_or(0)));
        }
    };
    if (used)
        fill(kUsed, QStringLiteral("Used"), *used);

    // Each showing starts from the placeholders and empty boxes.
    lblLastName->setText(QStringLiteral("LAST NAME"));
    lblFirstName->setText(QStringLiteral("FIRST NAME"));
    lblMiddleName->setText(QStringLiteral("MIDDLE NAME"));
    for (QLabel* l : {lblRequest, lblHospital, lblAdmission, lblExamID, lblFileNum, lblChargeSlip})
        l->setText(QStringLiteral("99999"));
    lblExam->setText(QStringLiteral("EXAM DESCRIPTION"));
    lblRadTech->setText(QStringLiteral("Rad. Tech"));
    txtRemarks->clear();
    // This clear is needed even though a loaded request sets the box again below. showDialog has
    // emptied radTech_, and setText emits textChanged only when the text differs, so reopening
    // with the same code would otherwise leave radTech_ empty beside a filled box.
    txtRadCode->clear();
    chooseLocation(QString());
    QDateTime done = now;
    if (row) {
        found_ = true;
        const films::FilmRequest& r = row->request;
        lblHospital->setText(r.hospNum);
        lblRequest->setText(r.requestNum);
        lblAdmission->setText(r.idNum);
        films::showPatientNames(r, lblLastName, lblFirstName, lblMiddleName);
        lblExamID->setText(r.code);
        lblExam->setText(r.description);
        lblFileNum->setText(row->fileNum);
        lblChargeSlip->setText(r.refNum);
        txtRemarks->setText(row->wastageCause);
        // CT scan keeps its technologist as the user of the films.
        txtRadCode->setText(ct ? row->filmsUserCode : row->radTechCode);
        lblRadTech->setText(ct ? row->filmsUser : row->radTech);
        chooseLocation(row->location);
        fill(kSpoiled, QStringLiteral("Spoiled"), row->waste);
        // Prefers the stored date done, then the request's transaction date, then the server's
        // time. Without a row, the server's time stands.
        done = row->dateDone.isValid() ? row->dateDone : (r.transDate.isValid() ? r.transDate : now);
    }
    dtDateDone->setDate(done.date());
    dtTimeDone->setTime(done.time());
    grid_->enterCell(1, kUsed);
    return true;
}

// Checks come first, then the store, and the results last. Any return before accept leaves the
// dialog open with the user's entries intact and Valid false.
void frmFilmInventory::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    if (!found_) {
        films::sayRequestNotFound(requestNum_);
        return;
    }
    films::FilmInventory inventory;
    // Both columns are converted before anything is written, so a bad spoiled count cannot leave
    // the used counts stored alone. The first column that fails ends the save, with the cursor put
    // in the offending cell.
    for (const int column : {kUsed, kSpoiled}) {
        int badRow = 0;
        const auto counts = grid_->counts(column, films::CountRule::LeadingNumber, &badRow);
        if (!counts) {
            ui::MsgBox(QStringLiteral("The count of %1 is too large.").arg(grid_->cell(badRow, 1)), ui::Buttons::OK,
                       ui::Icon::Warning);
            grid_->enterCell(badRow, column);
            return;
        }
        (column == kUsed ? inventory.used : inventory.spoiled) = *counts;
    }
    inventory.code = lblExamID->text().trimmed();
    inventory.remarks = txtRemarks->text();
    inventory.location = location_;
    inventory.radTech = radTech_;
    inventory.done = QDateTime(dtDateDone->date(), dtTimeDone->time());
    try {
        // The password is asked only when gLoginID is set, and only once the counts have passed.
        // Refusing it ends the save without a message from here.
        if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        films::saveFilmInventory(userDb(), s.gSectionNumber, requestNum_, inventory, films::actingUser());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The film inventory could not be saved."), e);
        return;
    }
    // Set only after the store has returned without an exception, so the counts, code and remarks
    // a caller reads are those handed to the database. RadTech and Location follow the widgets
    // even without a save, so callers must test Valid first.
    saved_ = inventory;
    xrayDateTime_ = films::dateTimeArgument(inventory.done);
    valid_ = true;
    films::logPhrase(QStringLiteral("Click Save and Exit Film Inventory Form; "));
    accept();
}

void frmFilmInventory::cmdClose_Click()
{
    films::logPhrase(QStringLiteral("Exit Film Inventory Form; "));
    valid_ = false;
    // The base class is named explicitly because this class's reject calls cmdClose_Click; an
    // unqualified call would recurse without end.
    QDialog::reject();
}

// Escape reaches a QDialog through reject, so it takes the same path as the Close button.
void frmFilmInventory::reject()
{
    cmdClose_Click();
}

// Replaces QDialog's own handling, which would go through reject. Closing from the title bar
// therefore goes straight to done, and Valid keeps the false that showDialog gave it.
void frmFilmInventory::closeEvent(QCloseEvent* event)
{
    done(Rejected);
    event->accept();
}

// Saving, Close, Escape and the title bar all end here, since accept and reject call done in
// QDialog.
void frmFilmInventory::done(int result)
{
    films::logPhrase(QStringLiteral("Exit Film Inventory Form; "));
    QDialog::done(result);
}

} // namespace talvir
