#include "common/clsfunction.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/clsradiorevenuecode.h"
#include "lookups/doctorlookups.h"
#include "lookups/storedprocs.h"
#include "platform/db/dberror.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "resultentry/resultpolicy.h"
#include "resultentry/frmresultentry.h"
#include "resultentry/resultgrid.h"
#include "resultentry/resulttext.h"
#include "resultentry/resultviewer.h"
#include "suite/components.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

// The side panels of result entry: versions and previous results, the
// result table, doctors and technologist, file number, exam date, films,
// supplies, equipment and images.
namespace talvir {

using namespace resultentry;

namespace {

QTableWidgetItem* cell(const QString& text, bool editable = false)
{
    auto* item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QString cellText(const QTableWidget* g, int row, int column)
{
    const QTableWidgetItem* item = g->item(row, column);
    return item ? item->text() : QString();
}

QString shortDateTime(const QDateTime& at)
{
    return at.isValid() ? QLocale::c().toString(at, QStringLiteral("MMM d yyyy h:mmAP")) : QString();
}

void logAction(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

const QString kDoctors = QStringLiteral("Doctors");
const QString kRadTechs = QStringLiteral("Radiologic Technologists");
const QString kFileNumbers = QStringLiteral("File Numbers");

// Supplies grid columns.
enum SupplyColumn {
    kDepartment = 1,
    kCode = 2,
    kExam = 3,
    kQuantity = 4,
    kLocation = 5,
    kInventory = 6,
    kExamCode = 7,
    kMark = 8
};

} // namespace

void frmResultEntry::showPanel(QWidget* p, bool show)
{
    if (!show) {
        p->hide();
        return;
    }
    placePanel(p, txtInterpretation);
    p->show();
    p->raise();
}

// --- Versions and previous results -------------------------------------------------

void frmResultEntry::LoadVersions()
{
    grdVersions->setRowCount(0);
    const auto versions = listVersions(userDb(), mSectionNumber, mRequestNum);
    for (const ResultVersion& v : versions) {
        const int row = grdVersions->rowCount();
        grdVersions->insertRow(row);
        grdVersions->setItem(row, 1, cell(QString::number(v.version)));
        grdVersions->setItem(row, 2, cell(shortDateTime(v.verifyDate)));
        grdVersions->setItem(row, 3, cell(v.verifiedBy));
    }
    grdVersions->setColumnWidth(0, 8);
    grdVersions->setColumnWidth(1, 60);
    grdVersions->setColumnWidth(2, 160);
    cmdView->setEnabled(!versions.isEmpty());
}

void frmResultEntry::cmdView_Click()
{
    const bool show = !pctPrevious->isVisible();
    showPanel(pctPrevious, show);
    cmdView->setText(show ? QStringLiteral("Hide Versions") : QStringLiteral("View Versions"));
    if (show && grdVersions->rowCount() > 0)
        grdVersions->setCurrentCell(0, 1);
}

void frmResultEntry::grdVersions_DblClick(int row)
{
    bool ok = false;
    const int version = cellText(grdVersions, row, 1).toInt(&ok);
    std::optional<QString> text;
    try {
        if (ok)
            text = loadVersion(userDb(), mSectionNumber, mRequestNum, version);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The version could not be read; the result is as it was."), e);
        return;
    }
    if (!text) {
        ui::MsgBox(QStringLiteral("No data selected."));
        return;
    }
    // The version's text replaces the editor's; nothing is saved until the
    // user saves.
    showStored(*text, *txtInterpretation->document());
}

void frmResultEntry::cmdPreviousresult_Click()
{
    pctOptions->hide();
    showPanel(pctPreviousResults, true);
    logAction(QStringLiteral("Click View Previous Result; "));
    // The list starts with the current section's results.
    if (!mPrevFilterChosen) {
        const auto& s = session();
        const std::pair<QRadioButton*, QString> options[] = {
            {optXR, s.gRevenueIdXR},    {optCT, s.gRevenueIdCT}, {optUS, s.gRevenueIdUS}, {OptMRI, s.gRevenueIdMR},
            {optMammo, s.gRevenueIdMM}, {optNU, s.gRevenueIdNU}, {optWC, s.gRevenueIdOB}};
        for (const auto& [option, revenue] : options)
            if (!revenue.isEmpty() && revenue == mSectionRevenueId) {
                option->setChecked(true);
                mPrevResultsRevenueId = revenue;
            }
    }
    SSTab1->setCurrentIndex(0);
    ShowPrevious();
}

void frmResultEntry::prevFilter_Click(const QString& revenueId)
{
    mPrevFilterChosen = true;
    mPrevResultsRevenueId = revenueId;
    frmOLDFiles->hide();
    if (SSTab1->currentIndex() != 0)
        SSTab1->setCurrentIndex(0); // refills the list
    else
        ShowPrevious();
}

void frmResultEntry::ShowPrevious()
{
    QList<PreviousResult> list;
    try {
        // Before a filter is chosen the list shows the current section;
        // "ALL" shows every section.
        const QString filter =
            mPrevFilterChosen || !mPrevResultsRevenueId.isEmpty() ? mPrevResultsRevenueId : mSectionRevenueId;
        list = listPreviousResults(userDb(), filter, txtHospitalNo->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient's previous results could not be read."), e);
        return;
    }
    // The result being written is not a previous one.
    list.removeIf([this](const PreviousResult& p) { return p.requestNum == mRequestNum; });
    grdList->setRowCount(0);
    if (list.isEmpty()) {
        fraList->setEnabled(false);
        SSTab1->setTabEnabled(1, false);
        ui::MsgBox(QStringLiteral("No data found!"));
        return;
    }
    fraList->setEnabled(true);
    SSTab1->setTabEnabled(1, true);
    for (const PreviousResult& p : list) {
        const int row = grdList->rowCount();
        grdList->insertRow(row);
        grdList->setItem(row, 1, cell(p.requestNum));
        grdList->setItem(row, 2, cell(shortDateTime(p.resultDate)));
        grdList->setItem(row, 3, cell(p.revenueId));
        grdList->setItem(row, 4, cell(p.exam));
        grdList->setItem(row, 5, cell(p.radiologist));
        grdList->item(row, 1)->setData(Qt::UserRole, p.stored);
        grdList->item(row, 5)->setData(Qt::UserRole, p.radiologistId);
    }
    grdList->setColumnWidth(0, 8);
    grdList->resizeColumnsToContents();
    grdList->setCurrentCell(0, 1);
}

void frmResultEntry::grdList_DblClick(int row)
{
    if (!grdList->item(row, 1))
        return;
    const QString reader = cellText(grdList, row, 5);
    lblReader1->setText(reader.isEmpty() ? QString() : QStringLiteral("DR. ") + reader);
    txtResultDate1->setText(cellText(grdList, row, 2));
    showStored(grdList->item(row, 1)->data(Qt::UserRole).toString(), *txtViewPrevInterpret->document());
    const QSignalBlocker block(SSTab1);
    SSTab1->setCurrentIndex(1);
}

// --- Result table -------------------------------------------------------------------

void frmResultEntry::showGrid(const ResultGrid& g)
{
    txtHead1->setText(g.titles[0]);
    txtHead2->setText(g.titles[1]);
    for (int c = 0; c < 4; ++c)
        txtSubHead[c]->setText(g.titles[2 + c]);
    for (int r = 0; r < kGridRows; ++r)
        txtFieldRow[r]->setText(g.titles[6 + r]);
    for (int k = 0; k < kGridCells; ++k)
        txtResultGrid[k]->setText(g.cells[k]);
}

ResultGrid frmResultEntry::gridOfBoxes() const
{
    ResultGrid g;
    g.titles[0] = txtHead1->text();
    g.titles[1] = txtHead2->text();
    for (int c = 0; c < 4; ++c)
        g.titles[2 + c] = txtSubHead[c]->text();
    for (int r = 0; r < kGridRows; ++r)
        g.titles[6 + r] = txtFieldRow[r]->text();
    for (int k = 0; k < kGridCells; ++k)
        g.cells[k] = txtResultGrid[k]->text();
    return g;
}

void frmResultEntry::cmdResultTable_Click()
{
    fraOptions->hide();
    pctOptions->hide();
    if (fraResultTable->isVisible()) {
        fraResultTable->hide();
        return;
    }
    ResultGrid g = gridOfBoxes();
    try {
        if (loadResultGrid(userDb(), txtTransNo->text(), mSectionRevenueId, txtInterpretationCode->text(), g))
            showGrid(g);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result table could not be read."), e);
    }
    showPanel(fraResultTable, true);
    txtHead1->setFocus();
}

void frmResultEntry::lblUpdate_Click()
{
    try {
        saveResultGrid(userDb(), txtTransNo->text(), mSectionRevenueId, gridOfBoxes(), actingUser());
        fraResultTable->hide();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result table was not saved; its values stay in the boxes."), e);
    }
}

// --- Options --------------------------------------------------------------------------

void frmResultEntry::cmdOptions_Click()
{
    QFrame* options = mOptionsPanel;
    if (options->isVisible()) {
        options->hide();
        cmdOptions->setText(QStringLiteral("Show Options"));
        return;
    }
    options->adjustSize();
    const QPoint at = cmdOptions->mapTo(this, QPoint(0, 0));
    options->move(std::clamp(at.x(), 4, std::max(4, width() - options->width() - 4)),
                  pctButtons->y() - options->height());
    options->show();
    options->raise();
    cmdOptions->setText(QStringLiteral("Hide Options"));
}

// --- Doctors and technologist -------------------------------------------------------------

bool frmResultEntry::lookUpDoctor(const QString& code, QLineEdit* codeBox, QLineEdit* nameBox)
{
    auto search = session().gCodeSearch;
    if (!search || code.trimmed().isEmpty())
        return false;
    if (!search->SearchListing(code.trimmed(), suite::clsCodeSearch::kDoctor))
        return false;
    const auto& d = search->DoctorRecord;
    codeBox->setText(d.ResultCode);
    nameBox->setText((d.FirstName + u' ' + d.LastName).simplified());
    return true;
}

void frmResultEntry::cmdRefPhysician_Click()
{
    auto search = session().gCodeSearch;
    try {
        if (!search || !search->SearchListing(txtRefPhysicianID->text(), suite::clsCodeSearch::kDoctor))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The doctors could not be searched; the physician is as he was."), e);
        return;
    }
    const auto& d = search->DoctorRecord;
    const QString name = (d.FirstName + u' ' + d.LastName).simplified();
    txtDoctorID->setText(d.ResultCode);
    txtDoctor->setText(name);
    const QSignalBlocker block(txtRefPhysicianID);
    txtRefPhysicianID->setText(d.ResultCode);
    txtRefPhysician->setText(name);
}

void frmResultEntry::cmdRadiologist_Click()
{
    openDoctorsPanel(false);
}

void frmResultEntry::cmdRadCode_Click()
{
    openDoctorsPanel(true);
}

void frmResultEntry::cmdRadio_Click(int which)
{
    QLineEdit* ids[] = {txtRadioID2, txtRadioID3, txtRadioID4};
    QLineEdit* names[] = {txtRadio2, txtRadio3, txtRadio4};
    if (which < 2 || which > 4)
        return;
    clsRadiologist radiologist;
    try {
        if (!radiologist.Validate(ids[which - 2]->text()))
            return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The radiologists could not be searched; the name is as it was."), e);
        return;
    }
    ids[which - 2]->setText(radiologist.DoctorID());
    names[which - 2]->setText((radiologist.FirstName() + u' ' + radiologist.LastName()).simplified());
}

void frmResultEntry::openDoctorsPanel(bool technologists)
{
    lblDoctors->setText(technologists ? kRadTechs : kDoctors);
    grdDoctors->setRowCount(0);
    QList<PickedPerson> list;
    try {
        list = technologists ? searchRadTechs(userDb(), txtRadTech->text(), mSectionRevenueId)
                             : searchRadiologists(userDb(), txtRadiologist->text());
    } catch (const std::exception& e) {
        ui::ui().showError(technologists ? QStringLiteral("The technologists could not be listed.")
                                         : QStringLiteral("The radiologists could not be listed."),
                           e);
        return;
    }
    if (technologists) {
        grdDoctors->setHorizontalHeaderLabels({QString(), QStringLiteral("Code"), QStringLiteral("Name")});
        if (mRules.radiologistOnly)
            chkDefaultRadTech->setVisible(mRequestStatus == u"X");
    } else {
        grdDoctors->setHorizontalHeaderLabels({QString(), QStringLiteral("Name"), QStringLiteral("Code")});
        chkDefaultRadTech->hide();
    }
    QLineEdit* search = technologists ? txtRadTech : txtRadiologist;
    if (list.isEmpty()) {
        pctDoctors->hide();
        ui::MsgBox(QStringLiteral("No Record to Display!"), ui::Buttons::OK, ui::Icon::Warning);
        if (search->isVisible())
            search->setFocus();
        return;
    }
    for (const PickedPerson& p : list) {
        const int row = grdDoctors->rowCount();
        grdDoctors->insertRow(row);
        grdDoctors->setItem(row, 1, cell(technologists ? p.code : p.name));
        grdDoctors->setItem(row, 2, cell(technologists ? p.name : p.code));
    }
    grdDoctors->setColumnWidth(0, 8);
    grdDoctors->setColumnWidth(1, technologists ? 90 : 260);
    grdDoctors->setCurrentCell(0, 1);
    showPanel(pctDoctors, true);
    const QPoint at = search->mapTo(this, QPoint(0, search->height()));
    pctDoctors->move(std::clamp(at.x(), 4, std::max(4, width() - pctDoctors->width() - 4)),
                     std::clamp(at.y(), 4, std::max(4, height() - pctDoctors->height() - 4)));
    grdDoctors->setFocus();
}

void frmResultEntry::grdDoctors_DblClick(int row)
{
    if (row >= 0 && grdDoctors->item(row, 1)) {
        const QString one = cellText(grdDoctors, row, 1), two = cellText(grdDoctors, row, 2);
        if (lblDoctors->text() == kDoctors) {
            txtRadioID->setText(two);
            txtRadiologist->setText(one);
        } else if (lblDoctors->text() == kFileNumbers) {
            txtFileNo->setText(two);
            txtFileNo->setFocus();
        } else {
            txtRadTechID->setText(one);
            txtRadTech->setText(two);
        }
    }
    pctDoctors->hide();
}

void frmResultEntry::chkDefaultRadTech_Click()
{
    if (!chkDefaultRadTech->isChecked())
        return;
    const int row = grdDoctors->currentRow();
    const QString code = cellText(grdDoctors, row, 1).trimmed();
    const QSignalBlocker block(chkDefaultRadTech);
    if (!code.isEmpty()) {
        try {
            saveRequestRadTech(userDb(), mSectionNumber, txtTransNum->text(), code);
        } catch (const std::exception& e) {
            // Not stored: the list stays open and the result's technologist
            // as it was, so that the same tick stores it again.
            chkDefaultRadTech->setChecked(false);
            ui::ui().showError(QStringLiteral("The technologist was not stored with the request."), e);
            return;
        }
        grdDoctors_DblClick(row);
    }
    chkDefaultRadTech->setChecked(false);
    pctDoctors->hide();
}

// --- File number -------------------------------------------------------------------------

QString frmResultEntry::fileSeries() const
{
    return ModFunc::CheckSectionID(mExamId) ? QStringLiteral("XM") : mSectionRevenueId;
}

void frmResultEntry::cmdFileNum_Click()
{
    const QList<PickedPerson> list = patientFileNumbers(userDb(), fileSeries(), txtSname->text());
    lblDoctors->setText(kFileNumbers);
    chkDefaultRadTech->hide();
    grdDoctors->setRowCount(0);
    grdDoctors->setHorizontalHeaderLabels({QString(), QStringLiteral("Patient"), QStringLiteral("File No.")});
    if (list.isEmpty()) {
        ui::MsgBox(QStringLiteral("No Record to Display!"), ui::Buttons::OK, ui::Icon::Warning);
        return;
    }
    for (const PickedPerson& p : list) {
        const int row = grdDoctors->rowCount();
        grdDoctors->insertRow(row);
        grdDoctors->setItem(row, 1, cell(p.name));
        grdDoctors->setItem(row, 2, cell(p.code));
    }
    grdDoctors->setColumnWidth(1, 260);
    grdDoctors->setCurrentCell(0, 1);
    showPanel(pctDoctors, true);
    grdDoctors->setFocus();
}

void frmResultEntry::CmdNewFileNo_Click()
{
    const auto& s = session();
    // The number is drawn here, once: another window drawing at the same
    // time gets the next one. A number drawn and then not used stays unused.
    QString next;
    try {
        next = StoredProcs::DrawFileNumber(userDb(), mSectionRevenueId, kRightResultEntry);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("A new file number could not be drawn."), e);
        return;
    }
    if (!next.isEmpty()) {
        if (StoredProcs::GetHmoClassType(txtIDNum->text()))
            next = s.gHMOFileNum + next;
        if (StoredProcs::IsVelmoraPatient(txtAdmNo->text().trimmed()))
            next = s.gVelmoraFileNum + next;
    }
    txtFileNo->setText(next);
    Generate_NewFileNo();
}

void frmResultEntry::Generate_NewFileNo()
{
    const QString text = txtFileNo->text();
    if (!text.isEmpty() && text != u" ") {
        CmdNewFileNo->setEnabled(false);
        cmdOk->setEnabled(true);
        return;
    }
    if (ui::MsgBox(QStringLiteral("Do you want to generate a new File Number?"), ui::Buttons::YesNo, ui::Icon::Question,
                   QStringLiteral("Confirmation"), ui::Answer::No) != ui::Answer::Yes) {
        ui::MsgBox(QStringLiteral("User cancelled the transaction!"));
        CmdNewFileNo->setEnabled(true);
        cmdOk->setEnabled(true);
        return;
    }
    CmdNewFileNo_Click();
    CmdNewFileNo->setEnabled(false);
    cmdOk->setEnabled(true);
    txtFileNo->show();
    txtFileNo->setFocus();
}

void frmResultEntry::cmdOk_Click()
{
    if (txtFileNo->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("No file number found!"));
        return;
    }
    try {
        saveFileNumber(userDb(), fileSeries(), txtFileNo->text(), txtHospNo->text(), txtSname->text(), txtFname->text(),
                       txtMname->text());
    } catch (const db::DbError& e) {
        if (e.kind() != db::DbErrorKind::Constraint) {
            ui::ui().showError(QStringLiteral("The file number was not saved."), e);
            return;
        }
        // A number another patient holds: the reason names the holder.
        ui::MsgBox(QStringLiteral("The file number was not saved. ") + e.message(), ui::Buttons::OK, ui::Icon::Warning);
        txtFileNo->setFocus();
        return;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The file number was not saved."), e);
        return;
    }
    mLoadedFileNum = txtFileNo->text().trimmed();
    ui::MsgBox(QStringLiteral("File Number Saved!"));
}

// --- Exam date --------------------------------------------------------------------------------

void frmResultEntry::dtExamDate_Change()
{
    cmdSaveExamDate->setEnabled(true);
    QDateTime at = dtExamDate->dateTime();
    at.setTime(QTime(at.time().hour(), at.time().minute()));
    const QSignalBlocker block(dtExamDate);
    dtExamDate->setDateTime(at);
    dtpExamDate->setDateTime(at);
    txtExamDate->setText(QLocale::c().toString(at, QStringLiteral("MM/dd/yyyy hh:mm")));
}

void frmResultEntry::cmdSaveExamDate_Click()
{
    try {
        saveRequestExamDate(userDb(), mSectionNumber, txtTransNum->text(), dtExamDate->dateTime());
    } catch (const std::exception& e) {
        // Not saved: Save stays on for the same date.
        ui::ui().showError(QStringLiteral("The exam date was not saved."), e);
        return;
    }
    cmdSaveExamDate->setEnabled(false);
}

// --- Films, supplies, equipment, images ---------------------------------------------------------

void frmResultEntry::cmdFilms_Click()
{
    pctOptions->hide();
    mFilmAdjustOrWaste = 2;
    if (txtTransNo->text().isEmpty())
        return;
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("RequestNum"), txtTransNo->text()}};
    call.readBack = {QStringLiteral("Valid")};
    ui::openScreen(QStringLiteral("frmFilmInventory"), call);
}

