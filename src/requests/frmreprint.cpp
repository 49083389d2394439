/*
 * Finds a patient's visit, lists its charge lines for the session's section and prints a line's
 * slip or request form again. cmdFind_Click looks the typed number up directly or through the
 * patient picker, stores the visit in admission_ and calls LoadCharges. The print methods work on
 * slip_, which keepCurrentRow copies from column 1 of the current row, so it has to run before
 * slip_ is used. Print then takes one of two papers, depending on what the site prints for a new
 * charge.
 */
#include "requests/frmreprint.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "patients/frmpatientlist.h"
#include "patients/patientlookups.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/inpatient.h"
#include "requests/patientsearchframe.h"
#include "requests/reprint.h"
#include "suite/currentuser.h"
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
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

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

// The eight headers, the eight widths, the column count set in the constructor and the width loop
// in LoadCharges must change together.
const char* const kHeaders[] = {"", "REF. #", "DATE", "CODE", "DESCRIPTION", "QTY", "AMOUNT", "ENCODER"};
// In the proportions of the original's twips (1000, 2000, 1000, 3000, 1000 ...).
const int kWidths[] = {14, 80, 140, 70, 240, 50, 80, 80};

// The slips' last parameter: the page's foot says the paper is a reprint and
// when it was printed again, so it is never taken for the original.
const QVariant kReprint(true);

} // namespace

frmReprint::frmReprint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReprint"));
    setWindowTitle(QStringLiteral("Reprint Charge Slip"));
    setModal(true);

    auto* Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Reprint Charge Slip"));
    // The helper builds the search boxes; their pointers are kept as members because finding fills
    // them and printing reads them.
    const PatientSearchFrame search = makePatientSearchFrame(this, this);
    auto* fraSearch = search.frame;
    cmbPatientCode = search.cmbPatientCode;
    txtIDNum = search.txtIDNum;
    txtHospNum = search.txtHospNum;
    txtLastname = search.txtLastname;
    txtFirstname = search.txtFirstname;
    txtMiddlename = search.txtMiddlename;
    cmdFind = search.cmdFind;

    auto* fraCharges = ui::make<QGroupBox>(this, "fraCharges");
    fraCharges->setTitle(QStringLiteral("Charges"));
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    grdTable->setColumnCount(8);
    grdTable->verticalHeader()->hide();
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->horizontalHeader()->setStretchLastSection(true);
    grdTable->installEventFilter(this);
    (new QVBoxLayout(fraCharges))->addWidget(grdTable);

    cmdPrint = ui::make<QPushButton>(this, "cmdPrint", "&Print");
    cmdRequestForm = ui::make<QPushButton>(this, "cmdRequestForm", "Print &Request Form");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdPrint->setEnabled(false);
    cmdRequestForm->setEnabled(false);
    // With auto-default off, Enter is left to eventFilter, where it finds, or prints from the
    // list.
    for (QPushButton* b : {cmdFind, cmdPrint, cmdRequestForm, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(fraSearch);
    layout->addWidget(fraCharges, 1);
    layout->addLayout(ui::buttonRow({cmdPrint, cmdRequestForm, cmdClose}));
    resize(820, 560);
    ui::setTabOrder({cmbPatientCode, txtIDNum, cmdFind, grdTable, cmdPrint, cmdRequestForm, cmdClose});
    cmbPatientCode->setFocus();
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    // The LoadCharges call below reads nothing from the database, since admission_ is still empty.
    logPhrase(QStringLiteral("Open Reprint Charge Slip Form; "));
    LoadCharges(); // the empty list's header

    connect(cmdFind, &QPushButton::clicked, this, &frmReprint::cmdFind_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReprint::cmdPrint_Click);
    connect(cmdRequestForm, &QPushButton::clicked, this, &frmReprint::cmdRequestForm_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmReprint::cmdClose_Click);
    // Any click on the list allows the request form; a row with a slip allows Print.
    connect(grdTable, &QTableWidget::cellClicked, this, [this] { cmdRequestForm->setEnabled(true); });
    // A blank row has no cell in column 1, so Print goes off there. Clearing cells does not change
    // the current cell and sends no signal, which is why LoadCharges also sets the button itself.
    connect(grdTable, &QTableWidget::currentCellChanged, this, [this](int r) {
        const QTableWidgetItem* slip = r < 0 ? nullptr : grdTable->item(r, 1);
        cmdPrint->setEnabled(slip && !slip->text().isEmpty());
    });
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdPrint->isEnabled())
            cmdPrint_Click();
    });
}

