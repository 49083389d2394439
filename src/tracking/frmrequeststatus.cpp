/*
 * Shows the requests of a date range on a board with the chosen row's details at the side, and
 * starts the printing, the entry of procedure times and the entry of a reason for an examination
 * without result. LoadRequests opens the query in model_, and fillShown then fetches pages until
 * the grid has enough rows of the ticked sections. The fill lets events run, so filling_ holds off
 * a second load, row clicks and closing until the walk is over. Row actions start from currentRow,
 * and the two entry panels keep a copy of their row in actingRow_ for the save.
 */
#include "tracking/frmrequeststatus.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/sectiongrid.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include "tracking/boarddetails.h"
#include "tracking/boardprinting.h"
#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace talvir {

using namespace tracking;

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = ui::make<QLabel>(parent, name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(180);
    return l;
}

// Read-only and reached by a click only, so Tab passes over it while its text can still be copied.
QLineEdit* shownBox(QWidget* parent, const char* name)
{
    auto* box = ui::make<QLineEdit>(parent, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    return box;
}

// The caption that a panel's form layout shows beside a field.
QLabel* captionOf(const QWidget* panel, QWidget* field)
{
    // The cast is unchecked: the panel's layout must be a QFormLayout, as in frmICD and
    // fraNoResult, and not the grid layout of frmDatetime. The result is null where another widget
    // stands in the label's place, as beside lblOpenAddInfo, so callers pass only fields that were
    // added with a caption text.
    return qobject_cast<QLabel*>(static_cast<QFormLayout*>(panel->layout())->labelForField(field));
}

// Cuts the seconds: 14:05:37 becomes 14:05:00. Two times within the same minute are therefore
// equal when they are checked and saved.
QDateTime pickerTime(const QDateEdit* date, const QTimeEdit* time)
{
    return QDateTime(date->date(), QTime(time->time().hour(), time->time().minute()));
}

} // namespace