void frmResultEntry::cmdFilmsReleased_Click()
{
    pctOptions->hide();
    ui::ScreenCall call;
    call.owner = this;
    call.handOver = {{QStringLiteral("RequestNum"), txtTransNo->text()}};
    ui::openScreen(QStringLiteral("frmFilmsReleased"), call);
}

void frmResultEntry::cmdSupplies_Click()
{
    if (picSupplies->isVisible()) {
        picSupplies->hide();
        return;
    }
    picSupplies->adjustSize();
    const QWidget* anchor = pctOptions->isVisible() ? static_cast<QWidget*>(pctOptions) : pctButtons;
    picSupplies->move(std::clamp(anchor->x(), 4, std::max(4, width() - picSupplies->width() - 4)),
                      std::max(4, anchor->y() - picSupplies->height()));
    picSupplies->show();
    picSupplies->raise();
}

void frmResultEntry::InitSuppliesGrid()
{
    const QSignalBlocker block(grdSupplies);
    grdSupplies->setRowCount(0);
    mSupplyCount = 0;
    const int widths[] = {8, 80, 80, 240, 70, 0, 0, 0, 40};
    for (int c = 0; c < 9; ++c) {
        grdSupplies->setColumnWidth(c, widths[c]);
        grdSupplies->setColumnHidden(c, widths[c] == 0);
    }
}

