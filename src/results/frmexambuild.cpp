/*
 * Runs the Exam Maintenance dialog: a searchable list of the section's exams, an entry tab and a
 * supplies tab. New and Edit both start from ClearEntry(), and Edit then loads the chosen exam
 * into the boxes. Saving gathers the boxes into one ExamEntry, checks it, asks the approver,
 * stores it and goes back to the list. tabBuild_Click() keeps the Save box and the Supplies tab in
 * step with the current tab. Keys and focus changes that mean more than typing pass through
 * eventFilter(), which relies on the filters installed while the tabs are built.
 */
#include "results/frmexambuild.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/clsloadexam.h"
#include "lookups/clsradiorevenuecode.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/frmsearchformformats.h"
#include "results/masterdata.h"
#include "suite/components.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <stdexcept>

namespace talvir {

using results::twips;

namespace {

// Positions of the tabs. They must match the order of the addTab() calls in the constructor,
// because setCurrentIndex(), setTabEnabled() and tabBuild_Click() go by them.
constexpr int kListings = 0;
constexpr int kEntry = 1;
constexpr int kSupplies = 2;

bool isEnter(const QKeyEvent* key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

frmExamBuild::frmExamBuild(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmExamBuild"));
    setWindowTitle(QStringLiteral("Exam Maintenance"));
    setModal(true);
    ui::registerForm(this);

    // The caption stays empty here; Form_Load() writes it once the section's title is at hand.
    Shape2 = results::newTitleBand(this, "Shape2", "Label6", QString(), &Label6);

    fraOptions = new QGroupBox(QStringLiteral("Options"), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    cmdNew = results::newButton(fraOptions, "cmdNew", QStringLiteral("&New"));
    cmdEdit = results::newButton(fraOptions, "cmdEdit", QStringLiteral("&Edit"));
    cmdRefresh = results::newButton(fraOptions, "cmdRefresh", QStringLiteral("&Refresh"));
    cmdClose = results::newButton(fraOptions, "cmdClose", QStringLiteral("&Close"));
    auto* options = new QVBoxLayout(fraOptions);
    for (QPushButton* b : {cmdNew, cmdEdit, cmdRefresh, cmdClose})
        options->addWidget(b);
    options->addStretch(1);

    fraSave = new QFrame(this);
    fraSave->setObjectName(QStringLiteral("fraSave"));
    fraSave->setFrameShape(QFrame::StyledPanel);
    cmdSave = results::newButton(fraSave, "cmdSave", QStringLiteral("&Save"));
    cmdCancel = results::newButton(fraSave, "cmdCancel", QStringLiteral("Cance&l"));
    auto* save = new QVBoxLayout(fraSave);
    save->addWidget(cmdSave);
    save->addWidget(cmdCancel);

    tabBuild = new QTabWidget(this);
    tabBuild->setObjectName(QStringLiteral("tabBuild"));
    auto* listings = new QWidget(tabBuild);
    auto* entryTab = new QWidget(tabBuild);
    auto* suppliesTab = new QWidget(tabBuild);
    buildListingsTab(listings);
    buildEntryTab(entryTab);
    buildSuppliesTab(suppliesTab);
    tabBuild->addTab(listings, QStringLiteral("Listings     "));
    tabBuild->addTab(entryTab, QStringLiteral("Add / Edit     "));
    tabBuild->addTab(suppliesTab, QStringLiteral("Supplies   "));

    auto* side = new QVBoxLayout;
    side->addWidget(fraOptions);
    side->addWidget(fraSave);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(tabBuild, 1);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(body, 1);
    resize(820, 560);

    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { cmdEdit_Click(); });
    connect(cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    // Connected after the tabs are in place, as adding the first tab already changes the current
    // index. Form_Load() calls the handler itself for the opening state.
    connect(tabBuild, &QTabWidget::currentChanged, this, [this](int index) { tabBuild_Click(index); });
}

void frmExamBuild::buildListingsTab(QWidget* tab)
{
    // The box is given the address of SearchTyped, and txtSearch_Change() reloads the list only
    // while that flag is set. The flag is a member so that it lives as long as the box.
    txtSearch = results::newSearchBox(tab, "txtSearch", this, &SearchTyped);
    connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearch_Change(); });
    // No signal is tied to this tick. LoadExamList() reads it, so a change shows with the next
    // search, Refresh or return from an entry.
    chkInActive = new QCheckBox(QStringLiteral("Inactive Exams"), tab);
    chkInActive->setObjectName(QStringLiteral("chkInActive"));
    grdTable = results::newListGrid(tab, "grdTable");
    grdTable->installEventFilter(this);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] { cmdEdit_Click(); });

