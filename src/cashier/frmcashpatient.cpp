/*
 * Lists walk-in patients matching a name, or sends the search for out-patients and in-patients to
 * a separate screen, and opens request entry for the patient picked. Form_Load starts with a
 * walk-in search on PatientName, so the caller has to set that first. walkIns_ and the grid are
 * replaced together and share row numbers, which is how a picked row leads back to its record.
 * Both kinds of search end in handOver, which closes the listing and calls openCashRequest to
 * load, fill and show the request form.
 */
#include "cashier/frmcashpatient.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/frmoutpatient.h"
#include "requests/outpatient.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <memory>

namespace talvir {

using cashier::CashPatient;
using cashier::CashPatientKind;

namespace {

// The order has to be that of the columns walkInsNamed returns, since searchWalkIns fills the
// cells by position: field 0 goes under "Hosp. No.", field 11 under "Sex". A heading added here
// needs its field at the same place in the result.
const char* const kHeaders[] = {"Hosp. No.",  "ID No.",   "Last Name", "First Name", "Middle Name", "House/Street",
                                "Barangay",   "Town",     "Birth Date", "Age",       "Civil Status", "Sex"};

} // namespace

frmCashPatient::frmCashPatient(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCashPatient"));
    setWindowTitle(QStringLiteral("Listing"));
    setModal(true);
    lblTitle = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("List of Cash Patient"));
    lblPatientName = ui::make<QLabel>(this, "lblPatientName");
    QFont bold = lblPatientName->font();
    bold.setBold(true);
    lblPatientName->setFont(bold);
    cboSearchBy = ui::make<QComboBox>(this, "cboSearchBy");
    // The positions matter: kind() reads 0 as out-patient, 2 as in-patient and anything else as
    // walk-in. The box is filled before its signal is connected, so the first item becoming
    // current calls nothing here.
    cboSearchBy->addItems({QStringLiteral("Out-Patient"), QStringLiteral("Walk In"), QStringLiteral("In-Patient")});
    txtName = ui::make<QLineEdit>(this, "txtName");
    ModFunc::InstallKeyFilter(txtName, ModFunc::UpperKeyAscii);
    txtName->installEventFilter(this);
    txtAssessNum = ui::make<QLineEdit>(this, "txtAssessNum");
    // Hidden and left out of the layout: it carries the assessment number from setAssessmentNumber
    // to handOver.
    txtAssessNum->hide();
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "...");
    cmdSearch->setToolTip(QStringLiteral("Search"));
    grdOutPatient = ui::make<QTableWidget>(this, "grdOutPatient");
    grdOutPatient->verticalHeader()->hide();
    grdOutPatient->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdOutPatient->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdOutPatient->setSelectionMode(QAbstractItemView::SingleSelection);
    grdOutPatient->installEventFilter(this);
    // One column more than the headings, 12 + 1 = 13: column 0 stays blank and narrow, so field c
    // of a record sits in column c + 1.
    grdOutPatient->setColumnCount(int(std::size(kHeaders)) + 1);
    QStringList headers{QString()};
    for (const char* h : kHeaders)
        headers << QLatin1String(h);
    grdOutPatient->setHorizontalHeaderLabels(headers);
    cmdDisplay = ui::make<QPushButton>(this, "cmdDisplay", "&Display");
    cmdAddNew = ui::make<QPushButton>(this, "cmdAddNew", "&Add Walk-In Patient");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSearch, cmdDisplay, cmdAddNew, cmdClose})
        b->setAutoDefault(false);

    auto* find = new QGridLayout;
    auto* from = new QLabel(QStringLiteral("Search &from"), this);
    from->setBuddy(cboSearchBy);
    auto* name = new QLabel(QStringLiteral("&Name"), this);
    name->setBuddy(txtName);
    find->addWidget(from, 0, 0);
    find->addWidget(cboSearchBy, 0, 1);
    find->addWidget(name, 0, 2);
    find->addWidget(txtName, 0, 3);
    find->addWidget(cmdSearch, 0, 4);
    find->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addWidget(lblPatientName);
    layout->addLayout(find);
    layout->addWidget(grdOutPatient, 1);
    layout->addLayout(ui::buttonRow({cmdDisplay, cmdAddNew, cmdClose}));
    resize(1000, 480);
    ui::setTabOrder({cboSearchBy, txtName, cmdSearch, grdOutPatient, cmdDisplay, cmdAddNew, cmdClose});
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});

    connect(cboSearchBy, &QComboBox::currentIndexChanged, this, [this] { cboSearchBy_Click(); });
    connect(cmdSearch, &QPushButton::clicked, this, &frmCashPatient::cmdSearch_Click);
    connect(cmdDisplay, &QPushButton::clicked, this, &frmCashPatient::cmdDisplay_Click);
    connect(cmdAddNew, &QPushButton::clicked, this, &frmCashPatient::cmdAddNew_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmCashPatient::cmdClose_Click);
    connect(grdOutPatient, &QTableWidget::cellDoubleClicked, this, [this] { cmdDisplay_Click(); });
}

