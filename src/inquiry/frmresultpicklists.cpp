/*
 * Two pick lists that hand a request number back to their caller through ResultCode, with Valid
 * telling whether a choice was made. frmResultMaster is one shared window: showList resets it,
 * SearchList fills rows_ and the grid together, and cmdSelect_Click takes the answer from rows_.
 * frmResultsFile lists one patient's results as soon as Form_Load runs, so its input properties
 * must be set before that, and it takes the answer from the grid itself. In both, Enter and
 * double-click on the grid go through the same selection as the button, and only while that button
 * is enabled.
 */
#include "inquiry/frmresultpicklists.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace talvir {

using namespace inquiry;

namespace {

QTableWidget* makeGrid(QWidget* form)
{
    auto* grid = ui::make<QTableWidget>(form, "grdTable");
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The vertical header is hidden, but its section size still sets the height of the rows.
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->verticalHeader()->setVisible(false);
    return grid;
}

// Widths are laid out in twips, 15 to a pixel. The division drops the remainder: 1000 gives 66 and
// 950 gives 63.
int pixels(int twips)
{
    return twips / 15;
}

// A column keeps its laid-out width, but never less than its heading needs.
void setColumnWidth(QTableWidget* grid, int column, int twips)
{
    // The least width comes from the heading's text, so the labels must be set before this is
    // called.
    grid->setColumnWidth(column, std::max(pixels(twips), grid->horizontalHeader()->sectionSizeHint(column)));
}

} // namespace

// --- The result master ------------------------------------------------------

frmResultMaster& frmResultMaster::instance()
{
    // The QPointer turns null if the window is ever destroyed, and the next call then builds a new
    // one instead of returning a dangling reference.
    static QPointer<frmResultMaster> one;
    if (!one)
        one = new frmResultMaster;
    return *one;
}

frmResultMaster::frmResultMaster(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultMaster"));
    setWindowTitle(QStringLiteral("Result Inquiry"));
    setModal(true);
    lblHeading = ui::makeTitleBand(this, "lblHeading", QStringLiteral("Result Master File "));
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    // SearchList casts the position in this box to ResultSearch, so the captions must stay in the
    // order of that enum.
    cmbSearch->addItems(resultSearchCaptions());
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    grdTable = makeGrid(this);
    grdTable->setColumnCount(6);
    grdTable->setHorizontalHeaderLabels({QStringLiteral("Request #"), QStringLiteral("Last Name"),
                                         QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                                         QStringLiteral("Examination"), QStringLiteral("Result Date")});
    const int widths[] = {1000, 2000, 1800, 1600, 3000, 1600};
    for (int c = 0; c < 6; ++c)
        setColumnWidth(grdTable, c, widths[c]);
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Nothing can be selected until a search has found rows.
    cmdSelect->setEnabled(false);
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Search"), this);
    label->setObjectName(QStringLiteral("lblSearch"));
    label->setBuddy(txtSearch);
    search->addWidget(label);
    search->addWidget(cmbSearch);
    search->addWidget(txtSearch, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(search);
    layout->addWidget(grdTable, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(760, 460);
    ui::setTabOrder({cmbSearch, txtSearch, grdTable, cmdSelect, cmdClose});
    txtSearch->installEventFilter(this);
    grdTable->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so this does not call itself.
    // setText moves the cursor to the end, hence the restore: an "r" typed after the C of "CUZ"
    // leaves the cursor at 2, not at 4.
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = txtSearch->cursorPosition();
        txtSearch->setText(text.toUpper());
        txtSearch->setCursorPosition(at);
    });
    // The button's state is the one gate for choosing, so a double-click obeys it too.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

// The reset has to be finished before showModal, which runs the dialog. RevenueID is left alone,
// because it is input for the search and not part of an earlier answer.
void frmResultMaster::showList()
{
    ResultCode.clear();
    Valid = false;
    // The list is shared: rows found at an earlier showing (maybe in
    // another section) are never offered again.
    rows_.clear();
    grdTable->setRowCount(0);
    txtSearch->clear();
    cmdSelect->setEnabled(false);
    cmbSearch->setCurrentIndex(static_cast<int>(ResultSearch::LastName));
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {lblHeading}, {lblHeading});
    txtSearch->setFocus();
    ui::ui().showModal(this);
}

