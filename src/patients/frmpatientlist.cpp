/*
 * Modal dialog that lists patients for a typed text and hands the chosen one's numbers back
 * through public members. Two long-lived forms share the code, and variant_ decides the columns
 * shown, how a pick is checked and what is reset on closing. The caller sets ListOption and
 * SearchString, then showPicker runs Form_Load, the modal showing and Form_Unload in that order.
 * Typing, the find button and Enter in the search box lead to PatientList, which fills the grid.
 * OK, a double-click or Enter on the grid leads to cmdOK_Click, which checks the row and stores
 * Hospnumber and Idnumber before accepting.
 */
#include "patients/frmpatientlist.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "patients/patientlookups.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

// Each variant keeps one form for reuse, so inputs from an earlier showing live on and the caller
// must set them anew. The QPointer turns null when its form is destroyed, and the next call then
// builds a fresh one.
frmPatientList& frmPatientList::instance(Variant variant)
{
    static QPointer<frmPatientList> picker, rad;
    QPointer<frmPatientList>& form = variant == Variant::Picker ? picker : rad;
    if (!form)
        form = new frmPatientList(variant);
    return *form;
}

frmPatientList::frmPatientList(Variant variant, QWidget* parent) : QDialog(parent), variant_(variant)
{
    const bool picker = variant == Variant::Picker;
    setObjectName(picker ? QStringLiteral("frmPatientList") : QStringLiteral("frmPatientListRad"));
    setModal(true);
    setWindowTitle(QStringLiteral("Patient List ( IN-PATIENT )"));
    ui::registerForm(this);

    fraSearch_0 = ui::make<QGroupBox>(this, ui::indexed(QStringLiteral("fraSearch"), 0),
                                      picker ? QStringLiteral("&1. Type first few letters of first name.")
                                             : QStringLiteral("&1. Type first few letters of last name."));
    txtSearch = ui::make<QLineEdit>(fraSearch_0, "txtSearch");
    txtSearch->setPlaceholderText(QStringLiteral("SURNAME, FIRST NAME"));
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    chkAuto = ui::make<QCheckBox>(fraSearch_0, "chkAuto", "&Auto search");
    cmdSearch = ui::make<QPushButton>(fraSearch_0, "cmdSearch", "&Find");
    cmdSearch->setToolTip(QStringLiteral("Find Name"));
    auto* searchRow = new QHBoxLayout(fraSearch_0);
    searchRow->addWidget(txtSearch, 1);
    searchRow->addWidget(chkAuto);
    searchRow->addWidget(cmdSearch);

    fraSearch_1 = ui::make<QGroupBox>(this, ui::indexed(QStringLiteral("fraSearch"), 1),
                                      QStringLiteral("&2. Select patient then click OK button."));
    flexMSHList = ui::make<QTableWidget>(fraSearch_1, "flexMSHList");
    patients::setUpListGrid(flexMSHList);
    flexMSHList->installEventFilter(this);
    fraSearch_1->setFocusProxy(flexMSHList);
    auto* listLayout = new QVBoxLayout(fraSearch_1);
    listLayout->addWidget(flexMSHList);

    cmdOK = ui::make<QPushButton>(this, "cmdOK", "&OK");
    cmdOK->setToolTip(QStringLiteral("Ok"));
    cmdCancel = ui::make<QPushButton>(this, "cmdCancel", "E&xit");
    cmdCancel->setToolTip(QStringLiteral("Close Window"));
    cmdAddWalkIn = ui::make<QPushButton>(this, "cmdAddWalkIn", "Add Walkin");
    cmdAddWalkIn->setVisible(picker);
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could press it.
    // Enter belongs to the search box and the grid here, which eventFilter serves.
    for (QPushButton* b : {cmdSearch, cmdOK, cmdCancel, cmdAddWalkIn})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAddWalkIn);
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraSearch_0);
    layout->addWidget(fraSearch_1, 1);
    layout->addLayout(buttons);
    resize(720, 460);
    ui::setTabOrder({txtSearch, chkAuto, cmdSearch, flexMSHList, cmdOK, cmdCancel, cmdAddWalkIn});

    connect(chkAuto, &QCheckBox::toggled, this, [this](bool on) { cmdSearch->setEnabled(!on); });
    connect(txtSearch, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (chkAuto->isChecked())
            PatientList(text, ListOption);
    });
    connect(cmdSearch, &QPushButton::clicked, this, [this] { PatientList(txtSearch->text(), ListOption); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdAddWalkIn, &QPushButton::clicked, this, [this] { cmdAddWalkIn_Click(); });
    connect(flexMSHList, &QTableWidget::cellDoubleClicked, this, [this] { cmdOK_Click(); });
}

