/*
 * Shows a modal pick list of result formats or film types and keeps the chosen code and
 * description for the caller. A caller gets the shared dialog, sets the criteria, code and name,
 * and calls showPicker, which reads the list from the database before anything appears on screen.
 * The code handed in doubles as the search argument of that read. A choice by button, double click
 * or Enter in the grid ends in cmdSelect_Click, which copies the row's cells into the members
 * behind FormatID and FormatName. The dialog outlives each showing, so the grid and these members
 * keep their last contents until the next load or setter.
 */
#include "results/frmsearchformformats.h"
#include "common/colorscheme.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "results/masterdata.h"
#include <QCheckBox>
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

using results::twips;

// The dialog is built on the first call, which must come after the application object exists. A
// QPointer turns null when its object is deleted, so a deleted dialog would be built anew here
// rather than returned as a dangling reference.
frmSearchFormFormats& frmSearchFormFormats::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmSearchFormFormats> form;
    if (!form)
        form = new frmSearchFormFormats();
    return *form;
}

frmSearchFormFormats::frmSearchFormFormats(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSearchFormFormats"));
    setWindowTitle(QStringLiteral("Search List"));
    setModal(true);
    ui::registerForm(this);

    Shape2 = new QFrame(this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setFrameShape(QFrame::StyledPanel);
    imgTitle = new QLabel(Shape2);
    imgTitle->setObjectName(QStringLiteral("imgTitle"));
    lblHospital = new QLabel(QStringLiteral("#Hospital#"), Shape2);
    lblHospital->setObjectName(QStringLiteral("lblHospital"));
    lblTitle = new QLabel(QStringLiteral("Products "), Shape2);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTitle->setFont(titleFont);
    lblSTitle = new QLabel(QStringLiteral("Products"), Shape2);
    lblSTitle->setObjectName(QStringLiteral("lblSTitle"));
    auto* titles = new QVBoxLayout;
    titles->addWidget(lblHospital);
    titles->addWidget(lblTitle);
    titles->addWidget(lblSTitle);
    auto* bandLayout = new QHBoxLayout(Shape2);
    bandLayout->addWidget(imgTitle);
    bandLayout->addLayout(titles, 1);

    txtSearchStr = results::newLineEdit(this, "txtSearchStr");
    // Both filters lead to eventFilter, which gives Enter and Down their meaning in the search box
    // and the grid.
    txtSearchStr->installEventFilter(this);
    fraDispWinFrame = new QGroupBox(QStringLiteral("Records List"), this);
    fraDispWinFrame->setObjectName(QStringLiteral("fraDispWinFrame"));
    grdDispWindow = results::newListGrid(fraDispWinFrame, "grdDispWindow");
    grdDispWindow->verticalHeader()->setMinimumWidth(twips(100));
    grdDispWindow->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(fraDispWinFrame);
    frameLayout->addWidget(grdDispWindow);

    lblTotalCap = new QLabel(QStringLiteral("Total Records:"), this);
    lblTotalCap->setObjectName(QStringLiteral("lblTotalCap"));
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    chkAutoSearch = new QCheckBox(QStringLiteral("AutoSearch"), this);
    chkAutoSearch->setObjectName(QStringLiteral("chkAutoSearch"));
    imgHelpTip = new QLabel(this);
    imgHelpTip->setObjectName(QStringLiteral("imgHelpTip"));
    lblHelpTip = new QLabel(QStringLiteral("Help Tip"), this);
    lblHelpTip->setObjectName(QStringLiteral("lblHelpTip"));
    cmdSelect = results::newButton(this, "cmdSelect", QStringLiteral("&Select"));
    cmdCancel = results::newButton(this, "cmdCancel", QStringLiteral("&Cancel"));

    auto* totals = new QHBoxLayout;
    totals->addWidget(lblTotalCap);
    totals->addWidget(lblTotal);
    totals->addStretch(1);
    totals->addWidget(chkAutoSearch);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(imgHelpTip);
    buttons->addWidget(lblHelpTip);
    buttons->addStretch(1);
    buttons->addWidget(cmdSelect);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(txtSearchStr);
    layout->addWidget(fraDispWinFrame, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);
    // The width follows the grid: 100 for the row header plus 1000, 3000 and 100 for columns 1 to
    // 3 makes 4200 twips, with 80 pixels added for margins. A change to the column widths in
    // Form_Load should be matched here.
    resize(twips(100 + 1000 + 3000 + 100) + 80, 400);

    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(grdDispWindow, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
}

// Returns false only when the database call throws, and then before the grid is touched. An empty
// result still counts as loaded: the picker opens with no rows and Select disabled.
bool frmSearchFormFormats::Form_Load()
{
    const auto& s = session();
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    txtSearchStr->setText(formatId_);
    // The criteria are compared exactly, so "films" in lower case would list the formats.
    const bool films = criteria_ == QLatin1String("FILMS");
    db::Result rows;
    try {
        // The two procedures take different section keys: films go by the section code, formats by
        // the section's revenue id. The second argument is the search text in both cases.
        rows = films ? userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearchFilms"),
                                     {s.gSectionCode, txtSearchStr->text()})
                     : userDb().call(QStringLiteral("RADIOLOGY..spRadio_SearchFormFormats"),
                                     {s.gSectionRevenueId, txtSearchStr->text()});
    } catch (const std::exception& e) {
        results::showFailure(films ? QStringLiteral("The film types cannot be listed.")
                                   : QStringLiteral("The result formats cannot be listed."),
                             e);
        return false;
    }
    // The dialog is reused, so the previous list must go first. With an empty result nothing is
    // bound afterwards, and the column count of 0 is what cmdSelect_Click tests for.
    grdDispWindow->clear();
    grdDispWindow->setRowCount(0);
    grdDispWindow->setColumnCount(0);
    if (!rows.empty()) {
        results::bindGrid(grdDispWindow, rows);
        // Column 0 stays in the grid but out of sight, so column numbers do not shift: the code is
        // still column 1 and the description column 2.
        grdDispWindow->setColumnHidden(0, true);
        results::setColumnWidth(grdDispWindow, 1, 1000);
        results::setColumnWidth(grdDispWindow, 2, 3000);
        if (grdDispWindow->columnCount() > 3)
            grdDispWindow->setColumnWidth(3, twips(100));
        // Makes the first row current, in a visible column, so that Enter or Select works at once
        // without a click.
        grdDispWindow->setCurrentCell(0, 1);
    }
    cmdSelect->setEnabled(!rows.empty());
    txtSearchStr->setFocus();
    return true;
}

void frmSearchFormFormats::showPicker()
{
    if (Form_Load())
        ui::ui().showModal(this);
}

// Also reached by double click and by Enter in the grid, which do not depend on the Select button
// being enabled; hence its own check for a current row and for the three columns it needs.
void frmSearchFormFormats::cmdSelect_Click()
{
    const int row = grdDispWindow->currentRow();
    if (row < 0 || grdDispWindow->columnCount() < 3)
        return; // nothing listed: nothing to choose
    formatName_ = results::cellText(grdDispWindow, row, 2);
    formatId_ = results::cellText(grdDispWindow, row, 1);
    done(QDialog::Accepted);
}

// Leaves formatId_ and formatName_ untouched, so the caller reads back what it handed in.
void frmSearchFormFormats::cmdCancel_Click()
{
    done(QDialog::Rejected);
}

bool frmSearchFormFormats::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Returning true consumes the key, so it does not travel on to the dialog, where Enter could
    // press a default button.
    if (watched == grdDispWindow && enter) {
        cmdSelect_Click();
        return true;
    }
    // Down, or Enter, in the search box moves into the list.
    if (watched == txtSearchStr && (enter || key->key() == Qt::Key_Down)) {
        if (grdDispWindow->rowCount() > 0) {
            // Keeps a row that is already current; only when there is none does the first one
            // become current.
            if (grdDispWindow->currentRow() < 0)
                grdDispWindow->setCurrentCell(0, 1);
            grdDispWindow->setFocus();
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
