/*
 * Shows the section's waiting paid lines in a modal dialog and hands the chosen one to
 * frmCashPatient. The constructor only builds the controls; Form_Load must be called to fill the
 * grid, and it shares showRows with the search. Enter in the grid and a double-click both end in
 * grdResult_DblClick, which reads the number and name back from the cells, closes this dialog and
 * opens the next. Grid column 0 is an empty margin, so the query's columns start at grid column 1.
 */
#include "cashier/frmcashlist.h"
#include "cashier/cashpatients.h"
#include "cashier/frmcashpatient.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QColor>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace talvir {

namespace cashier {

// Finds the rows by the marker text in their cells, so it has to run after the grid is filled and
// relies on the amounts having gone through storedAmountText.
void markUnreadableRows(QTableWidget* grid)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        bool unreadable = false;
        // The search stops at the first marker, and a position without an item is passed over.
        for (int c = 0; c < grid->columnCount() && !unreadable; ++c)
            if (const QTableWidgetItem* item = grid->item(r, c))
                unreadable = item->text() == kUnreadableAmount;
        if (!unreadable)
            continue;
        // The whole row is coloured, not just the amount. Positions that hold no item, such as the
        // list's margin column, stay plain.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (QTableWidgetItem* item = grid->item(r, c)) {
                item->setBackground(QColor(255, 210, 210));
                item->setToolTip(QStringLiteral("The amount stored on this line cannot be read as a sum of money; "
                                                "it cannot be entered or credited until it is corrected."));
            }
    }
}

} // namespace cashier

frmCashList::frmCashList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCashList"));
    setWindowTitle(QStringLiteral("Listing"));
    setModal(true);
    lblTitle = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("List of Cash Patient"));
    lblHint = new QLabel(QStringLiteral("Double-click on the patient you want to process."), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    // Sends the box's key presses through eventFilter, where Enter searches and the Down key moves
    // to the grid.
    txtSearch->installEventFilter(this);
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "...");
    cmdSearch->setToolTip(QStringLiteral("Search"));
    auto* search = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Name"), this);
    label->setBuddy(txtSearch);
    search->addWidget(label);
    search->addWidget(txtSearch, 1);
    search->addWidget(cmdSearch);
    grdResult = ui::make<QTableWidget>(this, "grdResult");
    grdResult->verticalHeader()->hide();
    grdResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdResult->setSelectionMode(QAbstractItemView::SingleSelection);
    grdResult->installEventFilter(this);
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one of them instead of acting on the focused control.
    for (QPushButton* b : {cmdSearch, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(search);
    layout->addWidget(grdResult, 1);
    layout->addWidget(lblHint);
    layout->addLayout(ui::buttonRow({cmdClose}));
    resize(860, 460);
    ui::setTabOrder({txtSearch, cmdSearch, grdResult, cmdClose});
    txtSearch->setFocus();
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});

    connect(cmdSearch, &QPushButton::clicked, this, &frmCashList::cmdSearch_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCashList::cmdClose_Click);
    // The clicked row and column are dropped because the handler works from the current row, which
    // lets the Enter key use it as well.
    connect(grdResult, &QTableWidget::cellDoubleClicked, this, [this] { grdResult_DblClick(); });
}

frmCashList::~frmCashList() = default;

// QDialog's accept and reject both end in done, so closing by button, by Escape or by choosing a
// patient logs the exit through this one place.
void frmCashList::done(int result)
{
    logPhrase(QStringLiteral("Exit Cash List Form;"));
    QDialog::done(result);
}

void frmCashList::logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Starts with an empty search text, which lists the section's lines without a name filter.
void frmCashList::Form_Load()
{
    logPhrase(QStringLiteral("Open Cash List Form;"));
    showRows(QString());
}

void frmCashList::cmdSearch_Click()
{
    // A failed check ends the search before the query, leaving the grid as it was.
    if (!ui::checkTypedText(this))
        return;
    showRows(txtSearch->text());
}

void frmCashList::showRows(const QString& searchText)
{
    // The query runs before the grid is touched; clearing first would leave an empty list behind a
    // failed search.
    db::Result rows;
    try {
        rows = cashier::cashListRows(userDb(), session().gSectionNumber, searchText);
    } catch (const std::exception& e) {
        // The list keeps what it showed.
        ui::ui().showError(QStringLiteral("The cash patients could not be listed."), e);
        return;
    }
    // Clearing removes items and headers but keeps the table's dimensions, so the row and column
    // counts are set again below.
    grdResult->clear();
    const QStringList fields = rows.columnNames();
    // One column more than the query returns, for the margin: the assessment number at row
    // position 0 lands in grid column 1, the patient name at 1 in column 2.
    grdResult->setColumnCount(int(fields.size()) + 1);
    grdResult->setHorizontalHeaderLabels(QStringList{QString()} + fields);
    grdResult->setRowCount(int(rows.size()));
    int r = 0;
    for (const db::Row& row : rows) {
        for (int c = 0; c < int(fields.size()); ++c) {
            auto* item = new QTableWidgetItem(cashier::listCell(row.at(c), fields[c]));
            if (fields[c].compare(QLatin1String("Amount"), Qt::CaseInsensitive) == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item, so it is not deleted here.
            grdResult->setItem(r, c + 1, item);
        }
        ++r;
    }
    // Has to wait until the cells are in place, since it reads their text.
    cashier::markUnreadableRows(grdResult);
    grdResult->setColumnWidth(0, 12);
    grdResult->resizeColumnsToContents();
    // Fitting the columns to their contents also changes the margin column, so its width is set
    // again afterwards.
    grdResult->setColumnWidth(0, 12);
    // Selecting the first row lets Enter in the grid act at once, without a click.
    if (grdResult->rowCount() > 0)
        grdResult->setCurrentCell(0, 1);
}

// Returning true consumes the key, so neither the box, the grid nor the dialog acts on it a second
// time. Other events go on to QDialog.
bool frmCashList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtSearch && ui::isPlainEnter(key)) {
            cmdSearch_Click();
            return true;
        }
        if (watched == txtSearch && key->key() == Qt::Key_Down) {
            grdResult->setFocus();
            return true;
        }
        if (watched == grdResult && ui::isPlainEnter(key)) {
            grdResult_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCashList::grdResult_DblClick()
{
    // The current row is -1 when nothing is selected.
    const int row = grdResult->currentRow();
    if (row < 0)
        return; // an empty list hands nothing over
    const auto cell = [this, row](int c) {
        const QTableWidgetItem* item = grdResult->item(row, c);
        return item ? item->text() : QString();
    };
    // The listing loads (and searches for the name) before the number is
    // in place; the list closes before the listing shows.
    auto listing = std::make_unique<frmCashPatient>(parentWidget());
    // Takes the name and number from the displayed cells by fixed position, so a change in the
    // query's column order would hand over the wrong values.
    listing->PatientName = cell(2);
    listing->setAssessmentNumber(cell(1));
    listing->Form_Load();
    done(QDialog::Accepted);
    // The listing has this dialog's parent as its own, since this dialog is already closed by now.
    // The unique_ptr deletes it once showModal returns.
    ui::ui().showModal(listing.get());
}

void frmCashList::cmdClose_Click()
{
    reject();
}

} // namespace talvir
