/*
 * Lists out-patient requests in a grid, prints the form of the chosen one and then records it as
 * printed. loadForm reads the whole list on the first show, on a click of the check box and after
 * a print, while Search reads the matches on each edit of the search text. Both go through
 * InitRequestGrid and then fill, which keeps the requests in rows_ in the grid's order.
 * currentRequest turns the grid's current row back into a request by that shared order, so the
 * grid must not be sorted on its own.
 */
#include "tracking/frmrequestprinting.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

namespace {

// The printed requests' colour (red 255, green 192, blue 128).
QColor printedColour()
{
    return QColor(255, 192, 128);
}

} // namespace

frmRequestPrinting::frmRequestPrinting(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestPrinting"));
    setModal(true);
    setWindowTitle(QStringLiteral("Printing of Request"));
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Request for Printing   "));
    cboSearch = ui::make<QComboBox>(this, "cboSearch");
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "...");
    cmdSearch->setFocusPolicy(Qt::NoFocus);
    cmdSearch->setFixedWidth(32);
    cmdSearch->setToolTip(QStringLiteral("The list follows the search box as you type."));
    auto* top = new QHBoxLayout;
    auto* byLabel = new QLabel(QStringLiteral("Search &by:"), this);
    byLabel->setBuddy(cboSearch);
    top->addWidget(byLabel);
    top->addWidget(cboSearch);
    auto* textLabel = new QLabel(QStringLiteral("Searc&h:"), this);
    textLabel->setBuddy(txtSearch);
    top->addWidget(textLabel);
    top->addWidget(txtSearch, 1);
    top->addWidget(cmdSearch);

    grdRequest = ui::make<QTableWidget>(this, "grdRequest");
    grdRequest->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdRequest->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRequest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdRequest->verticalHeader()->hide();
    grdRequest->setWordWrap(false);

    chkShow = ui::make<QCheckBox>(this, "chkShow", "Show Printed &Request");
    Shape4 = ui::make<QLabel>(this, "Shape4");
    Shape4->setFixedSize(28, 14);
    // The swatch takes its colour from the function that fill paints rows with, so the legend
    // follows a change there.
    Shape4->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(printedColour().name()));
    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), this));
    legend->addWidget(Shape4);
    legend->addWidget(new QLabel(QStringLiteral("- Printed"), this));
    legend->addSpacing(24);
    legend->addWidget(chkShow);
    legend->addStretch(1);

    lblOpenAddInfo = ui::make<QPushButton>(this, "lblOpenAddInfo", "Additional &Diagnosis");
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "&Print");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // The panel has to exist before setTabOrder below, which reads its boxes.
    frmAddInfo = new ClinicalPanel(this, ClinicalPanel::Wording::CtScan);
    // With auto-default left on, Enter in a text box could press one of these buttons.
    for (QPushButton* b : {lblOpenAddInfo, cmdPrint, cmdClose})
        b->setAutoDefault(false);

    auto* middle = new QHBoxLayout;
    middle->addWidget(grdRequest, 3);
    middle->addWidget(frmAddInfo, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(legend);
    layout->addLayout(ui::buttonRow({lblOpenAddInfo, cmdPrint, cmdClose}));
    resize(1100, 600);
    ui::setTabOrder({cboSearch, txtSearch, grdRequest, chkShow, frmAddInfo->txtContactNum, frmAddInfo->txtMedia,
                     frmAddInfo->txtCreatinine, frmAddInfo->txtOximeter, frmAddInfo->txtEKG,
                     frmAddInfo->txtParticular, frmAddInfo->txtRelevant, frmAddInfo->txtPrecaution,
                     frmAddInfo->lblCloseAddInfo, frmAddInfo->Label12, lblOpenAddInfo, cmdPrint, cmdClose});

    connect(chkShow, &QCheckBox::clicked, this, [this](bool on) {
        // The flag is set first because fill reads it during the reload. The reload also replaces
        // the results of a search with the whole list.
        showPrinted_ = on;
        loadForm();
    });
    connect(txtSearch, &QLineEdit::textEdited, this, [this] { Search(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(grdRequest, &QTableWidget::cellDoubleClicked, this, [this] { cmdPrint_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        showPrinted_ = false;
        reject();
    });
    connect(lblOpenAddInfo, &QPushButton::clicked, this, [this] { lblOpenAddInfo_Click(); });
    connect(frmAddInfo, &ClinicalPanel::closed, grdRequest, [this] { grdRequest->setFocus(); });
}

void frmRequestPrinting::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_) {
        loaded_ = true;
        loadForm();
        grdRequest->setFocus();
    }
}

void frmRequestPrinting::loadForm()
{
    {
        // No signal leaves the combo box while it is emptied and refilled. The inner block ends
        // the blocker before the grid is loaded.
        const QSignalBlocker block(cboSearch);
        cboSearch->clear();
        cboSearch->addItems(opdSearchCategories());
        cboSearch->setCurrentIndex(0);
    }
    // The grid is emptied before the read, so a failed read leaves headings without rows. rows_
    // then still has the earlier list, but an empty grid has no current row and currentRequest
    // returns nothing.
    InitRequestGrid();
    LoadRequests();
    const QString& section = session().gSectionCode;
    lblOpenAddInfo->setVisible(section == u"XRAY" || section == u"CTSCAN");
}

void frmRequestPrinting::InitRequestGrid()
{
    grdRequest->clear();
    grdRequest->setColumnCount(OpdColumnCount);
    grdRequest->setRowCount(0);
    grdRequest->setHorizontalHeaderLabels({QString(), QStringLiteral("Hosp. No. "), QStringLiteral("Adm. No. "),
                                           QStringLiteral("Patient Name "), QStringLiteral("Revenue ID "),
                                           QStringLiteral("Item Code "), QStringLiteral("Exam Name "),
                                           QStringLiteral("Qty "), QStringLiteral("Amount"), QString(), QString()});
    const int widths[OpdColumnCount] = {0, 900, 900, 3500, 0, 0, 3500, 500, 1100, 0, 0};
    // A width of 0 hides the column, and the other widths are divided by 12: 900 gives 75 pixels
    // and 3500 gives 291. A column added to OpdColumnCount without a width here gets 0 and stays
    // hidden.
    for (int c = 0; c < OpdColumnCount; ++c) {
        grdRequest->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            grdRequest->setColumnWidth(c, widths[c] / 12);
    }
}

// wholeList is true from LoadRequests and false from Search. Row r of the grid is element r of
// rows_, because printed requests are hidden and not left out.
void frmRequestPrinting::fill(const std::vector<OpdRequest>& rows, bool wholeList)
{
    rows_ = rows;
    grdRequest->setUpdatesEnabled(false);
    grdRequest->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const OpdRequest& q = rows[size_t(r)];
        for (int c = 1; c < OpdColumnCount; ++c) {
            auto* item = new QTableWidgetItem(q.cell(c));
            if (c == ColOpdQuantity || c == ColOpdAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The whole list paints the printed requests; a search shows
            // printed and waiting ones alike.
            if (wholeList && q.printed())
                item->setBackground(printedColour());
            grdRequest->setItem(r, c, item);
        }
        // With the check box off, a printed request is hidden in the whole list; found by a
        // search, the same request stays in view.
        grdRequest->setRowHidden(r, wholeList && q.printed() && !showPrinted_);
    }
    grdRequest->setUpdatesEnabled(true);
    // The first row in view becomes current, so Print has a target at once. If every row is
    // hidden, none is chosen here.
    for (int r = 0; r < grdRequest->rowCount(); ++r)
        if (!grdRequest->isRowHidden(r)) {
            grdRequest->setCurrentCell(r, ColOpdPatientName);
            break;
        }
}

void frmRequestPrinting::LoadRequests()
{
    try {
        fill(listOpdRequests(userDb(), QStringLiteral("0"), session().gSectionRevenueId, QString()), true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The out-patient requests could not be read."), e);
    }
}

// Both checks come before the grid is emptied, so a refused search leaves the earlier rows in
// place.
void frmRequestPrinting::Search()
{
    const QString category = opdSearchCategory(cboSearch->currentText());
    if (category.isEmpty()) {
        ui::MsgBox(QStringLiteral("Choose a category before searching."), ui::Buttons::OK, ui::Icon::Information,
                   QStringLiteral("ERROR"));
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    InitRequestGrid();
    try {
        fill(listOpdRequests(userDb(), category, session().gSectionRevenueId, txtSearch->text()), false);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The search could not be run."), e);
    }
}

// Returns a copy, which stays usable after loadForm has replaced rows_. No current row (-1), a row
// beyond rows_ and a hidden row all count as no choice.
std::optional<OpdRequest> frmRequestPrinting::currentRequest() const
{
    const int r = grdRequest->currentRow();
    if (r < 0 || r >= int(rows_.size()) || grdRequest->isRowHidden(r))
        return std::nullopt;
    return rows_[size_t(r)];
}

void frmRequestPrinting::cmdPrint_Click()
{
    const auto request = currentRequest();
    if (!request) {
        ui::MsgBox(QStringLiteral("Choose the request to print."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    auto& s = session();
    gFunction().Update_LogFile(s.gUserCode, QStringLiteral("Click Print Request Form; "));
    const QString user = businessLogUser(LogUser::Approver);
    // The values are given by position, so their order has to match the members of OpdFormValues.
    OpdFormValues v{s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle, s.gSectionRevenueId,
                    request->cell(ColOpdRequestNum), user, s.gChargeSlipNum, {}};
    try {
        // The time is read before printing, so that a failure stops the work while no paper is
        // out.
        v.serverTime = StoredProcs::GetServerDate();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's time could not be read; nothing was printed."), e);
        return;
    }
    // Only a form that reached the printer marks the request printed.
    if (!printOpdRequestForm(v))
        return;
    // The paper is already out, so a failure here is reported and the reload still runs. The mark
    // carries the same user name as the form.
    try {
        markOpdRequestPrinted(userDb(), request->cell(ColOpdAdmNo), request->cell(ColOpdRequestNum), user);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request form was printed but could not be marked as printed."), e);
    }
    // This goes back to the whole list, also when the request was found by a search.
    loadForm();
}

void frmRequestPrinting::lblOpenAddInfo_Click()
{
    if (const auto request = currentRequest())
        frmAddInfo->openFor(request->cell(ColOpdRequestNum), request->cell(ColOpdHospNum),
                            request->cell(ColOpdAdmNo), request->cell(ColOpdPatientName));
}

void frmRequestPrinting::lblCloseAddInfo_Click()
{
    frmAddInfo->saveShown();
}

} // namespace talvir