// ListOption must already be set when this runs, as both the listing and the walk-in button read
// it.
void frmPatientList::Form_Load()
{
    // A showing starts without a patient: nothing of an earlier choice is
    // handed back by a later Exit.
    setResult(0);
    Hospnumber.clear();
    Idnumber.clear();
    SearchNow = false;
    // Leaving without OK must read as a cancel, so true is the starting value and cmdOK_Click
    // turns it off.
    isCancel = true;
    DrugID.clear();
    upPresses_ = 0;
    chkAuto->setChecked(true);
    cmdSearch->setEnabled(false);
    // Three ways to a single listing. Empty: the blocker silences clear() and the direct call
    // lists. Same text as before, SMI over SMI: setText would emit no textChanged, so the call is
    // direct again. Different text, SMI over JON: setText emits textChanged, and with chkAuto
    // ticked above its handler lists.
    if (SearchString.isEmpty()) {
        const QSignalBlocker blocker(txtSearch);
        txtSearch->clear();
        PatientList(QString(), ListOption);
    } else if (txtSearch->text() == SearchString) {
        PatientList(SearchString, ListOption);
    } else {
        txtSearch->setText(SearchString);
    }
    if (variant_ == Variant::Picker) {
        cmdAddWalkIn->setEnabled(ListOption == 1);
        cmdAddWalkIn->setVisible(session().gWalkIn);
    }
    txtSearch->setFocus();
    txtSearch->selectAll();
}

void frmPatientList::showPicker()
{
    Form_Load();
    ui::ui().showModal(this);
    Form_Unload();
}

// Runs before showPicker returns, so the caller finds a picker's isCancel true even after OK.
// SearchNow, Hospnumber and Idnumber are left alone and carry the outcome.
void frmPatientList::Form_Unload()
{
    if (variant_ == Variant::Picker) {
        isCancel = true;
        DrugID.clear();
    }
}

void frmPatientList::PatientList(const QString& searchText, int listOption)
{
    if (!ui::checkTypedText(this))
        return;
    // Override cursors stack in Qt, so both ways out below restore it once; the failure path does
    // so before its message appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Result rows;
    try {
        rows = gAssessInfo().PatientList(listOption, 1, searchText);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        patients::clearGrid(flexMSHList);
        ui::ui().showError(QStringLiteral("The patients could not be listed."), e);
        return;
    }
    patients::fillGrid(flexMSHList, rows, 0);
    formatGrid();
    // Makes OK or Enter work without a click; in an empty list cmdOK_Click finds row -1 and does
    // nothing.
    if (flexMSHList->rowCount() > 0)
        flexMSHList->setCurrentCell(0, 0);
    QApplication::restoreOverrideCursor();
}

void frmPatientList::formatGrid()
{
    if (flexMSHList->columnCount() < 5)
        flexMSHList->setColumnCount(5);
    const QStringList headers{QStringLiteral("Admission No."), QStringLiteral("Hospital No."),
                              QStringLiteral("Last Name"), QStringLiteral("First Name"), QStringLiteral("Middle Name")};
    for (int c = 0; c < headers.size(); ++c)
        flexMSHList->setHorizontalHeaderItem(c, new QTableWidgetItem(headers[c]));
    // The grid's width before the window is first shown is not yet its own.
    const int w = std::max(flexMSHList->viewport()->width(), 680) / 6;
    // At the 680 pixel minimum w is 680 / 6 = 113: the two number columns get 113, the three name
    // columns 113 plus 100 twips. Later columns get 0 in the picker and are hidden. The search
    // dialog's list shows them: column 5 at w, 6 and 7 at w plus 1000 twips, the rest at 100.
    for (int c = 0; c < flexMSHList->columnCount(); ++c) {
        int width = c < 2 ? w : c < 5 ? w + patients::twips(100) : 0;
        if (variant_ == Variant::SearchDialogList && c >= 5)
            width = c == 5 ? w : c < 8 ? w + patients::twips(1000) : 100;
        flexMSHList->setColumnHidden(c, width == 0);
        if (width > 0)
            flexMSHList->setColumnWidth(c, width);
    }
}