// Both accept and reject end in done, so leaving by Escape or by the window's close button is
// logged as well.
void frmReprint::done(int result)
{
    logPhrase(QStringLiteral("Exit Reprint Charge Slip Form; "));
    QDialog::done(result);
}

bool frmReprint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = ui::isPlainEnter(key);
        if (watched == cmbPatientCode) {
            // True from the helper means the key has been dealt with; otherwise it goes on to the
            // base class.
            if (patientCodeKey({nullptr, cmbPatientCode, txtIDNum}, key))
                return true;
        } else if (watched == txtIDNum && enter) {
            cmdFind_Click();
            return true;
        } else if (watched == grdTable && enter) {
            // Enter counts like a click on the row, so the request form is allowed here too.
            cmdRequestForm->setEnabled(true);
            if (cmdPrint->isEnabled())
                cmdPrint_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Tries the typed number directly first. If that finds nobody, the picker opens, and a number
// chosen there is put into the box and looked up by a second run of this method, which then fills
// the names and the list.
void frmReprint::cmdFind_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const bool inPatient = cmbPatientCode->currentIndex() == 0;
    // Index 0 of the combo means in-patient. The same kind, 3 or 5, goes to the direct lookup and
    // to the picker, so both search the same sort of patient.
    const int kind = inPatient ? 3 : 5;
    const QString typed = txtIDNum->text();
    try {
        clsAssessInfo& info = gAssessInfo();
        if (info.PatientInformationFound(kind, 2, typed.trimmed())) {
            txtLastname->setText(info.LastName);
            txtFirstname->setText(info.FirstName);
            txtHospNum->setText(info.Hospnumber);
            txtIDNum->setText(info.Idnumber);
            txtMiddlename->setText(info.MiddleName);
            // The visit is kept apart from the text box: typing another number without finding it
            // does not change what LoadCharges and PrintSlipOld use.
            admission_ = txtIDNum->text().trimmed();
            LoadCharges();
            return;
        }
    } catch (const std::exception& e) {
        // A failed lookup ends here and does not fall through to the picker, which is meant for a
        // number not found.
        ui::ui().showError(QStringLiteral("The patient could not be looked up."), e);
        return;
    }
    // The options must be set before the picker is shown, and its answers are read from the same
    // object afterwards.
    frmPatientList& picker = frmPatientList::instance();
    picker.ListOption = kind;
    picker.SearchString = typed;
    picker.setWindowTitle(inPatient ? QStringLiteral("In Patient") : QStringLiteral("Out Patient"));
    picker.showPicker();
    // Nothing chosen: the boxes and the list stay as they were.
    if (picker.isCancel && !picker.SearchNow)
        return;
    txtHospNum->setText(picker.Hospnumber);
    txtIDNum->setText(picker.Idnumber);
    // Getting here with isCancel set means the picker's SearchNow was set; the flag cleared is
    // this form's own SearchNow.
    if (picker.isCancel)
        SearchNow = false;
    // An empty number ends the search. A number the lookup does not find brings the picker up
    // again.
    if (!picker.Idnumber.trimmed().isEmpty())
        cmdFind_Click();
}

// The lines are read before the table is touched, so a failed read leaves the list as it was. An
// empty admission_ skips the query and counts as no lines.
void frmReprint::LoadCharges()
{
    std::vector<ReprintLine> lines;
    if (!admission_.isEmpty()) {
        try {
            lines = reprintLines(userDb(), session().gSectionRevenueId, admission_);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient's charges could not be read."), e);
            return;
        }
    }
    grdTable->clearContents();
    QStringList headers;
    for (const char* h : kHeaders)
        headers << QString::fromLatin1(h);
    grdTable->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < 8; ++c)
        grdTable->setColumnWidth(c, kWidths[c]);
    // A list without rows keeps the earlier list's rows, now blank.
    if (int(lines.size()) > grdTable->rowCount())
        grdTable->setRowCount(int(lines.size()));
    int r = 0;
    for (const ReprintLine& l : lines) {
        // Column 0 stays blank; the seven values go to columns 1 to 7, the slip number first. The
        // print methods and the signal handler rely on it being in column 1.
        int c = 1;
        for (const QString& v : {l.refNum, l.date, l.itemId, l.description, l.quantity, l.amount, l.encoder})
            grdTable->setItem(r, c++, new QTableWidgetItem(v));
        ++r;
    }
    // Surplus rows go only when there are lines. With 10 old rows and 3 new lines, rows 0 to 2 are
    // written and the table is cut to 3; with no lines all 10 stay, blank.
    if (!lines.empty()) {
        grdTable->setRowCount(int(lines.size()));
        grdTable->setCurrentCell(0, 1);
    }
    // Set directly because cell (0, 1) may already have been current, and then setCurrentCell
    // sends no signal.
    cmdPrint->setEnabled(!lines.empty());
}

