/*
 * Lists the ward's waiting requests and carries the chosen one on into request entry, revocation,
 * credit memo recognition or a printed form. The first showEvent reads the queue through
 * LoadPendingRequests; a change of row runs rowChosen, which fills the patient panel and decides
 * which buttons work, and each button's handler then takes the row afresh from currentRequest.
 * Processing builds a HandOver, passes it through the refusal checks and opens an entry form from
 * it with the ward functions, which need only an owner widget and no queue. The session object is
 * shared state throughout: it holds the current section, the flag that the queue is open and the
 * section handed over for one entry, so the order in which these are set and cleared matters.
 */
#include "ward/frmnursingrequest.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/sectiongrid.h"
#include "common/sections.h"
#include "common/session.h"
#include "lookups/sectionsetup.h"
#include "lookups/storedprocs.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/chargeaccount.h"
#include "requests/entryform.h"
#include "requests/entrysave.h"
#include "requests/frminpatient.h"
#include "requests/frmoutpatient.h"
#include "suite/currentuser.h"
#include "ward/wardrequests.h"
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace talvir {

using namespace ward;

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Resolved against the program's own folder, not the working directory. The closing slash is
// needed, since callers append the bare file name.
QString reportsFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/");
}

// The text can be selected with the mouse so that it can be copied, and the minimum width keeps
// the panel from collapsing while a label is empty.
QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = ui::make<QLabel>(parent, name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(160);
    return l;
}

// The patient's name as the questions name it ("JUAN SANTOS").
QString patientOf(const QueueRow& row)
{
    return row.cell(ColFirstName) + QStringLiteral(" ") + row.cell(ColLastName);
}

} // namespace