frmRequestStatus::frmRequestStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRequestStatus"));
    setModal(true);
    setWindowTitle(QStringLiteral("Requests Status"));
    ui::registerForm(this);

    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Requests Status"));

    dtStartDate = ui::make<QDateEdit>(this, "dtStartDate");
    DTEndDate = ui::make<QDateEdit>(this, "DTEndDate");
    for (QDateEdit* d : {dtStartDate, DTEndDate}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    CmdToday = ui::make<QPushButton>(this, "CmdToday", "&TODAY");
    cmdYesterday = ui::make<QPushButton>(this, "cmdYesterday", "&YESTERDAY");
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->setPlaceholderText(QStringLiteral("Name (last, first) or number"));
    Command1 = ui::make<QPushButton>(this, "Command1", "&Search");
    auto* top = new QHBoxLayout;
    auto* rangeLabel = new QLabel(QStringLiteral("&Date Range"), this);
    rangeLabel->setBuddy(dtStartDate);
    top->addWidget(rangeLabel);
    top->addWidget(dtStartDate);
    top->addWidget(new QLabel(QStringLiteral("to"), this));
    top->addWidget(DTEndDate);
    top->addWidget(CmdToday);
    top->addWidget(cmdYesterday);
    top->addSpacing(16);
    auto* searchLabel = new QLabel(QStringLiteral("Searc&h"), this);
    searchLabel->setBuddy(txtSearch);
    top->addWidget(searchLabel);
    top->addWidget(txtSearch, 1);
    top->addWidget(Command1);

    model_ = new BoardModel(this);
    sections_ = new SectionGrid(this, ColRevenueID);
    sections_->setSourceModel(model_);
    // The totals are asked of the model and not counted in the grid, which holds only the pages
    // read so far.
    sections_->setTotals([this](const QStringList& ticked) {
        return SectionGrid::Totals{model_->totalRows(ticked), model_->totalRows()};
    });
    // These members are second names for widgets that belong to sections_, so they must not be
    // replaced here. chkRev needs at least as many elements as the array copied into it.
    picDept = sections_->picDept;
    std::copy(std::begin(sections_->chkRev), std::end(sections_->chkRev), std::begin(chkRev));
    grdRequest = sections_->grdRequest;
    lblCount = sections_->lblCount;
    grdRequest->setToolTip(QStringLiteral("Right Click to show the option."));
    grdRequest->setContextMenuPolicy(Qt::CustomContextMenu);
    // eventFilter turns Enter on the grid into a print.
    grdRequest->installEventFilter(this);
    // Widths in pixels; the status and the keys the actions read stay hidden.
    const int widths[BoardColumnCount] = {24, 80, 140, 220, 70, 220, 150, 0, 70, 0, 0, 40, 40, 90, 80, 0, 0};
    // A width of 0 hides the column, so columns 7, 9, 10, 15 and 16 are not shown, though their
    // cells can still be read from the row. A column added without a width here gets 0 and stays
    // hidden.
    for (int c = 0; c < BoardColumnCount; ++c) {
        grdRequest->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            grdRequest->setColumnWidth(c, widths[c]);
    }

    // The legend, left to right Processed, Draft, Result Released / Verified, Cancelled.
    Picture1 = ui::make<QWidget>(this, "Picture1");
    auto* legend = new QHBoxLayout(Picture1);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(ui::make<QLabel>(Picture1, "Label2", "LEGENDS:"));
    // The swatches are named in the order of boardLegend: Shape6 for the first entry, Shape7 for
    // the next.
    int shape = 6;
    for (const LegendEntry& e : boardLegend()) {
        auto* swatch = ui::make<QLabel>(Picture1, QStringLiteral("Shape%1").arg(shape++));
        swatch->setFixedSize(28, 14);
        swatch->setAutoFillBackground(true);
        swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(e.colour.name()));
        legend->addWidget(swatch);
        legend->addWidget(new QLabel(e.word, Picture1));
        legend->addSpacing(12);
    }
    legend->addStretch(1);

    frmICD = ui::make<QGroupBox>(this, "frmICD", "Request Details");
    auto* details = new QFormLayout(frmICD);
    lblRequestNum = valueLabel(frmICD, "lblRequestNum");
    lblDoctor = valueLabel(frmICD, "lblDoctor");
    lblPatientName = valueLabel(frmICD, "lblPatientName");
    lblAdmNo = valueLabel(frmICD, "lblAdmNo");
    lblProcedure = valueLabel(frmICD, "lblProcedure");
    lblProcedure->setWordWrap(true);
    lblHospnum = valueLabel(frmICD, "lblHospnum");
    lblRoom = valueLabel(frmICD, "lblRoom");
    txtBdate = shownBox(frmICD, "txtBdate");
    txtBdate->setMaximumWidth(120);
    lblAge = valueLabel(frmICD, "lblAge");
    lblGender = valueLabel(frmICD, "lblGender");
    lblNoResult = ui::make<QPushButton>(frmICD, "lblNoResult", "Edit w/o &Result");
    lblOpenAddInfo = ui::make<QPushButton>(frmICD, "lblOpenAddInfo", "Additional Dia&gnosis");
    details->addRow(QStringLiteral("Request No. :"), lblRequestNum);
    details->addRow(QStringLiteral("Doctor"), lblDoctor);
    details->addRow(QStringLiteral("Patient Name"), lblPatientName);
    details->addRow(QStringLiteral("Admission #"), lblAdmNo);
    details->addRow(QStringLiteral("Procedure"), lblProcedure);
    details->addRow(QStringLiteral("Hospital #"), lblHospnum);
    details->addRow(QStringLiteral("Room"), lblRoom);
    details->addRow(QStringLiteral("Birthdate"), txtBdate);
    details->addRow(QStringLiteral("Age"), lblAge);
    details->addRow(QStringLiteral("Sex"), lblGender);
    details->addRow(lblNoResult, lblOpenAddInfo);

    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "&Print");
    CmdTime = ui::make<QPushButton>(this, "CmdTime", "Edit Time of Procedure d&one");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");

    pctLoading = ui::make<QWidget>(this, "pctLoading");
    auto* loading = new QHBoxLayout(pctLoading);
    loading->addWidget(ui::make<QLabel>(pctLoading, "Label3", "Please wait while the program processes your request..."));
    pbLoading = ui::make<QProgressBar>(pctLoading, "pbLoading");
    loading->addWidget(pbLoading, 1);
    cmdAbort = ui::make<QPushButton>(pctLoading, "cmdAbort", "&Abort");
    loading->addWidget(cmdAbort);
    // fillShown shows this bar only when a fill needs more than one page.
    pctLoading->hide();

    // Time of procedure.
    frmDatetime = ui::make<QGroupBox>(this, "frmDatetime", "Entry of Date and Time");
    dtBeginDate = ui::make<QDateEdit>(frmDatetime, "dtBeginDate");
    dtBeginTime = ui::make<QTimeEdit>(frmDatetime, "dtBeginTime");
    dtReportDate = ui::make<QDateEdit>(frmDatetime, "dtReportDate");
    dtReportTime = ui::make<QTimeEdit>(frmDatetime, "dtReportTime");
    for (QDateEdit* d : {dtBeginDate, dtReportDate}) {
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        d->setCalendarPopup(true);
    }
    for (QTimeEdit* t : {dtBeginTime, dtReportTime})
        t->setDisplayFormat(QStringLiteral("hh:mm:ss AP"));
    cmdOk = ui::make<QPushButton>(frmDatetime, "cmdOk", "Sa&ve");
    cmdCancel = ui::make<QPushButton>(frmDatetime, "cmdCancel", "Cance&l");
    auto* times = new QGridLayout(frmDatetime);
    times->addWidget(new QLabel(QStringLiteral("Start Time"), frmDatetime), 0, 0);
    times->addWidget(dtBeginDate, 0, 1);
    times->addWidget(dtBeginTime, 0, 2);
    times->addWidget(new QLabel(QStringLiteral("End Time"), frmDatetime), 1, 0);
    times->addWidget(dtReportDate, 1, 1);
    times->addWidget(dtReportTime, 1, 2);
    times->addLayout(ui::buttonRow({cmdOk, cmdCancel}), 2, 0, 1, 3);
    frmDatetime->hide();

    // Examination without result.
    fraNoResult = ui::make<QGroupBox>(this, "fraNoResult", "Examinations Without Result");
    txtPatientName = shownBox(fraNoResult, "txtPatientName");
    txtAdmNum = shownBox(fraNoResult, "txtAdmNum");
    txtHospNum = shownBox(fraNoResult, "txtHospNum");
    txtProcedure = shownBox(fraNoResult, "txtProcedure");
    txtRoom = shownBox(fraNoResult, "txtRoom");
    txtRefNum = shownBox(fraNoResult, "txtRefNum");
    txtCancelReason = ui::make<QLineEdit>(fraNoResult, "txtCancelReason");
    lblUpdateWoResult = ui::make<QPushButton>(fraNoResult, "lblUpdateWoResult", "Update");
    lblCancelNoResult = ui::make<QPushButton>(fraNoResult, "lblCancelNoResult", "Canc&el");
    auto* reason = new QFormLayout(fraNoResult);
    reason->addRow(QStringLiteral("Patient Name"), txtPatientName);
    reason->addRow(QStringLiteral("Admission #"), txtAdmNum);
    reason->addRow(QStringLiteral("Hospital #"), txtHospNum);
    reason->addRow(QStringLiteral("Procedure"), txtProcedure);
    reason->addRow(QStringLiteral("Room"), txtRoom);
    reason->addRow(QStringLiteral("Reference #"), txtRefNum);
    reason->addRow(QStringLiteral("Reason : "), txtCancelReason);
    reason->addRow(ui::buttonRow({lblUpdateWoResult, lblCancelNoResult}));
    fraNoResult->hide();

    frmAddInfo = new ClinicalPanel(this, ClinicalPanel::Wording::Radiologic);

    // With auto-default left on, Enter in txtSearch or txtCancelReason could press one of these
    // buttons as well as run its own action.
    for (QPushButton* b : {CmdToday, cmdYesterday, Command1, cmdPrint, CmdTime, cmdClose, cmdAbort, cmdOk, cmdCancel,
                           lblNoResult, lblOpenAddInfo, lblUpdateWoResult, lblCancelNoResult})
        b->setAutoDefault(false);

    mnuFile = new QMenu(QStringLiteral("Pop up Menu"), this);
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuRequestFormPrinting = ui::addAction(mnuFile, QStringLiteral("mnuRequestFormPrinting"),
                                           QStringLiteral("Request Form Printing"));
    mnuChargeslipPrinting =
        ui::addAction(mnuFile, QStringLiteral("mnuChargeslipPrinting"), QStringLiteral("Chargeslip Printing"));
    mnuDateandTime = ui::addAction(mnuFile, QStringLiteral("mnuDateandTime"),
                                   QStringLiteral("Entry of Date and time performed the procedure"));
    // prepareMenu shows this entry for a row that allows a charge slip.
    mnuChargeslipPrinting->setVisible(false);

    // Layout: filters, the list and the details side by side, the panels
    // under them, the buttons at the foot.
    auto* side = new QVBoxLayout;
    side->addWidget(frmICD);
    side->addWidget(frmDatetime);
    side->addWidget(fraNoResult);
    side->addWidget(frmAddInfo);
    side->addStretch(1);
    auto* list = new QVBoxLayout;
    list->addWidget(sections_, 1);
    list->addWidget(Picture1);
    list->addWidget(pctLoading);
    auto* middle = new QHBoxLayout;
    middle->addLayout(list, 3);
    middle->addLayout(side, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(ui::buttonRow({cmdPrint, CmdTime, cmdClose}));
    // Its drawn size, but never beyond the screen it opens on: at 1280 pixels
    // the Search and Close buttons were off the edge.
    const QSize drawn(1340, 720);
    // boundedTo takes the smaller value of each side: with 1280 by 980 pixels available the board
    // opens at 1280 by 720. Without a screen the drawn size is used.
    resize(screen() ? drawn.boundedTo(screen()->availableGeometry().size()) : drawn);
    ui::setTabOrder({dtStartDate, DTEndDate, CmdToday, cmdYesterday, txtSearch, Command1, chkRev[0], chkRev[1],
                     chkRev[2], chkRev[3], chkRev[4], chkRev[5], chkRev[6], grdRequest, lblNoResult, lblOpenAddInfo,
                     dtBeginDate, dtBeginTime, dtReportDate, dtReportTime, cmdOk, cmdCancel, txtCancelReason,
                     lblUpdateWoResult, lblCancelNoResult, frmAddInfo->txtContactNum, frmAddInfo->txtMedia,
                     frmAddInfo->txtCreatinine, frmAddInfo->txtOximeter, frmAddInfo->txtEKG,
                     frmAddInfo->txtParticular, frmAddInfo->txtRelevant, frmAddInfo->txtPrecaution,
                     frmAddInfo->lblCloseAddInfo, frmAddInfo->Label12, cmdPrint, CmdTime, cmdClose});
    EnableRowActions(false);

    auto& s = session();
    // Falls back to the workstation's date without a message, unlike the first show, which tells
    // the user. It captures nothing and is copied into both handlers, so they can call it after
    // the constructor has ended.
    auto today = [] {
        try {
            return StoredProcs::GetServerDate().date();
        } catch (...) {
            return QDate::currentDate();
        }
    };
    connect(CmdToday, &QPushButton::clicked, this, [this, today] {
        dtStartDate->setDate(today());
        // The end is taken from the start box, so the server is asked once and both ends are the
        // same day even around midnight.
        DTEndDate->setDate(dtStartDate->date());
        LoadRequests();
    });
    connect(cmdYesterday, &QPushButton::clicked, this, [this, today] {
        dtStartDate->setDate(today().addDays(-1));
        DTEndDate->setDate(dtStartDate->date());
        LoadRequests();
    });
    connect(txtSearch, &QLineEdit::returnPressed, this, [this] { LoadRequests(); });
    connect(Command1, &QPushButton::clicked, this, [this] { LoadRequests(); });
    // The click only raises a flag. During a fill it gets here through doEvents in fillShown,
    // whose loop stops at its next check.
    connect(cmdAbort, &QPushButton::clicked, this, [&s] { s.gAbortRequested = true; });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(sections_, &SectionGrid::currentRowChanged, this, [this] { rowClicked(); });
    // Fewer ticked sections can leave the grid short of rows, so more pages may be needed. The
    // actions go off first, as the row they were for may no longer be shown.
    connect(sections_, &SectionGrid::sectionsChanged, this, [this] {
        EnableRowActions(false);
        fillShown();
    });
    // Failures while paging come by this signal; those of opening the query are caught in
    // LoadRequests.
    connect(model_, &BoardModel::fetchFailed, this, [](const QString& error) {
        ui::ui().showError(QStringLiteral("The requests could not be read."), error);
    });
    connect(grdRequest, &QTableView::doubleClicked, this, [this] { PrintChargeSlip(); });
    connect(grdRequest, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is set for the current row before it opens, and a row without menu actions
        // opens none. The position is in the viewport's coordinates, so the viewport maps it to
        // the screen.
        prepareMenu();
        if (mnuFile->isEnabled())
            mnuFile->popup(grdRequest->viewport()->mapToGlobal(at));
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(mnuRequestFormPrinting, &QAction::triggered, this, [this] { cmdPrint_Click(); });
    connect(mnuChargeslipPrinting, &QAction::triggered, this, [this] { PrintChargeSlip(); });
    connect(CmdTime, &QPushButton::clicked, this, [this] { mnuDateandTime_Click(); });
    connect(mnuDateandTime, &QAction::triggered, this, [this] { mnuDateandTime_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        frmDatetime->hide();
        grdRequest->setFocus();
    });
    connect(lblNoResult, &QPushButton::clicked, this, [this] { lblNoResult_Click(); });
    connect(lblUpdateWoResult, &QPushButton::clicked, this, [this] { lblUpdateWoResult_Click(); });
    connect(txtCancelReason, &QLineEdit::returnPressed, this, [this] { lblUpdateWoResult_Click(); });
    connect(lblCancelNoResult, &QPushButton::clicked, this, [this] { clearReasonPanel(); });
    connect(lblOpenAddInfo, &QPushButton::clicked, this, [this] { lblOpenAddInfo_Click(); });
    connect(frmAddInfo, &ClinicalPanel::closed, grdRequest, [this] { grdRequest->setFocus(); });
}

void frmRequestStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (loaded_)
        return;
    // Set before any reading, so a later show does not reset the dates or load again.
    loaded_ = true;
    const auto& s = session();
    QDate today = QDate::currentDate();
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read; the workstation's is shown."), e);
    }
    // The dates and the sections come before LoadRequests, which reads the range from the boxes
    // and counts the rows of the ticked sections.
    dtStartDate->setDate(today);
    DTEndDate->setDate(today);
    lblOpenAddInfo->setVisible(s.gSectionCode == u"XRAY" || s.gSectionCode == u"CTSCAN");
    sections_->loadSections();
    LoadRequests();
    grdRequest->setFocus();
}

