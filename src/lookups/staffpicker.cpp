/*
 * Builds the picker dialog, fills its grid from a statement the derived class supplies, and hands
 * the chosen row back through writeBack. An opener sets the search text first and then calls
 * showPicker, which empties the grid, loads it and shows the dialog. The Select button's enabled
 * state doubles as the mark that rows are listed: resetList clears it, LoadList sets it and
 * cmdSelect_Click tests it.
 */
#include "lookups/staffpicker.h"
#include "common/colorscheme.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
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

// The list's widths were laid out in twips, 15 to a pixel.
constexpr int twips(int t)
{
    // Integer division drops the remainder: 1000 twips give 66 pixels.
    return t / 15;
}

const QString kTotal = QStringLiteral("Total Records Listed :  ");

// A grid cell that was never given an item returns a null pointer, which reads as empty text here.
QString cell(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

// Only builds the controls. The list can't be loaded here, because listStatement is pure virtual
// and the derived object does not exist yet.
StaffPicker::StaffPicker(const Layout& layout, QWidget* parent) : QDialog(parent), layout_(layout)
{
    setObjectName(layout.objectName);
    setWindowTitle(layout.windowTitle);
    setModal(true);
    ui::registerForm(this);

    Shape2 = ui::make<QFrame>(this, "Shape2");
    Label6 = ui::makeTitleBand(Shape2, QStringLiteral("Label6"), layout.title);
    auto* band = new QHBoxLayout(Shape2);
    band->addWidget(Label6);

    fraSearch = ui::make<QGroupBox>(this, "fraSearch", "Search");
    txtSearch = ui::make<QLineEdit>(fraSearch, "txtSearch");
    txtSearch->installEventFilter(this);
    cmdSearch = ui::make<QPushButton>(fraSearch, "cmdSearch", "&Find");
    auto* searchRow = new QHBoxLayout(fraSearch);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(cmdSearch);

    fraList = ui::make<QGroupBox>(this, "fraList", "Records List");
    grdSelect = ui::make<QTableWidget>(fraList, "grdSelect");
    grdSelect->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSelect->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    // With this off, Tab moves on to the Select button instead of stepping through the cells.
    grdSelect->setTabKeyNavigation(false);
    grdSelect->verticalHeader()->setVisible(false);
    grdSelect->horizontalHeader()->setStretchLastSection(true);
    grdSelect->installEventFilter(this);
    auto* listBox = new QVBoxLayout(fraList);
    listBox->addWidget(grdSelect);

    lblTotal = ui::make<QLabel>(this, "lblTotal", kTotal + u'0');
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    // Enter belongs to the search box and the list, not to a default button.
    for (QPushButton* b : {cmdSearch, cmdSelect, cmdClose})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblTotal);
    buttons->addStretch(1);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdClose);
    auto* form = new QVBoxLayout(this);
    form->addWidget(Shape2);
    form->addWidget(fraSearch);
    form->addWidget(fraList, 1);
    form->addLayout(buttons);
    resize(twips(layout.widths[0] + layout.widths[1] + layout.widths[2]) + 80, 380);
    ui::setTabOrder({txtSearch, cmdSearch, grdSelect, cmdSelect, cmdClose});

    connect(cmdSearch, &QPushButton::clicked, this, [this] { refill(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(grdSelect, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
}

void StaffPicker::setSearchText(const QString& text)
{
    searchText_ = text;
    txtSearch->setText(text);
}

// clear() removes the headings along with the items, so they are set again, and only after the
// column count, since labels go to existing columns.
void StaffPicker::resetList()
{
    grdSelect->clear();
    grdSelect->setRowCount(0);
    grdSelect->setColumnCount(3);
    grdSelect->setHorizontalHeaderLabels(layout_.headings);
    for (int c = 0; c < 3; ++c)
        grdSelect->setColumnWidth(c, twips(layout_.widths[c]));
    lblTotal->setText(kTotal + u'0');
    cmdSelect->setEnabled(false);
}

void StaffPicker::showPicker()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    // LoadList keeps the old rows when a search finds none, so without this reset a showing could
    // offer rows from the one before.
    resetList();
    // Typing never changes searchText_, so each showing starts from the text last given to
    // setSearchText.
    txtSearch->setText(searchText_);
    LoadList();
    txtSearch->setFocus();
    ui::ui().showModal(this);
}

void StaffPicker::LoadList()
{
    // The rows are fetched before the grid is touched, so a failing query leaves the earlier list
    // as it was.
    const db::Result rows = lookup::open(listStatement(txtSearch->text().trimmed()));
    // A search without rows leaves the earlier list choosable.
    if (rows.empty())
        return;
    resetList();
    grdSelect->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        // The result's columns 0 and 1 go to grid columns 1 and 2; grid column 0 stays without
        // items.
        grdSelect->setItem(r, 1, new QTableWidgetItem(rows[r].at(0).toString()));
        grdSelect->setItem(r, 2, new QTableWidgetItem(rows[r].at(1).toString()));
    }
    // Makes the first row current, so Select or Enter works at once without a click in the list.
    grdSelect->setCurrentCell(0, 1);
    lblTotal->setText(kTotal + QString::number(rows.size()));
    cmdSelect->setEnabled(true);
}

// Runs from button clicks and the event filter, and Qt does not support exceptions passing through
// its event handling, so they end here as a message.
void StaffPicker::refill()
{
    try {
        LoadList();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The list could not be searched."), e);
    }
}

void StaffPicker::cmdSelect_Click()
{
    // Enter and a double click in the list also lead here and are not stopped by a disabled
    // button, hence the test of its state below.
    const int row = grdSelect->currentRow();
    // Nothing listed yet: there is nothing to hand back.
    if (row < 0 || !cmdSelect->isEnabled())
        return;
    // The opener's controls are filled before the dialog closes, so they are ready when the modal
    // call returns.
    writeBack(cell(grdSelect, row, 1), cell(grdSelect, row, 2));
    accept();
}

bool StaffPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Key_Return is the main key, Key_Enter the one on the number pad.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == txtSearch) {
        if (enter) {
            refill();
            // Returning true ends the key press here, so neither the search box nor the dialog
            // acts on it.
            return true;
        }
        if (key->key() == Qt::Key_Down) {
            grdSelect->setFocus();
            return true;
        }
        // Other keys go on to the search box, so typing works as usual.
        return false;
    }
    if (watched == grdSelect && enter) {
        cmdSelect_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