void frmCashPatient::logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// Has to be called before a patient is handed over. With a blank number openCashRequest fetches no
// paid items and opens the request without them.
void frmCashPatient::setAssessmentNumber(const QString& number)
{
    txtAssessNum->setText(number);
}

void frmCashPatient::Form_Load()
{
    logPhrase(QStringLiteral("Open Cash Patient Listing; "));
    cboSearchBy->setCurrentIndex(1); // Walk In
    // setCurrentIndex signals a real change and nothing else, so if the box already stood on Walk
    // In the button state would not be brought up to date without this call.
    cboSearchBy_Click();
    lblPatientName->setText(PatientName.trimmed());
    txtName->setText(cashier::searchNameOf(PatientName));
    txtName->setFocus();
    // Comes last because it reads the kind and the name set above. On Walk In it queries the
    // database and does not open the other search screen.
    cmdSearch_Click();
}

CashPatientKind frmCashPatient::kind() const
{
    switch (cboSearchBy->currentIndex()) {
    case 0:
        return CashPatientKind::OutPatient;
    case 2:
        return CashPatientKind::InPatient;
    default:
        return CashPatientKind::WalkIn;
    }
}

void frmCashPatient::cboSearchBy_Click()
{
    cmdAddNew->setEnabled(kind() == CashPatientKind::WalkIn);
}

