/*
 * Lists assessments in a grid and lets the user revoke or reprint the one chosen.
 * LoadAssessmentList fills the grid from the last name and the previous-assessments box, then
 * marks each row by status; the section boxes only hide or show rows already loaded. Choosing a
 * row runs rowChosen, which turns Revoke and Reprint on or off by its status, and the double-click
 * and Enter paths obey the Revoke button's state. A revocation goes through a reason panel, an
 * optional administrator password, a check in the database and a confirmation, and then reloads
 * the list.
 */
#include "requests/frmassessstatus.h"
#include "common/businesslog.h"
#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/assessment.h"
#include "requests/entrysave.h"
#include "requests/pricing.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace talvir {

using namespace requests;

namespace {

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

QLabel* swatch(QWidget* parent, const QColor& colour)
{
    auto* l = new QLabel(parent);
    l->setFixedSize(18, 14);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray;").arg(colour.name()));
    return l;
}

} // namespace

frmAssessStatus::frmAssessStatus(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAssessStatus"));
    setModal(true);
    setWindowTitle(QStringLiteral("Assessment Status"));
    ui::registerForm(this);

    Label6 = ui::make<QLabel>(this, "Label6", "Assessment Status ");
    QFont big = Label6->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    Label6->setFont(big);

    auto* nameLabel = ui::make<QLabel>(this, "lblLastname", "Enter &Lastname : ");
    txtLastname = ui::make<QLineEdit>(this, "txtLastname");
    nameLabel->setBuddy(txtLastname);
    txtLastname->installEventFilter(this);
    chkShowPrevious = ui::make<QCheckBox>(this, "chkShowPrevious", "&Show Previous Assessments");

    grdTable = ui::make<QTableWidget>(this, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->setAlternatingRowColors(false);
    grdTable->installEventFilter(this);
    lblLabel = ui::make<QLabel>(this, "lblLabel", "Double-click on the entry you want to be revoked.");

    auto* legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("LEGENDS:"), this));
    // The legend takes its colours from statusListColour, as the rows do, so the two stay in step.
    // The result is dereferenced unchecked: a status added here must have a colour.
    const std::pair<LineStatus, const char*> legends[] = {
        {LineStatus::Revoked, "Revoked"},
        {LineStatus::Paid, "Paid"},
        {LineStatus::Credited, "Credited"},
        {LineStatus::Unpaid, "Unpaid"}};
    for (const auto& [status, text] : legends) {
        legend->addWidget(swatch(this, *statusListColour(status)));
        legend->addWidget(new QLabel(QLatin1String(text), this));
    }
    legend->addStretch(1);

    picDept = ui::make<QGroupBox>(this, "picDept", "Sections");
    auto* deptRow = new QHBoxLayout(picDept);
    const char* captions[] = {"X-Ray", "CT Scan", "Ultrasound", "Mammography", "MRI", "OB Ultrasound", "Nuclear"};
    for (int i = 0; i < 7; ++i) {
        chkRev[i] = ui::make<QCheckBox>(picDept, ui::indexed(QStringLiteral("chkRev"), i), QLatin1String(captions[i]));
        deptRow->addWidget(chkRev[i]);
        // clicked comes from the user's click and not from setChecked, so ticks set that way in
        // code neither filter the grid nor save the choice again.
        connect(chkRev[i], &QCheckBox::clicked, this, [this] {
            sectionClicked();
            ModFunc::SaveDefaultModalityChecks(this);
        });
    }

    frRevokeReason = ui::make<QGroupBox>(this, "frRevokeReason", "Reason for Revoke:");
    txtReason = ui::make<QLineEdit>(frRevokeReason, "txtReason");
    cmdOkRevoke = ui::make<QPushButton>(frRevokeReason, "cmdOkRevoke", "Re&voke");
    cmdCloseRevoke = ui::make<QPushButton>(frRevokeReason, "cmdCloseRevoke", "Cl&ose");
    auto* reasonRow = new QHBoxLayout(frRevokeReason);
    reasonRow->addWidget(txtReason, 1);
    reasonRow->addWidget(cmdOkRevoke);
    reasonRow->addWidget(cmdCloseRevoke);
    frRevokeReason->hide();

    pctLoading = ui::make<QGroupBox>(this, "pctLoading", "");
    auto* loadingRow = new QHBoxLayout(pctLoading);
    loadingRow->addWidget(new QLabel(QStringLiteral("Please wait while the program processes your request..."), this));
    pbLoading = ui::make<QProgressBar>(pctLoading, "pbLoading");
    cmdAbort = ui::make<QPushButton>(pctLoading, "cmdAbort", "&Abort");
    loadingRow->addWidget(pbLoading, 1);
    loadingRow->addWidget(cmdAbort);
    pctLoading->hide();

    cmdReprint = ui::make<QPushButton>(this, "cmdReprint", "Re&print");
    cmdRevoke = ui::make<QPushButton>(this, "cmdRevoke", "&Revoke");
    cmdDailyReport = ui::make<QPushButton>(this, "cmdDailyReport", "Print &Daily Report");
    cmdSectionView = ui::make<QPushButton>(this, "cmdSectionView", "Section Vie&w");
    cmdSectionView->setToolTip(QStringLiteral("Today's assessment items of the section with their payment status"));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // A QDialog passes Enter to an auto-default button. With that off, Enter in the name box or
    // the grid does only what eventFilter gives it, and Enter in the reason box presses nothing.
    for (QPushButton* b : {cmdReprint, cmdRevoke, cmdDailyReport, cmdSectionView, cmdClose, cmdOkRevoke,
                           cmdCloseRevoke, cmdAbort})
        b->setAutoDefault(false);
    enableRevokeReprint(false);

    auto* search = new QHBoxLayout;
    search->addWidget(nameLabel);
    search->addWidget(txtLastname, 1);
    search->addWidget(chkShowPrevious);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(legend, 1);
    buttons->addWidget(cmdReprint);
    buttons->addWidget(cmdRevoke);
    buttons->addWidget(cmdDailyReport);
    buttons->addWidget(cmdSectionView);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(search);
    layout->addWidget(picDept);
    layout->addWidget(pctLoading);
    layout->addWidget(grdTable, 1);
    layout->addWidget(lblLabel);
    layout->addWidget(frRevokeReason);
    layout->addLayout(buttons);
    resize(1100, 600);
    ui::setTabOrder({txtLastname, chkShowPrevious, grdTable, txtReason, cmdOkRevoke, cmdCloseRevoke, cmdReprint,
                     cmdRevoke, cmdDailyReport, cmdSectionView, cmdClose});

    // Once the name is edited the rows no longer answer to it, so both actions go off until a row
    // is chosen again. textEdited ignores text set by code.
    connect(txtLastname, &QLineEdit::textEdited, this, [this] { enableRevokeReprint(false); });
    // A name is asked for whether the box is being ticked or cleared; without one the list stays
    // as it was.
    connect(chkShowPrevious, &QCheckBox::clicked, this, [this] {
        enableRevokeReprint(false);
        if (txtLastname->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please enter a search text."), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
        LoadAssessmentList();
    });
    connect(grdTable, &QTableWidget::itemSelectionChanged, this, [this] { rowChosen(); });
    // Goes by the button's state, so rowChosen remains the one place that decides which rows may
    // be revoked.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdRevoke->isEnabled())
            cmdRevoke_Click();
    });
    connect(cmdRevoke, &QPushButton::clicked, this, [this] { cmdRevoke_Click(); });
    connect(cmdOkRevoke, &QPushButton::clicked, this, [this] { cmdOkRevoke_Click(); });
    connect(cmdCloseRevoke, &QPushButton::clicked, this, [this] {
        txtReason->clear();
        frRevokeReason->hide();
        grdTable->setFocus();
    });
    connect(cmdReprint, &QPushButton::clicked, this, [this] { cmdReprint_Click(); });
    connect(cmdDailyReport, &QPushButton::clicked, this, [this] { cmdDailyReport_Click(); });
    connect(cmdSectionView, &QPushButton::clicked, this, [] { ui::openScreen(QStringLiteral("frmAssessmentStatus")); });
    connect(cmdAbort, &QPushButton::clicked, this, [] { session().gAbortRequested = true; });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        logPhrase(QStringLiteral("Exit Assessment Status; "));
        accept();
    });
}

void frmAssessStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!loaded_) {
        // showEvent comes again whenever the window is shown again; the flag keeps the opening log
        // entry and the load to the first time.
        loaded_ = true;
        Form_Load();
    }
}

// The order matters: sectionClicked filters rows by the ticks, so both the rows and the saved
// ticks must be in place before it runs. Without unified sections the boxes are disabled and no
// filter is applied here.
void frmAssessStatus::Form_Load()
{
    logPhrase(QStringLiteral("Open Assessment Status; "));
    LoadAssessmentList();
    ModFunc::LoadDefaultModalityChecks(this);
    if (session().gUnifiedSections) {
        picDept->setEnabled(true);
        sectionClicked();
    } else {
        picDept->setEnabled(false);
    }
    txtLastname->setFocus();
}

QString frmAssessStatus::cell(int row, int column) const
{
    return patients::cellText(grdTable, row, column);
}

int frmAssessStatus::currentRow() const
{
    return grdTable->currentRow();
}

void frmAssessStatus::enableRevokeReprint(bool on)
{
    cmdRevoke->setEnabled(on);
    cmdReprint->setEnabled(on);
}

// Refills the grid behind the waiting panel. A failed query empties the grid and reports the
// error, then carries on through the same closing steps, so the grid comes back and the panel goes
// away either way. Those steps must therefore cope with a grid that has no rows or columns.
void frmAssessStatus::LoadAssessmentList()
{
    pctLoading->show();
    grdTable->hide();
    // The refill replaces the rows, so whatever was chosen before no longer counts.
    enableRevokeReprint(false);
    try {
        const db::Result r = assessmentStatusList(userDb(), session().gSectionRevenueId, txtLastname->text(),
                                                  chkShowPrevious->isChecked());
        patients::fillGrid(grdTable, r, 1);
        showAmounts();
    } catch (const std::exception& e) {
        patients::clearGrid(grdTable);
        ui::ui().showError(QStringLiteral("The assessments could not be listed."), e);
    }
    if (grdTable->columnCount() > 0)
        grdTable->setHorizontalHeaderItem(ColMarker, new QTableWidgetItem(QString()));
    // Widths of the columns shown; the others the window reads are hidden.
    const std::pair<int, int> widths[] = {{ColMarker, 500}, {ColTransNum, 0}, {ColName, 4000}, {3, 0},
                                          {4, 3000},        {ColNumber, 1250}, {6, 1000},    {7, 1000},
                                          {ColSection, 0},  {9, 2000},         {ColIdNum, 0}, {11, 1500},
                                          {ColStatus, 0}};
    for (const auto& [column, twips] : widths) {
        // The result may have fewer columns than this table, or none after a failure.
        if (column >= grdTable->columnCount())
            continue;
        grdTable->setColumnHidden(column, twips == 0);
        if (twips)
            grdTable->setColumnWidth(column, patients::twips(twips));
    }
    colorRowsByStatus();
    // A grid with no visible row is disabled, which also keeps Enter in the name box from moving
    // the focus there.
    grdTable->setEnabled(ModFunc::CountVisibleGridRows(grdTable) != 0);
    grdTable->show();
    pctLoading->hide();
}

