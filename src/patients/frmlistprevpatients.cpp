/*
 * Lets the clerk search a section's previous patients and hands back the chosen admission number
 * in Idnumber. One form instance is reused, so a caller sets Patient_Type, POption and
 * SearchString, calls showList, and reads Idnumber once that returns. Form_Load resets what the
 * last use left and runs a first search. The search button and the Enter key run the same search
 * again, through Load_Patient.
 */
#include "patients/frmlistprevpatients.h"
#include "common/clsfunction.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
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
const char* kPreviousPatients = "Radiology.dbo.Radio_SearchPreviousPatient";
}

frmListPrevPatients& frmListPrevPatients::instance()
{
    // The QPointer turns null if the form is destroyed, so the next call builds a new one instead
    // of returning a dangling reference.
    static QPointer<frmListPrevPatients> form;
    if (!form)
        form = new frmListPrevPatients();
    return *form;
}

frmListPrevPatients::frmListPrevPatients(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListPrevPatients"));
    setModal(true);
    ui::registerForm(this);
    Shape2 = ui::makeTitleBand(this, "Shape2", QStringLiteral("Previous Patients"));
    Label6 = ui::make<QLabel>(this, "Label6", QStringLiteral("Sea&rch List : "));
    txtTextSearch = ui::make<QLineEdit>(this, "txtTextSearch");
    txtTextSearch->setPlaceholderText(QStringLiteral("SURNAME, FIRST NAME"));
    txtTextSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtTextSearch, ModFunc::UpperKeyAscii);
    Label6->setBuddy(txtTextSearch);
    tlbbtnSearch = ui::make<QPushButton>(this, "tlbbtnSearch", "Search Patient");
    gridList = ui::make<QTableWidget>(this, "gridList");
    patients::setUpListGrid(gridList);
    gridList->installEventFilter(this);
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "&Cancel");
    // In a dialog, an auto-default button is pressed by Enter. Turning that off leaves Enter to
    // eventFilter, which gives it a different meaning in the search box and in the list.
    for (QPushButton* b : {tlbbtnSearch, cmdSelect, cmdCancel})
        b->setAutoDefault(false);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(Label6);
    searchRow->addWidget(txtTextSearch, 1);
    searchRow->addWidget(tlbbtnSearch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addLayout(searchRow);
    layout->addWidget(gridList, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdCancel}));
    resize(720, 440);
    ui::setTabOrder({txtTextSearch, tlbbtnSearch, gridList, cmdSelect, cmdCancel});

    // The type and option are read at the click and not when connected, so the reused form
    // searches with the current caller's settings.
    connect(tlbbtnSearch, &QPushButton::clicked, this,
            [this] { Load_Patient(Patient_Type, QString::number(POption), txtTextSearch->text()); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(gridList, &QTableWidget::cellDoubleClicked, this, [this] { cmdSelect_Click(); });
}

// The column order is relied on elsewhere: cmdSelect_Click takes the admission number from column
// 2, and the first column is an unlabelled margin.
void frmListPrevPatients::Init_Table()
{
    patients::clearGrid(gridList);
    gridList->setColumnCount(6);
    const QStringList headers{QString(),
                              QStringLiteral("HospNum"),
                              QStringLiteral("Idnum"),
                              QStringLiteral("FullName"),
                              QStringLiteral("AdmDate"),
                              QString()};
    gridList->setHorizontalHeaderLabels(headers);
    const int widths[] = {12, 110, 120, 360, 180, 10};
    for (int c = 0; c < 6; ++c)
        gridList->setColumnWidth(c, widths[c]);
}

void frmListPrevPatients::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {Label6});
    setResult(0);
    // Emptying the grid here matters because Load_Patient leaves the old rows in place when it
    // finds nothing, and those could belong to another patient type.
    Init_Table();
    // Cleared at opening so that leaving with Escape, which does not pass through cmdCancel_Click,
    // also hands back an empty number.
    Idnumber.clear();
    setWindowTitle(Patient_Type == QLatin1String("I") ? QStringLiteral("Inpatient List")
                                                      : QStringLiteral("OutPatient/CashPatient List"));
    txtTextSearch->setText(SearchString);
    Load_Patient(Patient_Type, QString::number(POption), txtTextSearch->text());
    txtTextSearch->setFocus();
}

// The settings must be in place before this call, as Form_Load searches with them before the
// dialog appears.
void frmListPrevPatients::showList()
{
    Form_Load();
    ui::ui().showModal(this);
}

void frmListPrevPatients::Load_Patient(const QString& patientType, const QString& option, const QString& searchText)
{
    // Typed text that fails the check ends the search before the database is asked, and the list
    // stays as it is.
    if (!ui::checkTypedText(this))
        return;
    db::Result rows;
    try {
        rows = userDb().call(QLatin1String(kPreviousPatients),
                             {session().gSectionRevenueId, patientType, option, searchText});
    } catch (const std::exception& e) {
        // The error is shown here and goes no further, so the form stays open with its earlier
        // rows and the clerk can search again.
        ui::ui().showError(QStringLiteral("The previous patients could not be listed."), e);
        return;
    }
    // Nothing found keeps what the list showed.
    if (rows.empty())
        return;
    patients::fillGrid(gridList, rows, 1);
    // Selecting the first row lets Select or Enter in the list work at once, without a click.
    gridList->setCurrentCell(0, 1);
}

void frmListPrevPatients::cmdSelect_Click()
{
    const int row = gridList->currentRow();
    // With no current row, as in an empty list, the dialog stays open and Idnumber is left alone.
    if (row < 0)
        return;
    Idnumber = patients::cellText(gridList, row, 2).trimmed();
    accept();
}

void frmListPrevPatients::cmdCancel_Click()
{
    // Cancel also wipes the patient held in the shared clsFunction object, so that code reading it
    // afterwards does not go on with an earlier patient.
    clsFunction& f = gFunctionAlt();
    f.AccountNum.clear();
    f.HospNum.clear();
    f.IdNum.clear();
    f.RoomID.clear();
    f.FullName.clear();
    Idnumber.clear();
    reject();
}

bool frmListPrevPatients::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Returning true consumes the key, so Enter searches and the dialog does not act on it as
        // well.
        if (watched == txtTextSearch && enter) {
            Load_Patient(Patient_Type, QString::number(POption), txtTextSearch->text());
            return true;
        }
        // Down moves from the search box into the list, provided it has rows.
        if (watched == txtTextSearch && key == Qt::Key_Down && gridList->rowCount() > 0) {
            gridList->setFocus();
            // currentRow is -1 when nothing is selected; the max turns that into row 0, while an
            // existing selection is kept.
            gridList->setCurrentCell(std::max(gridList->currentRow(), 0), 1);
            gridList->scrollToItem(gridList->currentItem(), QAbstractItemView::PositionAtTop);
            return true;
        }
        // Enter in the list does the same as Select or a double click.
        if (watched == gridList && enter) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