    auto* search = new QHBoxLayout;
    search->addWidget(caption(tab, QStringLiteral("Search"), txtSearch));
    search->addWidget(txtSearch, 1);
    search->addWidget(chkInActive);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(search);
    layout->addWidget(grdTable, 1);
}

void frmExamBuild::buildEntryTab(QWidget* tab)
{
    txtExamID = results::newLineEdit(tab, "txtExamID", true);
    txtExam = results::newLineEdit(tab, "txtExam");
    txtSectionID = results::newLineEdit(tab, "txtSectionID");
    txtSectionID->installEventFilter(this);
    cmdSection = results::newButton(tab, "cmdSection", QStringLiteral("..."));
    txtSection = results::newLineEdit(tab, "txtSection", true);
    const char* rateNames[] = {"txtRateA", "txtRateB", "txtRateC", "txtRateD", "txtRateE"};
    // The limit also cuts text set by code, so a longer name loaded by LoadExamDetail() would
    // appear shortened.
    txtExam->setMaxLength(results::kExamNameLength);
    // A rate box takes only what a rate can be: letters never reach it.
    const QRegularExpression rate(results::ratePattern());
    for (int i = 0; i < 5; ++i) {
        txtRate[size_t(i)] = results::newLineEdit(tab, rateNames[i]);
        // The box is the validator's parent and deletes it. A validator lets unfinished input
        // stand while it is typed, so the rates are still checked when the exam is saved.
        txtRate[size_t(i)]->setValidator(new QRegularExpressionValidator(rate, txtRate[size_t(i)]));
    }
    chkQuantity = new QCheckBox(QStringLiteral("Open Quantity"), tab);
    chkQuantity->setObjectName(QStringLiteral("chkQuantity"));
    fraMaxQty = new QGroupBox(QStringLiteral("Max Qty"), tab);
    fraMaxQty->setObjectName(QStringLiteral("fraMaxQty"));
    txtMaxQty = results::newLineEdit(fraMaxQty, "txtMaxQty");
    (new QHBoxLayout(fraMaxQty))->addWidget(txtMaxQty);
    chkActive = new QCheckBox(QStringLiteral("&Active"), tab);
    chkActive->setObjectName(QStringLiteral("chkActive"));
    classGroup_ = new QButtonGroup(this);
    const char* classCaptions[] = {"E&xam", "&Prof. Fee", "&Other Charges"};
    // The button's id is its place in this list, and the place is the stored class: entry() turns
    // 0, 1 and 2 into A, B and C, and LoadExamDetail() goes the other way. Reordering the captions
    // would change what saved letters mean.
    for (int i = 0; i < 3; ++i) {
        optClass[size_t(i)] = new QRadioButton(QLatin1String(classCaptions[i]), tab);
        optClass[size_t(i)]->setObjectName(QStringLiteral("optClass_%1").arg(i));
        classGroup_->addButton(optClass[size_t(i)], i);
    }
    picFormat = new QWidget(tab);
    picFormat->setObjectName(QStringLiteral("picFormat"));
    txtFormatID = results::newLineEdit(picFormat, "txtFormatID");
    txtFormatID->installEventFilter(this);
    cmdFormat = results::newButton(picFormat, "cmdFormat", QStringLiteral("..."));
    txtFormat = results::newLineEdit(picFormat, "txtFormat", true);
    auto* format = new QHBoxLayout(picFormat);
    format->setContentsMargins(0, 0, 0, 0);
    format->addWidget(caption(picFormat, QStringLiteral("Format :"), txtFormatID));
    format->addWidget(txtFormatID);
    format->addWidget(cmdFormat);
    format->addWidget(txtFormat, 1);
    // Form_Load() shows the format row when the session allows several formats.
    picFormat->setVisible(false);
    // These two boxes are never shown. They carry the location and the inventory code from
    // ValidateRevenueCode() to entry().
    txtLocationID = results::newLineEdit(tab, "txtLocationID");
    txtLocationID->setVisible(false);
    txtInventoryCode = results::newLineEdit(tab, "txtInventoryCode");
    txtInventoryCode->setVisible(false);

    auto* grid = new QGridLayout;
    grid->addWidget(caption(tab, QStringLiteral("Exam Code:"), txtExamID), 0, 0);
    grid->addWidget(txtExamID, 0, 1);
    grid->addWidget(caption(tab, QStringLiteral("Exam Name:"), txtExam), 1, 0);
    grid->addWidget(txtExam, 1, 1, 1, 3);
    grid->addWidget(caption(tab, QStringLiteral("Section:"), txtSectionID), 2, 0);
    auto* section = new QHBoxLayout;
    section->addWidget(txtSectionID);
    section->addWidget(cmdSection);
    section->addWidget(txtSection, 1);
    grid->addLayout(section, 2, 1, 1, 3);
    const char* rateCaptions[] = {"Rate A:", "Rate B:", "Rate C:", "Rate D:", "Rate E:"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(caption(tab, QLatin1String(rateCaptions[i]), txtRate[size_t(i)]), 3 + i, 0);
        grid->addWidget(txtRate[size_t(i)], 3 + i, 1);
    }
    auto* quantity = new QVBoxLayout;
    quantity->addWidget(chkQuantity);
    quantity->addWidget(fraMaxQty);
    quantity->addWidget(new QLabel(QStringLiteral("Exam Status :"), tab));
    quantity->addWidget(chkActive);
    quantity->addStretch(1);
    // The rates take rows 3 to 7 (3 + i for i from 0 to 4), so this column spans five rows beside
    // them. The type and the format follow in rows 8 and 9; another rate would move all three.
    grid->addLayout(quantity, 3, 2, 5, 1);
    auto* type = new QHBoxLayout;
    type->addWidget(new QLabel(QStringLiteral("Type :"), tab));
    for (QRadioButton* o : optClass)
        type->addWidget(o);
    type->addStretch(1);
    grid->addLayout(type, 8, 0, 1, 4);
    grid->addWidget(picFormat, 9, 0, 1, 4);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(grid);
    layout->addStretch(1);

    connect(chkQuantity, &QCheckBox::toggled, this, [this] { chkQuantity_Click(); });
    // A typed section code is a section only once it is looked up.
    connect(txtSectionID, &QLineEdit::textEdited, txtSection, &QLineEdit::clear);
    // The button opens the picker without a criterion, while Enter in the box passes on what was
    // typed.
    connect(cmdSection, &QPushButton::clicked, this,
            [this] { results::pickSection(txtSectionID, txtSection, QString()); });
    connect(cmdFormat, &QPushButton::clicked, this,
            [this] { results::pickFormatOrFilm(QStringLiteral("FORMATS"), txtFormatID, txtFormat); });
}