// Amounts read the same from either backend (one keeps 350, the other
// 350.00): to the cent, right-aligned with the quantities.
void frmAssessStatus::showAmounts()
{
    for (int r = 0; r < grdTable->rowCount(); ++r)
        for (int column : {int(ColAmount), int(ColQty)})
            if (auto* item = grdTable->item(r, column)) {
                // A quantity keeps its text and is only aligned; an amount is parsed and written
                // back, so 350 and 350.00 end up as the same text.
                if (column == ColAmount)
                    item->setText(pricing::amountText(pricing::valueOfText(item->text())));
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
}

// Colours only the marker cell, by the hidden status column. The cell is created where the fill
// left none, and a status without a colour keeps the plain background.
void frmAssessStatus::colorRowsByStatus()
{
    for (int r = 0; r < grdTable->rowCount(); ++r) {
        auto* marker = grdTable->item(r, ColMarker);
        if (!marker) {
            marker = new QTableWidgetItem;
            grdTable->setItem(r, ColMarker, marker);
        }
        if (const auto colour = statusListColour(lineStatusOf(cell(r, ColStatus))))
            marker->setBackground(*colour);
    }
}

// Hides and shows rows without a new query. The chosen row may be among those just hidden, so both
// actions go off until another is chosen.
void frmAssessStatus::sectionClicked()
{
    ModFunc::FilterGridByModality(this, grdTable, ColSection);
    grdTable->setEnabled(ModFunc::CountVisibleGridRows(grdTable) != 0);
    enableRevokeReprint(false);
}

// Sets the two buttons from the chosen row's status. Unpaid allows both, Revoked neither, and
// Paid, Credited or any other status only a reprint.
void frmAssessStatus::rowChosen()
{
    const int row = currentRow();
    // A table can keep its current row after the selection is cleared or the row is hidden, so a
    // valid index alone is not enough.
    if (row < 0 || grdTable->isRowHidden(row) || grdTable->selectedItems().isEmpty()) {
        enableRevokeReprint(false);
        return;
    }
    switch (lineStatusOf(cell(row, ColStatus))) {
    case LineStatus::Unpaid:
        enableRevokeReprint(true);
        break;
    case LineStatus::Revoked:
        enableRevokeReprint(false);
        break;
    case LineStatus::Paid:
    case LineStatus::Credited:
    case LineStatus::Other:
        cmdRevoke->setEnabled(false);
        cmdReprint->setEnabled(true);
        break;
    }
}

// Handles Enter in the name box and the grid and swallows it there, so the dialog does not act on
// it too. Other keys pass through.
bool frmAssessStatus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == txtLastname && enter) {
            // An empty name is refused only together with previous assessments; with that box
            // clear, Enter lists without a name.
            if (txtLastname->text().trimmed().isEmpty() && chkShowPrevious->isChecked()) {
                ui::MsgBox(QStringLiteral("Please enter a search text."), ui::Buttons::OK, ui::Icon::Critical,
                           QStringLiteral("MESSAGE"));
                return true;
            }
            LoadAssessmentList();
            if (grdTable->rowCount() > 0 && grdTable->isEnabled()) {
                grdTable->setFocus();
                // Selecting the row fires rowChosen, which sets the buttons for it. If that first
                // row is visible and Unpaid, a second Enter, now in the grid, opens the reason
                // panel.
                grdTable->selectRow(0);
            }
            return true;
        }
        if (watched == grdTable && enter) {
            if (cmdRevoke->isEnabled())
                cmdRevoke_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Only opens the panel, with an empty reason; nothing is written until cmdOkRevoke_Click.
void frmAssessStatus::cmdRevoke_Click()
{
    txtReason->clear();
    frRevokeReason->show();
    txtReason->setFocus();
}

// Revokes the row that is current at this click. Each refusal on the way returns with the panel
// open and the typed reason kept; only a completed revocation closes the panel and clears the
// text.
void frmAssessStatus::cmdOkRevoke_Click()
{
    const Session& s = session();
    const int row = currentRow();
    if (row < 0)
        return;
    // Asked only where gLoginID is set; a password not accepted ends the attempt before the
    // database is touched.
    if (s.gLoginID && !ModFunc::AskAdministratorPassword(this))
        return;
    const QString number = cell(row, ColNumber).trimmed();
    try {
        // The list may be older than the database, for instance when the cashier took the payment
        // after it was loaded, so the assessment is checked there and not by the row's colour.
        if (!canRevokeAssessment(userDb(), number)) {
            ui::MsgBox(QStringLiteral("Assessment %1 cannot be revoked: it has been paid at the cashier or is already "
                                      "revoked.")
                           .arg(number),
                       ui::Buttons::OK, ui::Icon::Warning, QStringLiteral("Reasons for Revoke"));
            return;
        }
        if (txtReason->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Please type a valid reason."), ui::Buttons::OK, ui::Icon::Warning,
                       QStringLiteral("Reasons for Revoke"));
            txtReason->setFocus();
            return;
        }
        if (ui::MsgBox(QStringLiteral("Are you sure to revoke the assessment entry?"), ui::Buttons::YesNo,
                       ui::Icon::Question) != ui::Answer::Yes)
            return;
        // Where the cashier is writing the assessment's lines, the
        // revocation waits for it, and says so over the form.
        const RevokeOutcome outcome = [&] {
            // Lives only as long as this lambda, so the notice is gone before the outcome's
            // message box opens, and also when the call throws.
            WaitNotice waitShown(&userDb());
            return revokeAssessment(userDb(), cell(row, ColTransNum), number, cell(row, ColSection),
                                    txtReason->text(), s);
        }();
        // The earlier check does not settle it: the assessment can change while the confirmation
        // stands open, so the outcome of the revocation itself decides.
        if (outcome != RevokeOutcome::Revoked) {
            ui::MsgBox(revokeRefusal(outcome, number), ui::Buttons::OK, ui::Icon::Warning,
                       QStringLiteral("Reasons for Revoke"));
            return;
        }
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The assessment was not revoked."), e);
        return;
    }
    ui::MsgBox(QStringLiteral("Assessment has been revoked."), ui::Buttons::OK, ui::Icon::Information);
    logPhrase(QStringLiteral("Click Revoke; "));
    frRevokeReason->hide();
    txtReason->clear();
    // Reads the new status back into the grid and turns both buttons off, since the row that was
    // revoked is no longer chosen.
    LoadAssessmentList();
}