void frmResultEntry::LoadExamSupplies()
{
    const QList<ExamSupply> supplies = defaultSupplies(userDb(), mSectionRevenueId, mExamId);
    const QSignalBlocker block(grdSupplies);
    for (const ExamSupply& s : supplies) {
        const int row = mSupplyCount++;
        grdSupplies->setRowCount(std::max(grdSupplies->rowCount(), row + 1));
        const QString values[] = {QString(),  s.department,    s.itemId, s.description,      s.quantity,
                                  s.location, s.inventoryCode, s.examId, QStringLiteral("S")};
        for (int c = 1; c < 9; ++c)
            grdSupplies->setItem(row, c, cell(values[c], c == kDepartment || c == kCode || c == kQuantity));
    }
    // One empty line to add a supply on.
    addSupplyRow();
}

void frmResultEntry::addSupplyRow()
{
    const QSignalBlocker block(grdSupplies);
    const int row = grdSupplies->rowCount();
    grdSupplies->insertRow(row);
    for (int c = 1; c < 9; ++c)
        grdSupplies->setItem(row, c, cell(QString(), c == kDepartment || c == kCode || c == kQuantity));
}

void frmResultEntry::grdSupplies_Changed(QTableWidgetItem* item)
{
    if (!item)
        return;
    const QSignalBlocker block(grdSupplies);
    const int column = item->column();
    if (column == kDepartment || column == kCode) {
        item->setText(item->text().toUpper());
    } else if (column == kQuantity) {
        QString kept;
        for (QChar c : item->text())
            if (c.isDigit() || c == u'.' || c == u'+')
                kept += c;
        if (kept.toDouble() == 0)
            kept = QStringLiteral("1");
        item->setText(kept);
    }
    const int row = item->row();
    if (column == kDepartment && !item->text().isEmpty()) {
        auto codes = session().gRadioRevenueCode;
        if (codes && codes->Validate(item->text())) {
            item->setText(codes->RevenueID());
            grdSupplies->item(row, kExam)->setText(codes->Revenue());
            grdSupplies->item(row, kLocation)->setText(codes->LocationID());
            grdSupplies->item(row, kInventory)->setText(codes->InventoryCode());
            txtRevenueID->setText(codes->RevenueID());
        }
    }
    if (column == kCode && !item->text().isEmpty() && !PickSupply(row))
        return;
    if (row == grdSupplies->rowCount() - 1 && !cellText(grdSupplies, row, kCode).isEmpty())
        addSupplyRow();
}