void frmExamBuild::buildSuppliesTab(QWidget* tab)
{
    txtRevenueID = results::newLineEdit(tab, "txtRevenueID");
    txtRevenueID->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtRevenueID, ModFunc::UpperKeyAscii);
    cmdRevenueID = results::newButton(tab, "cmdRevenueID", QStringLiteral("..."));
    txtRevenue = results::newLineEdit(tab, "txtRevenue", true);
    fraSupplies = new QGroupBox(QStringLiteral("Add Supplies"), tab);
    fraSupplies->setObjectName(QStringLiteral("fraSupplies"));
    grdSupplies = new QTableWidget(fraSupplies);
    grdSupplies->setObjectName(QStringLiteral("grdSupplies"));
    // The grid's own editing is off because txtEntry, one line edit laid over the current cell,
    // does the editing for the whole grid.
    grdSupplies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSupplies->setSelectionMode(QAbstractItemView::SingleSelection);
    grdSupplies->verticalHeader()->setMinimumWidth(twips(200));
    grdSupplies->installEventFilter(this);
    // A child of the viewport shares the coordinates of the cells, so a cell's rectangle can be
    // used for it as it is, and it is clipped with the cells.
    txtEntry = results::newLineEdit(grdSupplies->viewport(), "txtEntry");
    txtEntry->setVisible(false);
    txtEntry->installEventFilter(this);
    (new QVBoxLayout(fraSupplies))->addWidget(grdSupplies);

    // The default film row stays hidden.
    fraFilm = new QWidget(tab);
    // The boxes are used although nobody sees them: LoadExamDetail() puts the exam's film in them
    // when the session works with films, and entry() reads them for the save.
    fraFilm->setObjectName(QStringLiteral("fraFilm"));
    txtSupplyID = results::newLineEdit(fraFilm, "txtSupplyID");
    txtSupplyID->installEventFilter(this);
    cmdSupplies = results::newButton(fraFilm, "cmdSupplies", QStringLiteral("..."));
    txtSupplyDesc = results::newLineEdit(fraFilm, "txtSupplyDesc", true);
    Command1 = results::newButton(fraFilm, "Command1", QStringLiteral("Add"));
    auto* film = new QHBoxLayout(fraFilm);
    film->addWidget(caption(fraFilm, QStringLiteral("Films :"), txtSupplyID));
    film->addWidget(txtSupplyID);
    film->addWidget(cmdSupplies);
    film->addWidget(txtSupplyDesc, 1);
    film->addWidget(Command1);
    fraFilm->setVisible(false);

    auto* revenue = new QHBoxLayout;
    revenue->addWidget(caption(tab, QStringLiteral("Revenue :"), txtRevenueID));
    revenue->addWidget(txtRevenueID);
    revenue->addWidget(cmdRevenueID);
    revenue->addWidget(txtRevenue, 1);
    auto* layout = new QVBoxLayout(tab);
    layout->addLayout(revenue);
    layout->addWidget(new QLabel(QStringLiteral("Search Supplies : "), tab));
    layout->addWidget(fraSupplies, 1);
    layout->addWidget(fraFilm);

    // Shares the look-up that entering the box starts, but only while the box is empty. A code
    // that is already there is looked up with Enter.
    connect(cmdRevenueID, &QPushButton::clicked, this, [this] {
        if (txtRevenueID->text().isEmpty())
            txtRevenueID_GotFocus();
    });
    connect(cmdSupplies, &QPushButton::clicked, this, [this] { pickFilm(); });
    // textEdited stays silent on setText(), so text the program puts in the editor is not taken
    // for typing.
    connect(txtEntry, &QLineEdit::textEdited, this, [this] { txtEntry_Change(); });
    // Entering a cell moves the editor onto it, or puts it away on a cell
    // that is not edited.
    connect(grdSupplies, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when the grid loses its current cell, for instance when it is emptied;
        // there is no cell to enter then.
        if (row >= 0)
            grdSupplies_EnterCell();
    });
    // A click on the cell that is already current does not change the current cell, so this brings
    // back an editor that was put away. isHidden() asks whether it was hidden itself, whatever tab
    // is in front.
    connect(grdSupplies, &QTableWidget::cellClicked, this, [this] {
        if (txtEntry->isHidden())
            grdSupplies_EnterCell();
    });
}

