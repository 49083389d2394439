/*
 * Shows the lines of one charge slip, found by its number, for reading only. Enter in the number
 * box or the search button runs Search, which reads the slip through verifySlipLines and rebuilds
 * the whole table, columns included. The list from slipLineFields drives both the headers and the
 * cells, so the two stay in the same order.
 */
#include "requests/frmverifyslip.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/slipverify.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {
// The first columns' widths, in the proportions of the original's twips
// (300, 1000, 1000, 3000, 1000, 1000, 1000).
const int kWidths[] = {20, 80, 80, 240, 70, 80, 130};
} // namespace

frmVerifySlip::frmVerifySlip(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmVerifySlip"));
    setWindowTitle(QStringLiteral("Charge Slip Verification"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Charge Slip Verification     "));
    txtRefNum = ui::make<QLineEdit>(this, "txtRefNum");
    txtRefNum->installEventFilter(this);
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "...");
    cmdSearch->setToolTip(QStringLiteral("Show the slip"));
    auto* number = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Charge Slip &#"), this);
    // The buddy lets the label's mnemonic, Alt+#, move the focus to the number box.
    label->setBuddy(txtRefNum);
    number->addWidget(label);
    number->addWidget(txtRefNum, 1);
    number->addWidget(cmdSearch);
    grdSlip = ui::make<QTableWidget>(this, "grdSlip");
    grdSlip->verticalHeader()->hide();
    grdSlip->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSlip->setSelectionBehavior(QAbstractItemView::SelectRows);
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Enter is handled in eventFilter, so neither button may act as the dialog's default.
    for (QPushButton* b : {cmdSearch, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(number);
    layout->addWidget(grdSlip, 1);
    layout->addLayout(ui::buttonRow({cmdClose}));
    resize(900, 420);
    ui::setTabOrder({txtRefNum, cmdSearch, grdSlip, cmdClose});
    txtRefNum->setFocus();
    ModFunc::ApplyColorScheme(this, {title}, {title});

    connect(cmdSearch, &QPushButton::clicked, this, &frmVerifySlip::Search);
    connect(cmdClose, &QPushButton::clicked, this, &frmVerifySlip::cmdClose_Click);
}

bool frmVerifySlip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtRefNum && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (ui::isPlainEnter(key)) {
            // Enter in an empty box does nothing.
            if (!txtRefNum->text().isEmpty())
                Search();
            // Enter is consumed for an empty box too, so it never reaches the dialog from here.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmVerifySlip::Search()
{
    if (!ui::checkTypedText(this))
        return;
    // The text is taken once, so the query and the not-found message speak of the same number.
    const QString typed = txtRefNum->text();
    db::Result rows;
    try {
        rows = verifySlipLines(userDb(), typed);
    } catch (const std::exception& e) {
        // The table has not been cleared yet, so after a failed read the earlier slip is still on
        // show.
        ui::ui().showError(QStringLiteral("The charge slip could not be read."), e);
        return;
    }
    // A slip not found never leaves the previous slip showing.
    grdSlip->clear();
    // clear() removes cells and headers but keeps the table's size, so rows and columns are set to
    // zero as well.
    grdSlip->setRowCount(0);
    grdSlip->setColumnCount(0);
    if (rows.empty()) {
        ui::MsgBox(slipNotFoundMessage(typed), ui::Buttons::OK, ui::Icon::Warning);
        txtRefNum->setFocus();
        return;
    }
    const QStringList fields = slipLineFields();
    // One column more than there are fields: column 0 is blank, and field c goes to column c + 1
    // under its own header.
    grdSlip->setColumnCount(int(fields.size()) + 1);
    grdSlip->setHorizontalHeaderLabels(QStringList{QString()} + fields);
    grdSlip->setRowCount(int(rows.size()));
    int r = 0;
    for (const db::Row& row : rows) {
        for (int c = 0; c < int(fields.size()); ++c)
            grdSlip->setItem(r, c + 1, new QTableWidgetItem(slipLineCell(row, fields[c])));
        ++r;
    }
    // Stops at the shorter of the two: with 10 columns the first 7 get a width and the rest keep
    // the default, with 5 columns only 5 widths are used.
    for (int c = 0; c < int(std::size(kWidths)) && c < grdSlip->columnCount(); ++c)
        grdSlip->setColumnWidth(c, kWidths[c]);
}

void frmVerifySlip::cmdClose_Click()
{
    reject();
}

} // namespace talvir
