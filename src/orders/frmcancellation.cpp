/*
 * Shows a request with its patient and the lines charged under its slip, and cancels the lines the
 * user marks. RequestNum must be set before Form_Load, which fills header_ and items_;
 * Form_Activate then uses header_ to turn away an account closed today. Marks live in the grid's
 * first column and row r of the grid stands for items_[r], so cmdSave_Click can gather the marked
 * lines after its questions and checks and pass them to the orders functions. The dialog is
 * accepted once at least one line was cancelled, and stays open with its marks when none was.
 */
#include "orders/frmcancellation.h"
#include "cashier/frmcashlist.h"
#include "common/businesslog.h"
#include "common/civilstatus.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/entrysave.h"
#include "suite/currentuser.h"
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace talvir {

namespace {

// The shade of an item marked for cancellation (red 255, green 192, blue 128).
const QColor kMarked(255, 192, 128);

// The values are the grid's column numbers, so the order here must match the header labels and the
// cells in fillItems. ColInventory is 9; columns 10 to 14, up to kColumns, have no name and are
// hidden.
enum Column {
    ColMark = 0,
    ColCode,
    ColDescription,
    ColAmount,
    ColQuantity,
    ColFilms,
    ColRevenue,
    ColRequest,
    ColLocation,
    ColInventory,
    kColumns = 15
};

QString employeeCode()
{
    // The logged-in user's code, not the approver's; empty when the session has no current user,
    // so callers need no null test of their own.
    const auto& s = session();
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
}

QLineEdit* shownBox(QWidget* form, const char* name)
{
    auto* box = ui::make<QLineEdit>(form, name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

frmCancellation::frmCancellation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCancellation"));
    setWindowTitle(QStringLiteral("Request Cancellation"));
    setModal(true);
    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Request Cancellation"));

    txtTransNo = shownBox(this, "txtTransNo");
    txtTransDate = shownBox(this, "txtTransDate");
    txtCSlip = shownBox(this, "txtCSlip");
    txtAdmNo = shownBox(this, "txtAdmNo");
    txtHospNo = shownBox(this, "txtHospNo");
    txtRoomNo = shownBox(this, "txtRoomNo");
    txtSname = shownBox(this, "txtSname");
    txtFname = shownBox(this, "txtFname");
    txtMname = shownBox(this, "txtMname");
    txtBirth = shownBox(this, "txtBirth");
    txtAge = shownBox(this, "txtAge");
    txtHouse = shownBox(this, "txtHouse");
    txtBarangay = shownBox(this, "txtBarangay");
    txtTown = shownBox(this, "txtTown");

    auto* request = new QGroupBox(QStringLiteral("Request"), this);
    auto* requestRows = new QGridLayout(request);
    ui::addRow(requestRows, QStringLiteral("Trans. No."), txtTransNo);
    ui::addRow(requestRows, QStringLiteral("Trans. Date"), txtTransDate);
    ui::addRow(requestRows, QStringLiteral("Charge Slip No."), txtCSlip);
    ui::addRow(requestRows, QStringLiteral("Admission No."), txtAdmNo);
    ui::addRow(requestRows, QStringLiteral("Hospital No."), txtHospNo);
    ui::addRow(requestRows, QStringLiteral("Room No."), txtRoomNo);

    auto* patient = new QGroupBox(QStringLiteral("Patient"), this);
    auto* patientRows = new QGridLayout(patient);
    ui::addRow(patientRows, QStringLiteral("Last Name"), txtSname);
    ui::addRow(patientRows, QStringLiteral("First Name"), txtFname);
    ui::addRow(patientRows, QStringLiteral("Middle Name"), txtMname);
    ui::addRow(patientRows, QStringLiteral("Birth Date"), txtBirth);
    ui::addRow(patientRows, QStringLiteral("Age"), txtAge);

    auto* address = new QGroupBox(QStringLiteral("Address"), this);
    auto* addressRows = new QGridLayout(address);
    ui::addRow(addressRows, QStringLiteral("House No./Street"), txtHouse);
    ui::addRow(addressRows, QStringLiteral("Barangay"), txtBarangay);
    ui::addRow(addressRows, QStringLiteral("Province/Town"), txtTown);
    auto* sexRow = new QHBoxLayout;
    optSex[0] = ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optSex"), 0), QStringLiteral("Male"));
    optSex[1] = ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optSex"), 1), QStringLiteral("Female"));
    auto* civilRow = new QGridLayout;
    for (int i = 0; i < int(optCivil.size()); ++i) {
        optCivil[size_t(i)] =
            ui::make<QRadioButton>(this, ui::indexed(QStringLiteral("optCivil"), i), civilStatusCaption(i));
        civilRow->addWidget(optCivil[size_t(i)], i / 3, i % 3);
    }
    // The options only show the patient's: they are not for choosing, and
    // each array is a group of its own.
    for (QRadioButton* o : optSex) {
        // Qt does not let the checked button of an auto-exclusive group be unchecked by
        // setChecked(false), so clearOptions depends on this being off.
        o->setAutoExclusive(false);
        o->setFocusPolicy(Qt::NoFocus);
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
        sexRow->addWidget(o);
    }
    for (QRadioButton* o : optCivil) {
        o->setAutoExclusive(false);
        o->setFocusPolicy(Qt::NoFocus);
        o->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    sexRow->addStretch(1);
    const int next = addressRows->rowCount();
    addressRows->addLayout(sexRow, next, 0, 1, 2);
    addressRows->addLayout(civilRow, next + 1, 0, 1, 2);

    auto* exams = new QGroupBox(QStringLiteral("Examinations"), this);
    grdExams = ui::make<QTableWidget>(this, "grdExams");
    grdExams->setColumnCount(kColumns);
    grdExams->setHorizontalHeaderLabels({QString(), QStringLiteral("Exam Code"), QStringLiteral("Description"),
                                         QStringLiteral("Amount"), QStringLiteral("Qty."), QStringLiteral("No. of Films"),
                                         QStringLiteral(" RevenueID"), QStringLiteral("RequestNum"),
                                         QStringLiteral("Location"), QStringLiteral("Inventory Code"), QString(),
                                         QString(), QString(), QString(), QString()});
    grdExams->verticalHeader()->hide();
    grdExams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExams->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExams->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExams->installEventFilter(this);
    const std::pair<int, int> widths[] = {{ColMark, 24},   {ColCode, 80},     {ColDescription, 300}, {ColAmount, 90},
                                          {ColQuantity, 50}, {ColFilms, 95},  {ColRevenue, 90},      {ColRequest, 100},
                                          {ColLocation, 80}, {ColInventory, 120}};
    for (const auto& [column, width] : widths)
        grdExams->setColumnWidth(column, width);
    // Columns 10 to 14 carry no data; fillItems still gives them cells, so loops up to kColumns
    // find an item in each.
    for (int c = ColInventory + 1; c < kColumns; ++c)
        grdExams->setColumnHidden(c, true);
    chkMarkAll = ui::make<QCheckBox>(this, "chkMarkAll", "&Mark All");
    auto* hint = new QLabel(QStringLiteral("Double click to select the item to be canceled."), this);
    auto* swatch = new QLabel(this);
    swatch->setFixedSize(28, 14);
    swatch->setStyleSheet(QStringLiteral("background: %1; border: 1px solid gray;").arg(kMarked.name()));
    auto* swatchText = new QLabel(QStringLiteral("Procedure is for cancellation."), this);
    auto* legend = new QHBoxLayout;
    legend->addWidget(chkMarkAll);
    legend->addSpacing(16);
    legend->addWidget(hint);
    legend->addStretch(1);
    legend->addWidget(swatch);
    legend->addWidget(swatchText);
    auto* examRows = new QVBoxLayout(exams);
    examRows->addWidget(grdExams, 1);
    examRows->addLayout(legend);

    txtReason = ui::make<QLineEdit>(this, "txtReason");
    txtReason->installEventFilter(this);
    auto* reasonLabel = new QLabel(QStringLiteral("&Reason"), this);
    reasonLabel->setBuddy(txtReason);
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "&Save");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one
    // of them. With that off, Enter is left to eventFilter: it marks in the grid and saves from
    // the reason box.
    for (QPushButton* b : {cmdSave, cmdClose})
        b->setAutoDefault(false);
    auto* foot = new QHBoxLayout;
    foot->addWidget(reasonLabel);
    foot->addWidget(txtReason, 1);
    foot->addSpacing(24);
    foot->addWidget(cmdSave);
    foot->addWidget(cmdClose);

    auto* top = new QHBoxLayout;
    top->addWidget(request, 1);
    top->addWidget(patient, 1);
    top->addWidget(address, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(top);
    layout->addWidget(exams, 1);
    layout->addLayout(foot);
    resize(1100, 620);
    ui::setTabOrder({grdExams, chkMarkAll, txtReason, cmdSave, cmdClose});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    // The signal's row and column are dropped: a double-click has already made its cell the
    // current one, and the handler works on the current row so that the keyboard can share it.
    connect(grdExams, &QTableWidget::cellDoubleClicked, this, [this] { grdExams_DblClick(); });
    connect(chkMarkAll, &QCheckBox::clicked, this, [this] { chkMarkAll_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

bool frmCancellation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Space (or Enter) marks an item from the keyboard as a double-click does.
        if (watched == grdExams && (key->key() == Qt::Key_Space || ui::isPlainEnter(key))) {
            grdExams_DblClick();
            return true;
        }
        if (watched == txtReason && ui::isPlainEnter(key)) {
            // Enter follows the button's state, so a save that Form_Load has barred cannot be
            // started this way either. The key is consumed even then and does not reach the
            // dialog.
            if (cmdSave->isEnabled())
                cmdSave_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// False means the request could not be read, and the user has been told. An unknown request, or a
// billed one, still returns true and can be shown.
bool frmCancellation::Form_Load()
{
    const auto& s = session();
    gFunction().Update_LogFile(s.gUserCode, QStringLiteral("Open Cancellation Form;"));
    billed_ = false;
    orders::CancelLoad load;
    try {
        load = orders::loadCancellation(userDb(), s.gSectionCode, RequestNum);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The request could not be read for cancellation."), e);
        return false;
    }
    header_ = load.header;
    items_ = load.items;
    if (!header_) {
        fillItems();
        return true;
    }
    fillHeader(*header_);
    // A billed account keeps its charges, unless the user may cancel them
    // there (Save then asks first).
    if (orders::isBilled(*header_)) {
        // Remembered even for a holder of the right, because cmdSave_Click asks its extra question
        // when this is set.
        billed_ = true;
        if (!ModFunc::HoldsRight(orders::kCancelBilledRight)) {
            ui::MsgBox(QStringLiteral("Cannot cancel request if patient is already billed."), ui::Buttons::OK,
                       ui::Icon::Information);
            // The form still opens for reading, and lines can still be marked; only the save is
            // barred.
            cmdSave->setEnabled(false);
        }
    }
    fillItems();
    return true;
}

// Runs after Form_Load, whose header_ it reads. True lets the form stay; false follows a failed
// date read or a closed account, and in the second case the dialog has already been rejected.
bool frmCancellation::Form_Activate()
{
    if (!header_)
        return true;
    QDate today;
    try {
        // The server's date and not the workstation's clock, whose wrong setting would open a
        // closed account or close an open one.
        today = text::parseDate(StoredProcs::GetServerDateText()).date();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
        return false;
    }
    // The right to cancel on billed accounts is not asked here: a charge account billed today is
    // turned away whoever the user is, while one billed yesterday was left to the check in
    // Form_Load.
    if (!orders::isClosedOn(*header_, today))
        return true;
    ui::MsgBox(QStringLiteral("Cannot cancel this request. The patient's account was already closed. "
                              "Please contact Billing Department for further instructions."),
               ui::Buttons::OK, ui::Icon::Critical);
    txtSname->clear();
    reject();
    return false;
}

void frmCancellation::fillHeader(const orders::CancelHeader& h)
{
    txtSname->setText(h.lastName);
    txtFname->setText(h.firstName);
    txtMname->setText(h.middleName);
    txtHouse->setText(h.houseStreet);
    txtBarangay->setText(h.barangay);
    txtHospNo->setText(h.hospNum);
    txtRoomNo->setText(h.roomId);
    txtTransNo->setText(h.requestNum);
    txtAdmNo->setText(h.idNum);
    txtCSlip->setText(h.refNum);
    txtTransDate->setText(h.transDate);
    txtBirth->setText(h.birthDate);
    txtAge->setText(h.age);
    txtTown->setText(h.townProvince);
    // Options of an earlier request must go first, since with auto-exclusion off checking one
    // leaves the others checked.
    clearOptions();
    if (h.sex == u"M")
        optSex[0]->setChecked(true);
    else if (h.sex == u"F")
        optSex[1]->setChecked(true);
    // An empty civil status counts as single; a code of no option ticks none.
    const QString civil = h.civilStatus.trimmed().isEmpty() ? QStringLiteral("1") : h.civilStatus;
    if (const auto index = civilStatusIndex(civil))
        optCivil[size_t(*index)]->setChecked(true);
}

void frmCancellation::clearOptions()
{
    for (QRadioButton* o : optSex)
        o->setChecked(false);
    for (QRadioButton* o : optCivil)
        o->setChecked(false);
}

void frmCancellation::fillItems()
{
    // Row r must stay items_[r], as cmdSave_Click picks the marked lines by row number. Sorting or
    // removing grid rows without items_ would cancel the wrong lines.
    grdExams->setRowCount(int(items_.size()));
    for (int r = 0; r < int(items_.size()); ++r) {
        const orders::CancelItem& i = items_[size_t(r)];
        // Only the first ten texts are given; the remaining five start as empty strings. The films
        // column has no source in CancelItem and stays blank, and the empty first cell means that
        // a refill drops earlier marks.
        const QString cells[kColumns] = {QString(), i.code,       i.description, i.amount,   i.quantity,
                                         QString(), i.revenueId,  i.requestNum,  i.location, i.inventoryCode};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == ColAmount || c == ColQuantity)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdExams->setItem(r, c, item);
        }
    }
    cashier::markUnreadableRows(grdExams);
    if (grdExams->rowCount() > 0)
        grdExams->setCurrentCell(0, ColCode);
}

bool frmCancellation::isMarked(int row) const
{
    const QTableWidgetItem* mark = grdExams->item(row, ColMark);
    // The asterisk is the mark itself; the shade only shows it. A row without a mark cell counts
    // as unmarked.
    return mark && mark->text() == u"*";
}

void frmCancellation::setMark(int row, bool marked)
{
    grdExams->item(row, ColMark)->setText(marked ? QStringLiteral("*") : QString());
    // Shading begins at ColCode, so the mark cell keeps its plain background; an empty brush gives
    // the others back their default one.
    for (int c = ColCode; c < kColumns; ++c)
        if (QTableWidgetItem* item = grdExams->item(row, c))
            item->setBackground(marked ? QBrush(kMarked) : QBrush());
}

bool frmCancellation::hasMarkedItems() const
{
    for (int r = 0; r < grdExams->rowCount(); ++r)
        if (isMarked(r))
            return true;
    return false;
}

void frmCancellation::grdExams_DblClick()
{
    const int row = grdExams->currentRow();
    if (row < 0 || row >= grdExams->rowCount())
        return;
    setMark(row, !isMarked(row));
}

void frmCancellation::chkMarkAll_Click()
{
    const bool marked = chkMarkAll->isChecked();
    // Sets each row to the box's state and does not toggle, so marks made one by one are
    // overwritten. The current row moves along and ends on the last one.
    for (int r = 0; r < grdExams->rowCount(); ++r) {
        grdExams->setCurrentCell(r, ColCode);
        setMark(r, marked);
    }
}

namespace {

// The technical text of the items not cancelled, for the error's details.
QString failureDetails(const std::vector<orders::CancelOutcome>& outcomes)
{
    // Lines turned away before a transaction began have no technical text; their reason appears in
    // the closing message alone. The code in front tells which line failed: "CT01: " and then its
    // text.
    QStringList details;
    for (const orders::CancelOutcome& o : outcomes)
        if (!o.cancelled && !o.details.isEmpty())
            details << o.item.code + QStringLiteral(": ") + o.details;
    return details.join(u'\n');
}

// What the items not cancelled failed with, said by the closing message.
std::vector<std::exception_ptr> failures(const std::vector<orders::CancelOutcome>& outcomes)
{
    std::vector<std::exception_ptr> out;
    for (const orders::CancelOutcome& o : outcomes)
        if (o.error)
            out.push_back(o.error);
    return out;
}

} // namespace

void frmCancellation::cmdSave_Click()
{
    auto& s = session();
    // The questions and checks run from here to the context below, and no charge is touched before
    // they have passed; each return leaves marks and reason in place.
    if (!hasMarkedItems()) {
        ui::MsgBox(QStringLiteral("You have not yet selected item(s) to be revoked.\nSelect an item by double "
                                  "clicking it."),
                   ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Proceed with the cancellation?"), ui::Buttons::YesNo, ui::Icon::Warning, QString(),
                   ui::Answer::Yes) != ui::Answer::Yes)
        return;
    if (!orders::isValidReason(txtReason->text())) {
        ui::MsgBox(QStringLiteral("Input a valid reason before cancellation"), ui::Buttons::OK, ui::Icon::Warning);
        txtReason->setFocus();
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    // Comes after the plain checks, so the password is not asked for a save that lacks a mark or a
    // reason, and before the context is built, whose acting user is the approver when log-in
    // confirmation is on.
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    // Looks at the highlighted row, which need not be a marked one. Both department and code must
    // be blank for the save to stop; with no current row the check is skipped.
    const int current = grdExams->currentRow();
    if (current >= 0 && grdExams->item(current, ColRevenue)->text().trimmed().isEmpty() &&
        grdExams->item(current, ColCode)->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("The row being selected/ highlighted has no data. Please check your grid."),
                   ui::Buttons::OK, ui::Icon::Critical);
        return;
    }
    if (billed_ && ui::MsgBox(QStringLiteral("Are you sure you want to cancel charges? Patient is already billed?"),
                              ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Message"),
                              ui::Answer::No) != ui::Answer::Yes)
        return;

    // Filled by position, and all eight fields are text, so their order must follow CancelContext.
    // businessLogUser gives the approver, employeeCode the logged-in user.
    const orders::CancelContext context{s.gSectionCode,   s.gSectionRevenueId, businessLogUser(LogUser::Approver),
                                        employeeCode(),   txtAdmNo->text(),    txtHospNo->text(),
                                        txtCSlip->text(), txtReason->text()};
    // The lines are copied from items_ and not read back from the cells, because the charge ID
    // that cancels a fee or supply is not in the grid.
    std::vector<orders::CancelItem> marked;
    for (int r = 0; r < grdExams->rowCount(); ++r)
        if (isMarked(r))
            marked.push_back(items_[size_t(r)]);
    std::vector<orders::CancelOutcome> outcomes;
    {
        // An item waiting for billing to finish writing the account says so
        // over the form while it waits.
        requests::WaitNotice waitShown(&userDb());
        outcomes = orders::cancelItems(userDb(), context, marked);
    }
    // Nothing cancelled (the server away, every item refused): the form
    // stays as it is, the items marked and the reason typed, to save again.
    if (std::none_of(outcomes.begin(), outcomes.end(), [](const orders::CancelOutcome& o) { return o.cancelled; })) {
        ui::ui().showError(orders::closingMessage(outcomes), failureDetails(outcomes), failures(outcomes));
        return;
    }

    // Written when at least one line was cancelled; a save with no success returned above without
    // this entry.
    gFunction().Update_LogFile(s.gUserCode,
                               QStringLiteral("Click Save Cancelled exam of ") + txtHospNo->text().trimmed() +
                                   QStringLiteral("; "));
    txtSname->clear();
    const QString message = orders::closingMessage(outcomes);
    if (orders::allCancelled(outcomes)) {
        ui::MsgBox(message, ui::Buttons::OK, ui::Icon::Information);
    } else {
        ui::ui().showError(message, failureDetails(outcomes), failures(outcomes));
    }
    // The form closes after a partial success too, as its grid would still show the cancelled
    // lines. Lines that failed have to be marked again after the request is reopened.
    accept();
}

void frmCancellation::cmdClose_Click()
{
    // This button writes the exit entry; the rejection in Form_Activate closes the dialog without
    // one.
    gFunction().Update_LogFile(session().gUserCode, QStringLiteral("Exit Cancellation Form;"));
    reject();
}

} // namespace talvir