// The Close button, Escape and the window's own close button all arrive here. While filling_ is
// set the loop of fillShown is still running further up the call stack, so the dialog is only
// asked to stop and closes after the loop.
void frmRequestStatus::reject()
{
    // A fill in progress stops first; the board closes once it has.
    if (filling_) {
        session().gAbortRequested = true;
        closeAfterFill_ = true;
        return;
    }
    QDialog::reject();
}

void frmRequestStatus::LoadRequests()
{
    // doEvents in the fill can deliver another search or date click; it is ignored until the walk
    // has ended.
    if (filling_)
        return;
    logPhrase(QStringLiteral("Open Pending Request Form; "));
    const BoardQuery q{boardRevenueId(session()), dtStartDate->date(), DTEndDate->date(), txtSearch->text().trimmed()};
    // A range of one day passes, since only an end before the start is refused.
    if (q.to < q.from) {
        ui::MsgBox(QStringLiteral("The date range ends before it starts."), ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    QDate today = QDate::currentDate();
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception&) {
        // The workstation's day serves for the ages.
    }
    // The rows are about to be replaced; if the query fails, Print and the time button stay off.
    EnableRowActions(false);
    try {
        model_->open(userDb(), q, today);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The requests could not be read."), e);
        return;
    }
    fillShown();
    // The first row is chosen, its details shown and its actions offered, so
    // that Enter prints it at once.
    if (visibleRows() > 0)
        chooseRow(0);
}

void frmRequestStatus::fillShown()
{
    if (filling_)
        return;
    auto& s = session();
    // Enough rows to fill the grid's screen (at least 30, before it is laid out).
    const int rowHeight = std::max(1, grdRequest->verticalHeader()->defaultSectionSize());
    // With a height of 900 and rows of 24, 900 / 24 + 1 gives 38 rows; with a height of 100 it
    // gives 5, and 30 is used instead. The added one covers a row cut off at the foot.
    const int wanted = std::max(grdRequest->viewport()->height() / rowHeight + 1, 30);
    // The walk stops at this count too: with 12 rows in the ticked sections and 38 wanted, 12 are
    // enough and no further pages are read in search of more.
    const int shownTotal = model_->totalRows(sections_->tickedRevenueIds());
    // Under the section filter the pages may hold few of the ticked
    // sections' rows: a long walk shows its progress and offers Abort; the
    // rows read so far stay.
    filling_ = true;
    // An earlier Abort would otherwise stop this walk before its first page.
    s.gAbortRequested = false;
    // The bar counts all loaded rows, ticked or not. The lower limit of 1 matters because a range
    // of 0 to 0 makes Qt show a busy bar without an end.
    pbLoading->setRange(0, std::max(1, model_->totalRows()));
    for (int pages = 0; visibleRows() < std::min(wanted, shownTotal) && model_->canFetchMore() && !s.gAbortRequested;
         ++pages) {
        // The first page is fetched without the bar, so a short fill does not flash it.
        if (pages > 0) {
            pctLoading->show();
            // QProgressBar ignores a value beyond its range, so the count is cut to the maximum.
            pbLoading->setValue(std::min(loadedRows(), pbLoading->maximum()));
            // Lets the bar be painted and lets in clicks on Abort and Close, which could not end
            // the walk otherwise.
            ui::ui().doEvents();
        }
        model_->fetchMore();
    }
    // Cleared before the return to LoadRequests, whose choice of the first row would otherwise be
    // ignored by rowClicked.
    filling_ = false;
    pctLoading->hide();
    if (closeAfterFill_)
        QDialog::reject();
}

void frmRequestStatus::EnableRowActions(bool on)
{
    cmdPrint->setEnabled(on);
    CmdTime->setEnabled(on);
}

int frmRequestStatus::visibleRows() const
{
    return sections_->visibleRows();
}

int frmRequestStatus::loadedRows() const
{
    return sections_->loadedRows();
}

// rowClicked is called directly, so the details and buttons are set even if the section grid sends
// no change of row.
void frmRequestStatus::chooseRow(int visibleRow)
{
    sections_->chooseRow(visibleRow, ColPatientName);
    rowClicked();
}

// The section filter can shift the rows, so the model's row is asked for and not the grid's. The
// result is a copy and stays valid when the model is loaded anew.
std::optional<BoardRow> frmRequestStatus::currentRow() const
{
    const auto row = sections_->currentSourceRow();
    if (!row)
        return std::nullopt;
    return model_->row(*row);
}

void frmRequestStatus::fillDetails(const BoardRow& row)
{
    lblPatientName->setText(row.cell(ColPatientName));
    lblAdmNo->setText(row.cell(ColIdNum));
    // The caption depends on the number itself, so it is set again for each row.
    captionOf(frmICD, lblAdmNo)->setText(idNumberCaption(row.cell(ColIdNum)));
    lblRoom->setText(row.cell(ColRoom));
    lblHospnum->setText(row.cell(ColHospNum));
    txtBdate->setText(row.cell(ColBirthDate));
    lblAge->setText(row.cell(ColAge));
    lblGender->setText(row.cell(ColSex));
    lblProcedure->setText(row.cell(ColProcedure));
    lblRequestNum->setText(row.cell(ColRequestNum));
    // The requesting doctor as the row carries him: the list's doctor, or the
    // name typed for an outside doctor. No look-up here: a code the list
    // cannot have (0) would only say "Item does not exist." for each row.
    lblDoctor->setText(row.cell(ColDoctorName));
}

void frmRequestStatus::rowClicked()
{
    if (filling_)
        return;
    const auto row = currentRow();
    if (!row) {
        EnableRowActions(false);
        return;
    }
    fillDetails(*row);
    const RowActions a = rowActionsOf(*row);
    // The time button follows the permission to print; mnuDateandTime_Click has its own test for
    // cancelled rows.
    EnableRowActions(a.print);
}

void frmRequestStatus::prepareMenu()
{
    const auto row = currentRow();
    // With no row the default RowActions decides, and the Print button is left as it was.
    const RowActions a = row ? rowActionsOf(*row) : RowActions{};
    mnuChargeslipPrinting->setVisible(a.chargeSlip);
    mnuFile->setEnabled(a.popup);
    if (row)
        cmdPrint->setEnabled(a.print);
}

bool frmRequestStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdRequest && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Print's enabled state is the gate, and returning true keeps the key from going on to the
        // grid. With Print disabled, Enter is handled as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cmdPrint->isEnabled()) {
            cmdPrint_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmRequestStatus::cmdPrint_Click()
{
    const auto row = currentRow();
    // The test is made again here because the menu entry also calls this method and does not go by
    // the state of the button.
    if (!row || rowActionsOf(*row).print == false)
        return;
    lastRefNum_ = row->cell(ColRefNum);
    try {
        printRequestForm(*row);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request form could not be printed."), e);
    }
}

void frmRequestStatus::PrintChargeSlip()
{
    const auto row = currentRow();
    if (!row)
        return;
    lastRefNum_ = row->cell(ColRefNum);
    try {
        printChargeSlip(*row);
    } catch (const std::exception&) {
        ui::MsgBox(QStringLiteral("Invalid selection!"), ui::Buttons::OK, ui::Icon::Warning);
    }
}

namespace {
// The section number of a row's section ("1" CT scan, "2" X-ray ...).
QString sectionNumberOf(const BoardRow& row)
{
    // A revenue ID for which no section comes back gives an empty section number.
    const SectionInfo* sec = sectionByRevenueId(session(), row.cell(ColRevenueID));
    return sec ? QLatin1String(sec->number) : QString();
}
} // namespace

void frmRequestStatus::mnuDateandTime_Click()
{
    const auto row = currentRow();
    if (!row || row->isCancelled())
        return;
    lastRequestNum_ = row->cell(ColRequestNum);
    std::optional<ProcedureTimes> saved;
    QDateTime now = QDateTime::currentDateTime();
    try {
        // Both reads come before the panel is touched, so a failure leaves it as it was.
        now = StoredProcs::GetServerDate();
        saved = loadProcedureTimes(userDb(), lastRequestNum_, sectionNumberOf(*row));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The time of the procedure could not be read."), e);
        return;
    }
    // Each end falls back on its own: a saved start of 09:10 without a saved end shows 09:10 and
    // the server's present time.
    const QDateTime start = saved && saved->start.isValid() ? saved->start : now;
    const QDateTime end = saved && saved->end.isValid() ? saved->end : now;
    dtBeginDate->setDate(start.date());
    dtBeginTime->setTime(start.time());
    dtReportDate->setDate(end.date());
    dtReportTime->setTime(end.time());
    // cmdOk_Click saves to this copy's request and does not look at the grid's current row.
    actingRow_ = row;
    frmDatetime->show();
    dtBeginDate->setFocus();
}

void frmRequestStatus::cmdOk_Click()
{
    if (!actingRow_)
        return;
    const BoardRow& row = *actingRow_;
    const ProcedureTimes t{pickerTime(dtBeginDate, dtBeginTime), pickerTime(dtReportDate, dtReportTime)};
    // A value here is the text of the refusal; the panel stays open for a correction.
    if (const auto refusal = procedureTimesRefusal(t)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Warning);
        dtBeginDate->setFocus();
        return;
    }
    // On a failure the panel stays open with the times typed, so Save can be tried again.
    try {
        saveProcedureTimes(userDb(), row.cell(ColRequestNum), sectionNumberOf(row), row.cell(ColHospNum), t);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The time of the procedure could not be saved."), e);
        return;
    }
    frmDatetime->hide();
    grdRequest->setFocus();
}

