/*
 * Lists the waiting package requests in a modal grid, mirrors the current row in a detail panel
 * and prints one of two papers for it. LoadPackageRequests fills the grid through LoadList before
 * the dialog opens. The grid's cells are the form's working copy: showRow and print both read them
 * by the Pkg column positions, so those positions must match the loaded result. Both print buttons
 * end in print, which passes the row's keys to printPackagePaper and reads the list again once the
 * request is stamped.
 */
#include "ward/frmprepaidrequest.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "ward/requestlists.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir::ward {

using patients::cellText;
using patients::twips;

namespace {

// Column widths in twips; 0 hides the column.
const int kWidths[] = {1000, 1000, 2500, 2500, 2000, 800, 4000, 1500, 0, 2400, 800, 800, 1500};

} // namespace

frmPrepaidRequest::frmPrepaidRequest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrepaidRequest"));
    setWindowTitle(QStringLiteral("  "));
    setModal(true);

    lblHeader = ui::makeTitleBand(this, ui::indexed(QStringLiteral("lblHeader"), 0), QString());
    grdPendingList = ui::make<QTableWidget>(this, "grdPendingList");
    patients::setUpListGrid(grdPendingList);

    auto* detail = new QGroupBox(this);
    auto* grid = new QGridLayout(detail);
    // Puts a caption at the given column and its value label one column to the right, so each
    // field takes two grid columns. The placeholder text stays visible until showRow replaces it.
    auto field = [&](const char* name, const char* placeholder, const char* caption, int row, int column) {
        auto* l = ui::make<QLabel>(detail, name, QLatin1String(placeholder));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(new QLabel(QLatin1String(caption), detail), row, column);
        grid->addWidget(l, row, column + 1);
        return l;
    };
    lblHospnum = field("lblHospnum", "<Hosp. No.>", "Hospital # ", 0, 0);
    lblAdmNo = field("lblAdmNo", "<Adm. No.>", "Admission # ", 1, 0);
    lblPatientName = field("lblPatientName", "<Name>", "Patient Name", 2, 0);
    lblRoom = field("lblRoom", "<Room>", "Room", 3, 0);
    txtBdate = field("txtBdate", "<Bdate>", "Birthdate", 0, 2);
    lblAge = field("lblAge", "<Age>", "Age", 1, 2);
    lblRefnum = field("lblRefnum", "<Charge Slip #>", "Charge Slip #", 2, 2);
    lblProcedure = field("lblProcedure", "<Procedure>", "Package", 3, 2);
    // Columns 1 and 3 hold the values, so they take the spare width and the captions keep their
    // natural size.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* tips = ui::make<QLabel>(this, "lblTips",
                                  "Tips: clicking \"Print Request Form\" or \"Print Charge Slip\" acknowledges the "
                                  "request(s) in the department and removes them from the list.");
    tips->setWordWrap(true);
    cmdPending = ui::make<QPushButton>(this, "cmdPending", "Print R&equest Form");
    cmdPrintChargeSlip = ui::make<QPushButton>(this, "cmdPrintChargeSlip", "&Print Charge Slip");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "E&xit");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the grid
    // could then click one of them. Printing stamps the request, so it has to be a deliberate
    // click.
    for (QPushButton* b : {cmdPending, cmdPrintChargeSlip, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(grdPendingList, 1);
    layout->addWidget(detail);
    auto* foot = new QHBoxLayout;
    foot->addWidget(tips, 1);
    foot->addWidget(cmdPending);
    foot->addWidget(cmdPrintChargeSlip);
    foot->addWidget(cmdClose);
    layout->addLayout(foot);
    resize(1200, 560);
    ui::setTabOrder({grdPendingList, cmdPending, cmdPrintChargeSlip, cmdClose});
    grdPendingList->setFocus();
    ModFunc::ApplyColorScheme(this, {lblHeader}, {lblHeader});

    // The signal's first argument is the new current row; it is -1 when the grid has no current
    // cell, which showRow ignores.
    connect(grdPendingList, &QTableWidget::currentCellChanged, this, [this](int row) { showRow(row); });
    connect(cmdPending, &QPushButton::clicked, this, &frmPrepaidRequest::cmdPending_Click);
    connect(cmdPrintChargeSlip, &QPushButton::clicked, this, &frmPrepaidRequest::cmdPrintChargeSlip_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmPrepaidRequest::cmdClose_Click);
}

bool frmPrepaidRequest::LoadList()
{
    db::Result rows;
    try {
        rows = loadPackageRequests(userDb());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The package requests could not be read."), e);
        // The grid has not been touched yet, so a failed reload leaves the earlier rows in it.
        return false;
    }
    patients::fillGrid(grdPendingList, rows);
    if (rows.empty()) {
        ui::MsgBox(allAcknowledgedMessage(), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    // The loop stops at the shorter of the width table and the grid. The table covers columns 0 to
    // 12, so later ones such as PkgPackage (14) and PkgRevenueId (17) get no width here. Column 8
    // has width 0 and is hidden.
    for (int c = 0; c < int(std::size(kWidths)) && c < grdPendingList->columnCount(); ++c) {
        grdPendingList->setColumnHidden(c, kWidths[c] == 0);
        if (kWidths[c] > 0)
            grdPendingList->setColumnWidth(c, twips(kWidths[c]));
    }
    // The birth date as the panel shows it (as written when it is no date).
    for (int r = 0; r < grdPendingList->rowCount(); ++r)
        if (auto* item = grdPendingList->item(r, PkgBirthDate))
            item->setText(rows[r].dateText(QStringLiteral("BirthDate")));
    grdPendingList->setCurrentCell(0, PkgHospNum);
    // Qt sends no change signal when the current cell stays the same, so the panel is filled
    // directly as well.
    showRow(0);
    return true;
}

void frmPrepaidRequest::LoadPackageRequests()
{
    // LoadList has already told the user why there is nothing to show. The dialog is then never
    // opened and its result stays at 0, QDialog::Rejected.
    if (!LoadList())
        return;
    lblHeader->setText(QStringLiteral("Package Requests"));
    ui::ui().showModal(this);
}

void frmPrepaidRequest::showRow(int row)
{
    if (row < 0 || row >= grdPendingList->rowCount())
        return;
    // Trimmed so that a package name of blanks counts as empty; the panel then shows the row's
    // exam instead.
    const QString package = cellText(grdPendingList, row, PkgPackage).trimmed();
    lblHospnum->setText(cellText(grdPendingList, row, PkgHospNum));
    lblAdmNo->setText(cellText(grdPendingList, row, PkgIdNum));
    lblPatientName->setText(cellText(grdPendingList, row, PkgLastName) + QStringLiteral(", ") +
                            cellText(grdPendingList, row, PkgFirstName) + QStringLiteral(" ") +
                            cellText(grdPendingList, row, PkgMiddleName));
    lblRoom->setText(cellText(grdPendingList, row, PkgRoom));
    txtBdate->setText(cellText(grdPendingList, row, PkgBirthDate));
    lblRefnum->setText(cellText(grdPendingList, row, PkgRefNum));
    lblAge->setText(cellText(grdPendingList, row, PkgAge));
    lblProcedure->setText(package.isEmpty() ? cellText(grdPendingList, row, PkgExam) : package);
}

void frmPrepaidRequest::print(PackagePaper paper)
{
    const int row = grdPendingList->currentRow();
    PackageRequest r;
    r.refNum = cellText(grdPendingList, row, PkgRefNum);
    r.revenueId = cellText(grdPendingList, row, PkgRevenueId);
    r.hospNum = cellText(grdPendingList, row, PkgHospNum);
    r.itemId = cellText(grdPendingList, row, PkgItemId);
    r.idNum = cellText(grdPendingList, row, PkgIdNum);
    // Without a current row or a reference number there is no request to print or stamp, so
    // nothing reaches the database.
    if (row < 0 || r.refNum.trimmed().isEmpty()) {
        ui::MsgBox(notValidForPrintingMessage(), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
        return;
    }
    // With a report folder set, only the file name of the standard path is kept:
    // "Reports/ChargeSlip_NewFormat.rpt" becomes that folder plus "ChargeSlip_NewFormat.rpt".
    QString path = packagePaperPath(paper);
    if (!reportFolder_.isEmpty())
        path = reportFolder_ + u'/' + QFileInfo(path).fileName();
    bool stamped = false;
    try {
        stamped = printPackagePaper(userDb(), r, paper, path);
    } catch (const std::exception& e) {
        // Through the one error display: the driver's text goes to the
        // details, and a refusal that tells an earlier save counts as told.
        ui::ui().showError(QStringLiteral("The paper's print could not be recorded; the request stays in the list."),
                           e);
        return;
    }
    // The order of the test matters: an unstamped request skips the reload and leaves the dialog
    // as it was. After a stamp the list is read again, and the dialog closes when that finds no
    // rows or fails.
    if (stamped && !LoadList())
        accept();
}

void frmPrepaidRequest::cmdPending_Click()
{
    print(PackagePaper::RequestForm);
}

void frmPrepaidRequest::cmdPrintChargeSlip_Click()
{
    print(PackagePaper::ChargeSlip);
}

void frmPrepaidRequest::cmdClose_Click()
{
    // Gives the same result as a list that never opened, while the close after the last print
    // gives QDialog::Accepted.
    reject();
}

} // namespace talvir::ward