// Reprints from what is stored under the assessment's number. Only the title, the hospital's
// heading and the reprint mark are added here.
void frmAssessStatus::cmdReprint_Click()
{
    const Session& s = session();
    const int row = currentRow();
    if (row < 0)
        return;
    const QString number = cell(row, ColNumber).trimmed();
    try {
        if (s.gClientForm) {
            // The log entry is committed before the slip is put together, so it stands even if the
            // printing then fails; if the logging throws, nothing is printed.
            db::Transaction tx(userDb());
            writeBusinessLog(userDb(), BusinessAction::ReprintAssessmentSlip, LogUser::LoggedIn, {number});
            tx.commit();
            logPhrase(QStringLiteral("Click Reprint; "));
        }
        // The assessment's own slip as it was printed when saved: its lines
        // and total, who saved it, the room, the age and the time of the save
        // (the page's foot says it is a reprint and when it was printed).
        const SectionInfo* sec = sectionByRevenueId(s, cell(row, ColSection));
        QVariantMap slip = assessmentSlipValues(userDb(), number);
        slip.insert(QStringLiteral("TITLE"),
                    assessmentSlipTitle(sec ? QLatin1String(sec->code) : s.gSectionCode, number));
        slip.insert(QStringLiteral("HOSPITAL"), s.gHospitalName);
        slip.insert(QStringLiteral("ADDRESS"), s.gHospitalAddress);
        slip.insert(QStringLiteral("REPRINT"), true);
        printAssessmentSlip(number, slip, false);
        // The request form follows the slip only where client forms are off and cash request forms
        // are on.
        if (!s.gClientForm && s.gCashRequestForm)
            printCashRequestForm(number, cell(row, ColSection), false, true);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The assessment slip was not reprinted."), e);
    }
}

void frmAssessStatus::cmdDailyReport_Click()
{
    try {
        // The day is taken from the database server, so the report does not depend on this
        // workstation's clock.
        showDailyAssessments(session().gSectionRevenueId, userDb().serverNow().date());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The list of assessments could not be printed."), e);
    }
}

} // namespace talvir
