/*
 * Three modal dialogs. frmCensus previews one of two census reports for the server's current day.
 * frmSOP lists documents found by a search that runs as the user types, and opens the current row
 * in frmSOPDetails, which shows it and can print it. The grid carries a document's details in
 * hidden columns, so opening one needs no second read here. After the details close, closesList()
 * tells the list whether to close as well. The report files are looked for in the Reports folder
 * beside the program.
 */
#include "reportsui/frmcensus.h"
#include "common/colorscheme.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir::reportsui {

namespace {

// Built from the program's own folder, so the current directory does not matter. Needs the
// application object to exist.
QString reportFile(const QString& name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + name;
}

} // namespace

frmCensus::frmCensus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCensus"));
    setWindowTitle(QStringLiteral("Inpatient Census"));
    setModal(true);
    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Inpatient Census"));
    auto* Frame1 = ui::make<QGroupBox>(this, "Frame1");
    optCensus[0] = ui::make<QRadioButton>(Frame1, "optCensus_0", QStringLiteral("All patients arranged &alphabetically"));
    optCensus[1] = ui::make<QRadioButton>(Frame1, "optCensus_1", QStringLiteral("All patients grouped by &station"));
    // One option is checked from the start, and radio buttons under one parent exclude each other,
    // so ViewCensus has to read only the second.
    optCensus[0]->setChecked(true);
    auto* options = new QVBoxLayout(Frame1);
    options->addWidget(optCensus[0]);
    options->addWidget(optCensus[1]);
    cmdView = ui::make<QPushButton>(this, "cmdView", QStringLiteral("&View"));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Close"));
    cmdView->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(Frame1);
    layout->addLayout(ui::buttonRow({cmdView, cmdClose}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ui::setTabOrder({optCensus[0], optCensus[1], cmdView, cmdClose});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    connect(cmdView, &QPushButton::clicked, this, &frmCensus::ViewCensus);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmCensus::ViewCensus()
{
    const bool byStation = optCensus[1]->isChecked();
    // The date query stands inside the try too, because an exception must not leave a slot called
    // by Qt.
    try {
        // One reading of the server's date: the patients and the heading are
        // those of the same day, even at midnight.
        const QString day = StoredProcs::GetServerDate().date().toString(QStringLiteral("yyyy/MM/dd"));
        // The choice changes the file and the caption; the day, a text such as 2024/03/05, is the
        // one value either report gets.
        if (byStation)
            ModFunc::PreviewReport(QStringLiteral("patient_data"), reportFile(QStringLiteral("CensusStation.RPT")),
                                   QStringLiteral("Census Report"), false, {day});
        else
            ModFunc::PreviewReport(QStringLiteral("Patient_Data"), reportFile(QStringLiteral("GrandCensus_WKB.RPT")),
                                   QStringLiteral("InPatient Census"), false, {day});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The census could not be printed."), e);
    }
}

// --- SOP documents -----------------------------------------------------------

frmSOP::frmSOP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSOP"));
    setWindowTitle(QStringLiteral("Search Standard Operating Procedure"));
    setModal(true);
    auto* band = ui::makeTitleBand(this, QStringLiteral("Label1"), QStringLiteral("STANDARD OPERATING PROCEDURE"));
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    grid1 = ui::make<QTableWidget>(this, "grid1");
    // Column 0 stays blank. Columns 3 to 5 are hidden but filled, and cmdSelect_Click reads the
    // number and the description from 3 and 4, so a change of order here must be made there and in
    // Load_SOP too.
    grid1->setColumnCount(6);
    grid1->setHorizontalHeaderLabels({QString(), QStringLiteral("SOP Title"), QStringLiteral("SOP Code"), QString(),
                                      QString(), QString()});
    for (int c : {0, 3, 4, 5})
        grid1->setColumnHidden(c, true);
    grid1->setColumnWidth(1, 420);
    grid1->setColumnWidth(2, 130);
    grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid1->setSelectionMode(QAbstractItemView::SingleSelection);
    grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid1->verticalHeader()->hide();
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", QStringLiteral("&SELECT"));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&CLOSE"));
    auto* search = new QGridLayout;
    ui::addRow(search, QStringLiteral("Sea&rch:"), txtSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(search);
    layout->addWidget(grid1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(640, 420);
    ui::setTabOrder({txtSearch, grid1, cmdSelect, cmdClose});
    ModFunc::ApplyColorScheme(this, {band}, {band});
    txtSearch->installEventFilter(this);
    grid1->installEventFilter(this);
    // Each change of the text runs Load_SOP, and with it one call of the stored procedure.
    connect(txtSearch, &QLineEdit::textChanged, this, &frmSOP::Load_SOP);
    connect(grid1, &QTableWidget::cellDoubleClicked, this, &frmSOP::cmdSelect_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmSOP::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // The first fill, with the search box still blank. A failure shows its message before the
    // dialog itself is shown.
    Load_SOP();
}

void frmSOP::Load_SOP()
{
    db::Result rows;
    // A failed read returns before the grid is touched, so the rows of the last good search stay.
    try {
        rows = userDb().call(QStringLiteral("RADIOLOGY..spRadio_LoadSOP"),
                             {session().gSectionDeptId, txtSearch->text(), QStringLiteral("1")});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The SOPs could not be read."), e);
        return;
    }
    // A search that finds nothing leaves the rows shown before.
    if (rows.empty())
        return;
    // Comes before the cells are set, as setItem needs the row to exist. Going from 10 rows to 3
    // also deletes the items of the last 7.
    grid1->setRowCount(rows.size());
    int i = 0;
    for (const db::Row& r : rows) {
        const QString values[] = {QString(), r.text(QStringLiteral("SOPTitle")), r.text(QStringLiteral("SOPCode")),
                                  r.text(QStringLiteral("QPNumber")), r.text(QStringLiteral("SOPDescription")),
                                  r.text(QStringLiteral("Department"))};
        // The grid owns the items and deletes the one it replaces, so nothing has to be freed
        // here.
        for (int c = 0; c < 6; ++c)
            grid1->setItem(i, c, new QTableWidgetItem(values[c]));
        ++i;
    }
    // Puts the current cell on the first match, in column 1 because column 0 is hidden. At least
    // one row exists by now.
    grid1->setCurrentCell(0, 1);
}

// Lets the keyboard do the whole search: Down goes from the box to the list and Enter opens the
// current row. A true answer stops the key there; other events go on to QDialog.
bool frmSOP::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch && key->key() == Qt::Key_Down) {
            grid1->setFocus();
            if (grid1->rowCount() > 0)
                grid1->setCurrentCell(0, 1);
            return true;
        }
        if (watched == grid1 && ui::isPlainEnter(key)) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Also the slot for a double click, whose row and column are dropped; the click has already made
// that row the current one.
void frmSOP::cmdSelect_Click()
{
    const int row = grid1->currentRow();
    if (row < 0) {
        ui::MsgBox(QStringLiteral("Please choose an SOP from the list."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    const auto cell = [this, row](int c) { return grid1->item(row, c) ? grid1->item(row, c)->text() : QString(); };
    frmSOPDetails details(this);
    // setSop takes code, number, title and description, which lie in columns 2, 3, 1 and 4.
    details.setSop(cell(2), cell(3), cell(1), cell(4));
    ui::ui().showModal(&details);
    // Read after the details have closed: Back returns to the list, while Close and a successful
    // print close both.
    if (details.closesList())
        accept();
}

frmSOPDetails::frmSOPDetails(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSOPDetails"));
    setWindowTitle(QStringLiteral("Standard Operating Procedure Details"));
    setModal(true);
    auto* band =
        ui::makeTitleBand(this, QStringLiteral("Label1"), QStringLiteral("STANDARD OPERATING PROCEDURE DETAILS"));
    txtSOPCode = ui::make<QLineEdit>(this, "txtSOPCode");
    txtSOPNo = ui::make<QLineEdit>(this, "txtSOPNo");
    txtTitle = ui::make<QLineEdit>(this, "txtTitle");
    txtDescription = ui::make<QPlainTextEdit>(this, "txtDescription");
    for (QLineEdit* box : {txtSOPCode, txtSOPNo, txtTitle})
        box->setReadOnly(true);
    txtDescription->setReadOnly(true);
    cmdBack = ui::make<QPushButton>(this, "cmdBack", QStringLiteral("&Back "));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Close"));
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", QStringLiteral("&Print && Close"));
    auto* grid = new QGridLayout;
    ui::addRow(grid, QStringLiteral("  SOP Co&de:"), txtSOPCode);
    ui::addRow(grid, QStringLiteral("  SOP &Number:"), txtSOPNo);
    ui::addRow(grid, QStringLiteral("  &Title:"), txtTitle);
    ui::addRow(grid, QStringLiteral("  D&escription:"), txtDescription);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(band);
    layout->addLayout(grid);
    layout->addLayout(ui::buttonRow({cmdPrint, cmdBack, cmdClose}));
    resize(600, 380);
    ui::setTabOrder({cmdPrint, cmdBack, cmdClose, txtSOPCode, txtSOPNo, txtTitle, txtDescription});
    ModFunc::ApplyColorScheme(this, {band}, {band});
    connect(cmdBack, &QPushButton::clicked, this, &QDialog::reject);
    // The flag, not the dialog's result, tells the list to close; Back rejects too but leaves the
    // flag alone.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        closesList_ = true;
        reject();
    });
    connect(cmdPrint, &QPushButton::clicked, this, &frmSOPDetails::cmdPrint_Click);
    cmdPrint->setFocus();
}

// Belongs before the dialog is shown. The description goes in as plain text, so any markup in it
// appears as written.
void frmSOPDetails::setSop(const QString& code, const QString& number, const QString& title,
                           const QString& description)
{
    txtSOPCode->setText(code);
    txtSOPNo->setText(number);
    txtTitle->setText(title);
    txtDescription->setPlainText(description);
}

// Only a successful print closes the forms. A missing file, a false answer or an exception returns
// early with closesList_ unchanged, so the user can try again.
void frmSOPDetails::cmdPrint_Click()
{
    const auto& s = session();
    const QString path = reportFile(QStringLiteral("SOP.rpt"));
    if (!ModFunc::FileExists(path)) {
        ModFunc::ShowMissingReportFile(path);
        return; // the forms stay open
    }
    try {
        // The values go by position; the code is read back from the read-only box that setSop
        // filled.
        if (!ModFunc::OpenReportWithCompanyAddress(path, QStringLiteral("RADIOLOGY"),
                                                   {s.gSectionDeptId, txtSOPCode->text(), QStringLiteral("2"),
                                                    s.gHospitalName, s.gHospitalAddress}))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The SOP could not be printed."), e);
        return;
    }
    closesList_ = true;
    accept();
}

} // namespace talvir::reportsui