// A refusal or a failed lookup returns early, so the dialog stays open, the numbers are unchanged
// and another row can be tried.
void frmPatientList::cmdOK_Click()
{
    const int row = flexMSHList->currentRow();
    if (row < 0)
        return;
    isCancel = false;
    const QString admission = patients::cellText(flexMSHList, row, 0).trimmed();
    const QString hospital = patients::cellText(flexMSHList, row, 1).trimmed();
    // A CASH row has no admission number to look up, so the hospital number serves as both and the
    // checks below are skipped: CASH with hospital number 4711 gives 4711 in Hospnumber and in
    // Idnumber.
    if (admission == QLatin1String("CASH")) {
        Hospnumber = hospital;
        Idnumber = hospital;
    } else if (variant_ == Variant::SearchDialogList) {
        try {
            // A visit that is not found leaves the numbers as they were, empty since Form_Load,
            // and the dialog is still accepted.
            if (patients::visitExists(admission)) {
                Hospnumber = hospital;
                Idnumber = admission;
            }
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient could not be checked."), e);
            return;
        }
    } else {
        patients::CashBasis basis;
        try {
            basis = patients::cashBasisOf(admission, session().gSectionCode);
        } catch (const std::exception& e) {
            ui::ui().showError(QStringLiteral("The patient's cash basis could not be checked."), e);
            return;
        }
        if (basis == patients::CashBasis::NotUnderCashBasis) {
            ui::MsgBox(QStringLiteral("Patient is not Under Cash Basis. Use Post Charges Option."), ui::Buttons::OK,
                       ui::Icon::Information, QStringLiteral("Message Alert"));
            return;
        }
        if (basis == patients::CashBasis::NoRecord) {
            ui::MsgBox(QStringLiteral("The patient's admission has no cash-basis record in this section; the patient "
                                      "cannot be taken on a cash basis."),
                       ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message Alert"));
            return;
        }
        Hospnumber = hospital;
        Idnumber = admission;
    }
    if (variant_ == Variant::Picker)
        SearchNow = true;
    accept();
}

void frmPatientList::cmdCancel_Click()
{
    isCancel = true;
    DrugID.clear();
    reject();
}

// The picker is accepted before the walk-in screen opens. isCancel is true and SearchNow is not
// set, so a new walk-in shows in the numbers alone; an empty WalkInNumber leaves those as they
// were.
void frmPatientList::cmdAddWalkIn_Click()
{
    isCancel = true;
    accept();
    ui::ScreenCall call;
    call.owner = parentWidget();
    call.handOver = {{QStringLiteral("FromAssessment"), true}};
    call.readBack = {QStringLiteral("WalkInNumber")};
    ui::openScreen(QStringLiteral("frmWalkIn"), call);
    const QString number = call.reply.value(QStringLiteral("WalkInNumber")).toString();
    if (!number.isEmpty()) {
        Hospnumber = number;
        Idnumber = number;
    }
}

void frmPatientList::closeEvent(QCloseEvent* event)
{
    // The title bar's close button does not pass through cmdCancel_Click, so the picker records
    // the cancel here.
    isCancel = variant_ == Variant::Picker ? true : isCancel;
    QDialog::closeEvent(event);
}

void frmPatientList::keyPressEvent(QKeyEvent* event)
{
    // QDialog would answer Escape with a bare reject(); going through cmdCancel_Click also sets
    // isCancel and clears DrugID.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmPatientList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_Escape) {
            cmdCancel_Click();
            return true;
        }
        if (watched == txtSearch && enter) {
            PatientList(txtSearch->text(), ListOption);
            return true;
        }
        if (watched == txtSearch && key == Qt::Key_Down && flexMSHList->isEnabled() && flexMSHList->rowCount() > 0) {
            flexMSHList->setFocus();
            return true;
        }
        if (watched == flexMSHList && enter) {
            cmdOK_Click();
            return true;
        }
        // currentRow() is 0 on the first row and -1 with none, so both lead back to the search
        // box; from row 1 on the grid handles the key itself.
        if (watched == flexMSHList && (key == Qt::Key_Up || key == Qt::Key_PageUp) && flexMSHList->currentRow() <= 0) {
            txtSearch->setFocus();
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn && watched == txtSearch)
        txtSearch->selectAll();
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
