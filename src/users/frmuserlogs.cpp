/*
 * Shows user log sessions for a user text, a date range and a section, with the selected session's
 * details below the grid. display() prepares the form with Form_Load and Form_Activate before
 * showing it. The search button and each key typed in the user box both lead to Search_Log, which
 * refills the grid; moving to another row then runs ShowLogDetails. The section comes from the
 * radio buttons together with the session's current section, and choosing a department switches
 * that session state rather than just filtering this form. Opening, printing and cancelling are
 * themselves written to the log.
 */
#include "users/frmuserlogs.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/modfunc_reports.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/clock.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "users/formparts.h"
#include "users/frmuserlogs2.h"
#include "users/userlogs.h"
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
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

// Must match the header labels set in the constructor. Search_Log fills the columns in the order
// of the query's result, and other methods read cells by fixed column number.
constexpr int kColumns = 7;

// The mask takes digits only and keeps the slashes in the text, so an empty box reads as "//" and
// not as an empty string. Test such a box with users::isLogDate, not with isEmpty.
QLineEdit* dateBox(QWidget* parent, const char* name)
{
    QLineEdit* e = ui::make<QLineEdit>(parent, name);
    e->setInputMask(QStringLiteral("99/99/9999"));
    e->setMaximumWidth(100);
    return e;
}

// Gives an empty string for a cell that has no item, which happens when a result row is shorter
// than the grid.
QString cellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

