/*
 * Searches, adds and edits the catalogue of access settings in one modal dialog. A search fills
 * the grid, picking a row copies it into the property boxes, and Save writes the boxes back and
 * searches again to show the result. The adding_ flag and the enabled buttons together hold the
 * mode: Add and Edit each lock both of themselves and free Save, and browsing() undoes that after
 * a successful save. Grid columns are addressed by number in several methods, so
 * SetAccessGridWidths, SearchAccess, grdAccess_Click and cmdSave_Click must agree on their order.
 */
#include "users/frmprogsettings.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "users/formparts.h"
#include "users/userrights.h"
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {
// Stands in the code box while an item is being added. cmdSave_Click derives the kind of save from
// that box's text, mode "A" for an addition and "B" for an edit.
const QString kNewCode = QStringLiteral("(NEW)");
} // namespace

frmProgSettings::frmProgSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgSettings"));
    setWindowTitle(QStringLiteral("RADIOLOGY: Access Settings"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Label6 = ui::makeTitleBand(Shape2, QStringLiteral("Label6"), QStringLiteral("Add/Edit Program Access Settings"));
    // The fixed height keeps the band from growing with the window; the grid, added below with a
    // stretch of 1, takes the spare height.
    Shape2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    (new QHBoxLayout(Shape2))->addWidget(Label6);

    grdAccess = users::makeGrid(this, "grdAccess");
    auto* searchLabel = ui::make<QLabel>(this, "lblSearchText", QStringLiteral(" Search &Text : "));
    txtSearchText = ui::make<QLineEdit>(this, "txtSearchText");
    searchLabel->setBuddy(txtSearchText);
    cmdSearch = users::makeButton(this, "cmdSearch", QStringLiteral("..."));
    cmdSearch->setMaximumWidth(32);

    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fmeProperties = new QGroupBox(this);
    fmeProperties->setObjectName(QStringLiteral("fmeProperties"));
    auto* codeLabel = ui::make<QLabel>(fmeProperties, "lblCode", QStringLiteral(" C&ode : "));
    txtCode = ui::make<QLineEdit>(fmeProperties, "txtCode");
    txtCode->setFont(fixed);
    txtCode->setMaximumWidth(120);
    codeLabel->setBuddy(txtCode);
    auto* descriptionLabel = ui::make<QLabel>(fmeProperties, "lblDescription", QStringLiteral(" &Description :"));
    txtDescription = ui::make<QLineEdit>(fmeProperties, "txtDescription");
    txtDescription->setFont(fixed);
    descriptionLabel->setBuddy(txtDescription);
    auto* statusLabel = ui::make<QLabel>(fmeProperties, "lblStatus", QStringLiteral(" Status : "));
    chkStatus = new QCheckBox(QStringLiteral("Acti&ve"), fmeProperties);
    chkStatus->setObjectName(QStringLiteral("chkStatus"));
    auto* properties = new QGridLayout(fmeProperties);
    properties->addWidget(codeLabel, 0, 0);
    properties->addWidget(txtCode, 0, 1, Qt::AlignLeft);
    properties->addWidget(descriptionLabel, 1, 0);
    properties->addWidget(txtDescription, 1, 1);
    properties->addWidget(statusLabel, 2, 0);
    properties->addWidget(chkStatus, 2, 1);

    cmdAdd = users::makeButton(this, "cmdAdd", QStringLiteral("&Add"));
    cmdEdit = users::makeButton(this, "cmdEdit", QStringLiteral("&Edit"));
    cmdSave = users::makeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdClose = users::makeButton(this, "cmdClose", QStringLiteral("&Close"));

    auto* search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(txtSearchText, 1);
    search->addWidget(cmdSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdAdd, cmdEdit, cmdSave, cmdClose})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(grdAccess, 1);
    layout->addLayout(search);
    layout->addWidget(fmeProperties);
    layout->addLayout(buttons);
    resize(560, 520);

    setTabOrder(grdAccess, txtSearchText);
    setTabOrder(txtSearchText, cmdSearch);
    setTabOrder(cmdSearch, txtCode);
    setTabOrder(txtCode, txtDescription);
    setTabOrder(txtDescription, chkStatus);
    setTabOrder(chkStatus, cmdAdd);
    setTabOrder(cmdAdd, cmdEdit);
    setTabOrder(cmdEdit, cmdSave);
    setTabOrder(cmdSave, cmdClose);

    txtSearchText->installEventFilter(this);
    connect(cmdSearch, &QPushButton::clicked, this, &frmProgSettings::SearchAccess);
    // Both signals are needed. currentCellChanged follows the arrow keys, while cellClicked also
    // fires on the row that is already current, which brings its values back after the boxes were
    // typed over. A click on another row may load the same values twice, which does no harm.
    connect(grdAccess, &QTableWidget::cellClicked, this, &frmProgSettings::grdAccess_Click);
    connect(grdAccess, &QTableWidget::currentCellChanged, this, &frmProgSettings::grdAccess_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmProgSettings::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmProgSettings::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmProgSettings::cmdSave_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmProgSettings::cmdClose_Click);
}