// Builds and wires the controls but reads nothing from the database; that waits for the first
// showEvent, so constructing the form cannot fail on a lost connection.
frmNursingRequest::frmNursingRequest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNursingRequest"));
    setModal(true);
    setWindowTitle(QStringLiteral("Pending Requests"));
    ui::registerForm(this);

    Label6 = ui::make<QLabel>(this, "Label6", "Pending Requests");
    QFont big = Label6->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label6->setFont(big);
    Label3 = ui::make<QLabel>(this, "Label3", "Double-click on the patient you want to process.");

    model_ = new WardQueueModel(this);
    // The model holds all the rows read, and the grid shows those whose ColRevenueID fits the
    // section boxes. A visible row number is therefore not a model row number; currentRequest
    // translates between the two.
    sections_ = new SectionGrid(this, ColRevenueID);
    sections_->setSourceModel(model_);
    picDept = sections_->picDept;
    // Copies pointers only: the boxes remain the grid's, and ticking one here or there is the same
    // act. The length comes from the source array, so it must not exceed the seven places of this
    // form's chkRev.
    std::copy(std::begin(sections_->chkRev), std::end(sections_->chkRev), std::begin(chkRev));
    grdRequest = sections_->grdRequest;
    grdRequest->installEventFilter(this);
    lblCount = sections_->lblCount;

    frmICD = ui::make<QGroupBox>(this, "frmICD", "PATIENT INFORMATION");
    auto* details = new QFormLayout(frmICD);
    lblPatientName = valueLabel(frmICD, "lblPatientName");
    lblAdmNo = valueLabel(frmICD, "lblAdmNo");
    lblProcedure = valueLabel(frmICD, "lblProcedure");
    lblHospnum = valueLabel(frmICD, "lblHospnum");
    lblRoom = valueLabel(frmICD, "lblRoom");
    lblRemarks = valueLabel(frmICD, "lblRemarks");
    lblRemarks->setWordWrap(true);
    txtRequestDate = ui::make<QLineEdit>(frmICD, "txtRequestDate");
    txtBdate = ui::make<QLineEdit>(frmICD, "txtBdate");
    for (QLineEdit* box : {txtRequestDate, txtBdate}) {
        box->setReadOnly(true);
        // Leaves the read-only boxes out of the tab round, while a click still lets the clerk
        // select and copy the date.
        box->setFocusPolicy(Qt::ClickFocus);
    }
    lblAge = valueLabel(frmICD, "lblAge");
    lblGender = valueLabel(frmICD, "lblGender");
    lblFileNum = valueLabel(frmICD, "lblFileNum");
    lblERNum = valueLabel(frmICD, "lblERNum");
    lblDiagnosis = valueLabel(frmICD, "lblDiagnosis");
    lblDiagnosis->setWordWrap(true);
    // Carries the row's item ID without showing it: hidden, and not added to the layout below.
    lblItemID = valueLabel(frmICD, "lblItemID");
    lblItemID->hide();
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(lblFileNum);
    fileRow->addWidget(lblERNum, 1);
    details->addRow(QStringLiteral("Patient Name"), lblPatientName);
    details->addRow(QStringLiteral("Admission # "), lblAdmNo);
    details->addRow(QStringLiteral("Procedure"), lblProcedure);
    details->addRow(QStringLiteral("Hospital # "), lblHospnum);
    details->addRow(QStringLiteral("Room/Station"), lblRoom);
    details->addRow(QStringLiteral("Remarks"), lblRemarks);
    details->addRow(QStringLiteral("Date Requested"), txtRequestDate);
    details->addRow(QStringLiteral("Birthdate"), txtBdate);
    details->addRow(QStringLiteral("Age"), lblAge);
    details->addRow(QStringLiteral("Sex"), lblGender);
    details->addRow(QStringLiteral("File Number "), fileRow);
    details->addRow(QStringLiteral("Reason"), lblDiagnosis);

    cmdProcess = ui::make<QPushButton>(this, "cmdProcess", "&Process");
    cmdCancelRequest = ui::make<QPushButton>(this, "cmdCancelRequest", "Cancel &Request");
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "Print Request&form");
    cmdAccept = ui::make<QPushButton>(this, "cmdAccept", "Reco&gnize Credit Memo");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");

    frRevokeReason = ui::make<QGroupBox>(this, "frRevokeReason", "Reason for Revoke:");
    txtReason = ui::make<QLineEdit>(frRevokeReason, "txtReason");
    cmdOkRevoke = ui::make<QPushButton>(frRevokeReason, "cmdOkRevoke", "Re&voke");
    cmdCloseRevoke = ui::make<QPushButton>(frRevokeReason, "cmdCloseRevoke", "Cl&ose");
    auto* reasonRow = new QHBoxLayout(frRevokeReason);
    reasonRow->addWidget(txtReason, 1);
    reasonRow->addWidget(cmdOkRevoke);
    reasonRow->addWidget(cmdCloseRevoke);
    frRevokeReason->hide();

    fraMsg = ui::make<QGroupBox>(this, "fraMsg", "Patients Diagnosis and Chief Complaints");
    lblMsg = ui::make<QLabel>(fraMsg, "lblMsg");
    lblMsg->setWordWrap(true);
    cmdOk = ui::make<QPushButton>(fraMsg, "cmdOk", "OK");
    auto* msgRow = new QHBoxLayout(fraMsg);
    msgRow->addWidget(lblMsg, 1);
    msgRow->addWidget(cmdOk);
    fraMsg->hide();

    // The brief-history panel: no control of the form shows it.
    fraBriefHistory = ui::make<QGroupBox>(this, "fraBriefHistory", "Patients Diagnosis and Chief Complaints");
    txtDiagnosis = ui::make<QPlainTextEdit>(fraBriefHistory, "txtDiagnosis");
    txtComplaint = ui::make<QPlainTextEdit>(fraBriefHistory, "txtComplaint");
    lblUpdateWoResult = ui::make<QPushButton>(fraBriefHistory, "lblUpdateWoResult", "Update");
    auto* history = new QFormLayout(fraBriefHistory);
    history->addRow(QStringLiteral("Admission Diagnosis : "), txtDiagnosis);
    history->addRow(QStringLiteral("Reason for the Imaging Request :  "), txtComplaint);
    history->addRow(QString(), lblUpdateWoResult);
    fraBriefHistory->hide();

    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a line edit
    // would then press one of them. Here Enter belongs to txtReason's returnPressed and to the
    // grid's event filter.
    for (QPushButton* b : {cmdProcess, cmdCancelRequest, cmdPrint, cmdAccept, cmdOkRevoke, cmdCloseRevoke, cmdOk,
                           lblUpdateWoResult})
        b->setAutoDefault(false);
    cmdClose->setAutoDefault(false);
    // The buttons stay off until rowChosen finds a current row, and cmdAccept stays hidden until
    // that row is a credit memo.
    EnableRequestButtons(false);
    cmdAccept->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdProcess, cmdCancelRequest, cmdPrint, cmdAccept, cmdClose})
        buttons->addWidget(b);
    auto* queue = new QVBoxLayout;
    queue->addWidget(Label3);
    queue->addWidget(sections_, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(queue, 3);
    middle->addWidget(frmICD, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(middle, 1);
    layout->addWidget(fraMsg);
    layout->addWidget(frRevokeReason);
    layout->addWidget(fraBriefHistory);
    layout->addLayout(buttons);
    resize(1250, 620);
    ui::setTabOrder({chkRev[0], chkRev[1], chkRev[2], chkRev[3], chkRev[4], chkRev[5], chkRev[6], grdRequest,
                     txtReason, cmdOkRevoke, cmdCloseRevoke, cmdOk, cmdProcess, cmdCancelRequest, cmdPrint, cmdAccept,
                     cmdClose});

    connect(sections_, &SectionGrid::currentRowChanged, this, [this] { rowChosen(); });
    connect(sections_, &SectionGrid::sectionsChanged, this, [this] { sectionsChanged(); });
    // A double-click arrives whatever state the button is in, so the button's state is asked here;
    // on a credit memo the double-click does nothing.
    connect(grdRequest, &QTableView::doubleClicked, this, [this] {
        if (cmdProcess->isEnabled())
            cmdProcess_Click();
    });
    connect(cmdProcess, &QPushButton::clicked, this, [this] { cmdProcess_Click(); });
    connect(cmdCancelRequest, &QPushButton::clicked, this, [this] { cmdCancelRequest_Click(); });
    connect(cmdOkRevoke, &QPushButton::clicked, this, [this] { cmdOkRevoke_Click(); });
    connect(txtReason, &QLineEdit::returnPressed, this, [this] { cmdOkRevoke_Click(); });
    // Drops the typed reason and hides the panel; the request itself is not touched.
    connect(cmdCloseRevoke, &QPushButton::clicked, this, [this] {
        txtReason->clear();
        frRevokeReason->hide();
        grdRequest->setFocus();
    });
    connect(cmdAccept, &QPushButton::clicked, this, [this] { cmdAccept_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    // Lifts the lock that cmdProcess_Click put on the grid and the two buttons when the ward's
    // reason was refused.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        fraMsg->hide();
        grdRequest->setEnabled(true);
        cmdProcess->setEnabled(true);
        cmdCancelRequest->setEnabled(true);
        grdRequest->setFocus();
    });
    connect(lblUpdateWoResult, &QPushButton::clicked, this, [this] { lblUpdateWoResult_Click(); });
    // QDialog's reject ends in done, which is overridden below to turn the queue flag off.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        logPhrase(QStringLiteral("Close Pending Request Form; "));
        reject();
    });
}