frmUserLogs::frmUserLogs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLogs"));
    setWindowTitle(QStringLiteral("User Logs Viewer"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = users::makeLogsTitleBand(this, lblTitle);

    auto* criteria = new QGridLayout;
    auto* userLabel = ui::make<QLabel>(this, "lblSearch", QStringLiteral("USER &I.D."));
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    userLabel->setBuddy(txtSearch);
    auto* rangeLabel = ui::make<QLabel>(this, "lblDateRange", QStringLiteral("DATE &RANGE"));
    txtStartDate = dateBox(this, "txtStartDate");
    rangeLabel->setBuddy(txtStartDate);
    txtEndDate = dateBox(this, "txtEndDate");
    cmdSearch = users::makeButton(this, "cmdSearch", QStringLiteral("&SEARCH"));
    criteria->addWidget(userLabel, 0, 0);
    criteria->addWidget(txtSearch, 0, 1, 1, 3);
    criteria->addWidget(cmdSearch, 0, 4);
    criteria->addWidget(rangeLabel, 1, 0);
    criteria->addWidget(txtStartDate, 1, 1);
    criteria->addWidget(ui::make<QLabel>(this, "lblTo", QStringLiteral("to")), 1, 2);
    criteria->addWidget(txtEndDate, 1, 3, Qt::AlignLeft);
    criteria->setColumnStretch(3, 1);

    auto* sections = new QGroupBox(QStringLiteral("Section"), this);
    sections->setObjectName(QStringLiteral("fraSection"));
    auto* sectionRow = new QHBoxLayout(sections);
    optAllDept = new QRadioButton(QStringLiteral("[ALL]"), sections);
    optAllDept->setObjectName(QStringLiteral("optAllDept"));
    optCommu = new QRadioButton(QStringLiteral("Communication"), sections);
    optCommu->setObjectName(QStringLiteral("optCommu"));
    sectionRow->addWidget(optAllDept);
    sectionRow->addWidget(optCommu);
    // Numbered from 1 to match the session's revenue table, which Form_Load copies in by the same
    // index. The buttons stay hidden until a section is found for them. [ALL] and Communication
    // need no click handler, as sectionArgument reads their state when a search runs.
    for (int i = 1; i <= 10; ++i) {
        optDepartment[size_t(i)] = new QRadioButton(sections);
        optDepartment[size_t(i)]->setObjectName(QStringLiteral("optDepartment_%1").arg(i));
        optDepartment[size_t(i)]->setVisible(false);
        sectionRow->addWidget(optDepartment[size_t(i)]);
        connect(optDepartment[size_t(i)], &QRadioButton::clicked, this, [this, i] { optDepartment_Click(i); });
    }
    sectionRow->addStretch();

    gridLog = users::makeGrid(this, "gridLog");
    gridLog->setColumnCount(kColumns);
    gridLog->setHorizontalHeaderLabels({QString(), QStringLiteral("Employee"), QStringLiteral("User ID"),
                                        QStringLiteral("User Name"), QStringLiteral("Login Date"),
                                        QStringLiteral("Logout Date"), QStringLiteral("Activities")});

    details_ = users::makeLogDetails(this);
    QGroupBox* details = details_.frame;

    cmdClear = users::makeButton(this, "cmdClear", QStringLiteral("C&LEAR"));
    cmdPrint = users::makeButton(this, "cmdPrint", QStringLiteral("&PRINT"));
    cmdClose = users::makeButton(this, "cmdClose", QStringLiteral("CANCEL"));
    // The second viewer: by employee code and user text over any days.
    cmdUserLogs2 = users::makeButton(this, "cmdUserLogs2", QStringLiteral("By &Employee..."));
    cmdUserLogs2->setToolTip(QStringLiteral("Search the logs by employee code and user over date pickers"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdUserLogs2);
    buttons->addStretch();
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(criteria);
    layout->addWidget(sections);
    layout->addWidget(gridLog, 1);
    layout->addWidget(details);
    layout->addLayout(buttons);
    resize(900, 680);

    setTabOrder(txtSearch, txtStartDate);
    setTabOrder(txtStartDate, txtEndDate);
    setTabOrder(txtEndDate, cmdSearch);
    setTabOrder(cmdSearch, optAllDept);
    setTabOrder(optAllDept, gridLog);
    setTabOrder(gridLog, cmdClear);
    setTabOrder(cmdClear, cmdPrint);
    setTabOrder(cmdPrint, cmdClose);
    setTabOrder(cmdClose, cmdUserLogs2);

    // The filter sees a key before it changes the box, so txtSearch_KeyPress works with the old
    // text and returns the key to be used.
    ModFunc::InstallKeyFilter(txtSearch, [this](int key) { return txtSearch_KeyPress(key); });
    // On focus the user box is lit and the search button enabled.
    txtSearch->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, [this] { Search_Log(true); });
    connect(cmdClear, &QPushButton::clicked, this, &frmUserLogs::Clear_Fields);
    connect(cmdPrint, &QPushButton::clicked, this, &frmUserLogs::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmUserLogs::cmdClose_Click);
    connect(cmdUserLogs2, &QPushButton::clicked, this, [this] { frmUserLogs2::display(this); });
    // Any change of current cell refreshes the details, whether by mouse, by arrow keys or by the
    // type-ahead in txtSearch_KeyPress.
    connect(gridLog, &QTableWidget::currentCellChanged, this, &frmUserLogs::ShowLogDetails);
    connect(gridLog->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { ModFunc::SortListViewUserLogs(column, gridLog); });
}

// Form_Activate is called by hand so dates are in place before the window appears; the activation
// event then runs it again.
void frmUserLogs::display(QWidget* parent)
{
    frmUserLogs form(parent);
    form.Form_Load();
    form.Form_Activate();
    ui::ui().showModal(&form);
}

// Prepares the section buttons and logs the opening. If the sections cannot be read, the error is
// shown and the form still opens, usable without them.
void frmUserLogs::Form_Load()
{
    auto& s = session();
    // Held while the form is open; done() releases it.
    openedIn_.emplace();
    ModFunc::ApplyColorScheme(this, {Shape2}, {details_.lblLogout});
    if (s.gUnifiedSections) {
        try {
            ModFunc::LoadRevenueTable(true);
            for (int i = 1; i <= 10; ++i) {
                // Sections fill the table from index 1 without gaps, so the first empty id ends
                // the list. With three sections, buttons 1 to 3 are shown and 4 to 10 stay hidden.
                const QString id = s.gRevTableRevenueId[size_t(i)];
                if (id.isEmpty())
                    break;
                optDepartment[size_t(i)]->setText(id);
                // optDepartment_Click reads the section id from this property, so it must be set
                // before the handler can run.
                optDepartment[size_t(i)]->setProperty("tag", id);
                optDepartment[size_t(i)]->setToolTip(s.gRevTableSectionName[size_t(i)]);
                optDepartment[size_t(i)]->setVisible(true);
            }
            const int current = ModFunc::GetRevenueGroupType(s.gSectionNumber, true);
            // The range check protects the array index. isVisibleTo is used because the dialog is
            // not on screen yet: isVisible would be false for each button here, even those just
            // enabled for display.
            if (current >= 1 && current <= 10 && optDepartment[size_t(current)]->isVisibleTo(this)) {
                optDepartment[size_t(current)]->setChecked(true);
                // setChecked does not emit clicked, so the handler is called directly to make the
                // session follow the preselected button.
                optDepartment_Click(current);
            }
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The sections could not be listed."), e);
        }
    }
    users::logPhrase(QStringLiteral("Open User Logs;"));
    txtSearch->setFocus();
}

// Sets both dates to today. The pattern has to fit the mask of the date boxes, with two-digit
// month and day: 5 March 2024 becomes 03/05/2024.
void frmUserLogs::Form_Activate()
{
    const QString today = Clock::today().toString(QStringLiteral("MM/dd/yyyy"));
    txtStartDate->setText(today);
    txtEndDate->setText(today);
    SetGridWidths();
}

// Runs Form_Activate whenever the window becomes active, so coming back from another window, such
// as the second viewer, puts the date range back to today.
bool frmUserLogs::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QDialog::event(e);
}