void frmExamBuild::display(QWidget* parent)
{
    frmExamBuild form(parent);
    if (form.Form_Load())
        ui::ui().showModal(&form);
}

// Returns false before anything is read or logged when no section is chosen, and display() then
// shows nothing. The supplies grid has to be set up before showSupplies() and ClearEntry() fill
// it.
bool frmExamBuild::Form_Load()
{
    const auto& s = session();
    if (!results::sectionChosen())
        return false;
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    LoadExamList();
    SetUpSuppliesGrid();
    showSupplies({});
    picFormat->setVisible(s.gMultipleFormat);
    SearchTyped = false;
    tabBuild->setCurrentIndex(kListings);
    // The list is already the current tab after building, so setCurrentIndex() sends no signal and
    // the handler must be called directly. It hides the Save box and closes the Supplies tab.
    tabBuild_Click(kListings);
    ClearEntry();
    Label6->setText(QStringLiteral("Exam Maintenance ( ") + s.gSectionTitle + QStringLiteral(" )"));
    setWindowTitle(Label6->text());
    results::logAction(QStringLiteral("Enter Exam Build Form; "));
    txtSearch->setFocus();
    return true;
}

// Lists either the active or the inactive exams, never both, narrowed by the search text. The
// query is handed over as a function together with the message for a failure, so Refresh, searches
// and saves all report alike.
void frmExamBuild::LoadExamList()
{
    const auto& s = session();
    const QString status = chkInActive->isChecked() ? QStringLiteral("I") : QStringLiteral("A");
    results::fillList(grdTable,
                      [&] {
                          return userDb().call(QStringLiteral("RADIOLOGY..spRadio_ViewExams"),
                                               {s.gSectionRevenueId, status, txtSearch->text()});
                      },
                      QStringLiteral("The exams of the section cannot be listed."), {1000, 5500});
}

void frmExamBuild::txtSearch_Change()
{
    // A change the program made itself leaves SearchTyped unset and reloads nothing. The flag is
    // cleared after the load, so a later reload needs new typing.
    if (!SearchTyped || !ui::checkTypedText(this))
        return;
    LoadExamList();
    SearchTyped = false;
}

// Also reached by a double click on the list and through searchListKey() in eventFilter().
void frmExamBuild::cmdEdit_Click()
{
    results::logAction(QStringLiteral("Click Edit; "));
    if (grdTable->rowCount() == 0)
        return;
    // With rows but no current one, currentRow() is -1 and the first exam is opened.
    const int row = grdTable->currentRow() < 0 ? 0 : grdTable->currentRow();
    const QString code = results::cellText(grdTable, row, 0);
    // Cleared first because LoadExamDetail() does not set every box: an unknown class letter or an
    // exam without further settings would otherwise leave the values of the exam before.
    ClearEntry();
    LoadExamDetail(code);
}

