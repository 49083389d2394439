/*
 * Lists the requests a stored procedure finds for a typed last name or slip number, lets the user
 * tick them and keeps the outcome for the caller. Title, criteria, query and mode have to be set
 * first, since showPicker resets the form from them before it runs modally. LoadRequestList fills
 * the grid and rows_ side by side, so a grid row's number is also its index in rows_. A click or
 * Space toggles a row there, repaints it and goes straight on to cmdSelect_Click, which either
 * shows a refusal or closes the form with valid_ set.
 */
#include "patients/frmsearchrequest.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

using patients::twips;

// Grid columns: the tick, then the list's fields.
enum Column { kTick = 0, kRequest = 1, kSlip = 2, kFlag = 10, kRevenue = 11, kColumns = 12 };

// These two match #ff0000 and #008000 in the constructor's legend text; change them together.
const QColor kUnticked(255, 0, 0);
const QColor kTicked(0, 128, 0);

} // namespace

// One form serves every caller, so settings from the last use stay until a setter replaces them.
// The QPointer turns null if the form is destroyed, and the next call then builds a new one
// instead of returning a dangling reference.
frmSearchRequest& frmSearchRequest::instance()
{
    static QPointer<frmSearchRequest> form;
    if (!form)
        form = new frmSearchRequest();
    return *form;
}

frmSearchRequest::frmSearchRequest(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchRequest"));
    setModal(true);
    setWindowTitle(QStringLiteral("Search Request"));
    ui::registerForm(this);

    lblTitle = ui::makeTitleBand(this, "lblTitle", QString());
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Slip #")});
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    // Lets eventFilter see Enter, Down and the arrival of focus before the line edit handles them.
    txtSearch->installEventFilter(this);
    // Capitals; an apostrophe stays one, as names are stored.
    ModFunc::InstallKeyFilter(txtSearch, [](int key) { return ModFunc::UpperKeyAscii(key); });
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "&Find");
    // Auto-default is off on the buttons so that Enter does not press one of them by itself;
    // eventFilter decides what Enter does by where it is typed.
    cmdSearch->setAutoDefault(false);

    fraList = ui::make<QGroupBox>(this, "fraList", "Request List");
    grdTable = ui::make<QTableWidget>(fraList, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(fraList);
    listLayout->addWidget(grdTable);

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    auto* legend = new QLabel(QStringLiteral("LEGEND:  <span style='color:#ff0000'>&#10008;</span> Unselected Procedure"
                                             "   <span style='color:#008000'>&#10004;</span> Selected Procedure"
                                             "<br>Guideline: Click on the List of Patients to select the Exam."),
                              this);

    auto* searchRow = new QHBoxLayout;
    auto* by = new QLabel(QStringLiteral("&By"), this);
    by->setBuddy(cmbSearch);
    searchRow->addWidget(by);
    searchRow->addWidget(cmbSearch);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdSearch);
    auto* foot = new QHBoxLayout;
    foot->addWidget(legend, 1);
    foot->addWidget(cmdSelect);
    foot->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(searchRow);
    layout->addWidget(fraList, 1);
    layout->addLayout(foot);
    // The widths add up to 12750 twips, which is 850 pixels, so the form opens 910 pixels wide.
    resize(twips(300 + 1000 * 3 + 1750 * 3 + 2700 + 1500) + 60, 440);
    ui::setTabOrder({cmbSearch, txtSearch, cmdSearch, grdTable, cmdSelect, cmdClose});

    connect(cmdSearch, &QPushButton::clicked, this, [this] { LoadRequestList(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(grdTable, &QTableWidget::cellClicked, this, [this](int row, int) { grdTable_Click(row); });
}

// The form object outlives each showing, so the rows, the grid and valid_ left by the last one are
// reset here.
void frmSearchRequest::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {lblTitle}, {lblTitle});
    setResult(0);
    valid_ = false;
    cmbSearch->setCurrentIndex(0);
    lblTitle->setText(QStringLiteral("     ") + formTitle_);
    setWindowTitle(formTitle_.trimmed().isEmpty() ? QStringLiteral("Search Request") : formTitle_.trimmed());
    txtSearch->setText(criteria_);
    // Index 1 is "Slip #": a starting text that looks like a slip number is searched as one, and
    // otherwise the choice stays on the last name set above.
    if (patients::looksLikeSlipNumber(txtSearch->text()))
        cmbSearch->setCurrentIndex(1);
    // Nothing is listed until the user asks.
    rows_.clear();
    lastToggled_ = -1;
    patients::clearGrid(grdTable);
    SetGridLayout();
    cmdSelect->setEnabled(false);
    txtSearch->setFocus();
    txtSearch->selectAll();
}

void frmSearchRequest::showPicker()
{
    Form_Load();
    ui::ui().showModal(this);
}

// Sets the headers and widths, where a width of 0 hides the column. It has to run again after each
// fill, because fillGrid writes the result's own field names into the headers. The tick column's
// 300 twips make 20 pixels.
void frmSearchRequest::SetGridLayout()
{
    grdTable->setColumnCount(kColumns);
    static const std::pair<const char*, int> columns[kColumns] = {{"", 300},
                                                                  {"RequestNum", 0},
                                                                  {"Slip #", 1000},
                                                                  {"Adm #", 1000},
                                                                  {"Last Name", 1750},
                                                                  {"First Name", 1750},
                                                                  {"Middle Name", 1750},
                                                                  {"Code", 0},
                                                                  {"Description", 2700},
                                                                  {"Date", 2000},
                                                                  {"Flag", 0},
                                                                  {"RevenueID", 1000}};
    for (int c = 0; c < kColumns; ++c) {
        grdTable->setHorizontalHeaderItem(c, new QTableWidgetItem(QLatin1String(columns[c].first)));
        grdTable->setColumnWidth(c, twips(columns[c].second));
        grdTable->setColumnHidden(c, columns[c].second == 0);
    }
}