bool frmResultEntry::PickSupply(int row)
{
    auto& s = session();
    if (!s.gSupplyList || !s.gDrugStockCard)
        return false;
    s.gRowRevenueId = cellText(grdSupplies, row, kDepartment);
    QString location = cellText(grdSupplies, row, kLocation);
    QString code = cellText(grdSupplies, row, kCode);
    try {
        bool numeric = false;
        code.toLongLong(&numeric);
        if (!numeric) {
            QString title = cellText(grdSupplies, row, kExam).toLower();
            for (int i = 0; i < title.size(); ++i)
                if (i == 0 || title[i - 1] == u' ')
                    title[i] = title[i].toUpper();
            s.gSupplyList->ListTitle = title;
            s.gSupplyList->DrugsORCSR = false;
            code = s.gSupplyList->ShowList(code, true, location);
        }
        if (!code.isEmpty() && s.gDrugStockCard->Drug().SearchDrug(code, location)) {
            grdSupplies->item(row, kCode)->setText(code);
            grdSupplies->item(row, kExam)->setText(s.gDrugStockCard->Drug().DrugName);
            grdSupplies->item(row, kMark)->setText(QString());
            return true;
        }
        ui::MsgBox(QStringLiteral("Supply not found on file."), ui::Buttons::OK, ui::Icon::Information);
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The supply could not be looked up."), e);
    }
    return false;
}