// No current row or no cell in column 1 gives an empty slip_, which the callers that print a slip
// take as nothing to print.
void frmReprint::keepCurrentRow()
{
    const int r = grdTable->currentRow();
    const QTableWidgetItem* slip = r < 0 ? nullptr : grdTable->item(r, 1);
    slip_ = slip ? slip->text() : QString();
}

// Takes the current row itself, so it can also be called without going through cmdPrint_Click.
void frmReprint::PrintSlipOld()
{
    keepCurrentRow();
    if (slip_.isEmpty())
        return;
    // The paper Save/Print printed, from what the slip's rows keep, filled
    // as Save/Print fills it; only the foot says it is a reprint.
    QVariantMap values;
    try {
        db::Database& d = userDb();
        // The log entry is written before the slip is read: a reprint that finds no lines is still
        // logged, and if logging throws, nothing is printed.
        writeBusinessLog(d, BusinessAction::ReprintChargeSlip, LogUser::LoggedIn, {slip_});
        const auto paper = savedSlipPaper(d, slip_, session().gSectionRevenueId, admission_);
        if (!paper) {
            ui::MsgBox(QStringLiteral("Charge slip %1 has no lines of this section for %2 any more.")
                           .arg(slip_, admission_),
                       ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        values = requests::costCenterSlipValues(*paper);
        values.insert(QStringLiteral("REPRINT"), true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The charge slip could not be prepared."), e);
        return;
    }
    requests::showCostCenterSlip(slip_, values);
}

void frmReprint::cmdPrint_Click()
{
    keepCurrentRow();
    if (slip_.isEmpty())
        return;
    logPhrase(QStringLiteral("Click Print; "));
    const auto& s = session();
    // The slip printed again is the one the site's Save/Print printed.
    if (requests::printsCostCenterSlip(s)) {
        PrintSlipOld();
        return;
    }
    // These parameters go by position, so their order must match the report, with the reprint mark
    // last. Without a current user the employee name is empty.
    ModFunc::PreviewReport(QStringLiteral("RADIOLOGY"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/ChargeSlip_NewFormat.rpt"),
                           QStringLiteral("CHARGESLIP"), false,
                           {slip_, txtIDNum->text().trimmed(), s.gSectionRevenueId, s.gHospitalAddress, s.gHospitalName,
                            s.gCurrentUser ? s.gCurrentUser->employeename() : QString(), kReprint});
}

// Checks the slip number itself, because a click on any row enables the button, even on one that
// has gone blank.
void frmReprint::cmdRequestForm_Click()
{
    const int r = grdTable->currentRow();
    const QTableWidgetItem* slip = r < 0 ? nullptr : grdTable->item(r, 1);
    if (!slip || slip->text().trimmed().isEmpty())
        return;
    keepCurrentRow();
    const auto& s = session();
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/RadioConsultationCharged.rpt");
    // The report must open before anything is added or shown; when it does not, the method ends
    // without a preview.
    if (!ModFunc::OpenReport(path, QStringLiteral("RADIOLOGY"),
                             {slip_, s.gSectionRevenueId, s.gHospitalName, s.gHospitalAddress, s.gHospitalTitle,
                              s.gCurrentUser ? s.gCurrentUser->employeename() : QString(), txtHospNum->text(),
                              kReprint}))
        return;
    // At this site two more reports are opened with the slip, section and hospital number, before
    // ShowReport brings up the result.
    if (s.gSiteCode == u"QRM") {
        for (const char* sub : {"ItemCharged", "ItemCharged2"})
            ModFunc::OpenReportWithCompany(QLatin1String(sub), QStringLiteral("RADIOLOGY"),
                                           {slip_, s.gSectionRevenueId, txtHospNum->text()});
    }
    ModFunc::ShowReport(false, QStringLiteral("Radiology Request Form"), false, QString(), QString(), QString());
}

void frmReprint::cmdClose_Click()
{
    logPhrase(QStringLiteral("Exit Reprint Charge Slip Form; "));
    reject();
}

} // namespace talvir
