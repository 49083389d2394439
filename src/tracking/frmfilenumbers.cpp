/*
 * Shows a modal, read-only list of a section's file numbers below the last number used. The first
 * show reads that last number, fills the display types and passes control to displayChosen, which
 * either lists at once or, for a display that searches, waits for Enter in the search box. Both
 * ways end in LoadFileNumbers, which rebuilds the table from whatever columns the query returns.
 * Both displaySearches and the query go by the position in cmbDisplay and not by its text, so the
 * order of the entries matters.
 */
#include "tracking/frmfilenumbers.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "tracking/filenumbers.h"
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

frmFileNumbers::frmFileNumbers(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFileNumbers"));
    setModal(true);
    setWindowTitle(QStringLiteral("File Numbers Used"));
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("File Numbers Used     "));
    lblLastNumber = ui::make<QLabel>(this, "lblLastNumber", "00-000000");
    lblLastNumber->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = lblLastNumber->font();
    bold.setBold(true);
    lblLastNumber->setFont(bold);
    cmbDisplay = ui::make<QComboBox>(this, "cmbDisplay");
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->verticalHeader()->hide();
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // QDialog would otherwise let this button take Enter, and Enter in the search box would close
    // the dialog as well as list.
    cmdClose->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Last Number Used:"), lblLastNumber);
    form->addRow(QStringLiteral("&Display Type:"), cmbDisplay);
    form->addRow(QStringLiteral("&Search:"), txtSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(form);
    layout->addWidget(grdTable, 1);
    layout->addLayout(ui::buttonRow({cmdClose}));
    resize(720, 560);
    ui::setTabOrder({cmbDisplay, txtSearch, grdTable, cmdClose});

    // activated comes only from the user's choice, so filling the box in showEvent lists nothing;
    // showEvent calls displayChosen itself.
    connect(cmbDisplay, &QComboBox::activated, this, [this] { displayChosen(); });
    // Typed letters are upper case, as the file numbers and names are kept.
    connect(txtSearch, &QLineEdit::textEdited, this, [this](const QString& t) {
        // setText puts the cursor at the end and does not send textEdited, so the handler does not
        // call itself. Typing b between A and C gives AbC with the cursor at 2; it becomes ABC and
        // the cursor goes back to 2, not 3.
        if (t != t.toUpper()) {
            const int at = txtSearch->cursorPosition();
            txtSearch->setText(t.toUpper());
            txtSearch->setCursorPosition(at);
        }
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { LoadFileNumbers(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFileNumbers::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    // A second show must not append the display types again.
    loaded_ = true;
    try {
        lblLastNumber->setText(lastFileNumber(userDb(), session().gSectionRevenueId));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The last file number could not be read."), e);
        lblLastNumber->clear();
    }
    cmbDisplay->addItems(fileNumberDisplayTypes());
    cmbDisplay->setCurrentIndex(0);
    displayChosen();
}

void frmFileNumbers::displayChosen()
{
    const bool searches = displaySearches(cmbDisplay->currentIndex());
    txtSearch->setEnabled(searches);
    if (searches) {
        // The list follows only when Enter is pressed in the box.
        if (txtSearch->isVisible())
            txtSearch->setFocus();
        return;
    }
    LoadFileNumbers();
}

void frmFileNumbers::LoadFileNumbers()
{
    if (!ui::checkTypedText(this))
        return;
    db::Result rows;
    ui::ui().setBusy(true);
    try {
        rows = listFileNumbers(userDb(), session().gSectionNumber, cmbDisplay->currentIndex(), txtSearch->text());
    } catch (const std::exception& e) {
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The file numbers could not be read."), e);
        return;
    }
    ui::ui().setBusy(false);
    const QStringList columns = rows.columnNames();
    // clear removes the items and headings but keeps the table's size, so both counts are set
    // anew.
    grdTable->clear();
    grdTable->setColumnCount(int(columns.size()));
    grdTable->setHorizontalHeaderLabels(columns);
    grdTable->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            grdTable->setItem(r, c, new QTableWidgetItem(rows[r].at(c).toString()));
    const int widths[] = {1500, 1500, 5500};
    // 1500 / 15 gives 100 pixels and 5500 / 15 gives 366. A result with fewer than three columns
    // ends the loop early.
    for (int c = 0; c < columns.size() && c < 3; ++c)
        grdTable->setColumnWidth(c, widths[c] / 15);
}

} // namespace talvir
