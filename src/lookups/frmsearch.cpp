/*
 * Builds and runs a modal pick list around a PickList, which holds the query, the rows and the
 * choice, and a PickListModel, which feeds the grid. The caller sets its inputs and calls
 * showPicker(), which loads the list before the dialog appears. From then on a key in the search
 * box arms the list, the text change that follows refills it, and moving through the grid copies a
 * row's text back into the box without searching. Select and Cancel record the outcome in the
 * PickList before closing, so that the caller can read it afterwards.
 */
#include "lookups/frmsearch.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The grid's widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    // Whole pixels, the remainder dropped: 4150 twips give 276 and 200 give 13.
    return t / 15;
}

} // namespace

frmSearch& frmSearch::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmSearch> form;
    // The QPointer turns null if the dialog is ever deleted, so the next call builds a new one
    // instead of returning a dangling reference.
    if (!form)
        form = new frmSearch();
    return *form;
}

frmSearch::frmSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearch"));
    setModal(true);
    ui::registerForm(this);

    auto* band = new QHBoxLayout;
    Shape2 = ui::make<QFrame>(this, "Shape2");
    Shape2->setAutoFillBackground(true);
    auto* bandLayout = new QHBoxLayout(Shape2);
    imgTitle = ui::make<QLabel>(Shape2, "imgTitle");
    auto* titles = new QVBoxLayout;
    lblHospital = ui::make<QLabel>(Shape2, "lblHospital");
    lblTitle = ui::make<QLabel>(Shape2, "lblTitle");
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTitle->setFont(titleFont);
    lblSTitle = ui::make<QLabel>(Shape2, "lblSTitle");
    titles->addWidget(lblHospital);
    titles->addWidget(lblTitle);
    titles->addWidget(lblSTitle);
    bandLayout->addWidget(imgTitle);
    bandLayout->addLayout(titles, 1);
    band->addWidget(Shape2);

    txtSearchStr = ui::make<QLineEdit>(this, "txtSearchStr");
    txtSearchStr->installEventFilter(this);
    // Typed letters enter the box in upper case.
    ModFunc::InstallKeyFilter(txtSearchStr, ModFunc::UpperKeyAscii);

    fraDispWinFrame = ui::make<QGroupBox>(this, "fraDispWinFrame", "Records List");
    // A view over the listed rows: a page of hundreds of rows costs no item
    // per cell.
    model_ = new lookup::PickListModel(this);
    grdDispWindow = ui::make<QTableView>(fraDispWinFrame, "grdDispWindow");
    grdDispWindow->setModel(model_);
    QFont headerFont = grdDispWindow->horizontalHeader()->font();
    headerFont.setBold(true);
    grdDispWindow->horizontalHeader()->setFont(headerFont);
    grdDispWindow->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDispWindow->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDispWindow->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDispWindow->verticalHeader()->setFixedWidth(twips(200));
    grdDispWindow->verticalHeader()->setDefaultSectionSize(grdDispWindow->fontMetrics().height() + 6);
    grdDispWindow->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(fraDispWinFrame);
    frameLayout->addWidget(grdDispWindow);

    lblTotalCap = ui::make<QLabel>(this, "lblTotalCap", "Total Records:");
    lblTotal = ui::make<QLabel>(this, "lblTotal");
    chkAutoSearch = ui::make<QCheckBox>(this, "chkAutoSearch", "AutoSearch");
    imgHelpTip = ui::make<QLabel>(this, "imgHelpTip");
    lblHelpTip = ui::make<QLabel>(this, "lblHelpTip", "Help Tip");

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    cmdRegister = ui::make<QPushButton>(this, "cmdRegister", "Register New Patient");
    cmdRegister->setVisible(false);
    // Enter belongs to the search box and the grid, not to a default button.
    for (QPushButton* b : {cmdSelect, cmdCancel, cmdRegister})
        b->setAutoDefault(false);

    auto* totals = new QHBoxLayout;
    totals->addWidget(lblTotalCap);
    totals->addWidget(lblTotal);
    totals->addStretch(1);
    totals->addWidget(chkAutoSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(imgHelpTip);
    buttons->addWidget(lblHelpTip);
    buttons->addStretch(1);
    buttons->addWidget(cmdRegister);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(txtSearchStr);
    layout->addWidget(fraDispWinFrame, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    // 5850 twips are 390 pixels, and the added 80 make the dialog 470 wide.
    resize(twips(200 + 4150 + 1500) + 80, 420);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(txtSearchStr, &QLineEdit::textChanged, this, [this] { txtSearchStr_Change(); });
    // The view gets its selection model in setModel(), so this connection has to come after that
    // call; a later setModel() would leave it tied to the old selection model.
    connect(grdDispWindow->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { grdDispWindow_RowChange(current.row()); });
    // A double click skips the button, so the button's enabled state is checked here.
    connect(grdDispWindow, &QTableView::doubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
}

void frmSearch::Form_Load()
{
    // Clears the choice and the armed state of the last showing before anything below can change
    // the box's text.
    list_.restart();
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    lblHospital->setText(session().gHospitalName);
    setWindowTitle(searchCaption_);
    lblSTitle->setText(searchCaption_);
    lblTitle->setText(searchCaption_);
    FillList();
    // Making row 0 current also copies its first column into the search box, through
    // grdDispWindow_RowChange. With no rows the box keeps the text it had.
    if (model_->rowCount() > 0)
        setCurrentRow(0);
    grdDispWindow->setColumnWidth(0, twips(4150));
    if (model_->columnCount() > 1)
        grdDispWindow->setColumnWidth(1, twips(1500));
    if (lblSTitle->text() == QLatin1String("Coded Interpretation"))
        cmdRegister->setVisible(false);
    txtSearchStr->setFocus();
    // The copied row text is selected so that the first letter typed replaces it.
    txtSearchStr->selectAll();
}

void frmSearch::showPicker()
{
    // A database error leaves from here, before the dialog is shown.
    Form_Load();
    ui::ui().showModal(this);
}

void frmSearch::FillList()
{
    // This can throw, and then the grid, the button and the total below are still those of the
    // previous fill.
    list_.refill();
    // Refilling the grid moves its current row; that must not reach the
    // search box.
    const QSignalBlocker blocker(grdDispWindow->selectionModel());
    model_->setRows(list_.rows());
    // No row is current after a fill, so currentRow() gives -1 until the user or setCurrentRow()
    // moves to one.
    grdDispWindow->selectionModel()->clear();
    cmdSelect->setEnabled(model_->rowCount() > 0);
    // The count of every match; the list holds its first page.
    lblTotal->setText(QString::number(list_.total()));
}

int frmSearch::currentRow() const
{
    // An invalid index has row -1, which callers take as no row chosen.
    return grdDispWindow->currentIndex().row();
}

void frmSearch::setCurrentRow(int row)
{
    // Unless signals are blocked, a change of current row runs grdDispWindow_RowChange and so
    // rewrites the search box.
    const QModelIndex index = model_->index(row, 0);
    grdDispWindow->setCurrentIndex(index);
    grdDispWindow->scrollTo(index);
}

void frmSearch::txtSearchStr_Change()
{
    // Text set by the program arrives here too; without this test, copying a row into the box
    // would refill the list under the user. The call also disarms, so it must be made once per
    // change.
    if (!list_.takeTyping())
        return;
    if (!ui::checkTypedText(this))
        return;
    list_.setCriteria(txtSearchStr->text());
    try {
        FillList();
    } catch (const db::DbError& e) {
        // The dialog stays usable: the list is emptied and the user may
        // type again or cancel.
        {
            // PickList has already dropped its rows, but the model holds its own and must be
            // emptied too. The inner scope ends the blocking before the message box opens.
            const QSignalBlocker blocker(grdDispWindow->selectionModel());
            model_->setRows({});
        }
        cmdSelect->setEnabled(false);
        lblTotal->setText(QStringLiteral("0"));
        ui::ui().showError(QStringLiteral("The list could not be searched."), e);
    }
}

void frmSearch::grdDispWindow_RowChange(int row)
{
    // A cleared current row arrives as -1 and would blank the search box.
    if (row < 0)
        return;
    // The row's text shown in the box is no search.
    list_.rowCopied();
    // setText() runs txtSearchStr_Change before it returns, so the list has to be disarmed first.
    txtSearchStr->setText(model_->text(row, 0));
}

void frmSearch::selectTopVisibleRow()
{
    if (model_->rowCount() == 0)
        return;
    // Row at the top edge of the viewport, which after scrolling need not be row 0; -1 means none
    // lies there.
    const int top = grdDispWindow->rowAt(0);
    setCurrentRow(top < 0 ? 0 : top);
}

void frmSearch::cmdSelect_Click()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // The code is stored before the dialog closes, because callers read Valid() and ResultCode()
    // as soon as showPicker() returns.
    list_.choose(row);
    done(QDialog::Accepted);
}

void frmSearch::cmdCancel_Click()
{
    list_.cancel();
    // Closes through done(), since reject() is overridden to call this method and would recurse.
    done(QDialog::Rejected);
}

void frmSearch::reject()
{
    // Esc and the window's close control both cancel.
    cmdCancel_Click();
}

bool frmSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchStr && event->type() == QEvent::FocusIn) {
        // Returning false lets the box still handle the focus event itself.
        txtSearchStr->selectAll();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == grdDispWindow) {
        if (enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            // Enter is consumed even when nothing can be selected, so it goes no further than the
            // grid.
            return true;
        }
        return false;
    }
    // Escape passes on without arming a search and reaches the dialog, which cancels.
    if (watched != txtSearchStr || key->key() == Qt::Key_Escape)
        return false;
    if (key->key() == Qt::Key_Down) {
        // Down hands over to the grid at the first row in view; from there the grid handles the
        // arrow keys itself.
        selectTopVisibleRow();
        grdDispWindow->setFocus();
        return true;
    }
    if (enter) {
        // After typing has refilled the list no row is current, so Enter takes the top one in
        // view. It is made current first because cmdSelect_Click reads the current row.
        const int row = list_.rowForEnter(currentRow(), grdDispWindow->rowAt(0));
        if (row >= 0) {
            setCurrentRow(row);
            cmdSelect_Click();
        }
        return true;
    }
    // The filter sees the key before the box does, so the list is armed by the time the text
    // changes. A key that changes no text leaves it armed until the next change or row copy.
    list_.keyTyped();
    return false;
}

} // namespace talvir