// Reads the exam, its supplies and its settings into the boxes, and turns to the entry tab only
// when all of that succeeded. After a failure or an exam not found the current tab stays in front.
void frmExamBuild::LoadExamDetail(const QString& examCode)
{
    const auto& s = session();
    try {
        clsLoadExam exam;
        exam.setRevenueID(s.gSectionRevenueId);
        exam.LoadExam(examCode);
        if (!exam.Found()) {
            ui::MsgBox(QStringLiteral("Sorry, the exam you entered cannot be found."), ui::Buttons::OK,
                       ui::Icon::Warning);
            // The code came from the list, so a missing exam means the list is out of date.
            LoadExamList();
            return;
        }
        txtExamID->setText(exam.ExamID());
        txtExam->setText(exam.Exam());
        txtSectionID->setText(exam.SectionID());
        txtSection->setText(exam.Section());
        const double rates[] = {exam.RateA(), exam.RateB(), exam.RateC(), exam.RateD(), exam.RateE()};
        for (int i = 0; i < 5; ++i)
            txtRate[size_t(i)]->setText(results::plainNumber(rates[i]));
        chkActive->setChecked(exam.Status() == QLatin1String("A"));
        const QString classes = QStringLiteral("ABC");
        // "B" is found at 1 and ticks the second button. The length must be tested too: an empty
        // text is found at 0 and "AB" as well, and both would tick the first button. Any other
        // letter gives -1 and leaves no type chosen.
        const int option = classes.indexOf(exam.Classification());
        if (exam.Classification().size() == 1 && option >= 0)
            optClass[size_t(option)]->setChecked(true);

        LoadDefaultSupplies();
        const results::ExamSettings more =
            results::loadExamSettings(userDb(), s.gSectionCode, s.gSectionRevenueId, txtExamID->text());
        chkQuantity->setChecked(false);
        txtMaxQty->setText(QStringLiteral("1"));
        if (more.found) {
            // The order matters. Ticking the box runs chkQuantity_Click(), which writes 1 into the
            // maximum, so the stored maximum can only be set afterwards. An exam with a maximum of
            // 5 goes from 1 to 5 here.
            chkQuantity->setChecked(more.openQuantity);
            if (more.openQuantity)
                txtMaxQty->setText(more.maxQuantity);
        }
        // toggled is sent only on a change, so when the tick stays as it was the handler does not
        // run and the box is set to match here.
        txtMaxQty->setEnabled(chkQuantity->isChecked());
        if (more.found) {
            txtFormatID->setText(more.formatId);
            txtFormat->setText(more.formatName);
            // With films issued from the stock card only the code is filled in; the settings' film
            // name is used in the other case.
            if (s.gFilm) {
                txtSupplyID->setText(more.filmCode);
                if (!s.gFilmStockCard)
                    txtSupplyDesc->setText(more.filmName);
            }
        }
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The exam cannot be loaded."), e);
        return;
    }
    tabBuild->setCurrentIndex(kEntry);
    txtExam->setFocus();
}

void frmExamBuild::cmdNew_Click()
{
    ClearEntry();
    results::logAction(QStringLiteral("Click Add; "));
    tabBuild->setCurrentIndex(kEntry);
    // Set after ClearEntry(), which empties the box. Having text here also makes Cancel ask before
    // a new entry is dropped; saveExam() returns the code that replaces it.
    txtExamID->setText(QStringLiteral("NEW"));
    txtExam->setFocus();
}

void frmExamBuild::ClearEntry()
{
    // Every box as a new exam has it, as the screen opens: nothing of an exam
    // saved, cancelled or loaded before carries over to the next one (an open
    // quantity left ticked would charge a new exam several times a line).
    for (QLineEdit* box : {txtExamID, txtExam, txtSectionID, txtSection, txtFormatID, txtFormat, txtSupplyID,
                           txtSupplyDesc, txtRevenueID, txtRevenue, txtLocationID, txtInventoryCode})
        box->clear();
    for (QLineEdit* rate : txtRate)
        rate->clear();
    {
        // Blocked so that chkQuantity_Click() does not run in the middle of the clearing; what it
        // would set is written out below.
        const QSignalBlocker blocker(chkQuantity);
        chkQuantity->setChecked(false);
    }
    // Open Quantity off: an exam is charged once a line, which is a maximum
    // of one, as an exam loaded without further settings shows it.
    txtMaxQty->setText(QStringLiteral("1"));
    txtMaxQty->setEnabled(false);
    // No type chosen yet.
    classGroup_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the switch around
    // this loop. Afterwards checkedId() is -1, which entry() turns into an empty class letter.
    for (QRadioButton* type : optClass)
        type->setChecked(false);
    classGroup_->setExclusive(true);
    chkActive->setChecked(true);
    showSupplies({});
}

