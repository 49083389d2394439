/*
 * Reads the paid lines of one receipt by its OR number, lets the clerk mark the ones to cancel,
 * then issues and prints a credit memo for them. Enter in the number box runs txtCSlip_Enter,
 * which fills the patient boxes and calls LoadRequests; that rebuilds lines_ and the grid with the
 * same row numbers. The marks are kept as text in the grid's first column, and cmdSave_Click turns
 * them back into entries of lines_. The memo is issued against acceptedOr_, the number last read,
 * so reading a receipt has to come first.
 */
#include "cashier/frmcreditmemo.h"
#include "cashier/cashpatients.h"
#include "cashier/frmcashlist.h"
#include "common/colorscheme.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "patients/patientlookups.h"
#include "platform/base/money.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/entrysave.h"
#include "suite/currentuser.h"
#include <QCoreApplication>
#include <QFormLayout>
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

// A marked line's shade (light orange).
const QColor kMarked(0xFF, 0xC0, 0x80);

// The grid's columns the clerk sees, with their widths; the others hidden.
const std::pair<int, int> kShown[] = {{1, 100}, {7, 60}, {8, 80}, {9, 80}, {10, 300}, {13, 90}};

// Empty when the session has no current user; cmdSave_Click passes that on to the refusal check as
// it stands.
QString employeeCode()
{
    const auto& s = session();
    return s.gCurrentUser ? s.gCurrentUser->employeecode() : QString();
}

QString employeeName()
{
    const auto& s = session();
    return s.gCurrentUser ? s.gCurrentUser->employeename() : QString();
}

QString reportPath(const char* file)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/") + QLatin1String(file);
}

} // namespace

frmCreditMemo::frmCreditMemo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCreditMemo"));
    setWindowTitle(QStringLiteral("Credit Memo"));
    setModal(true);
    lblTitle = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Credit Memo/ Refund Slip"));

    auto* hospital = new QGroupBox(QStringLiteral("Hospital Information"), this);
    txtCSlip = ui::make<QLineEdit>(this, "txtCSlip");
    txtCSlip->installEventFilter(this);
    txtHospNo = ui::make<QLineEdit>(this, "txtHospNo");
    txtAdmNo = ui::make<QLineEdit>(this, "txtAdmNo");
    auto* hospitalRows = new QFormLayout(hospital);
    hospitalRows->addRow(QStringLiteral("&OR Num."), txtCSlip);
    hospitalRows->addRow(QStringLiteral("Hospital No."), txtHospNo);
    hospitalRows->addRow(QStringLiteral("Admission No."), txtAdmNo);

    auto* name = new QGroupBox(QStringLiteral("Patient's Name"), this);
    txtSname = ui::make<QLineEdit>(this, "txtSname");
    txtFname = ui::make<QLineEdit>(this, "txtFname");
    txtMname = ui::make<QLineEdit>(this, "txtMname");
    auto* nameRows = new QFormLayout(name);
    nameRows->addRow(QStringLiteral("Last Name "), txtSname);
    nameRows->addRow(QStringLiteral("First Name  "), txtFname);
    nameRows->addRow(QStringLiteral("Middle Name "), txtMname);
    // Filled from the receipt and not open to typing: patientName builds the name on the memo from
    // these boxes.
    for (QLineEdit* box : {txtHospNo, txtAdmNo, txtSname, txtFname, txtMname}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
    }

    auto* requests = new QGroupBox(QStringLiteral("Requests"), this);
    grdExams = ui::make<QTableWidget>(this, "grdExams");
    grdExams->verticalHeader()->hide();
    grdExams->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdExams->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdExams->setSelectionMode(QAbstractItemView::SingleSelection);
    grdExams->installEventFilter(this);
    auto* hint = new QLabel(QStringLiteral("Click on the examination you want to cancel."), this);
    lblMessage = ui::make<QLabel>(this, "lblMessage");
    lblMessage->setStyleSheet(QStringLiteral("color: #a00000;"));
    auto* requestRows = new QVBoxLayout(requests);
    requestRows->addWidget(grdExams, 1);
    requestRows->addWidget(hint);
    requestRows->addWidget(lblMessage);

    cmdReprint = ui::make<QPushButton>(this, "cmdReprint", "Reprint");
    cmdReprint->hide();
    cmdSave = ui::make<QPushButton>(this, "cmdSave", "Issue &Credit Memo");
    cmdSave->setEnabled(false);
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "E&xit");

    // The slip of a charge as a credit memo or a refund slip: a frame no
    // control shows.
    FmeCM = ui::make<QGroupBox>(this, "FmeCM");
    txtRemarks = ui::make<QLineEdit>(this, "txtRemarks");
    optType[0] = ui::make<QRadioButton>(this, "optType_0", "Credit Memo");
    optType[1] = ui::make<QRadioButton>(this, "optType_1", "Refund Slip");
    optType[0]->setChecked(true);
    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "&Print");
    // A layout takes its widgets into the widget it is set on, so the box, the two options and the
    // button become children of FmeCM. Hiding the frame hides them too, and the options exclude
    // each other as siblings.
    auto* slip = new QHBoxLayout(FmeCM);
    slip->addWidget(txtRemarks, 1);
    slip->addWidget(optType[0]);
    slip->addWidget(optType[1]);
    slip->addWidget(cmdPrint);
    FmeCM->hide();
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the number
    // box or the grid could then press one. eventFilter gives Enter its meaning in those two
    // places instead.
    for (QPushButton* b : {cmdReprint, cmdSave, cmdClose, cmdPrint})
        b->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(hospital, 1);
    top->addWidget(name, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(top);
    layout->addWidget(requests, 1);
    layout->addWidget(FmeCM);
    layout->addLayout(ui::buttonRow({cmdReprint, cmdSave, cmdClose}));
    resize(900, 520);
    ui::setTabOrder({txtCSlip, grdExams, cmdReprint, cmdSave, cmdClose});
    txtCSlip->setFocus();
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});

    connect(grdExams, &QTableWidget::cellDoubleClicked, this, [this] { grdExams_DblClick(); });
    connect(cmdSave, &QPushButton::clicked, this, &frmCreditMemo::cmdSave_Click);
    connect(cmdReprint, &QPushButton::clicked, this, &frmCreditMemo::cmdReprint_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCreditMemo::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCreditMemo::cmdClose_Click);
}

