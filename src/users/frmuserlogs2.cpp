/*
 * Finds log-in sessions by employee code, user text and two dates, shows the details of one, and
 * prints logs through a report. The constructor builds and connects the widgets; Form_Load then
 * sets both dates and runs the first search before the form is shown. Search_Log refills the grid,
 * whose first column carries the key of each session. Moving to a row makes ShowLogDetails read
 * that session by its key, and printing the selected log passes the same key to the report. The
 * detail fields are shared state: an empty user ID there tells the print step that no session is
 * chosen.
 */
#include "users/frmuserlogs2.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/clock.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "users/formparts.h"
#include "users/userlogs.h"
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Search_Log copies at most this many values of a row, so the number has to agree with the header
// labels and with the list of column widths.
constexpr int kColumns = 6;

// The display format is fixed, month first, whatever the locale of the machine: the third day of
// April shows as 04/03 and the year. The parent owns the picker.
QDateEdit* datePicker(QWidget* parent, const char* name)
{
    auto* d = ui::make<QDateEdit>(parent, name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    return d;
}

} // namespace

frmUserLogs2::frmUserLogs2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLogs2"));
    setWindowTitle(QStringLiteral("User Logs Viewer"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = users::makeLogsTitleBand(this, lblTitle);

    auto* refine = new QGroupBox(QStringLiteral("Refine your search..."), this);
    refine->setObjectName(QStringLiteral("fraSearch"));
    auto* refineGrid = new QGridLayout(refine);
    auto* codeLabel = ui::make<QLabel>(refine, "lblEmployeeCode", QStringLiteral("&Employee Code"));
    txtEmployeeCode = ui::make<QLineEdit>(refine, "txtEmployeeCode");
    codeLabel->setBuddy(txtEmployeeCode);
    auto* searchLabel = ui::make<QLabel>(refine, "lblSearch", QStringLiteral("&User"));
    txtSearch = ui::make<QLineEdit>(refine, "txtSearch");
    txtSearch->setToolTip(QStringLiteral("A user ID, or the beginning of a surname (\"LAST, FIRST\")"));
    searchLabel->setBuddy(txtSearch);
    cmdSearch = users::makeButton(refine, "cmdSearch", QStringLiteral("&Search"));
    refineGrid->addWidget(codeLabel, 0, 0);
    refineGrid->addWidget(txtEmployeeCode, 0, 1);
    refineGrid->addWidget(searchLabel, 0, 2);
    refineGrid->addWidget(txtSearch, 0, 3);
    refineGrid->addWidget(cmdSearch, 0, 4);
    refineGrid->setColumnStretch(3, 1);

    auto* range = new QGroupBox(QStringLiteral("Show all logs from..."), this);
    range->setObjectName(QStringLiteral("fraDates"));
    auto* rangeRow = new QHBoxLayout(range);
    dtStartDate = datePicker(range, "dtStartDate");
    DTEndDate = datePicker(range, "DTEndDate");
    rangeRow->addWidget(dtStartDate);
    rangeRow->addWidget(ui::make<QLabel>(range, "lblTo", QStringLiteral("to")));
    rangeRow->addWidget(DTEndDate);
    rangeRow->addStretch();

    gridLog = users::makeGrid(this, "gridLog");
    // The column count comes before the labels because the table gives labels only to columns it
    // already has. The first label is blank, as that column holds the session key and not
    // something to read.
    gridLog->setColumnCount(kColumns);
    gridLog->setHorizontalHeaderLabels({QString(), QStringLiteral("User ID"), QStringLiteral("User Name"),
                                        QStringLiteral("Login Date"), QStringLiteral("Logout Date"),
                                        QStringLiteral("Activities")});

    details_ = users::makeLogDetails(this);
    QGroupBox* details = details_.frame;

    fraPrint = new QGroupBox(QStringLiteral("PRINTING OPTIONS"), this);
    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    optPrintSelected = new QRadioButton(QStringLiteral("Print Selected User Log"), fraPrint);
    optPrintSelected->setObjectName(QStringLiteral("optPrintSelected"));
    optPrintAll = new QRadioButton(QStringLiteral("Print All User Logs"), fraPrint);
    optPrintAll->setObjectName(QStringLiteral("optPrintAll"));
    optPrintUser = new QRadioButton(QStringLiteral("Print User Logs"), fraPrint);
    optPrintUser->setObjectName(QStringLiteral("optPrintUser"));
    // Radio buttons with the same parent exclude each other, so with one ticked here there is a
    // choice from the start. cmdPrintOptions_Click relies on this: it tests the other two and
    // takes this option as the remaining case.
    optPrintSelected->setChecked(true);
    cmdPrintOptions = users::makeButton(fraPrint, "cmdPrintOptions", QStringLiteral("PRINT"));
    cmdCancelPrint = users::makeButton(fraPrint, "cmdCancelPrint", QStringLiteral("CANCEL"));
    auto* printRow = new QHBoxLayout(fraPrint);
    printRow->addWidget(optPrintSelected);
    printRow->addWidget(optPrintAll);
    printRow->addWidget(optPrintUser);
    printRow->addStretch();
    printRow->addWidget(cmdPrintOptions);
    printRow->addWidget(cmdCancelPrint);
    // Hidden explicitly, so that showing the form does not show this frame with it; cmdPrint_Click
    // brings it up.
    fraPrint->hide();

    cmdPrint = users::makeButton(this, "cmdPrint", QStringLiteral("&PRINT"));
    cmdClose = users::makeButton(this, "cmdClose", QStringLiteral("CANCEL"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(refine);
    layout->addWidget(range);
    layout->addWidget(gridLog, 1);
    layout->addWidget(details);
    layout->addWidget(fraPrint);
    layout->addLayout(buttons);
    resize(900, 680);

    // Each call places its second widget right after its first, so the pairs form one chain and a
    // new field has to be linked in between two neighbours.
    setTabOrder(txtEmployeeCode, txtSearch);
    setTabOrder(txtSearch, cmdSearch);
    setTabOrder(cmdSearch, dtStartDate);
    setTabOrder(dtStartDate, DTEndDate);
    setTabOrder(DTEndDate, gridLog);
    setTabOrder(gridLog, cmdPrint);
    setTabOrder(cmdPrint, cmdClose);

    for (QLineEdit* box : {txtEmployeeCode, txtSearch}) {
        connect(box, &QLineEdit::returnPressed, this, &frmUserLogs2::Search_Log);
        // textEdited fires for typing only, not for text set by code. Once the search text
        // changes, the details shown are emptied, and with them the user ID that printing the
        // selected log requires.
        connect(box, &QLineEdit::textEdited, this, &frmUserLogs2::Clear_Fields);
    }
    connect(cmdSearch, &QPushButton::clicked, this, &frmUserLogs2::Search_Log);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUserLogs2::cmdPrint_Click);
    connect(cmdPrintOptions, &QPushButton::clicked, this, &frmUserLogs2::cmdPrintOptions_Click);
    connect(cmdCancelPrint, &QPushButton::clicked, fraPrint, &QWidget::hide);
    connect(cmdClose, &QPushButton::clicked, this, &frmUserLogs2::cmdClose_Click);
    // Follows the current cell, so arrow keys and clicks both load the details. Search_Log has to
    // silence this signal while it rebuilds the rows.
    connect(gridLog, &QTableWidget::currentCellChanged, this, &frmUserLogs2::ShowLogDetails);
}

// The form lives on the stack for as long as it is shown. Form_Load runs first, so the grid is
// already filled when the window appears.
void frmUserLogs2::display(QWidget* parent)
{
    frmUserLogs2 form(parent);
    form.Form_Load();
    ui::ui().showModal(&form);
}

void frmUserLogs2::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {details_.lblLogout});
    // Stays invalid if the server call throws. An exception and an invalid date from the server
    // therefore both end in the local clock's date below, and the form opens in either case.
    QDate today;
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read."), e);
    }
    if (!today.isValid())
        today = Clock::today();
    // Both pickers get the same day, so the first search covers that single day until the user
    // widens the range.
    dtStartDate->setDate(today);
    DTEndDate->setDate(today);
    users::logPhrase(QStringLiteral("Open User Logs;"));
    Search_Log();
}