bool frmUserLogs::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == txtSearch && e->type() == QEvent::FocusIn) {
        ModFunc::HighlightField(txtSearch);
        cmdSearch->setEnabled(true);
    } else if (watched == txtSearch && e->type() == QEvent::FocusOut) {
        ModFunc::UnhighlightField(txtSearch);
    }
    return QDialog::eventFilter(watched, e);
}

void frmUserLogs::SetGridWidths()
{
    users::setColumnWidths(gridLog, {0, 1500, 4000, 4500, 0, 0});
}

// The search and the detail lookup both take their section from here, so they apply the same
// filter as long as the choice has not changed in between.
QString frmUserLogs::sectionArgument() const
{
    return users::logSectionArgument(optCommu->isChecked(), optAllDept->isChecked(), session().gSectionRevenueId);
}

// Refills the grid from the criteria. askedFor is true for the search button and false for a key
// press, where wrong dates end the search without a message; a database error is shown in both
// cases.
void frmUserLogs::Search_Log(bool askedFor)
{
    // Typing passes only the box's own characters; a pasted text is checked
    // when the search is asked for.
    if (askedFor && !ui::checkTypedText(this))
        return;
    // Emptying and filling the grid can change its current cell, and each change would run
    // ShowLogDetails with its own query. The blocker holds the signals back until this method
    // returns.
    const QSignalBlocker quiet(gridLog);
    // Emptied before anything is checked, so bad dates, an error or no match leave an empty grid
    // and not the rows of an earlier search.
    gridLog->setRowCount(0);
    if (!users::isLogDate(txtStartDate->text()) || !users::isLogDate(txtEndDate->text())) {
        // A search typed into the user box says nothing about half-typed dates.
        if (askedFor)
            ui::MsgBox(QStringLiteral("Please enter the date range as mm/dd/yyyy."), ui::Buttons::OK,
                       ui::Icon::Information);
        return;
    }
    db::Result rows;
    try {
        rows = users::searchSessions(txtSearch->text(), txtStartDate->text(), txtEndDate->text(), sectionArgument());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The user logs could not be searched."), e);
        return;
    }
    if (rows.empty())
        return;
    gridLog->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < kColumns && c < rows[r].size(); ++c)
            gridLog->setItem(r, c, new QTableWidgetItem(rows[r].at(c).toString()));
    SetGridWidths();
}