bool frmCreditMemo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtCSlip && ui::isPlainEnter(key)) {
            txtCSlip_Enter();
            return true;
        }
        // Space marks a line from the keyboard as a double-click does.
        if (watched == grdExams && (key->key() == Qt::Key_Space || ui::isPlainEnter(key))) {
            grdExams_DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCreditMemo::txtCSlip_Enter()
{
    const QString typed = txtCSlip->text();
    if (!cashier::acceptsOrNumber(typed)) {
        cmdSave->setEnabled(false);
        lblMessage->setText(QStringLiteral("An OR number begins with \"OR\"."));
        return;
    }
    if (!ui::checkTypedText(this))
        return;
    // The three reads fill locals, and the form's own fields change after they have all succeeded.
    // A failure in the last one therefore cannot leave one receipt's number beside another's
    // lines; it turns Issue off and keeps the rest.
    db::Result rows;
    QString reprint;
    clsPatientInfo patient;
    bool found = false;
    try {
        rows = cashier::receiptLines(userDb(), typed);
        reprint = cashier::reprintNumberOf(userDb(), typed);
        if (!rows.empty())
            found = patient.Search(rows.first().text(QStringLiteral("HospNum")));
    } catch (const std::exception& e) {
        cmdSave->setEnabled(false);
        ui::ui().showError(QStringLiteral("The receipt could not be read."), e);
        return;
    }
    // cmdSave_Click uses this copy and not the box, so text typed later without Enter cannot move
    // the memo to another receipt.
    acceptedOr_ = typed;
    reprintNumber_ = reprint;
    cmdReprint->setVisible(!reprint.isEmpty());
    if (rows.empty()) {
        // Nothing to credit under this number: say so rather than leave an
        // Issue that would credit nothing.
        cmdSave->setEnabled(false);
        lblMessage->setText(QStringLiteral("No paid item was found under OR number %1.").arg(typed.trimmed()));
        // The empty result clears lines_ and the grid, so no line of an earlier receipt is left to
        // mark.
        LoadRequests(rows);
        return;
    }
    lblMessage->clear();
    const db::Row& first = rows.first();
    IdNum = first.text(QStringLiteral("AdmNum"));
    HospNum = first.text(QStringLiteral("HospNum"));
    txtAdmNo->setText(IdNum);
    if (found) {
        txtHospNo->setText(patient.HospNum());
        txtSname->setText(patient.LastName());
        txtFname->setText(patient.FirstName());
        txtMname->setText(patient.MiddleName());
    } else {
        // A walk-in is not in the master file: the name the assessment
        // was made out to.
        const QString assessed = first.text(QStringLiteral("PatientName"));
        // The text before the first comma is the last name and the rest goes whole into the first
        // name box: "LAST, FIRST MIDDLE" gives "LAST" and "FIRST MIDDLE". Without a comma the
        // whole text is taken as the last name.
        const int comma = int(assessed.indexOf(u','));
        txtHospNo->setText(HospNum);
        txtSname->setText(comma < 0 ? assessed : assessed.left(comma).trimmed());
        txtFname->setText(comma < 0 ? QString() : assessed.mid(comma + 1).trimmed());
        txtMname->clear();
    }
    // Has to come before the check below, which looks at the lines_ built here. With 3 lines of
    // which 2 carry a memo number Issue is turned on; with all 3 credited it is turned off.
    LoadRequests(rows);
    // A receipt whose every line was credited has nothing left to issue;
    // its memo still prints again.
    const bool creditable = std::any_of(lines_.begin(), lines_.end(),
                                        [](const cashier::CreditLine& l) { return l.creditMemo.isEmpty(); });
    cmdSave->setEnabled(creditable);
    if (!creditable)
        lblMessage->setText(
            QStringLiteral("Every item of OR number %1 was credited already.").arg(typed.trimmed()));
}

void frmCreditMemo::LoadRequests(const db::Result& rows)
{
    // Grid rows and entries of lines_ are added in the same pass, so row r and lines_[r] are the
    // same paid line. Marking, issuing and the slip printing rely on that; sorting the grid would
    // break it.
    lines_.clear();
    grdExams->clear();
    const QStringList fields = rows.columnNames();
    // Column 0 is the mark, so field c stands in column c + 1: the first field is in column 1, the
    // thirteenth in column 13.
    grdExams->setColumnCount(int(fields.size()) + 1);
    grdExams->setHorizontalHeaderLabels(QStringList{QString()} + fields);
    grdExams->setRowCount(int(rows.size()));
    int r = 0;
    for (const db::Row& row : rows) {
        lines_.push_back(cashier::creditLineOf(row));
        // The mark cell has to exist even while empty, since grdExams_DblClick writes to it
        // without testing for null.
        grdExams->setItem(r, 0, new QTableWidgetItem(QString()));
        for (int c = 0; c < int(fields.size()); ++c) {
            auto* item = new QTableWidgetItem(cashier::listCell(row.at(c), fields[c]));
            if (c + 1 == 9 || c + 1 == 7)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdExams->setItem(r, c + 1, item);
        }
        // A line credited already says so in its row.
        if (!lines_.back().creditMemo.isEmpty())
            for (int c = 1; c < grdExams->columnCount(); ++c)
                grdExams->item(r, c)->setForeground(Qt::gray);
        ++r;
    }
    cashier::markUnreadableRows(grdExams);
    // Hidden first and then shown by choice, so fields not named in kShown stay in the grid
    // unseen. The test on the column count skips what a narrower result lacks: 12 fields make
    // columns 0 to 12, and column 13 is passed over.
    for (int c = 0; c < grdExams->columnCount(); ++c)
        grdExams->setColumnHidden(c, true);
    grdExams->setColumnHidden(0, false);
    grdExams->setColumnWidth(0, 16);
    for (const auto& [column, width] : kShown)
        if (column < grdExams->columnCount()) {
            grdExams->setColumnHidden(column, false);
            grdExams->setColumnWidth(column, width);
        }
    if (grdExams->rowCount() > 0)
        grdExams->setCurrentCell(0, 1);
}

bool frmCreditMemo::isMarked(int row) const
{
    // The asterisk is the one record of a mark; the shade is for the eye and is not read back.
    const QTableWidgetItem* mark = grdExams->item(row, 0);
    return mark && mark->text() == u"*";
}

void frmCreditMemo::grdExams_DblClick()
{
    const int row = grdExams->currentRow();
    if (row < 0 || row >= int(lines_.size()))
        return;
    // A line credited already stays listed (greyed) and is never marked
    // again: the message says by which memo.
    if (const cashier::CreditLine& line = lines_[size_t(row)]; !line.creditMemo.isEmpty()) {
        lblMessage->setText(cashier::creditedAlready(line));
        return;
    }
    lblMessage->clear();
    // Turns the mark over: the first double-click puts in the asterisk and the shade, a second
    // takes both out.
    const bool marked = !isMarked(row);
    grdExams->item(row, 0)->setText(marked ? QStringLiteral("*") : QString());
    for (int c = 1; c < grdExams->columnCount(); ++c)
        if (QTableWidgetItem* item = grdExams->item(row, c))
            item->setBackground(marked ? QBrush(kMarked) : QBrush());
}

QString frmCreditMemo::patientName() const
{
    return (txtSname->text() + QStringLiteral(", ") + txtFname->text() + QStringLiteral(" ") + txtMname->text())
        .trimmed();
}

void frmCreditMemo::cmdSave_Click()
{
    cashier::CreditMemoIssue issue;
    issue.orNumber = acceptedOr_;
    issue.patientName = patientName();
    issue.employeeCode = employeeCode();
    issue.approverCode = approverCode;
    for (int r = 0; r < int(lines_.size()); ++r)
        if (isMarked(r))
            issue.marked.push_back(lines_[size_t(r)]);
    // Checked before the total and the question, so the clerk is not asked to confirm an issue
    // that would be refused.
    if (const auto refusal = cashier::creditMemoRefusal(issue)) {
        ui::MsgBox(*refusal, ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Credit Memo"));
        return;
    }
    // Used for the question alone; the issue carries the lines and not the sum. Two marked lines
    // of 150.00 and 75.50 ask about 225.50 for 2 items.
    Money total;
    for (const cashier::CreditLine& l : issue.marked)
        total = total + Money::fromText(l.amount);
    const QString question = QStringLiteral("Issue a credit memo of %1 for %2 item(s) of OR number %3?")
                                 .arg(total.toString())
                                 .arg(issue.marked.size())
                                 .arg(acceptedOr_.trimmed());
    if (ui::MsgBox(question, ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Credit Memo"), ui::Answer::No) !=
        ui::Answer::Yes)
        return;
    cashier::CreditMemoOutcome out;
    // The wait notice lives as long as this block, so it is gone before an error message or the
    // printing comes up.
    try {
        // A memo waiting for the cashier to finish writing the receipt says
        // so over the form while it waits.
        requests::WaitNotice waitShown(&userDb());
        out = cashier::issueCreditMemo(userDb(), issue);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The credit memo was not issued; nothing was credited."), e);
        return;
    }
    // Printing needs the number issueCreditMemo returned, and the catch above leaves the method,
    // so a failed issue prints nothing.
    printMemo(out.memoNumber, false);
    accept();
}

void frmCreditMemo::printMemo(const QString& memoNumber, bool reprint)
{
    // Who issued the memo and who approved it are read from its rows; a
    // reprint's foot names the user who prints it again.
    const auto& s = session();
    const QString name = patientName();
    // The values carry no names, so their order has to match what the report expects. The last one
    // tells a first print from a reprint.
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), reportPath("RadFormRefund.rpt"), QStringLiteral("Credit Memo"),
                           false,
                           {name, s.gHospitalAddress, name, memoNumber,
                            s.gCurrentUser ? s.gCurrentUser->employeename() : QString(), reprint});
}

void frmCreditMemo::cmdReprint_Click()
{
    // The number belongs to the receipt last read and is empty when that receipt has no memo to
    // print again.
    if (!reprintNumber_.isEmpty())
        printMemo(reprintNumber_, true);
}

void frmCreditMemo::cmdPrint_Click()
{
    const auto& s = session();
    const int row = grdExams->currentRow();
    // Goes by the current row and not by the marks. With no usable row the slip number is passed
    // as empty text.
    const QString slip = row >= 0 && row < int(lines_.size()) ? lines_[size_t(row)].csNum : QString();
    const bool memo = optType[0]->isChecked();
    const QString title = memo ? QStringLiteral("Credit Memo") : QStringLiteral("Refund Slip");
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"), reportPath(memo ? "CreditMemo.rpt" : "RefundSlip.rpt"),
                           QStringLiteral("Credit Memo"), false,
                           {slip, s.gSectionRevenueId, txtRemarks->text(), s.gHospitalName, s.gHospitalAddress, title,
                            employeeName()});
}

void frmCreditMemo::cmdClose_Click()
{
    reject();
}

// Accepting, rejecting or closing the dialog comes through here, so an accepted number does not
// last into the next showing. Until a receipt is read again, cmdSave_Click would carry an empty OR
// number.
void frmCreditMemo::done(int result)
{
    acceptedOr_.clear();
    QDialog::done(result);
}

} // namespace talvir