bool frmUserLogs2::event(QEvent* e)
{
    // Runs at each activation of the window, not only the first, so coming back from another
    // window also puts the cursor in the user box. The event still goes on to QDialog.
    if (e->type() == QEvent::WindowActivate)
        txtSearch->setFocus();
    return QDialog::event(e);
}

void frmUserLogs2::Search_Log()
{
    // Checked before anything is cleared: when the check fails, the rows and details of the last
    // search stay on the screen.
    if (!ui::checkTypedText(this))
        return;
    // Emptying the grid changes its current cell, which would call ShowLogDetails in the middle of
    // the refill. The blocker holds the signals back until the method returns, on the early return
    // as well.
    const QSignalBlocker quiet(gridLog);
    gridLog->setRowCount(0);
    Clear_Fields();
    db::Result rows;
    try {
        rows = users::searchEmployeeSessions(txtEmployeeCode->text(), txtSearch->text(), dtStartDate->date(),
                                             DTEndDate->date());
    } catch (const std::exception& e) {
        // The old rows are gone by now, so a failed search leaves an empty, disabled grid and not
        // results that no longer match the search fields.
        gridLog->setEnabled(false);
        ui::ui().showError(QStringLiteral("The user logs could not be searched."), e);
        return;
    }
    gridLog->setEnabled(!rows.empty());
    gridLog->setRowCount(rows.size());
    // The second bound on the columns guards against a result with fewer than six values: with
    // four, cells 4 and 5 get no item. The table owns the items it is given.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns && c < rows[r].size(); ++c)
            gridLog->setItem(r, c, new QTableWidgetItem(rows[r].at(c).toString()));
    // Width 0 takes the key column out of sight while its text stays readable for ShowLogDetails
    // and for printing.
    users::setColumnWidths(gridLog, {0, 1000, 4500, 2000, 2000, 2000});
}

