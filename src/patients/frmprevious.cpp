/*
 * Browser for a patient's earlier exam results. The caller sets strHospNum and strFileNo and calls
 * showBrowser, which loads the list and opens the dialog. chooseSection stores the department's
 * key in sectionKey_, and ShowPrevious lists the exams for it, filling the grid and entries_ in
 * step so that a grid row is also an index into entries_. viewResult turns to the Result tab and
 * reads one exam in full, after which entries_ holds that exam alone until a return to the list
 * tab reloads it. The older system's results take their own path through ShowPreviousDOSdata.
 */
#include "patients/frmprevious.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "patients/grids.h"
#include "platform/base/personname.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "suite/components.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace talvir {

namespace {

// Called in two ways: with section key and hospital number for the list, and with two more
// arguments, the last a request number, for a single result.
const char* kPreviousResults = "Radiology..spRadio_ListPreviousResults";
const char* kDosInterpretation = "Radiology..sp_get_DOS_Interpretation";

// A column that does not yield a valid date is shown as its raw text. AP puts the hour on the
// twelve-hour clock, so 14:05 shows as 02:05 PM.
QString dateText(const db::Row& r, const char* column)
{
    const QDateTime at = r.dateTime(QLatin1String(column));
    return at.isValid() ? at.toString(QStringLiteral("MM/dd/yyyy hh:mm AP")) : r.text(QLatin1String(column));
}

// A stored result: rich text as saved, or the plain text of older results,
// whose backquotes stood for apostrophes.
void showStoredText(QTextEdit* box, const QString& stored)
{
    if (Qt::mightBeRichText(stored))
        box->setHtml(stored);
    else
        box->setPlainText(QString(stored).replace(u'`', u'\''));
}

} // namespace

// The one form is reused, and sectionKey_ and the chosen radio button carry over to the next
// showing, as Form_Load does not reset them.
frmPrevious& frmPrevious::instance()
{
    static QPointer<frmPrevious> form;
    if (!form)
        form = new frmPrevious();
    return *form;
}