// A blank RevenueID, or one of spaces only, falls back to the session's section. A failed read,
// like an empty one, keeps the earlier rows and the state of the Select button.
void frmResultMaster::SearchList()
{
    QList<ResultMasterRow> found;
    try {
        found = searchResultMaster(userDb(), static_cast<ResultSearch>(cmbSearch->currentIndex()),
                                   RevenueID.trimmed().isEmpty() ? session().gSectionRevenueId : RevenueID,
                                   txtSearch->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The results could not be searched."), e);
        return;
    }
    // A search that finds nothing leaves the list as it was.
    if (found.isEmpty())
        return;
    // Row i of the grid is element i of rows_, and cmdSelect_Click depends on it. Sorting or
    // removing rows in the grid alone would hand back another patient's request.
    rows_ = found;
    grdTable->setRowCount(static_cast<int>(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const ResultMasterRow& r = rows_[i];
        // The cells follow the order of the heading labels; a result without a valid date shows a
        // blank.
        const QString cells[] = {r.requestNum, r.lastName, r.firstName, r.middleName, r.exam,
                                 r.resultDate.isValid() ? r.resultDate.toString(QStringLiteral("MM/dd/yyyy"))
                                                        : QString()};
        for (int c = 0; c < 6; ++c)
            grdTable->setItem(i, c, new QTableWidgetItem(cells[c]));
    }
    // selectRow also makes the row current, which is what cmdSelect_Click reads.
    grdTable->selectRow(0);
    cmdSelect->setEnabled(true);
}

// Without a current row nothing is set and the list stays open. The answer is complete before
// accept ends the showing, so the caller finds all of it.
void frmResultMaster::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    if (row < 0 || row >= rows_.size())
        return;
    Valid = true;
    ResultCode = rows_[row].requestNum;
    RecordName = recordNameOf(rows_[row]);
    accept();
}

void frmResultMaster::cmdClose_Click()
{
    Valid = false;
    reject();
}

// Enter in the search box searches, Down moves from there to the first row, and Enter in the grid
// chooses. Enter in the grid is consumed even while Select is disabled, so it goes no further.
bool frmResultMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch && ui::isPlainEnter(key)) {
            SearchList();
            return true;
        }
        if (watched == txtSearch && key->key() == Qt::Key_Down && grdTable->rowCount() > 0) {
            grdTable->selectRow(0);
            grdTable->setFocus();
            return true;
        }
        if (watched == grdTable && ui::isPlainEnter(key)) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// --- The results file -------------------------------------------------------

frmResultsFile::frmResultsFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmResultsFile"));
    setWindowTitle(QStringLiteral("Results File"));
    setModal(true);
    lblHeading = ui::makeTitleBand(this, "lblHeading", QStringLiteral("Patient`s Master File "));
    lblName = ui::make<QLabel>(this, "lblName");
    grdTable = makeGrid(this);
    grdTable->setColumnCount(13);
    // The eleventh heading is empty because Form_Load gives that column the width 0 and so hides
    // it.
    grdTable->setHorizontalHeaderLabels(
        {QStringLiteral("Request #"), QStringLiteral("Trans. Date"), QStringLiteral("Result Date"),
         QStringLiteral("Examination"), QStringLiteral("Code"), QStringLiteral("File #"),
         QStringLiteral("Radiologist"), QStringLiteral("Status"), QStringLiteral("Req. Doctor"),
         QStringLiteral("Verified By"), QString(), QStringLiteral("Technologist"), QStringLiteral("Room")});
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(lblName);
    layout->addWidget(grdTable, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(1000, 460);
    ui::setTabOrder({grdTable, cmdSelect, cmdClose});
    // Lets eventFilter turn Enter in the grid into a selection.
    grdTable->installEventFilter(this);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

// The earlier answer is cleared first, so closing the window without a choice leaves Valid false.
// When the read fails, the list continues with no rows: the grid is emptied and Select disabled.
void frmResultsFile::Form_Load()
{
    ResultCode.clear();
    Valid = false;
    lblName->setText(PatientName);
    if (session().gColorScheme)
        ModFunc::ApplyColorScheme(this, {lblHeading}, {lblHeading});
    QList<ResultFileRow> rows;
    try {
        rows = readResultFile(userDb(), HospNum, session().gSectionRevenueId, RadCode);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's results could not be listed."), e);
    }
    grdTable->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const RowColours colours = rowColoursOf(rows[i].colourCode);
        for (int c = 0; c < 13; ++c) {
            // Asking by value() gives a blank cell for a column the row does not hold.
            auto* item = new QTableWidgetItem(rows[i].cells.value(c));
            // An invalid colour means none was given for this state, and the grid's own colour
            // remains.
            if (colours.background.isValid())
                item->setBackground(colours.background);
            if (colours.text.isValid())
                item->setForeground(colours.text);
            // The table takes ownership of the item, so it is not deleted here.
            grdTable->setItem(i, c, item);
        }
    }
    // Widths in twips by column; 0 marks a column that is not shown.
    const int widths[] = {1000, 1500, 1500, 4000, 950, 950, 3000, 950, 3000, 3000, 0, 3000, 3000};
    const bool ultrasound = session().gSectionCode == u"ULTRA";
    for (int c = 0; c < 13; ++c) {
        // The ultrasound section also goes without columns 5 and 6, "File #" and "Radiologist".
        // The columns are hidden rather than removed, so the cells keep their numbers and column 0
        // is still the request number.
        const bool hidden = widths[c] == 0 || (ultrasound && (c == 5 || c == 6));
        grdTable->setColumnHidden(c, hidden);
        // Hidden columns are skipped, since setColumnWidth would widen even a 0 to what its
        // heading needs.
        if (!hidden)
            setColumnWidth(grdTable, c, widths[c]);
    }
    // An empty list leaves Close as the only button that can be used.
    cmdSelect->setEnabled(!rows.isEmpty());
    if (!rows.isEmpty())
        grdTable->selectRow(0);
    grdTable->setFocus();
}

// The rows read by Form_Load are not kept, so the request number comes from the text of column 0.
void frmResultsFile::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    if (row < 0)
        return;
    ResultCode = grdTable->item(row, 0)->text();
    Valid = true;
    accept();
}

// Rejecting alone would not reset the flag, so it is cleared before the window closes.
void frmResultsFile::cmdClose_Click()
{
    Valid = false;
    reject();
}

// Enter on the grid is consumed whether or not there is a row to select.
bool frmResultsFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdTable && event->type() == QEvent::KeyPress &&
        ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
