/*
 * Modal search list of patients whose rows come from a query function supplied by the caller, so
 * one form can serve different lists. The caller fills the captions, PatientRecord and query, and
 * showList then loads the controls, runs the first listing and opens the dialog. LoadPatientList
 * reads the search controls, calls query and fills the grid, and FormatPatientGrid lays out and
 * colours the result. Select, or a walk-in registered from here, sets Valid and ResultCode before
 * accepting; after a close without a choice Valid is false.
 */
#include "patients/frmpatientlistopd.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/sections.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/row.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

using patients::twips;

QString cleanedSearchText(const QString& text)
{
    return text.trimmed();
}

// The one form is reused while it lives. Form_Load does not reset the tick of chkCurrent, so it
// carries over from one showing to the next.
frmPatientListOPD& frmPatientListOPD::instance()
{
    static QPointer<frmPatientListOPD> form;
    if (!form)
        form = new frmPatientListOPD();
    return *form;
}

frmPatientListOPD::frmPatientListOPD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPatientListOPD"));
    setModal(true);
    ui::registerForm(this);
    Label6 = ui::makeTitleBand(this, "Label6", QStringLiteral("Registered Outpatients"));
    lblLabel_0 = ui::make<QLabel>(this, ui::indexed(QStringLiteral("lblLabel"), 0), QStringLiteral("Search"));
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    // The position of an item is what query receives as searchBy, 0 for last name and 1 for
    // admission number, so a new order here would change what the callers' functions are asked
    // for.
    cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Admission #")});
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->setPlaceholderText(QStringLiteral("SURNAME, FIRST NAME"));
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    lblLabel_0->setBuddy(txtSearch);
    chkCurrent = ui::make<QCheckBox>(this, "chkCurrent", "Current Registration Only");
    chkCurrent->setChecked(true);
    auto* frame = new QGroupBox(QStringLiteral("Patient List"), this);
    grdTable = ui::make<QTableWidget>(frame, "grdTable");
    patients::setUpListGrid(grdTable);
    grdTable->installEventFilter(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(grdTable);
    auto* legend = new QLabel(QStringLiteral("Legend: <span style='color:#0000ff'>&#9632;</span> - Closed"), this);
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "&Close");
    cmdRegister = ui::make<QPushButton>(this, "cmdRegister", "Register New Patient");
    for (QPushButton* b : {cmdSelect, cmdClose, cmdRegister})
        b->setAutoDefault(false);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(lblLabel_0);
    searchRow->addWidget(cmbSearch);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(chkCurrent);
    auto* foot = new QHBoxLayout;
    foot->addWidget(legend);
    foot->addStretch(1);
    foot->addWidget(cmdRegister);
    foot->addWidget(cmdSelect);
    foot->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(searchRow);
    layout->addWidget(frame, 1);
    layout->addLayout(foot);
    resize(twips(200 + 1000 + 2000 * 3 + 1500) + 80, 460);
    ui::setTabOrder({cmbSearch, txtSearch, chkCurrent, grdTable, cmdSelect, cmdClose, cmdRegister});

    // clicked, unlike toggled, is not emitted by setChecked, so the list reloads on the user's own
    // click. A change in cmbSearch or txtSearch waits for the next load, such as Enter in the
    // search box.
    connect(chkCurrent, &QCheckBox::clicked, this, [this] { LoadPatientList(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        Valid = false;
        reject();
    });
    connect(cmdRegister, &QPushButton::clicked, this, [this] { cmdRegister_Click(); });
    // The button's enabled state doubles as the sign that the list has rows; double-click and
    // Enter ask it before selecting.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this] {
        if (cmdSelect->isEnabled())
            cmdSelect_Click();
    });
}

// LoadPatientList reads the combo box, the check box and the text, so they are set before it runs.
// Setting the text lists nothing by itself in this form, hence the direct call.
void frmPatientListOPD::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    setResult(0);
    ResultCode.clear();
    Valid = false;
    cmbSearch->setCurrentIndex(0);
    setWindowTitle(ListCaption);
    // The band names the out-patients only when they are what the list holds;
    // an admissions or file-number list says so instead.
    const bool outPatients = ListCaption.isEmpty() || ListCaption == u"Outpatients";
    Label6->setText(outPatients ? QStringLiteral("Registered Outpatients") : ListCaption);
    lblLabel_0->setText(QStringLiteral("    ") + ListCaption);
    // An empty caption hides the box, but its tick is still passed to query.
    chkCurrent->setVisible(!CurrentCaption.isEmpty());
    if (!CurrentCaption.isEmpty())
        chkCurrent->setText(CurrentCaption);
    txtSearch->setText(PatientRecord);
    LoadPatientList();
    // Reads back the title set from ListCaption above, so that assignment must come first.
    cmdRegister->setVisible(windowTitle() != QLatin1String("Confined Patients"));
    txtSearch->setFocus();
}

void frmPatientListOPD::showList()
{
    Form_Load();
    ui::ui().showModal(this);
}