void frmResultEntry::LoadEquipments(const QString& filter)
{
    const QSignalBlocker block(cboEquipment);
    cboEquipment->clear();
    try {
        cboEquipment->addItems(equipmentList(userDb(), filter));
    } catch (const std::exception&) {
        // A list that cannot be read offers nothing.
    }
}

void frmResultEntry::SelectEquipment(const QString& equipment)
{
    const QSignalBlocker block(cboEquipment);
    for (int i = 0; i < cboEquipment->count(); ++i)
        if (cboEquipment->itemText(i) == equipment) {
            cboEquipment->setCurrentIndex(i);
            return;
        }
}

void frmResultEntry::cboEquipment_Changed()
{
    const auto [code, name] = splitEquipment(cboEquipment->currentText());
    mEquipmentCode = code;
    mEquipmentName = name;
    if (code.isEmpty())
        mEquipment.clear();
    else
        mEquipment = name;
}

void frmResultEntry::ApplyPacsSetting()
{
    cmdViewImages->setEnabled(pacsEnabled(userDb(), mSectionRevenueId));
}

void frmResultEntry::cmdViewImages_Click()
{
    const auto& s = session();
    const QString error =
        startViewer(s.gPacsPath, {txtTransNum->text(), txtHospitalNo->text()}, s.gPacsUserName, s.gPacsPassword);
    if (!error.isEmpty())
        ui::MsgBox(error);
}

void frmResultEntry::cmdViewImage_Click()
{
    const auto& s = session();
    const QString error = startViewer(s.gPacsPathVbs, {mStudyId}, s.gPacsUserName, s.gPacsPassword);
    if (!error.isEmpty())
        ui::MsgBox(error);
}

void frmResultEntry::cmdOpenLuncher_Click()
{
    const auto& s = session();
    const QString error = startViewer(s.gPacsPath, {QStringLiteral("-S1"), mStudyId}, s.gPacsUserName, s.gPacsPassword);
    if (!error.isEmpty())
        ui::MsgBox(error);
}

} // namespace talvir
