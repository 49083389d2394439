/*
 * Lets the clerk pick one registered out-patient and hands the admission number back to the
 * opener. A search runs from Form_Load, from Enter in the search box or from a click on the
 * current-only box, and a successful one refills the table and sets whether Select is enabled.
 * Double-click and Enter in the table check that same button state before they choose. The choice
 * is read from column 1 of the current row, and Valid tells the opener whether ResultCode counts.
 */
#include "requests/frmregisteredopd.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "requests/outpatientsearch.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

frmRegisteredOPD::frmRegisteredOPD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRegisteredOPD"));
    setWindowTitle(QStringLiteral("Registered Outpatients"));
    setModal(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Registered Outpatients "));
    auto* fraSearch = ui::make<QGroupBox>(this, "fraSearch");
    fraSearch->setTitle(QStringLiteral("Search"));
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Admission #")});
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    auto* searchGrid = new QGridLayout(fraSearch);
    ui::addRow(searchGrid, QStringLiteral("Search &by"), cmbSearch);
    ui::addRow(searchGrid, QStringLiteral("Search &text"), txtSearch);

    auto* fraList = ui::make<QGroupBox>(this, "fraList");
    fraList->setTitle(QStringLiteral("Patient List"));
    chkCurrent = ui::make<QCheckBox>(this, "chkCurrent", "C&urrent Registration Only");
    chkCurrent->setChecked(true);
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    grdTable->setColumnCount(6);
    grdTable->setHorizontalHeaderLabels({QString(), QStringLiteral("Adm #"), QStringLiteral("Last Name"),
                                         QStringLiteral("First Name"), QStringLiteral("Middle Name"),
                                         QStringLiteral("Adm. Date")});
    grdTable->verticalHeader()->hide();
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->horizontalHeader()->setStretchLastSection(true);
    // Widths in the proportions of the list's twips (200, 1000, 2000, 2000, 2000, 1500).
    int column = 0;
    for (int width : {14, 80, 150, 150, 150, 110})
        grdTable->setColumnWidth(column++, width);
    grdTable->installEventFilter(this);
    auto* listLayout = new QVBoxLayout(fraList);
    listLayout->addWidget(chkCurrent);
    listLayout->addWidget(grdTable, 1);

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdSelect->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter could press one of them; here Enter
    // belongs to eventFilter, which searches or selects.
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(fraSearch);
    layout->addWidget(fraList, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(720, 480);
    ui::setTabOrder({cmbSearch, txtSearch, chkCurrent, grdTable, cmdSelect, cmdClose});
    ModFunc::ApplyColorScheme(this, {title}, {title});

    // clicked comes from the user's click and not from setChecked, so ticking the box in code
    // starts no search.
    connect(chkCurrent, &QCheckBox::clicked, this, &frmRegisteredOPD::SearchPatients);
    connect(cmdSelect, &QPushButton::clicked, this, &frmRegisteredOPD::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmRegisteredOPD::cmdClose_Click);
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
}

// The answer is reset first, so a dialog loaded again cannot return the choice of an earlier run.
// Setting the text starts no search by itself, hence the explicit call.
void frmRegisteredOPD::Form_Load()
{
    Valid = false;
    ResultCode.clear();
    txtSearch->setText(PatientRecord);
    SearchPatients();
    txtSearch->setFocus();
}

// The query runs before the table is touched: refused text or a failed read leaves the earlier
// list and the state of Select as they were.
void frmRegisteredOPD::SearchPatients()
{
    if (!ui::checkTypedText(this))
        return;
    db::Result rows;
    try {
        rows = registeredOutPatients(userDb(), chkCurrent->isChecked(), cmbSearch->currentIndex(), txtSearch->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The registered out-patients could not be listed."), e);
        return;
    }
    // Going through zero rows drops every old cell before the new rows are made.
    grdTable->setRowCount(0);
    grdTable->setRowCount(int(rows.size()));
    int r = 0;
    for (const db::Row& row : rows) {
        // Column 0 stays blank. The four names fill columns 1 to 4, which leaves c at 5 for the
        // admission date.
        int c = 1;
        for (const char* name : {"IdNum", "LastName", "FirstName", "MiddleName"})
            grdTable->setItem(r, c++, new QTableWidgetItem(row.text(QLatin1String(name))));
        const QDateTime at = row.dateTime(QStringLiteral("AdmDate"));
        grdTable->setItem(r, c,
                          new QTableWidgetItem(at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy")) : QString()));
        ++r;
    }
    // The first row becomes current, so Select and Enter work without a click on the list.
    if (!rows.empty())
        grdTable->setCurrentCell(0, 1);
    cmdSelect->setEnabled(!rows.empty());
}

// Without a current row, or with no cell in column 1, nothing happens and the dialog stays open.
// Valid and ResultCode are set before accept, because the opener reads them once the dialog has
// closed. The unpaid-accounts call returns nothing that is used here, so it does not undo the
// choice.
void frmRegisteredOPD::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : grdTable->item(row, 1);
    if (!item)
        return;
    Valid = true;
    ResultCode = item->text();
    ModFunc::WarnUnpaidOldAccounts(ResultCode);
    accept();
}

void frmRegisteredOPD::cmdClose_Click()
{
    Valid = false;
    reject();
}

// Escape takes the same way out as Close, so Valid is false afterwards.
void frmRegisteredOPD::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        cmdClose_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmRegisteredOPD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = ui::isPlainEnter(key);
        if (watched == txtSearch) {
            if (enter) {
                SearchPatients();
                return true;
            }
            // Down moves from the search box into the list; with an empty list the key goes on to
            // its normal handling.
            if (key->key() == Qt::Key_Down && grdTable->rowCount() > 0) {
                grdTable->setCurrentCell(0, 1);
                grdTable->setFocus();
                return true;
            }
        } else if (watched == grdTable && enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            // Enter in the table is consumed even while Select is disabled, so it does not travel
            // on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