bool frmCashPatient::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == txtName && ui::isPlainEnter(key)) {
            cmdSearch_Click();
            return true;
        }
        if (watched == txtName && key->key() == Qt::Key_Down) {
            grdOutPatient->setFocus();
            return true;
        }
        if (watched == grdOutPatient && ui::isPlainEnter(key)) {
            cmdDisplay_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCashPatient::cmdSearch_Click()
{
    // When checkTypedText refuses the text no search runs, but the log line below is still
    // written.
    if (ui::checkTypedText(this)) {
        const CashPatientKind k = kind();
        if (k == CashPatientKind::WalkIn)
            searchWalkIns();
        else
            searchRegistered(k);
    }
    logPhrase(QStringLiteral("Click Display;"));
}

void frmCashPatient::searchWalkIns()
{
    // The query fills a local result first, so a failure leaves walkIns_ and the grid untouched
    // and still matching.
    db::Result rows;
    try {
        rows = cashier::walkInsNamed(userDb(), txtName->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The walk-in patients could not be searched."), e);
        return;
    }
    // A search that finds nobody leaves the list as it was.
    if (rows.empty())
        return;
    // Record r and grid row r must stay the same patient, because cmdDisplay_Click indexes
    // walkIns_ with the current row. Sorting the grid alone would hand over someone else.
    walkIns_.assign(rows.begin(), rows.end());
    grdOutPatient->clearContents();
    grdOutPatient->setRowCount(int(walkIns_.size()));
    for (int r = 0; r < int(walkIns_.size()); ++r)
        for (int c = 0; c < int(std::size(kHeaders)); ++c) {
            const db::Row& row = walkIns_[size_t(r)];
            grdOutPatient->setItem(r, c + 1, new QTableWidgetItem(cashier::listCell(row.at(c), row.columnNames()[c])));
        }
    grdOutPatient->resizeColumnsToContents();
    // Has to follow resizeColumnsToContents, which sizes the blank column too.
    grdOutPatient->setColumnWidth(0, 12);
    grdOutPatient->setCurrentCell(0, 1);
    // While the dialog is still hidden, as when Form_Load runs before it is shown, the focus stays
    // in the name box.
    if (grdOutPatient->isVisible())
        grdOutPatient->setFocus();
}

bool frmCashPatient::searchRegistered(CashPatientKind k)
{
    ui::ScreenCall search;
    search.owner = this;
    search.handOver = {{QStringLiteral("Criteria"), txtName->text()},
                       {QStringLiteral("Kind"), k == CashPatientKind::InPatient ? 205 : 204},
                       {QStringLiteral("Mode"), true}};
    search.readBack = OutPatient::fieldNames();
    search.readBack << QStringLiteral("RoomID") << QStringLiteral("AttendingDr") << QStringLiteral("AttendingDrID")
                    << QStringLiteral("Valid");
    ui::openScreen(QStringLiteral("RadioSearch.PatientListing"), search);
    if (!search.reply.value(QStringLiteral("Valid")).toBool())
        return false;
    handOver(cashier::searchedPatient(search.reply), k);
    return true;
}

void frmCashPatient::cmdDisplay_Click()
{
    // currentRow is -1 when no cell is current. The row is also checked against walkIns_ because
    // it becomes an index below: with 3 walk-ins listed, rows 0 to 2 pass.
    const int row = grdOutPatient->currentRow();
    const QTableWidgetItem* number = row >= 0 ? grdOutPatient->item(row, 1) : nullptr;
    if (grdOutPatient->rowCount() == 0 || row < 0 || row >= int(walkIns_.size()) || !number ||
        number->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Select a name first!"), ui::Buttons::OK, ui::Icon::Warning,
                   QStringLiteral("Outpatient Listing"));
        return;
    }
    if (kind() != CashPatientKind::WalkIn) {
        // The walk-in still listed is not the patient of another kind:
        // search for that patient instead of opening an empty request.
        cmdSearch_Click();
        return;
    }
    handOver(cashier::walkInPatient(walkIns_[size_t(row)]), CashPatientKind::WalkIn);
}

void frmCashPatient::handOver(const CashPatient& patient, CashPatientKind k)
{
    // The dialog closes before request entry opens, so the new form is given the listing's parent
    // as its owner and not the closed listing itself.
    const QString assessment = txtAssessNum->text();
    done(QDialog::Accepted);
    openCashRequest(parentWidget(), patient, k, assessment);
}

void frmCashPatient::cmdAddNew_Click()
{
    logPhrase(QStringLiteral("Click Add Walk-In Patient; "));
    ui::ScreenCall walkIn;
    walkIn.owner = this;
    walkIn.readBack = {QStringLiteral("NewEntry")};
    ui::openScreen(QStringLiteral("frmWalkIn"), walkIn);
    if (walkIn.reply.value(QStringLiteral("NewEntry")).toBool())
        cmdSearch_Click();
}

void frmCashPatient::cmdClose_Click()
{
    reject();
}

// QDialog's accept and reject, Escape and the window's close button lead here, so the exit line is
// logged whichever way the listing is left.
void frmCashPatient::done(int result)
{
    logPhrase(QStringLiteral("Exit Cash Patient Listing; "));
    QDialog::done(result);
}

void openCashRequest(QWidget* owner, const CashPatient& patient, CashPatientKind kind, const QString& assessmentNumber)
{
    auto& s = session();
    auto entry = std::make_unique<frmOutPatient>(owner);
    std::vector<cashier::PaidItem> items;
    QVariantMap fill;
    // The account and the paid items are read here, before any box is filled or the form is shown.
    // On a failure the function returns, the unique_ptr deletes the half-prepared form, and the
    // user sees the message alone.
    try {
        // Set: the patient's numbers, which the form's load reads.
        entry->setProperty("HospNum", patient.patient.HospitalNumber);
        entry->setProperty("IdNum", patient.patient.Idnumber);
        // Load.
        entry->ensureLoaded();
        // Fill: the patient, then the paid items of the section.
        fill = cashier::cashRequestFill(patient, kind, lookUpAccount(userDb(), patient.patient.Idnumber));
        if (!assessmentNumber.trimmed().isEmpty())
            items = cashier::paidItems(userDb(), assessmentNumber, s.gSectionNumber);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The cash request could not be prepared; nothing was entered."), e);
        return;
    }
    ui::applyHandOver(entry.get(), fill);
    if (!assessmentNumber.trimmed().isEmpty()) {
        const cashier::CashItemsHandOver h = cashier::cashItemsHandOver(assessmentNumber, items, kind);
        entry->txtORNo->setText(h.orNumber);
        std::vector<requests::CashItem> paid;
        for (const cashier::PaidItem& i : items)
            paid.push_back({i.revenueId.isEmpty() ? s.gSectionRevenueId : i.revenueId, i.code, i.description,
                            i.quantity, i.amount});
        entry->enterPaidItems(paid);
        // The request is the assessment's: its requesting doctor and reason
        // come with it, never typed again.
        if (!items.empty()) {
            // The first item speaks for the assessment; the others are not looked at for the
            // doctor or the reason. An empty value leaves its box as the load and the fill left
            // it.
            const cashier::PaidItem& assessed = items.front();
            // Id and name are written as a pair even when one is empty, so a new id does not end
            // up beside an earlier doctor's name.
            if (!assessed.doctorId.isEmpty() || !assessed.doctorName.isEmpty()) {
                entry->txtDoctorID->setText(assessed.doctorId);
                entry->txtDoctor->setText(assessed.doctorName);
            }
            if (!assessed.reason.isEmpty())
                entry->txtReason->setText(assessed.reason);
            if (!assessed.surgical.isEmpty())
                entry->txtSurgical->setText(assessed.surgical);
        }
        if (h.setFlags) {
            entry->setProperty("NursingRequest", false);
            entry->setProperty("CashRequest", h.cashRequest);
        }
    }
    // Show.
    ui::ui().showModal(entry.get());
}

} // namespace talvir