frmPrevious::frmPrevious(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrevious"));
    setWindowTitle(QStringLiteral("Previous Result"));
    setModal(true);
    ui::registerForm(this);
    Shape2 = ui::makeTitleBand(this, "Shape2", QStringLiteral("Previous Exams with Results"));

    auto* sections = new QGroupBox(QStringLiteral("CHOOSE DEPARTMENT :"), this);
    sections->setObjectName(QStringLiteral("Label2"));
    optAll = ui::make<QRadioButton>(sections, "optAll", "&ALL");
    optXR = ui::make<QRadioButton>(sections, "optXR", "&X-RAY");
    optCT = ui::make<QRadioButton>(sections, "optCT", "C&T-SCAN");
    optUS = ui::make<QRadioButton>(sections, "optUS", "&ULTRASOUND");
    OptMRI = ui::make<QRadioButton>(sections, "OptMRI", "&MRI");
    optMammo = ui::make<QRadioButton>(sections, "optMammo", "MAMMO");
    optMammo->setVisible(false);
    optOld = ui::make<QRadioButton>(sections, "optOld", "&DOS DATA");
    auto* sectionRow = new QHBoxLayout(sections);
    for (QRadioButton* o : {optAll, optXR, optCT, optUS, OptMRI, optMammo, optOld}) {
        sectionRow->addWidget(o);
        // clicked comes once, for the button pressed, while toggled would also come for the one
        // released. Pressing the chosen button again reloads its list.
        connect(o, &QRadioButton::clicked, this, [this, o] { chooseSection(o); });
    }

    SSTab1 = ui::make<QTabWidget>(this, "SSTab1");
    auto* listTab = new QWidget(SSTab1);
    fraList = ui::make<QGroupBox>(listTab, "fraList", QString());
    grdList = ui::make<QTableWidget>(fraList, "grdList");
    patients::setUpListGrid(grdList);
    auto* listLayout = new QVBoxLayout(fraList);
    listLayout->addWidget(grdList);
    frmOLDFiles = ui::make<QGroupBox>(listTab, "frmOLDFiles", QString());
    grdOldfile = ui::make<QTableWidget>(frmOLDFiles, "grdOldfile");
    patients::setUpListGrid(grdOldfile);
    grdOldfile->setWordWrap(true);
    auto* oldLayout = new QVBoxLayout(frmOLDFiles);
    oldLayout->addWidget(grdOldfile);
    // The two frames share the list tab and take turns; chooseSection and ShowPreviousDOSdata swap
    // them.
    frmOLDFiles->setVisible(false);
    auto* readerFrame1 = new QGroupBox(listTab);
    auto* readerRow1 = new QHBoxLayout(readerFrame1);
    readerRow1->addWidget(new QLabel(QStringLiteral("Reader :"), readerFrame1));
    lblReader1 = ui::make<QLabel>(readerFrame1, "lblReader1");
    readerRow1->addWidget(lblReader1, 1);
    auto* hint = ui::make<QLabel>(listTab, "Label3", QStringLiteral("Double-click on the patient you want to VIEW."));
    auto* listTabLayout = new QVBoxLayout(listTab);
    listTabLayout->addWidget(fraList, 1);
    listTabLayout->addWidget(frmOLDFiles, 1);
    listTabLayout->addWidget(readerFrame1);
    listTabLayout->addWidget(hint);
    SSTab1->addTab(listTab, QStringLiteral("List of Exams"));

    auto* resultTab = new QWidget(SSTab1);
    auto* readerFrame = new QGroupBox(resultTab);
    auto* readerRow = new QHBoxLayout(readerFrame);
    readerRow->addWidget(new QLabel(QStringLiteral("Reader :"), readerFrame));
    lblReader = ui::make<QLabel>(readerFrame, "lblReader");
    readerRow->addWidget(lblReader, 1);
    SSTab2 = ui::make<QTabWidget>(resultTab, "SSTab2");
    auto* interpretationTab = new QWidget(SSTab2);
    txtResultDate = ui::make<QLineEdit>(interpretationTab, "txtResultDate");
    txtResultDate->setReadOnly(true);
    txtInterpretation = ui::make<QTextEdit>(interpretationTab, "txtInterpretation");
    txtInterpretation->setReadOnly(true);
    auto* interpretationLayout = new QVBoxLayout(interpretationTab);
    interpretationLayout->addWidget(txtResultDate);
    interpretationLayout->addWidget(txtInterpretation, 1);
    SSTab2->addTab(interpretationTab, QStringLiteral("Interpretation"));
    txtRemarks = ui::make<QTextEdit>(SSTab2, "txtRemarks");
    txtRemarks->setReadOnly(true);
    SSTab2->addTab(txtRemarks, QStringLiteral("Remarks"));
    auto* resultLayout = new QVBoxLayout(resultTab);
    resultLayout->addWidget(readerFrame);
    resultLayout->addWidget(SSTab2, 1);
    SSTab1->addTab(resultTab, QStringLiteral("Result"));

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", "Select");
    cmdClose = ui::make<QPushButton>(this, "cmdClose", "Close");
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape2);
    layout->addWidget(sections);
    layout->addWidget(SSTab1, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(820, 560);

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
        // Each tab change reloads the list, as the list tab shows the full list.
        if (tab == 0)
            ShowPrevious();
    });
    connect(grdList, &QTableWidget::currentCellChanged, this, [this](int row) { showReader(row, lblReader1); });
    connect(grdList, &QTableWidget::cellDoubleClicked, this, [this](int row) { viewResult(row); });
    connect(cmdSelect, &QPushButton::clicked, this, [this] { viewResult(grdList->currentRow()); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmPrevious::Form_Load()
{
    ModFunc::ApplyColorScheme(this, {Shape2}, {});
    // Without the blocker, a dialog last left on the Result tab would list twice: once through
    // currentChanged and once through the direct call below. It holds to the end of the method, so
    // a tab change caused inside ShowPrevious is silent too.
    const QSignalBlocker blocker(SSTab1);
    SSTab1->setCurrentIndex(0);
    ShowPrevious();
}

void frmPrevious::showBrowser()
{
    Form_Load();
    ui::ui().showModal(this);
}

// Switches the Result tab, index 1, and the exam list together; the frame of the older results is
// not touched.
void frmPrevious::setResultTabUsable(bool usable)
{
    SSTab1->setTabEnabled(1, usable);
    fraList->setEnabled(usable);
}

void frmPrevious::ShowPrevious()
{
    // entries_ is emptied before the grid, so a current-cell change raised by the clearing finds
    // no entry in showReader. After a failed call both stay empty.
    entries_.clear();
    patients::clearGrid(grdList);
    lblReader1->clear();
    db::Result rows;
    try {
        rows = userDb().call(QLatin1String(kPreviousResults), {sectionKey_, strHospNum});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The previous results could not be listed."), e);
        return;
    }
    grdList->setColumnCount(4);
    grdList->setHorizontalHeaderLabels(
        {QStringLiteral("Result Date"), QStringLiteral("Section"), QStringLiteral("Exam"), QStringLiteral("Reader")});
    if (rows.empty()) {
        ui::MsgBox(QStringLiteral("No data found!"), ui::Buttons::OK);
        setResultTabUsable(false);
        return;
    }
    grdList->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const db::Row& row = rows[r];
        // Pushed in grid order, which keeps row r of the grid and entries_[r] the same exam. The
        // entry also keeps what the grid does not show, such as the request number for viewResult,
        // the reader's code and the remarks, whose column may be absent from the result.
        entries_.push_back({row.text("RequestNum"), row.text("RadiologistID"), row.text("Radiologist"),
                            row.text("Interpretation"), dateText(row, "ResultDate"),
                            row.has("Remarks") ? row.text("Remarks") : QString()});
        const QStringList cells{dateText(row, "ResultDate"), row.text("RevenueID"), row.text("Exam"),
                                row.text("Radiologist")};
        for (int c = 0; c < cells.size(); ++c)
            grdList->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    const int widths[] = {1500, 1000, 4000, 3000};
    for (int c = 0; c < 4; ++c)
        grdList->setColumnWidth(c, patients::twips(widths[c]));
    setResultTabUsable(true);
}

// Falls back to the list's name when there is no code search, no reader code, no match or an
// exception. A row outside entries_ changes nothing, which covers the -1 of an empty grid.
void frmPrevious::showReader(int row, QLabel* label)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    const Entry& e = entries_[size_t(row)];
    // The reader as the code search knows the doctor; the list's own name
    // when the code search is not at hand.
    if (const auto& codes = session().gCodeSearch; codes && !e.readerCode.isEmpty()) {
        try {
            if (codes->SearchListing(e.readerCode, suite::clsCodeSearch::kDoctor)) {
                const auto& d = codes->DoctorRecord;
                label->setText(QStringLiteral("DR. ") + joinName({d.FirstName, d.MiddleName, d.LastName}));
                return;
            }
        } catch (const std::exception&) {
            // The list's own name below.
        }
    }
    if (!e.readerName.trimmed().isEmpty())
        label->setText(QStringLiteral("DR. ") + e.readerName);
}

void frmPrevious::viewResult(int row)
{
    if (row < 0 || row >= int(entries_.size()))
        return;
    // A copy, because entries_ is replaced below and a reference into it would dangle.
    // Double-clicking row 3 of five copies entries_[3], cuts entries_ to that one exam and has
    // showReader look at index 0. Select pressed while still on the Result tab passes row 3 again,
    // which is now past the end and is ignored.
    const Entry chosen = entries_[size_t(row)];
    // Raises currentChanged with index 1, which the handler ignores, so entries_ is not reloaded
    // at this point.
    SSTab1->setCurrentIndex(1);
    txtRemarks->setPlainText(chosen.remarks);
    entries_ = {chosen};
    showReader(0, lblReader);
    db::Result detail;
    try {
        detail =
            userDb().call(QLatin1String(kPreviousResults), {sectionKey_, strHospNum, QString(), chosen.requestNum});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The result could not be read."), e);
        return;
    }
    if (detail.empty()) {
        setResultTabUsable(false);
        return;
    }
    const db::Row& first = detail.first();
    // Interpretation and date come from this second read, while remarks and reader came from the
    // list entry above.
    showStoredText(txtInterpretation, first.text("Interpretation"));
    txtResultDate->setText(dateText(first, "ResultDate"));
    fraList->setEnabled(true);
}

// Looks up by strFileNo instead of section and hospital number. The frames are swapped only once
// there are rows; a failure or an empty result leaves them as they were.
void frmPrevious::ShowPreviousDOSdata()
{
    patients::clearGrid(grdOldfile);
    db::Result rows;
    try {
        rows = userDb().call(QLatin1String(kDosInterpretation), {strFileNo});
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The older system's results could not be listed."), e);
        return;
    }
    grdOldfile->setColumnCount(2);
    if (rows.empty()) {
        ui::MsgBox(QStringLiteral("No data found!"), ui::Buttons::OK);
        setResultTabUsable(false);
        return;
    }
    frmOLDFiles->setVisible(true);
    fraList->setVisible(false);
    grdOldfile->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        grdOldfile->setItem(r, 0, new QTableWidgetItem(dateText(rows[r], "ResultDate")));
        grdOldfile->setItem(r, 1, new QTableWidgetItem(rows[r].text("Interpretation").replace(u'`', u'\'')));
    }
    grdOldfile->setColumnWidth(0, patients::twips(1500));
    grdOldfile->setColumnWidth(1, patients::twips(10000));
    // Row heights depend on how the text wraps, so they are worked out after the column widths are
    // set; word wrap was switched on in the constructor.
    grdOldfile->resizeRowsToContents();
    fraList->setEnabled(true);
}