// Returns the key to use, or 0 for one that was refused. With "ab" in the box and "c" typed, the
// search runs for "ab", and the type-ahead then looks among those rows using "ab" and "c".
int frmUserLogs::txtSearch_KeyPress(int keyAscii)
{
    // Every key searches first, with the text as it stood before the key.
    Search_Log(false);
    int key = keyAscii;
    if (ModFunc::FilterKeyToCharset(users::userBoxCharacters(), key) == 0)
        return 0;
    key = ModFunc::FilterSearchKey(txtSearch->text(), key);
    // 13 is Enter. It adds no character, so there is nothing to look ahead for; the search above
    // has already run with the complete text.
    if (key == 0 || key == 13)
        return key;
    QStringList firstColumn;
    // One entry is added per grid row, empty cells included, so the row number typeAheadFor
    // returns is also the grid's row.
    for (int r = 0; r < gridLog->rowCount(); ++r)
        firstColumn.append(cellText(gridLog, r, 1));
    const users::TypeAhead t = users::typeAheadFor(firstColumn, txtSearch->text(), key);
    if (t.kind != users::TypeAhead::Keep && t.row >= 0) {
        gridLog->selectRow(t.row);
        // The signal blocker in Search_Log is gone by now, so moving the current cell here also
        // loads the details of the row found.
        gridLog->setCurrentCell(t.row, 1);
        gridLog->scrollToItem(gridLog->item(t.row, 1), QAbstractItemView::PositionAtTop);
    }
    return key;
}

// Clears the detail fields only; the criteria and the grid keep their contents.
void frmUserLogs::Clear_Fields()
{
    users::clearLogDetails(details_);
}

// Clears the panel first, so each early return below leaves it blank and not showing the previous
// row.
void frmUserLogs::ShowLogDetails()
{
    Clear_Fields();
    const int row = gridLog->currentRow();
    if (row < 0)
        return;
    try {
        // Asks again whether the session belongs to the listing, using the dates and section as
        // they stand now, not as they were when the grid was filled. If they have changed since,
        // the details may stay blank.
        if (!users::sessionListed(cellText(gridLog, row, 2), txtStartDate->text(), txtEndDate->text(),
                                  cellText(gridLog, row, 1), sectionArgument()))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The details of the user log could not be read."), e);
        return;
    }
    details_.txtUserID->setText(cellText(gridLog, row, 2));
    details_.txtActivities->setPlainText(cellText(gridLog, row, 6));
    // In Communication mode column 4 supplies the name, and the login and logout boxes stay empty
    // as cleared above.
    if (optCommu->isChecked()) {
        details_.txtName->setText(cellText(gridLog, row, 4));
        return;
    }
    details_.txtName->setText(cellText(gridLog, row, 3));
    details_.txtLogin->setText(cellText(gridLog, row, 4));
    details_.txtLogout->setText(cellText(gridLog, row, 5));
}

// Switches the whole session to the button's section. The grid is not refilled, so the choice
// shows in the list with the next search.
void frmUserLogs::optDepartment_Click(int index)
{
    try {
        StoredProcs::SwitchSection(optDepartment[size_t(index)]->property("tag").toString());
        // The id is read from the session after the switch, so these two calls must keep their
        // order.
        StoredProcs::LoadSectionSetup(session().gSectionRevenueId);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The section could not be switched."), e);
    }
}

void frmUserLogs::cmdPrint_Click()
{
    if (!ui::checkTypedText(this))
        return;
    users::logPhrase(QStringLiteral("Click print User Logs;"));
    const auto& s = session();
    // The report's parameters go by position, so the empty strings hold their places and must not
    // be removed.
    ModFunc::PreviewReport(QStringLiteral("Radiology"),
                           QCoreApplication::applicationDirPath() + QStringLiteral("/Reports/listuserlogs.rpt"),
                           QStringLiteral("User Logs"), false,
                           {QStringLiteral("1"), txtSearch->text(), txtStartDate->text(), txtEndDate->text(), QString(),
                            QString(), s.gHospitalName, s.gHospitalAddress});
    Form_Activate();
}

// The phrase is logged before the dialog closes. Closing the window from its title bar goes to
// done() without passing here, so no cancel is logged then.
void frmUserLogs::cmdClose_Click()
{
    users::logPhrase(QStringLiteral(" Cancel;"));
    reject();
}

void frmUserLogs::done(int result)
{
    openedIn_.reset();
    QDialog::done(result);
}

// QDialog would close on Esc by itself, but without the log entry that cmdClose_Click writes, so
// the key is caught before the base class sees it.
void frmUserLogs::keyPressEvent(QKeyEvent* e)
{
    // Esc is the CANCEL button.
    if (e->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace talvir