// The earlier list goes first, so that a refused text or a failed call leaves an empty grid with
// Select disabled rather than old rows.
void frmSearchRequest::LoadRequestList()
{
    rows_.clear();
    lastToggled_ = -1;
    patients::clearGrid(grdTable);
    cmdSelect->setEnabled(false);
    if (!ui::checkTypedText(this))
        return;
    // The combo counts from 0 and the search kinds from 1, so "Slip #" at index 1 is sent as "2".
    const QString kind = QString::number(cmbSearch->currentIndex() + 1);
    db::Result found;
    try {
        found = userDb().call(query_.procedure, {kind, query_.revenueId, txtSearch->text()});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The requests could not be listed."), e);
        return;
    }
    // The fields start at column 1, which leaves column 0 free for the tick that paintRow adds.
    patients::fillGrid(grdTable, found, kRequest);
    SetGridLayout();
    grdTable->setUpdatesEnabled(false);
    for (int r = 0; r < found.size(); ++r) {
        // The entry must be in rows_ before paintRow(r), which reads the tick state from it.
        rows_.push_back({patients::cellText(grdTable, r, kRequest), patients::cellText(grdTable, r, kSlip),
                         patients::cellText(grdTable, r, kRevenue), false});
        paintRow(r);
    }
    grdTable->setUpdatesEnabled(true);
    cmdSelect->setEnabled(!rows_.empty());
    if (!rows_.empty())
        grdTable->setCurrentCell(0, kSlip);
}

// Draws one row from its state in rows_. The grid owns its items, so setItem deletes the tick it
// replaces. The Flag cell is created if the fill left none and holds "1" for ticked, "2" for
// unticked. Cells without an item are passed over when the colour is set.
void frmSearchRequest::paintRow(int row)
{
    const bool ticked = rows_[size_t(row)].ticked;
    auto* tick = new QTableWidgetItem(QString(QChar(ticked ? 0x2714 : 0x2718)));
    tick->setTextAlignment(Qt::AlignCenter);
    tick->setForeground(ticked ? kTicked : kUnticked);
    grdTable->setItem(row, kTick, tick);
    if (!grdTable->item(row, kFlag))
        grdTable->setItem(row, kFlag, new QTableWidgetItem);
    grdTable->item(row, kFlag)->setText(ticked ? QStringLiteral("1") : QStringLiteral("2"));
    for (int c = kRequest; c < kColumns; ++c)
        if (QTableWidgetItem* item = grdTable->item(row, c))
            item->setForeground(ticked ? kTicked : kUnticked);
}

void frmSearchRequest::grdTable_Click(int row)
{
    if (rows_.empty() || rows_.front().requestNum.isEmpty())
        return;
    // A refusal only shows its message: the row is not repainted and lastToggled_ keeps the row of
    // the last successful toggle.
    if (const auto refusal = patients::toggleRow(rows_, row))
        ui::MsgBox(*refusal, ui::Buttons::OK);
    else {
        paintRow(row);
        lastToggled_ = row;
    }
    // This comes before cmdSelect_Click because that passes the grid's current row to selectRows.
    // With nothing toggled yet the last row is taken, row 4 of a list of 5.
    grdTable->setCurrentCell(lastToggled_ >= 0 ? lastToggled_ : int(rows_.size()) - 1, kSlip);
    cmdSelect_Click();
}

// The result fields are filled even when the choice is refused, but valid_ stays false then, so a
// caller has to ask Valid() before it uses ResultCode().
void frmSearchRequest::cmdSelect_Click()
{
    if (rows_.empty() || rows_.front().requestNum.isEmpty())
        return;
    const patients::Selection s = patients::selectRows(rows_, grdTable->currentRow(), cancelMode_);
    resultCode_ = s.resultCode;
    revenueId_ = s.revenueId;
    // Unlike resultCode_, this one is not overwritten by an empty result and keeps the last
    // non-empty one.
    if (!s.resultCode.isEmpty())
        requestNumbers_ = s.resultCode;
    if (!s.refusal.isEmpty()) {
        ui::MsgBox(s.refusal, ui::Buttons::OK, ui::Icon::Information, s.refusalTitle);
        return;
    }
    // Done before accept(), so the code that resumes after showPicker already finds the new
    // section.
    StoredProcs::SwitchSection(revenueId_);
    valid_ = true;
    accept();
}

// Escape and the window's close button come through here too. accept() does not, so the valid_ set
// just before it survives.
void frmSearchRequest::reject()
{
    // Any close other than a choice reports nothing chosen.
    valid_ = false;
    QDialog::reject();
}

bool frmSearchRequest::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the key's handling, so Enter does not go on to the dialog. Down is
    // passed on as usual while no rows are listed, and Enter in a grid without a current row is
    // swallowed without a choice.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == txtSearch && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            LoadRequestList();
            return true;
        }
        if (watched == txtSearch && key == Qt::Key_Down && !rows_.empty()) {
            grdTable->setFocus();
            return true;
        }
        if (watched == grdTable && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (grdTable->currentRow() >= 0)
                cmdSelect_Click();
            return true;
        }
        // Space ticks the current row as a click does.
        if (watched == grdTable && key == Qt::Key_Space) {
            if (grdTable->currentRow() >= 0)
                grdTable_Click(grdTable->currentRow());
            return true;
        }
    }
    // Selecting the text lets the next typing replace the former search. The event is not
    // consumed, so the line edit still takes the focus normally.
    if (event->type() == QEvent::FocusIn && watched == txtSearch)
        txtSearch->selectAll();
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