void frmPrevious::chooseSection(QRadioButton* option)
{
    auto& s = session();
    if (option == optOld) {
        sectionKey_ = QStringLiteral("OLD");
        SSTab1->setCurrentIndex(0);
        ShowPreviousDOSdata();
        return;
    }
    // The key has to be set before the tab moves, because currentChanged is emitted inside
    // setCurrentIndex and ShowPrevious reads sectionKey_ there.
    sectionKey_ = option == optXR      ? s.gRevenueIdXR
                  : option == optCT    ? s.gRevenueIdCT
                  : option == optUS    ? s.gRevenueIdUS
                  : option == OptMRI   ? s.gRevenueIdMR
                  : option == optMammo ? s.gRevenueIdMM
                                       : QString();
    frmOLDFiles->setVisible(false);
    fraList->setVisible(true);
    // Makes for one listing either way. From the Result tab, index 1, the move to 0 raises
    // currentChanged and its handler lists; from the list tab no signal comes, so ShowPrevious is
    // called directly.
    const bool changes = SSTab1->currentIndex() != 0;
    SSTab1->setCurrentIndex(0);
    if (!changes)
        ShowPrevious();
}

void frmPrevious::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // This dialog needs no event filter for Enter: a table view passes the key on unhandled, so it
    // arrives here. Without focus on the exam grid, Enter gets QDialog's own treatment.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && grdList->hasFocus()) {
        viewResult(grdList->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace talvir