// Form_Load has to run before the showing, as the constructor leaves the grid without columns and
// Save enabled.
void frmProgSettings::display(QWidget* parent)
{
    frmProgSettings form(parent);
    form.Form_Load();
    ui::ui().showModal(&form);
}

void frmProgSettings::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    SearchAccess();
    cmdSave->setEnabled(false);
    fmeProperties->setEnabled(false);
    users::logPhrase(QStringLiteral("Open Access Settings Form; "));
    txtSearchText->setFocus();
}

// The database is asked before the grid is touched, so a failed search keeps the old rows on
// screen. It reports its own errors and returns normally, so Form_Load and cmdSave_Click carry on
// after one.
void frmProgSettings::SearchAccess()
{
    if (!ui::checkTypedText(this))
        return;
    QList<users::CatalogueItem> items;
    try {
        items = users::searchCatalogue(txtSearchText->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The access settings could not be searched."), e);
        return;
    }
    // No match leaves the rows shown before.
    if (items.isEmpty())
        return;
    // Changing the row count can move the current cell, and the signal for that would make
    // grdAccess_Click overwrite the property boxes in the middle of the refill. The block lasts
    // until this method returns.
    const QSignalBlocker quiet(grdAccess);
    SetAccessGridWidths();
    // Rows must exist before setItem, which ignores cells outside the table. The table owns the
    // items it is given and deletes them at the next clear().
    grdAccess->setRowCount(int(items.size()));
    for (int r = 0; r < items.size(); ++r) {
        grdAccess->setItem(r, 1, new QTableWidgetItem(items[r].code));
        grdAccess->setItem(r, 2, new QTableWidgetItem(items[r].description));
        grdAccess->setItem(r, 3, new QTableWidgetItem(items[r].status));
    }
    // Set a second time because a column is also as wide as its rows need, and there were no cells
    // to measure at the first call. At 15 twips to a pixel the asked widths are 13, 66, 186 and 66
    // pixels, with the fractions dropped.
    users::setColumnWidths(grdAccess, {200, 1000, 2800, 1000});
}

void frmProgSettings::SetAccessGridWidths()
{
    // clear() removes the headings along with the cells, so the labels have to be set again each
    // time; the row count stays.
    grdAccess->clear();
    grdAccess->setColumnCount(4);
    grdAccess->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Code"), QStringLiteral("Description"), QStringLiteral("Status")});
    users::setColumnWidths(grdAccess, {200, 1000, 2800, 1000});
}

// Active is ticked here, so a new setting starts out active unless the user unticks it.
void frmProgSettings::ClearAccessFields()
{
    txtCode->clear();
    txtDescription->clear();
    chkStatus->setChecked(true);
}

// Copies the current row into the boxes without touching the mode. A row picked during an addition
// therefore puts its code over "(NEW)", and cmdSave_Click catches that through adding_.
void frmProgSettings::grdAccess_Click()
{
    const int row = grdAccess->currentRow();
    if (row < 0)
        return;
    // A cell that was never filled has a null item and reads as an empty string.
    const auto cell = [&](int c) { return grdAccess->item(row, c) ? grdAccess->item(row, c)->text() : QString(); };
    txtCode->setText(cell(1).trimmed());
    txtDescription->setText(cell(2));
    // Status is compared after trimming, so "A" and "A  " both tick the box; other text, or none,
    // unticks it.
    chkStatus->setChecked(cell(3).trimmed() == QLatin1String("A"));
}

void frmProgSettings::cmdAdd_Click()
{
    ClearAccessFields();
    fmeProperties->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    cmdSave->setEnabled(true);
    // Has to follow ClearAccessFields, which empties the code box.
    txtCode->setText(kNewCode);
    adding_ = true;
    txtDescription->setFocus();
}

// Loads nothing itself: it frees the boxes as grdAccess_Click last filled them. The code can still
// be typed over, which is why saving checks that the item exists.
void frmProgSettings::cmdEdit_Click()
{
    users::logPhrase(QStringLiteral("Click Edit; "));
    adding_ = false;
    fmeProperties->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdEdit->setEnabled(false);
    cmdAdd->setEnabled(false);
    txtDescription->setFocus();
}

void frmProgSettings::cmdSave_Click()
{
    if (!ui::checkTypedText(this))
        return;
    const users::CatalogueSave save = users::catalogueSaveOf(txtCode->text());
    // A new item gets its code from the database: a number typed over
    // "(NEW)" would quietly turn the addition into an edit of that item.
    if (adding_ && save.mode == QLatin1String("B")) {
        ui::MsgBox(QStringLiteral("A new access setting gets its code when it is saved: the code stays (NEW). "
                                  "To change the setting with the code %1, pick it and use Edit.")
                       .arg(save.code.trimmed()),
                   ui::Buttons::OK, ui::Icon::Information);
        txtCode->setText(kNewCode);
        txtDescription->setFocus();
        return;
    }
    QString saved;
    try {
        // An edit must name an item that exists; a typed code that does not is said plainly.
        if (save.mode == QLatin1String("B") && !users::catalogueItemExists(save.code)) {
            ui::MsgBox(QStringLiteral("There is no access setting with the code %1.").arg(save.code.trimmed()),
                       ui::Buttons::OK, ui::Icon::Information);
            txtCode->setFocus();
            return;
        }
        // Asked only after the checks above, so nobody types a password for a save that would be
        // turned down anyway. Declining leaves the boxes and the mode as they were.
        if (session().gLoginID && !ModFunc::AskAdministratorPassword(this))
            return;
        saved = users::saveCatalogueItem(save, txtDescription->text(), chkStatus->isChecked());
    } catch (const std::exception& e) {
        // The mode and the buttons are left alone, so the same entry can be saved again.
        ui::ui().showError(QStringLiteral("The access setting could not be saved."), e);
        return;
    }
    const bool added = save.mode == QLatin1String("A");
    ui::MsgBox(added ? QStringLiteral("Record Successfully Added") : QStringLiteral("Record Successfully Updated"),
               ui::Buttons::OK, ui::Icon::Information);
    users::logPhrase(QStringLiteral("Click Save; "));
    adding_ = false;
    SearchAccess();
    // The saved item is shown as saved: a new one with the code it was
    // given; one the search does not list leaves the boxes empty.
    ClearAccessFields();
    // saved holds the code saveCatalogueItem returned, the only way to find a new item's row. Both
    // sides are trimmed, so padding on either does not hide the match.
    for (int r = 0; r < grdAccess->rowCount(); ++r)
        if (grdAccess->item(r, 1) && grdAccess->item(r, 1)->text().trimmed() == saved.trimmed()) {
            grdAccess->setCurrentCell(r, 1);
            // setCurrentCell signals only when the current cell really changes. If it was already
            // this one, the boxes just cleared would stay empty without the direct call.
            grdAccess_Click();
            break;
        }
    browsing();
}

// Reached only after a successful save; the early returns in cmdSave_Click skip it, so an
// unfinished addition or edit stays open.
void frmProgSettings::browsing()
{
    cmdSave->setEnabled(false);
    cmdEdit->setEnabled(true);
    cmdAdd->setEnabled(true);
}

// reject() goes on to done(), which logs a phrase of its own, so the Close button leaves two
// phrases in the log and Esc only the second.
void frmProgSettings::cmdClose_Click()
{
    users::logPhrase(QStringLiteral("Exit RADIOLOGY: Access Settings Form; "));
    reject();
}

void frmProgSettings::done(int result)
{
    users::logPhrase(QStringLiteral("Exit Access Settings Form; "));
    QDialog::done(result);
}

// Enter in the search box runs the search and is consumed, so it does not reach QDialog.
bool frmProgSettings::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtSearchText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SearchAccess();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
