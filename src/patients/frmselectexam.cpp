/*
 * Shows the exams a stored procedure returns for one batch request and hands back the request
 * numbers of those ticked. RequestNum must be set before showSelector, which loads the list
 * through Form_Load and then runs the form modally. The tick state lives in rows_, one entry for
 * each grid row in the same order; clicks, Space and the Select All box change it there, and
 * paintRow copies it to the grid. cmdSelect_Click builds the answer from rows_, not from what the
 * grid shows.
 */
#include "patients/frmselectexam.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {
const char* kBatchExams = "RADIOLOGY..spRadio_GetPatientExamsbyBatch";
enum Column { kTick = 0, kRequest = 1, kFlag = 5 };
} // namespace

// The form is kept between uses and built again if it has been destroyed, which the QPointer shows
// by turning null.
frmSelectExam& frmSelectExam::instance()
{
    static QPointer<frmSelectExam> form;
    if (!form)
        form = new frmSelectExam();
    return *form;
}

frmSelectExam::frmSelectExam(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectExam"));
    setWindowTitle(QStringLiteral("List"));
    setModal(true);
    ui::registerForm(this);
    Label6 = ui::makeTitleBand(this, "Label6", QStringLiteral("List of Patient`s Exams"));
    auto* Label1 = ui::make<QLabel>(this, "Label1", QStringLiteral("Transdate :"));
    txtTransdate = ui::make<QLineEdit>(this, "txtTransdate");
    txtTransdate->setReadOnly(true);
    grdExams = ui::make<QTableWidget>(this, "grdExams");
    patients::setUpListGrid(grdExams);
    chkAll = ui::make<QCheckBox>(this, "chkAll", "Select &All");
    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "&Select");
    cmdSelect->setAutoDefault(false);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(Label1);
    dateRow->addWidget(txtTransdate);
    dateRow->addStretch(1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(chkAll);
    foot->addStretch(1);
    foot->addWidget(cmdSelect);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addLayout(dateRow);
    layout->addWidget(grdExams, 1);
    layout->addLayout(foot);
    // The widths add up to 7350 twips, 490 pixels, so the form opens 550 pixels wide.
    resize(patients::twips(350 + 900 + 3500 + 1000 + 1600) + 60, 340);
    ui::setTabOrder({grdExams, chkAll, cmdSelect});

    connect(grdExams, &QTableWidget::cellClicked, this, [this](int row) { grdExams_Click(row); });
    // clicked is not emitted by setChecked, so Form_Load can clear the box without running
    // chkAll_Click.
    connect(chkAll, &QCheckBox::clicked, this, [this] { chkAll_Click(); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { cmdSelect_Click(); });
    // Space ticks the current row from the keyboard.
    grdExams->installEventFilter(this);
}

void frmSelectExam::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});
    setResult(0);
    RequestNumbers.clear();
    chkAll->setChecked(false);
    LoadBatchExams();
    grdExams->setFocus();
}

void frmSelectExam::showSelector()
{
    Form_Load();
    ui::ui().showModal(this);
}

// After a failed call or an empty result both rows_ and the grid are empty, and the form still
// opens.
void frmSelectExam::LoadBatchExams()
{
    rows_.clear();
    patients::clearGrid(grdExams);
    db::Result found;
    try {
        found = userDb().call(QLatin1String(kBatchExams), {RequestNum.trimmed(), session().gSectionRevenueId});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The exams of the batch could not be listed."), e);
        return;
    }
    if (found.empty())
        return;
    // The layout comes first so that the grid has its 6 columns when fillGrid runs, which keeps at
    // least that many and writes the field names as headers from column 1 on.
    FormatExamGrid();
    patients::fillGrid(grdExams, found, kRequest);
    for (int r = 0; r < found.size(); ++r) {
        rows_.push_back({patients::cellText(grdExams, r, kRequest), false});
        paintRow(r);
    }
    // Column 2 is the first field in view, as the request number in column 1 is hidden by its
    // width of 0.
    grdExams->setCurrentCell(0, 2);
}

void frmSelectExam::FormatExamGrid()
{
    grdExams->setColumnCount(6);
    const int widths[] = {350, 0, 900, 3500, 1000, 1600};
    for (int c = 0; c < 6; ++c) {
        grdExams->setColumnHidden(c, widths[c] == 0);
        grdExams->setColumnWidth(c, patients::twips(widths[c]));
    }
    grdExams->setHorizontalHeaderItem(kTick, new QTableWidgetItem(QString()));
}

// Puts new items in both cells, and the grid deletes the old ones. Column 5 shows "Y" or nothing,
// in place of whatever the fill put there.
void frmSelectExam::paintRow(int row)
{
    const bool ticked = rows_[size_t(row)].ticked;
    auto* tick = new QTableWidgetItem(ticked ? QString(QChar(0x2714)) : QString());
    tick->setTextAlignment(Qt::AlignCenter);
    grdExams->setItem(row, kTick, tick);
    grdExams->setItem(row, kFlag, new QTableWidgetItem(ticked ? QStringLiteral("Y") : QString()));
}

void frmSelectExam::grdExams_Click(int row)
{
    // Space passes currentRow(), which is -1 in an empty grid.
    if (row < 0 || row >= int(rows_.size()))
        return;
    rows_[size_t(row)].ticked = !rows_[size_t(row)].ticked;
    paintRow(row);
    grdExams->selectRow(row);
}

// Sets each row to the state of the box instead of inverting it, so a row already ticked by hand
// stays ticked when the box is checked.
void frmSelectExam::chkAll_Click()
{
    for (size_t r = 0; r < rows_.size(); ++r) {
        rows_[r].ticked = chkAll->isChecked();
        paintRow(int(r));
    }
}

void frmSelectExam::cmdSelect_Click()
{
    RequestNumbers = patients::tickedRequests(rows_);
    accept();
}

// Keys handled here do not reach the grid or the dialog. Enter takes the ticked rows at once, as
// the Select button does.
bool frmSelectExam::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdExams && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space) {
            grdExams_Click(grdExams->currentRow());
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