void frmExamBuild::cmdCancel_Click()
{
    results::logAction(QStringLiteral("Click Cancel; "));
    // An empty exam code means no entry was begun, so no question is asked. Any answer but Yes,
    // closing the question included, keeps the entry.
    if (!txtExamID->text().isEmpty() &&
        ui::DiscardQuestion(QStringLiteral("Current entry will not be saved! Do you want to continue?")) !=
            ui::Answer::Yes)
        return;
    ClearEntry();
    // The change of tab runs tabBuild_Click(), which hides the Save box again.
    tabBuild->setCurrentIndex(kListings);
    LoadExamList();
}

void frmExamBuild::cmdRefresh_Click()
{
    results::logAction(QStringLiteral("Click Refresh; "));
    LoadExamList();
}

void frmExamBuild::cmdClose_Click()
{
    results::logAction(QStringLiteral("Exit Exam Build Form; "));
    reject();
}

void frmExamBuild::done(int result)
{
    results::logAction(QStringLiteral("Exit Exam Build Form; "));
    QDialog::done(result);
}

// Runs on every change of the tick, also one made by LoadExamDetail(). Both directions put the
// maximum back to 1, so a number typed before is lost when the tick is taken away and set again.
void frmExamBuild::chkQuantity_Click()
{
    txtMaxQty->setEnabled(chkQuantity->isChecked());
    txtMaxQty->setText(QStringLiteral("1"));
}

// Takes the boxes as they stand, with rates and quantity still as text. cmdSave_Click() uses one
// such copy for the checks and for the save, so what was checked is what is stored.
results::ExamEntry frmExamBuild::entry() const
{
    results::ExamEntry e;
    e.examCode = txtExamID->text();
    e.examName = txtExam->text();
    e.sectionId = txtSectionID->text();
    e.sectionName = txtSection->text();
    for (int i = 0; i < 5; ++i)
        e.rates[size_t(i)] = txtRate[size_t(i)]->text();
    e.openQuantity = chkQuantity->isChecked();
    e.maxQty = txtMaxQty->text();
    e.active = chkActive->isChecked();
    const int option = classGroup_->checkedId();
    // checkedId() is -1 when no type is chosen, which gives an empty letter. Otherwise the id
    // counts on from A, so 2 becomes C.
    e.classLetter = option >= 0 ? QString(QChar(u'A' + option)) : QString();
    e.formatId = txtFormatID->text();
    e.formatName = txtFormat->text();
    e.filmCode = txtSupplyID->text();
    e.filmName = txtSupplyDesc->text();
    e.revenueCode = txtRevenueID->text();
    e.revenueName = txtRevenue->text();
    e.locationId = txtLocationID->text();
    e.inventoryCode = txtInventoryCode->text();
    e.supplies = supplies();
    return e;
}