void frmNursingRequest::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event again when a window is hidden and shown or restored, so loaded_ limits
    // the log phrase and this first read to one time. Later reads come from the handlers that call
    // LoadPendingRequests.
    if (!loaded_) {
        loaded_ = true;
        logPhrase(QStringLiteral("Open Pending Request Form; "));
        LoadPendingRequests();
        grdRequest->setFocus();
    }
}

// The in-patient save closes ward requests only while the queue is open:
// once it closes, an exam entered from the main window leaves the ward's
// request waiting, however it was opened.
void frmNursingRequest::done(int result)
{
    // Accepting, rejecting and Escape all pass through done, so the flag is cleared here once and
    // not at each way of closing.
    session().gFromPendingRequest = QStringLiteral("0");
    QDialog::done(result);
}

// Makes Enter in the grid work like the Process button. Returning true consumes the key, so
// neither the table nor the dialog acts on it too; when the button is disabled the key goes on as
// usual.
bool frmNursingRequest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdRequest && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cmdProcess->isEnabled()) {
            cmdProcess_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The model is replaced only after the read has succeeded, so on an error the previous list stays
// on screen. The queue flag is set before the read and remains set even then, until done clears
// it.
void frmNursingRequest::LoadPendingRequests()
{
    auto& s = session();
    s.gFromPendingRequest = QStringLiteral("1");
    db::Result rows;
    try {
        rows = loadWardQueue(userDb(), s);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The pending requests could not be read."), e);
        return;
    }
    model_->setRows(rows);
    // Only what the clerk reads stays shown: the visit, the names, the
    // procedure, the remarks and the request's own columns.
    for (int c = 0; c < model_->columnCount(); ++c)
        grdRequest->setColumnHidden(c, c == 0 || c == ColHospNum || c == ColMiddleName || c == ColItemID ||
                                           (c >= 8 && c <= 21));
    // Integer division: 2200 / 15 gives a width of 146 pixels.
    grdRequest->setColumnWidth(ColRemarks, 2200 / 15);
    sections_->loadSections();
}

// After a change of the section boxes the buttons wait for rowChosen to turn them on again, so
// none of them is offered before a row has been chosen under the new filter.
void frmNursingRequest::sectionsChanged()
{
    EnableRequestButtons(false);
    cmdAccept->hide();
}

// Covers the three actions that apply to an ordinary request. cmdAccept is governed by being shown
// or hidden instead, and cmdClose is left working at all times.
void frmNursingRequest::EnableRequestButtons(bool on)
{
    for (QPushButton* b : {cmdProcess, cmdCancelRequest, cmdPrint})
        b->setEnabled(on);
}

int frmNursingRequest::visibleRows() const
{
    return sections_->visibleRows();
}

void frmNursingRequest::chooseRow(int visibleRow)
{
    sections_->chooseRow(visibleRow, ColIdNum);
}

// Translates the grid's current row to its row in model_ before reading it; the third row shown
// may be, say, row 7 of the model. The row is returned by value, so a handler can go on using it
// after a dialog has come between.
std::optional<QueueRow> frmNursingRequest::currentRequest() const
{
    const auto row = sections_->currentSourceRow();
    if (!row)
        return std::nullopt;
    return model_->row(*row);
}

void frmNursingRequest::clearDetails()
{
    for (QLabel* l : {lblPatientName, lblAdmNo, lblProcedure, lblHospnum, lblRoom, lblRemarks, lblAge, lblGender,
                      lblFileNum, lblERNum, lblDiagnosis, lblItemID})
        l->clear();
    txtRequestDate->clear();
    txtBdate->clear();
}

// Runs on each change of the current row. The fields held in the row are filled and the buttons
// set first, and the ward's reason, which needs a query, comes last; if that query fails, the rest
// of the panel and the buttons are already right.
void frmNursingRequest::rowChosen()
{
    const auto row = currentRequest();
    if (!row) {
        EnableRequestButtons(false);
        return;
    }
    lblPatientName->setText(row->cell(ColLastName) + QStringLiteral(", ") + row->cell(ColFirstName) +
                            QStringLiteral(" ") + row->cell(ColMiddleName));
    lblAdmNo->setText(row->cell(ColIdNum));
    lblRoom->setText(row->cell(ColRoom) + QStringLiteral(" / ") + row->cell(ColStation));
    lblHospnum->setText(row->cell(ColHospNum));
    lblProcedure->setText(row->cell(ColProcedure));
    lblRemarks->setText(row->cell(ColRemarks));
    txtRequestDate->setText(row->day(ColRequestDate));
    txtBdate->setText(row->day(ColBirthDate));
    lblAge->setText(row->cell(ColAge));
    lblGender->setText(row->cell(ColSex));
    lblFileNum->setText(row->cell(ColFileNum));
    // The separator belongs to this label, which stands beside the file number. File 1234 with ER
    // number 567 reads "1234 / 567"; without an ER number it reads just "1234".
    lblERNum->setText(row->cell(ColERNum).isEmpty() ? QString() : QStringLiteral(" / ") + row->cell(ColERNum));
    lblItemID->setText(row->cell(ColItemID));
    cmdAccept->setVisible(row->isCreditMemo());
    // All three buttons go on first and Process is then taken back for a credit memo, so the order
    // matters. Such a row can still be revoked or printed.
    EnableRequestButtons(true);
    // A credit memo is recognised, never processed into a request.
    if (row->isCreditMemo())
        cmdProcess->setEnabled(false);
    try {
        lblDiagnosis->setText(wardReasonOf(userDb(), *row));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The ward's reason for the request could not be read."), e);
    }
}

// --- Processing ---------------------------------------------------------------

void frmNursingRequest::cmdProcess_Click()
{
    // Asked again here although the button is off for credit memos, because the method is public
    // and is also called from lblUpdateWoResult_Click.
    const auto row = currentRequest();
    if (!row || row->isCreditMemo())
        return;
    auto& s = session();
    // The entry may work in the request's section; the clerk's comes back.
    const SectionScope scope;
    HandOver h;
    std::optional<CreditMemoInTheWay> memo;
    // The order in this block counts. The ward's reason is judged before the session is changed,
    // the section is switched next, and creditMemoInTheWay is asked last, with the session as the
    // switch has left it.
    try {
        if (const auto refusal = reasonRefusal(userDb(), *row, s)) {
            // The refusal appears in a panel of the form, not in a message box, so the grid and
            // both buttons are locked until cmdOk is pressed. Nothing has been handed over yet, so
            // there is nothing to clear before returning.
            lblMsg->setText(*refusal);
            fraMsg->show();
            grdRequest->setEnabled(false);
            cmdProcess->setEnabled(false);
            cmdCancelRequest->setEnabled(false);
            cmdOk->setFocus();
            return;
        }
        h = handOverOf(*row, s, lookUpPatient(*row));
        // Set for this one entry. Each return below this point clears it again, and a new early
        // return must do the same, or the next entry would find this request's section still
        // handed over.
        s.gNurseRequestRevenueId = h.nurseRevenueId;
        if (!h.switchTo.isEmpty()) {
            // The setup is loaded for the section ID that the session holds after the switch, so
            // these two calls cannot change places.
            StoredProcs::SwitchSection(h.switchTo);
            StoredProcs::LoadSectionSetup(s.gSectionRevenueId);
        }
        // Comes after the switch, so a non-empty revenueFirst has the last word over the section
        // ID; an empty one leaves that ID alone.
        if (!h.revenueFirst.isEmpty() && s.gSectionRevenueId != h.revenueFirst)
            s.gSectionRevenueId = h.revenueFirst; // the scope above gives the clerk's back
        memo = creditMemoInTheWay(*row, s);
    } catch (const std::exception& e) {
        s.gNurseRequestRevenueId.clear();
        ui::ui().showError(QStringLiteral("The ward request could not be opened for processing."), e);
        return;
    }
    if (memo) {
        // The memo is made the current row: its button is the next press.
        s.gNurseRequestRevenueId.clear();
        ui::MsgBox(memo->message, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Recognize Credit Memo"));
        // This is the model the grid displays, so r counts visible rows, as chooseRow expects.
        // Choosing the row runs rowChosen, which shows cmdAccept. If the memo is not among the
        // rows shown, the selection stays where it was.
        const QAbstractItemModel* shown = grdRequest->model();
        for (int r = 0; r < shown->rowCount(); ++r)
            if (shown->index(r, ColRequestNum).data().toString().trimmed() == memo->requestNum) {
                chooseRow(r);
                break;
            }
        return;
    }
    // The account's judge, before a priced form shows (the save judges again).
    try {
        // Must follow the section switch, because the account is judged in the session's current
        // section. entryRefused has already told the clerk why, so the return is silent.
        if (entryRefused(h)) {
            s.gNurseRequestRevenueId.clear();
            return;
        }
    } catch (const std::exception& e) {
        s.gNurseRequestRevenueId.clear();
        ui::ui().showError(QStringLiteral("The ward request could not be opened for processing."), e);
        return;
    }
    // Blocks until the entry form is closed. Its result is not needed: the queue is read again
    // either way, and what the database then holds decides whether the request is still listed.
    openEntry(h);
    // The ward request's section is handed over for this entry only.
    s.gNurseRequestRevenueId.clear();
    LoadPendingRequests();
}

int frmNursingRequest::openEntry(const HandOver& h)
{
    return openEntryWith(this, h, QStringLiteral("The ward request could not be opened for processing."));
}

// Judges the visit named by IdNum in the hand-over against the session's section code, so the
// caller switches section before asking. It shows the message itself; a caller that gets true has
// only to stop.
bool ward::entryRefused(const HandOver& h)
{
    const auto verdict = requests::accountBar(userDb(), h.request.value(QStringLiteral("IdNum")).toString(),
                                              requests::ChargeRoad::Entry, {session().gSectionCode});
    if (!verdict.barred())
        return false;
    ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Warning);
    return true;
}

// The steps build on one another. The request is set before loading so that the form loads with
// it; the fill follows, so loading cannot overwrite it; the total is computed from the filled
// boxes; and the last values go in after that, so ComputeTotal cannot replace them. Locking comes
// when the values are in place.
std::unique_ptr<requests::EntryForm> ward::prepareEntryWith(QWidget* owner, const HandOver& h,
                                                            const QString& failure)
{
    // The unique_ptr owns the form, and the raw pointer is kept beside it only because
    // ComputeTotal is called on the in-patient form alone. Any form name other than "frmInPatient"
    // gives the out-patient form.
    std::unique_ptr<requests::EntryForm> form;
    frmInPatient* inPatient = nullptr;
    if (h.form == QLatin1String("frmInPatient"))
        form.reset(inPatient = new frmInPatient(owner));
    else
        form.reset(new frmOutPatient(owner));
    try {
        ui::applyHandOver(form.get(), h.request);
        form->ensureLoaded();
        ui::applyHandOver(form.get(), h.fill);
        if (inPatient)
            inPatient->ComputeTotal();
        ui::applyHandOver(form.get(), h.last);
        // Boxes are found by object name at any depth in the form; a name that the form does not
        // have is passed over.
        for (const QString& name : h.locked)
            if (auto* box = form->findChild<QWidget*>(name))
                box->setEnabled(false);
        // An exam without a price for the patient is never charged: the
        // priced form does not show, the request stays waiting.
        if (const auto refusal = form->unpricedWaitingLine()) {
            // Returning null also destroys the form, which has never been shown.
            ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Warning);
            return nullptr;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(failure, e);
        return nullptr;
    }
    return form;
}

int ward::openEntryWith(QWidget* owner, const HandOver& h, const QString& failure)
{
    // The form lives until this function returns, so the dialog result is taken before it is
    // destroyed. A form that was refused or failed to load gives Rejected, the same answer as an
    // entry the clerk gave up.
    const auto form = prepareEntryWith(owner, h, failure);
    return form ? ui::ui().showModal(form.get()) : int(QDialog::Rejected);
}

// --- Revoke and credit memo ---------------------------------------------------

void frmNursingRequest::cmdCancelRequest_Click()
{
    // Only opens the reason panel. The request to revoke is read when cmdOkRevoke_Click runs, so
    // the row that is current then is the one that counts, not the row at this press.
    txtReason->clear();
    frRevokeReason->show();
    txtReason->setFocus();
}

void frmNursingRequest::cmdOkRevoke_Click()
{
    // Nothing is written until every check has passed: a current row, a reason, the typed text,
    // the right or an administrator's password, and a Yes to the question that names the procedure
    // and the patient.
    const auto row = currentRequest();
    if (!row)
        return;
    // Trimmed first, so a reason made of blanks counts as empty.
    const QString reason = txtReason->text().trimmed();
    if (reason.isEmpty()) {
        ui::MsgBox(QStringLiteral("Please type a valid reason."), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Reasons for Revoke"));
        txtReason->setFocus();
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    auto& s = session();
    // The actor is the signed-in user's employee code, or the session's user code when there is no
    // user object. The approver starts empty and stays so for a clerk who holds the right.
    Actor who{s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode, QString()};
    if (!ModFunc::HoldsRight(kRevokeRight)) {
        if (!ModFunc::AskAdministratorPassword(this))
            return;
        // Read only once the password has been accepted, so the approver recorded belongs to this
        // confirmation.
        who.approver = s.gApproverCode;
    }
    if (ui::MsgBox(QStringLiteral("Do you want to cancel '") + row->cell(ColProcedure) + QStringLiteral("' of patient '") +
                       patientOf(*row) + QStringLiteral("?'"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Request Form Validation"),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    HandlingOutcome outcome;
    // The notice lives inside this block and is gone before any message below appears, on an
    // exception as well. After an error the panel and the typed reason remain, so the clerk can
    // try again.
    try {
        // While the ward writes the request, the form says so.
        requests::WaitNotice waitShown(&userDb());
        outcome = revokeWardRequest(userDb(), *row, reason, who);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The ward request could not be cancelled."), e);
        return;
    }
    // Any outcome but Done means that the request was no longer waiting, so nothing is logged. In
    // both cases the panel closes and the queue is read again, which brings the list up to date.
    if (outcome == HandlingOutcome::Done) {
        logPhrase(revokePhrase(*row, who));
        ui::MsgBox(QStringLiteral("Nurse Request Cancelled."));
    } else {
        ui::MsgBox(QStringLiteral("This request is no longer waiting: it was processed or cancelled meanwhile."),
                   ui::Buttons::OK, ui::Icon::Information);
    }
    txtReason->clear();
    frRevokeReason->hide();
    LoadPendingRequests();
}

void frmNursingRequest::cmdAccept_Click()
{
    // Follows the same course as the revocation, with two differences: no reason is asked for, and
    // the approver is always filled in, since the password is asked of everyone.
    const auto row = currentRequest();
    if (!row || !row->isCreditMemo())
        return;
    auto& s = session();
    // Credit memos have no right of their own: an administrator confirms each.
    if (!ModFunc::AskAdministratorPassword(this))
        return;
    const Actor who{s.gCurrentUser ? s.gCurrentUser->employeecode() : s.gUserCode, s.gApproverCode};
    if (ui::MsgBox(QStringLiteral("Do you want to recognize the credit memo of patient '") + patientOf(*row) +
                       QStringLiteral("'?"),
                   ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Recognize Credit Memo"),
                   ui::Answer::No) != ui::Answer::Yes)
        return;
    HandlingOutcome outcome;
    try {
        requests::WaitNotice waitShown(&userDb());
        outcome = recognizeCreditMemo(userDb(), *row, who);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The credit memo could not be recognized."), e);
        return;
    }
    if (outcome == HandlingOutcome::Done) {
        logPhrase(creditMemoPhrase(*row, who));
        ui::MsgBox(QStringLiteral("Credit memo is successfully recognized!"));
    } else {
        ui::MsgBox(QStringLiteral("This request is no longer waiting: it was processed or cancelled meanwhile."),
                   ui::Buttons::OK, ui::Icon::Information);
    }
    // Reached whether the memo was recognised now or had been handled meanwhile; only a database
    // error or an earlier refusal leaves the list as it was.
    LoadPendingRequests();
}

// --- Printing and brief history -----------------------------------------------

void frmNursingRequest::cmdPrint_Click()
{
    const auto row = currentRequest();
    if (!row)
        return;
    // Logged before the values are checked, so the log records the press even when the form turns
    // out not to be valid for printing.
    logPhrase(QStringLiteral("Click Print Request Form; "));
    const auto values = requestFormValues(*row, session());
    if (!values) {
        ui::MsgBox(QLatin1String(kNotValidForPrinting), ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), reportsFolder() + QStringLiteral("RadioConsultationByIdNum.rpt"),
                           QStringLiteral("REQUESTFORM"), false, *values);
    LoadPendingRequests();
}

// Works from the number alone and needs no row in the queue. Unlike cmdPrint_Click, it opens the
// report first, fills in the parameters itself and then shows it.
void frmNursingRequest::PrintRequestFormByNumber(const QString& requestNum)
{
    const auto values = requestFormByNumberValues(requestNum, session());
    if (!values) {
        ui::MsgBox(QLatin1String(kNotValidForPrinting), ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    if (!ModFunc::OpenReport(reportsFolder() + QStringLiteral("RadioConsultation.rpt"), QStringLiteral("RADIOLOGY"),
                             {}))
        return;
    // gReport is used only after OpenReport has answered true; on false the method has already
    // returned.
    reports::Report& report = *ModFunc::gReport;
    for (int i = 0; i < report.parameterCount(); ++i) {
        // Report parameters are matched by upper-cased name, so the keys of the value map must be
        // upper case: a parameter "IdNum" is looked up as "IDNUM". A parameter without a value in
        // the map is left as the report has it.
        const auto v = values->constFind(report.parameter(i).name.toUpper());
        if (v != values->cend())
            report.setParameterValue(i, *v);
    }
    ModFunc::ShowReport(false, QStringLiteral("Request Form "), false, QString(), QString(), QString());
}

void frmNursingRequest::lblUpdateWoResult_Click()
{
    // Refused only when both boxes are blank; text in either one is enough to go on.
    if (txtDiagnosis->toPlainText().trimmed().isEmpty() && txtComplaint->toPlainText().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("No Entry inputed for Patient's Admission Diagnosis and ChiefComplaint. These are "
                                  "requirements for diagnostic findings of the radiologist. Please provide to "
                                  "continue."));
        return;
    }
    try {
        // The visit is the one that rowChosen last wrote into the patient panel.
        updateChiefComplaint(userDb(), lblAdmNo->text(), txtComplaint->toPlainText());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The chief complaint could not be saved."), e);
        return;
    }
    fraBriefHistory->hide();
    cmdProcess->setEnabled(true);
    cmdCancelRequest->setEnabled(true);
    // Starts processing again from the beginning, so the ward's reason is judged anew after the
    // update.
    cmdProcess_Click();
}

} // namespace talvir
