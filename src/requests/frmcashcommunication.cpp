/*
 * Finds paid cash items by receipt, hospital number or surname and passes the chosen one on to
 * request entry. A search runs through LoadListing, which fills the grid with showListing;
 * Process, a double-click or Enter in the grid then reads the current row and opens the cash
 * patient screen with the patient's name and assessment number. When that screen returns, the last
 * search that found something is run again, so the grid follows what was entered. For that reason
 * searched_ changes only together with a listing that had rows.
 */
#include "requests/frmcashcommunication.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/assessment.h"
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {
// The grid's column of the paid assessment (the list's last).
constexpr int kAssessmentColumn = 12;

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}
} // namespace

frmCashCommunication::frmCashCommunication(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCashCommunication"));
    setModal(true);
    setWindowTitle(QStringLiteral("Paid Assessment"));
    ui::registerForm(this);
    auto* title = ui::make<QLabel>(this, "Label6", "Paid Cash Assessment");
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    title->setFont(big);

    auto* Frame3 = ui::make<QGroupBox>(this, "Frame3", "Search Patient");
    txtSearch = ui::make<QLineEdit>(Frame3, "txtSearch");
    txtSearch->setPlaceholderText(QStringLiteral("Receipt, hospital number or surname"));
    // The filter brings Enter in this box to eventFilter, which runs the search; the grid gets the
    // same filter for Process.
    txtSearch->installEventFilter(this);
    cmdSearch = ui::make<QPushButton>(Frame3, "cmdSearch", "...");
    cmdSearch->setToolTip(QStringLiteral("Find the paid items"));
    auto* searchRow = new QHBoxLayout(Frame3);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdSearch);

    auto* Frame2 = ui::make<QGroupBox>(this, "Frame2", "Listing");
    grdListing = ui::make<QTableWidget>(Frame2, "grdListing");
    patients::setUpListGrid(grdListing);
    grdListing->installEventFilter(this);
    auto* listRow = new QVBoxLayout(Frame2);
    listRow->addWidget(grdListing);

    cmdProcess = ui::make<QPushButton>(this, "cmdProcess", "&Process");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // of them; here Enter belongs to eventFilter.
    for (QPushButton* b : {cmdSearch, cmdProcess, cmdClose})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdProcess);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(Frame3);
    layout->addWidget(Frame2, 1);
    layout->addLayout(buttons);
    resize(960, 520);
    ui::setTabOrder({txtSearch, cmdSearch, grdListing, cmdProcess, cmdClose});

    connect(cmdSearch, &QPushButton::clicked, this, [this] { LoadListing(txtSearch->text()); });
    connect(cmdProcess, &QPushButton::clicked, this, [this] { cmdProcess_Click(); });
    connect(grdListing, &QTableWidget::cellDoubleClicked, this, [this] { cmdProcess_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
    logPhrase(QStringLiteral("Open Cash Communication Form;"));
}

void frmCashCommunication::closeEvent(QCloseEvent* event)
{
    // The exit phrase once, however the window closes.
    logPhrase(QStringLiteral("Exit Cash Communication Form;"));
    QDialog::closeEvent(event);
}

// Runs one search and shows it only when it returns rows. A failed query or an empty result ends
// with a message and leaves both the grid and searched_ untouched.
void frmCashCommunication::LoadListing(const QString& text)
{
    db::Result r;
    try {
        r = requests::cashCommunicationList(userDb(), session().gSectionRevenueId, text);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The paid items could not be listed."), e);
        return;
    }
    // A search that finds nothing leaves the listing as it was.
    if (r.empty()) {
        ui::MsgBox(QStringLiteral("No paid item matches \"%1\".").arg(text.trimmed()), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    // Set after both early returns, so the text remembered is the one whose rows are on show, not
    // one that found nothing.
    searched_ = text;
    showListing(r);
}

void frmCashCommunication::showListing(const db::Result& r)
{
    patients::fillGrid(grdListing, r, 1);
    grdListing->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    // Pairs of column and width in twips; a width of 0 hides the column, as for 7, 8 and 9. Hidden
    // cells can still be read by cmdProcess_Click. Columns 2 and 12 are not in the list and keep
    // what the fill gave them.
    const std::pair<int, int> widths[] = {{0, 80}, {1, 3000}, {3, 2500}, {4, 500}, {5, 2000}, {6, 1000},
                                          {7, 0},  {8, 0},    {9, 0},    {10, 2000}, {11, 1000}};
    for (const auto& [column, twips] : widths) {
        if (column >= grdListing->columnCount())
            continue;
        grdListing->setColumnHidden(column, twips == 0);
        // Widths that come out below 40 pixels are raised to 40.
        if (twips)
            grdListing->setColumnWidth(column, std::max(patients::twips(twips), 40));
    }
    grdListing->selectRow(0);
}

// Works on the current row only: column 1 holds the patient's name, column 3 the receipt and
// column 12 the assessment number. These positions depend on the order of the query's fields.
void frmCashCommunication::cmdProcess_Click()
{
    const int row = grdListing->currentRow();
    if (row < 0 || grdListing->rowCount() == 0) {
        ui::MsgBox(QStringLiteral("Find the patient's paid items first, then choose one of them."), ui::Buttons::OK,
                   ui::Icon::Information);
        return;
    }
    // Kept before the password question, so OrNumber names the last receipt chosen even when the
    // user is then refused.
    orNumber_ = patients::cellText(grdListing, row, 3).trimmed();
    if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    logPhrase(QStringLiteral("Click Process; "));
    // The receipt's paid items are entered as the cash request of its
    // assessment: the cashier's patient listing finds the patient by the
    // name and hands the assessment's waiting items to request entry.
    const QString assessment = patients::cellText(grdListing, row, kAssessmentColumn).trimmed();
    if (assessment.isEmpty()) {
        ui::MsgBox(QStringLiteral("No assessment of this section was paid under %1: there is nothing to enter.")
                       .arg(orNumber_),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("PatientName"), patients::cellText(grdListing, row, 1).trimmed()},
                     {QStringLiteral("AssessmentNumber"), assessment}};
    ui::openScreen(QStringLiteral("frmCashPatient"), call);
    // Back from the entry: the items it entered leave the list at once.
    try {
        // Uses searched_ rather than the search box, whose text may have been edited since. Unlike
        // LoadListing, an empty result is passed on to the grid here, because the last item may
        // just have been entered.
        showListing(requests::cashCommunicationList(userDb(), session().gSectionRevenueId, searched_));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The paid items could not be listed again."), e);
    }
}

bool frmCashCommunication::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtSearch && enter) {
            LoadListing(txtSearch->text());
            if (grdListing->rowCount() > 0)
                grdListing->setFocus();
            // Returning true ends the key here, so the dialog does not act on the same Enter
            // again.
            return true;
        }
        if (watched == grdListing && enter) {
            cmdProcess_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