// Goes from the cheapest check to the dearest: the typed text, the entry by itself, the section in
// the database, the approver, the save. Each step returns on failure with the boxes untouched, so
// the user can correct and save again.
void frmExamBuild::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const auto& s = session();
    const results::ExamEntry e = entry();
    std::optional<results::ExamRefusal> refused = results::checkExam(e);
    try {
        // The database is asked about the section only when the entry has passed on its own.
        if (!refused)
            refused = results::checkExamSection(userDb(), e);
    } catch (const std::exception& ex) {
        results::showFailure(QStringLiteral("The section cannot be looked up."), ex);
        return;
    }
    if (const auto& refusal = refused) {
        // A refusal tied to no box is shown as information and moves no focus. The others warn and
        // lead to the box at fault.
        const bool field = refusal->field != results::ExamRefusal::None;
        ui::MsgBox(refusal->message, ui::Buttons::OK, field ? ui::Icon::Warning : ui::Icon::Information);
        // In each branch the tab is brought to the front first, as a box on a page that is not
        // shown cannot be typed in.
        if (refusal->field == results::ExamRefusal::MaxQty) {
            tabBuild->setCurrentIndex(kEntry);
            txtMaxQty->setFocus();
        } else if (refusal->field == results::ExamRefusal::Rate) {
            tabBuild->setCurrentIndex(kEntry);
            // For a refused rate this number is the index of the box, 0 for Rate A to 4 for Rate
            // E.
            txtRate[size_t(refusal->rate)]->setFocus();
        } else if (refusal->field == results::ExamRefusal::Name) {
            tabBuild->setCurrentIndex(kEntry);
            txtExam->setFocus();
        } else if (refusal->field == results::ExamRefusal::Section) {
            tabBuild->setCurrentIndex(kEntry);
            txtSectionID->setFocus();
        } else if (refusal->field == results::ExamRefusal::Supply) {
            // For a refused supply the same number is the row in the supplies grid.
            tabBuild->setCurrentIndex(kSupplies);
            grdSupplies->setCurrentCell(refusal->rate, results::kLocation - 1); // the grid's selector column is its row header
            grdSupplies->setFocus();
        }
        return;
    }
    QString code;
    try {
        if (!results::approverConfirms(this))
            return;
        code = results::saveExam(userDb(), e, {s.gSectionRevenueId, s.gSectionCode, results::actingUser()});
    } catch (const std::exception& ex) {
        results::showFailure(QStringLiteral("The exam could not be saved; nothing was changed."), ex);
        return;
    }
    results::logAction(QStringLiteral("Click Save; "));
    // A new exam's code is drawn by the save: the box shows it under the
    // message, and the listings keep it chosen, so the administrator reads
    // the code the exam got (a fixed rate is marked by it).
    txtExamID->setText(code);
    ui::MsgBox(QStringLiteral("The entry has been saved."), ui::Buttons::OK, ui::Icon::Information);
    ClearEntry();
    tabBuild->setCurrentIndex(kListings);
    LoadExamList();
    // The cell is trimmed before the comparison, since it may be padded. If the list does not hold
    // the exam, because of the search text or because it shows the other status, the loop ends
    // without choosing a row.
    for (int r = 0; r < grdTable->rowCount(); ++r)
        if (results::cellText(grdTable, r, 0).trimmed() == code) {
            grdTable->setCurrentCell(r, 0);
            break;
        }
}

// Offers the picker for the typed text and afterwards tells three cases apart. An empty code, or a
// name now filled in, needs nothing more. A code without a name that the database knows is left
// without a message. An unknown code is reported and selected for retyping. The name box is empty
// after typing because each edit of the code clears it.
void frmExamBuild::txtSectionID_Enter()
{
    results::pickSection(txtSectionID, txtSection, txtSectionID->text());
    if (txtSectionID->text().trimmed().isEmpty() || !txtSection->text().isEmpty())
        return;
    try {
        if (!results::sectionNameOf(userDb(), txtSectionID->text()).isEmpty())
            return;
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The section cannot be looked up."), e);
        return;
    }
    ui::MsgBox(results::unknownSectionMessage(txtSectionID->text()), ui::Buttons::OK, ui::Icon::Warning);
    txtSectionID->selectAll();
    txtSectionID->setFocus();
}

void frmExamBuild::pickFilm()
{
    if (session().gFilmStockCard) {
        // A film issued from the stock card is one of its items.
        try {
            QString code = txtSupplyID->text();
            // A number is taken as an item code and goes straight to SearchDrug(). Anything else
            // opens the supply list with that text, and its answer becomes the code.
            if (!text::IsNumeric(code)) {
                QString location = txtLocationID->text();
                code = session().gSupplyList->ShowList(code, true, location);
            }
            // Both calls get a copy of the location, read anew from the box, so whatever they do
            // to it does not reach txtLocationID.
            QString location = txtLocationID->text();
            // An empty code means nothing was chosen. The name may be read only after SearchDrug()
            // has found the item, as it is taken from that same object.
            if (!code.isEmpty() && session().gDrugStockCard->Drug().SearchDrug(code, location)) {
                txtSupplyID->setText(code);
                txtSupplyDesc->setText(session().gDrugStockCard->Drug().DrugName);
            }
        } catch (const std::exception& e) {
            results::showFailure(QStringLiteral("The films cannot be searched."), e);
        }
        return;
    }
    results::pickFormatOrFilm(QStringLiteral("FILMS"), txtSupplyID, txtSupplyDesc);
}

// Fills in the revenue code when the section has exactly one, and looks it up for its location and
// inventory code. With none or several, an empty box leads to a look-up without a criterion, while
// a code already in the box is left alone.
void frmExamBuild::txtRevenueID_GotFocus()
{
    // A look-up can open a window, and closing it may bring the focus back to this box. The flag
    // keeps that from starting a second look-up inside the first.
    if (revenueLookUp_)
        return;
    revenueLookUp_ = true;
    try {
        const auto codes = results::stockRevenueCodes(userDb(), session().gSectionRevenueId);
        if (codes.size() == 1) {
            txtRevenueID->setText(codes.first().first);
            txtRevenue->setText(codes.first().second);
            if (!txtRevenueID->text().isEmpty())
                ValidateRevenueCode(txtRevenueID->text());
        }
        if (txtRevenueID->text().isEmpty())
            ValidateRevenueCode(QString());
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The revenue codes of the section cannot be read."), e);
    }
    // Reached after a failure too, as the catch does not return. Leaving the method earlier
    // without this would block every later look-up in this form.
    revenueLookUp_ = false;
}

