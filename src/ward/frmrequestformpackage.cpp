/*
 * Shows the section's prepaid requests and opens the request form for the chosen one, with or
 * without recording it as recognized. Form_Load fills the grid and raises a session flag that done
 * lowers again. Both actions go through chosenRow, which settles whether the current row can be
 * used, and both end in showRequestForm. Recognizing differs in that Update_PrintStatus must
 * succeed first.
 */
#include "ward/frmrequestformpackage.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/currentuser.h"
#include "ward/requestlists.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir::ward {

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace

frmRequestFormPackage::frmRequestFormPackage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestFormPackage"));
    setWindowTitle(QStringLiteral("Form1"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"),
                                    QStringLiteral("Pending Requests Form (Industrial/Package)"));
    grdRequest = ui::make<QTableWidget>(this, "grdRequest");
    patients::setUpListGrid(grdRequest);
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* hint = ui::make<QLabel>(this, "lblInstruction", "Double-click on the patient you want to process.");
    cmdAccept = ui::make<QPushButton>(this, "cmdAccept", "Recognized");
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "&Print Request Form");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Keeps Enter in the grid from clicking a button, since Recognized writes to the database.
    for (QPushButton* b : {cmdAccept, cmdPrint, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(grdRequest, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(hint, 1);
    foot->addWidget(cmdAccept);
    foot->addWidget(cmdPrint);
    foot->addWidget(cmdClose);
    layout->addLayout(foot);
    resize(1000, 420);
    ui::setTabOrder({grdRequest, cmdAccept, cmdPrint, cmdClose});
    grdRequest->setFocus();
    ModFunc::ApplyColorScheme(this, {title}, {title});

    connect(cmdAccept, &QPushButton::clicked, this, &frmRequestFormPackage::cmdAccept_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmRequestFormPackage::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRequestFormPackage::cmdClose_Click);
    // A double-click prints the request's form; only Recognized acknowledges.
    connect(grdRequest, &QTableWidget::cellDoubleClicked, this, [this] { cmdPrint_Click(); });
}

void frmRequestFormPackage::Form_Load()
{
    // Stays "1" while the dialog is open; done sets it back to "0".
    session().gFromPendingRequest = QStringLiteral("1");
    try {
        // The last argument leaves column 0 free as the fixed column, so the first field of the
        // result lands in column 1, where ColHospNum expects it.
        patients::fillGrid(grdRequest, loadPrepaidRequests(userDb(), session().gSectionRevenueId), 1);
    } catch (const std::exception& e) {
        // A failed read does not stop the load: the steps below still run, and the opening is
        // logged either way.
        ui::ui().showError(QStringLiteral("The prepaid requests could not be read."), e);
    }
    grdRequest->resizeColumnsToContents();
    // Set after the resize to contents, which would otherwise replace this narrow width of the
    // fixed column.
    grdRequest->setColumnWidth(0, 14);
    // Selects the first data column, as column 0 is the fixed one. An empty grid keeps no current
    // row, and chosenRow then answers -1.
    if (grdRequest->rowCount() > 0)
        grdRequest->setCurrentCell(0, 1);
    logPhrase(QStringLiteral("Open Pending Request Form; "));
}

int frmRequestFormPackage::chosenRow()
{
    // A row with a blank reference number is refused like no row at all, because the reference is
    // the key for both recording and printing. Callers only need to test for a negative result.
    const int row = grdRequest->currentRow();
    if (row < 0 || patients::cellText(grdRequest, row, ColRefNum).trimmed().isEmpty()) {
        ui::MsgBox(notValidForPrintingMessage(), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return -1;
    }
    return row;
}

bool frmRequestFormPackage::Update_PrintStatus(const QString& refNum)
{
    try {
        const auto& user = session().gCurrentUser;
        // With no logged-in user the request is recorded under an empty employee code.
        recognizePrepaidRequest(userDb(), refNum, user ? user->employeecode() : QString());
        return true;
    } catch (const std::exception& e) {
        // Through the one error display: the driver's text goes to the
        // details, and a refusal that tells an earlier save counts as told.
        ui::ui().showError(QStringLiteral("Error : the request's print could not be recorded."), e);
        return false;
    }
}

void frmRequestFormPackage::cmdAccept_Click()
{
    const int row = chosenRow();
    if (row < 0)
        return;
    const QString refNum = patients::cellText(grdRequest, row, ColRefNum).trimmed();
    // The record comes before the form: if it fails, the error has been shown and no paper opens.
    // The grid is not read again afterwards, so the row stays and its form can be printed once
    // more.
    if (!Update_PrintStatus(refNum))
        return;
    logPhrase(QStringLiteral("Click Reognized the Prepaid Request; "));
    showRequestForm(refNum, patients::cellText(grdRequest, row, ColHospNum));
}

void frmRequestFormPackage::cmdPrint_Click()
{
    // Same row check as for Recognized, but nothing is recorded; a double-click in the grid
    // arrives here too.
    const int row = chosenRow();
    if (row < 0)
        return;
    showRequestForm(patients::cellText(grdRequest, row, ColRefNum).trimmed(),
                    patients::cellText(grdRequest, row, ColHospNum));
}

void frmRequestFormPackage::cmdClose_Click()
{
    logPhrase(QStringLiteral("Exit Pending Request Form; "));
    reject();
}

void frmRequestFormPackage::done(int result)
{
    // accept(), reject() and the window's own close button all end in done, so the flag is lowered
    // however the dialog is left. It is lowered before QDialog::done, which ends the modal run and
    // lets the caller continue.
    logPhrase(QStringLiteral("Exit Pending Request Form; "));
    // As the ward queue's: ward requests close with saves made while it is open.
    session().gFromPendingRequest = QStringLiteral("0");
    QDialog::done(result);
}

} // namespace talvir::ward