void frmPatientListOPD::LoadPatientList()
{
    if (!query || !ui::checkTypedText(this))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Result rows;
    try {
        rows = query(chkCurrent->isChecked(), cmbSearch->currentIndex(), cleanedSearchText(txtSearch->text()));
    } catch (const std::exception& e) {
        // The wait cursor goes before the message is shown. FormatPatientGrid gives the emptied
        // grid its columns again and leaves Select disabled, so nothing can be chosen after a
        // failure.
        QApplication::restoreOverrideCursor();
        patients::clearGrid(grdTable);
        FormatPatientGrid();
        ui::ui().showError(QStringLiteral("The patients could not be listed."), e);
        return;
    }
    patients::fillGrid(grdTable, rows, 1);
    FormatPatientGrid();
    // FormatPatientGrid ends by disabling Select, so this line has to follow it; the other way
    // round the button would stay off even with rows.
    cmdSelect->setEnabled(!rows.empty());
    if (!rows.empty())
        grdTable->setCurrentCell(0, 1);
    QApplication::restoreOverrideCursor();
}

void frmPatientListOPD::FormatPatientGrid()
{
    // Ten columns exist and the first six show, at 200 + 1000 + 4 times 2000 = 9200 twips in all.
    // The others are hidden, though column 6 still carries the mark tested below.
    grdTable->setColumnCount(10);
    const int widths[] = {200, 1000, 2000, 2000, 2000, 2000};
    for (int c = 0; c < 10; ++c) {
        grdTable->setColumnHidden(c, c >= 6);
        if (c < 6)
            grdTable->setColumnWidth(c, twips(widths[c]));
    }
    // Rows marked in the sixth field (a closed account) are drawn in blue
    // when the list searches for one of the sections.
    auto& s = session();
    // The test for an empty id matters: a section whose own id is unset would otherwise match it.
    // With the id equal to gRevenueIdCT, a row with text in column 6 turns blue; with an id
    // outside the seven listed the same row keeps the default colour.
    const QString revenueId = s.gPatientListRevenueId;
    const bool section =
        !revenueId.isEmpty() && QStringList{s.gRevenueIdXR, s.gRevenueIdCT, s.gRevenueIdUS, s.gRevenueIdMR,
                                            s.gRevenueIdOB, s.gRevenueIdNU, s.gRevenueIdMM}
                                    .contains(revenueId);
    for (int r = 0; r < grdTable->rowCount(); ++r) {
        const bool marked = section && !patients::cellText(grdTable, r, 6).isEmpty();
        for (int c = 1; c < grdTable->columnCount(); ++c)
            if (QTableWidgetItem* item = grdTable->item(r, c))
                item->setForeground(marked ? QBrush(QColor(0, 0, 255)) : QBrush());
    }
    cmdSelect->setEnabled(false);
}

// Column 1 holds the code handed back. Both results are set before accept(), so they are ready
// when showList returns.
void frmPatientListOPD::cmdSelect_Click()
{
    const int row = grdTable->currentRow();
    if (row < 0)
        return;
    Valid = true;
    ResultCode = patients::cellText(grdTable, row, 1);
    accept();
}

void frmPatientListOPD::cmdRegister_Click()
{
    // Out-patients are registered at the admitting office's own program,
    // which is not connected here: the department registers a new patient
    // itself, as a walk-in, who is listed and charged as an out-patient
    // paying for himself (his own account).
    if (!ListCaption.isEmpty() && ListCaption != u"Outpatients") {
        ui::MsgBox(QStringLiteral("OPDRegistration DLL is not properly installed."), ui::Buttons::OK);
        return;
    }
    const auto& s = session();
    // Only the exact text False forbids walk-ins for the hospital; an empty or different text does
    // not. When both conditions hold, the hospital's message is the one shown, since ticking the
    // section's setting would not lift that ban.
    if (!s.gWalkIn || s.gAllowWalkInEntryText == u"False") {
        const SectionInfo* section = sectionByRevenueId(s, s.gSectionRevenueId);
        ui::MsgBox(s.gAllowWalkInEntryText == u"False"
                       ? QStringLiteral("The hospital takes no walk-in patients: a new patient is registered at the "
                                        "admitting office.")
                       : QStringLiteral("The %1 section takes no walk-in patients: tick \"Enable Walk-in Request "
                                        "Entry.\" in Maintenance -> Build File -> Settings (Requests tab).")
                             .arg(section ? QLatin1String(section->caption) : s.gSectionCode),
                   ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    ui::ScreenCall call;
    call.owner = this;
    call.readBack = {QStringLiteral("WalkInNumber")};
    ui::openScreen(QStringLiteral("frmWalkIn"), call);
    const QString number = call.reply.value(QStringLiteral("WalkInNumber")).toString();
    // Without a number the list stays open and a row can still be picked.
    if (number.isEmpty())
        return;
    // The new patient is the one chosen, as the assessment takes a walk-in
    // just registered.
    Valid = true;
    ResultCode = number;
    accept();
}

bool frmPatientListOPD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtSearch && enter) {
            LoadPatientList();
            return true;
        }
        if (watched == txtSearch && key == Qt::Key_Down && grdTable->rowCount() > 0) {
            grdTable->setCurrentCell(0, 1);
            grdTable->setFocus();
            return true;
        }
        // Enter on the grid is consumed even while Select is disabled, so it does not travel on to
        // the dialog.
        if (watched == grdTable && enter) {
            if (cmdSelect->isEnabled())
                cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