// Looks the code up through the shared revenue code object and copies its four values to the
// boxes. It returns false, with boxes and grid unchanged, when nothing was found or the look-up
// failed.
bool frmExamBuild::ValidateRevenueCode(const QString& criteria)
{
    clsRadioRevenueCode& code = RadioRevenueCode();
    try {
        if (!code.Validate(criteria))
            return false;
    } catch (const std::exception& e) {
        results::showFailure(QStringLiteral("The revenue code cannot be looked up."), e);
        return false;
    }
    txtRevenueID->setText(code.RevenueID());
    txtRevenue->setText(code.Revenue());
    txtLocationID->setText(code.LocationID());
    txtInventoryCode->setText(code.InventoryCode());
    // The current supply row takes on the same revenue code, department and location together, so
    // they cannot disagree within the row. Without a current row, -1, only the boxes change.
    const int row = grdSupplies->currentRow();
    if (row >= 0) {
        setSupplyCell(row, results::kDepartment, code.RevenueID());
        setSupplyCell(row, results::kExam, code.Revenue());
        setSupplyCell(row, results::kLocation, code.LocationID());
        setSupplyCell(row, results::kInventoryCode, code.InventoryCode());
    }
    return true;
}

// The Supplies tab can be reached only from the entry tab, and Save shows only beside these two.
// The cell editor is put away on each change to one of them; a click on the grid brings it back.
void frmExamBuild::tabBuild_Click(int index)
{
    if (index == kListings) {
        fraSave->setVisible(false);
        tabBuild->setTabEnabled(kSupplies, false);
    } else {
        txtEntry->setVisible(false);
        tabBuild->setTabEnabled(kSupplies, true);
        fraSave->setVisible(true);
    }
}

bool frmExamBuild::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == txtRevenueID) {
        // Coming back from another window or a pop-up is not entering the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtRevenueID_GotFocus();
        // Returning false lets the box handle the event as well; swallowing a focus event would
        // leave it without its cursor.
        return false;
    }
    // Leaving the film box empty also drops the name, which would otherwise stand there without a
    // code.
    if (event->type() == QEvent::FocusOut && watched == txtSupplyID && txtSupplyID->text().isEmpty()) {
        txtSupplyDesc->clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The cell editor is dealt with first and completely, so its keys never reach the list search
    // or the dialog. Enter and Escape are passed on as the character codes 13 and 27.
    if (watched == txtEntry) {
        if (isEnter(key))
            return txtEntry_KeyPress(13);
        if (key->key() == Qt::Key_Escape)
            return txtEntry_KeyPress(27);
        // Characters up to 32, such as Backspace, Tab and the space, skip the filter and go to the
        // editor as they are.
        if (!key->text().isEmpty() && key->text().at(0).unicode() > 32) {
            // The filter depends on the column being edited. A result of 0 swallows the key, the
            // same character lets it through, and a different one is inserted in its place: if 97
            // (a) came back as 65 (A), A would be inserted and the typed a dropped.
            const int filtered = results::filterSupplyKey(editorColumn_, key->text().at(0).unicode());
            if (filtered == 0)
                return true;
            if (filtered != key->text().at(0).unicode()) {
                txtEntry->insert(QString(QChar(filtered)));
                txtEntry_Change();
                return true;
            }
        }
        return false;
    }
    // Asked before the test for Enter, because it is handed every key pressed in a watched box and
    // decides itself which ones it uses.
    if (results::searchListKey(watched, key, txtSearch, grdTable, [this] { cmdEdit_Click(); }))
        return true;
    if (!isEnter(key))
        return QDialog::eventFilter(watched, event);
    if (watched == txtSectionID) {
        txtSectionID_Enter();
        return true;
    }
    if (watched == txtFormatID) {
        results::pickFormatOrFilm(QStringLiteral("FORMATS"), txtFormatID, txtFormat);
        return true;
    }
    if (watched == txtSupplyID) {
        pickFilm();
        return true;
    }
    // Unlike entering the box, Enter looks up the typed code whether or not the section has a
    // single one.
    if (watched == txtRevenueID) {
        ValidateRevenueCode(txtRevenueID->text());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