void frmRequestStatus::lblNoResult_Click()
{
    const auto row = currentRow();
    if (!row || row->isDraft())
        return;
    QString reason;
    try {
        // The item is looked up by revenue ID, reference number and item ID, and
        // lblUpdateWoResult_Click saves by the same three. The read comes first, so a failure
        // leaves the panel unchanged.
        reason = loadCancelReason(userDb(), row->cell(ColRevenueID), row->cell(ColRefNum), row->cell(ColItemID));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The reason could not be read."), e);
        return;
    }
    actingRow_ = row;
    txtCancelReason->setText(reason);
    txtPatientName->setText(row->cell(ColPatientName));
    txtAdmNum->setText(row->cell(ColIdNum));
    captionOf(fraNoResult, txtAdmNum)->setText(idNumberCaption(row->cell(ColIdNum)));
    txtRoom->setText(row->cell(ColRoom));
    txtHospNum->setText(row->cell(ColHospNum));
    txtProcedure->setText(row->cell(ColProcedure));
    txtRefNum->setText(row->cell(ColRefNum));
    fraNoResult->show();
    txtCancelReason->setFocus();
}

void frmRequestStatus::lblUpdateWoResult_Click()
{
    if (!actingRow_ || !ui::checkTypedText(fraNoResult))
        return;
    const BoardRow& row = *actingRow_;
    try {
        // False means that no item was found for the three keys. The panel then stays open with
        // the typed reason, as it does after an error.
        if (!saveCancelReason(userDb(), row.cell(ColRevenueID), row.cell(ColRefNum), row.cell(ColItemID),
                              txtCancelReason->text())) {
            ui::MsgBox(QStringLiteral("The request item was not found; nothing was saved."), ui::Buttons::OK,
                       ui::Icon::Warning);
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The reason could not be saved."), e);
        return;
    }
    clearReasonPanel();
}

// Serves both a finished save and Cancel. It writes nothing itself, so on Cancel the typed reason
// is dropped.
void frmRequestStatus::clearReasonPanel()
{
    fraNoResult->hide();
    for (QLineEdit* box : {txtPatientName, txtAdmNum, txtHospNum, txtProcedure, txtCancelReason, txtRefNum, txtRoom})
        box->clear();
    grdRequest->setFocus();
}

void frmRequestStatus::lblOpenAddInfo_Click()
{
    // The panel gets its numbers from the row that is current at the click; with no row nothing
    // opens.
    if (const auto row = currentRow())
        frmAddInfo->openFor(row->cell(ColRequestNum), row->cell(ColHospNum), row->cell(ColIdNum),
                            row->cell(ColPatientName));
}

void frmRequestStatus::lblCloseAddInfo_Click()
{
    frmAddInfo->saveShown();
}

} // namespace talvir