void frmUserLogs2::Clear_Fields()
{
    users::clearLogDetails(details_);
}

void frmUserLogs2::ShowLogDetails()
{
    // Cleared before the lookup, so an absent row, an empty result or a failed read leaves blank
    // fields and not the previous session's values.
    Clear_Fields();
    const int row = gridLog->currentRow();
    // The current row is -1 when no cell is current, and a cell that was not filled has no item;
    // both cases come out as null and stop here.
    const QTableWidgetItem* sequence = row < 0 ? nullptr : gridLog->item(row, 0);
    if (!sequence)
        return;
    try {
        const db::Result r = users::sessionDetails(sequence->text());
        if (r.empty())
            return;
        const db::Row& d = r.first();
        details_.txtUserID->setText(d.text(QStringLiteral("UserID")));
        details_.txtName->setText(d.text(QStringLiteral("Name")));
        details_.txtLogin->setText(d.text(QStringLiteral("LoginDate")));
        details_.txtLogout->setText(d.text(QStringLiteral("LogoutDate")));
        details_.txtActivities->setPlainText(d.text(QStringLiteral("Remarks")));
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The details of the user log could not be read."), e);
    }
}

void frmUserLogs2::cmdPrint_Click()
{
    // Only opens the options; the report starts from the button that takes the focus here.
    fraPrint->show();
    cmdPrintOptions->setFocus();
}

void frmUserLogs2::cmdPrintOptions_Click()
{
    users::logPhrase(QStringLiteral(" Print User Logs;"));
    const auto& s = session();
    // The pair tells the report what to print: "3" with no value for all logs, "1" with the user
    // text, "2" with a session key. A selected row with key 512 gives "2", "512", four empty
    // values, then the hospital's name and address.
    QString mode;
    QString value;
    if (optPrintAll->isChecked()) {
        mode = QStringLiteral("3");
    } else if (optPrintUser->isChecked()) {
        // Only this choice sends typed text to the report, so only this branch checks it. A failed
        // check leaves the options open.
        if (!ui::checkTypedText(this))
            return;
        if (txtSearch->text().trimmed().isEmpty()) {
            ui::MsgBox(QStringLiteral("Cannot Print Your Request because the User ID is blank."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("Message"));
            // The options close on a refusal too, so the user fills in the box and then presses
            // PRINT again.
            fraPrint->hide();
            txtSearch->setFocus();
            return;
        }
        mode = QStringLiteral("1");
        value = txtSearch->text().trimmed();
    } else {
        // The user ID is filled only after ShowLogDetails has read a session, so this also refuses
        // when the details were cleared by typing or could not be read.
        if (details_.txtUserID->text().isEmpty()) {
            ui::MsgBox(QStringLiteral("Cannot Print Your Request because you did not choose any user."),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
            fraPrint->hide();
            return;
        }
        mode = QStringLiteral("2");
        const QTableWidgetItem* sequence = gridLog->item(gridLog->currentRow(), 0);
        value = sequence ? sequence->text() : QString();
    }
    // Reached only when a choice has passed its checks, whereas the phrase at the top is written
    // at every press.
    users::logPhrase(QStringLiteral("Click print User Logs;"));
    // The report file takes the first viewer's eight values: the dates, the
    // employee and the section stay empty, so the report reads every day.
    ModFunc::PreviewReport(QStringLiteral("Radiology"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/listuserlogs.rpt"),
                           QStringLiteral("User Logs"), false,
                           {mode, value, QString(), QString(), QString(), QString(), s.gHospitalName,
                            s.gHospitalAddress});
    fraPrint->hide();
}

void frmUserLogs2::cmdClose_Click()
{
    users::logPhrase(QStringLiteral(" Cancel;"));
    reject();
}

void frmUserLogs2::keyPressEvent(QKeyEvent* e)
{
    // QDialog would reject the form on Escape by itself; going through cmdClose_Click writes the
    // cancel phrase to the log first.
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace talvir
