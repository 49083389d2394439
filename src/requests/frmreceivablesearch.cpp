/*
 * Finds billed patients by a typed text and opens receivable entry for the one chosen. Enter in
 * the search box runs the query and fills the grid; a double click, Select or Enter on a row then
 * has the account judged and passes the row's cells to the entry form by control and property
 * name. The grid is the only store between the two steps, so the hand-over reads back the texts as
 * shown, hidden columns included. Select's enabled state marks a list with results: each refill
 * disables it and a non-empty result enables it again. Rows count from 1 in listCell and
 * OpenReceivableEntry, from 0 in the grid.
 */
#include "requests/frmreceivablesearch.h"
#include "common/civilstatus.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/patienttexts.h"
#include "common/session.h"
#include "platform/base/text.h"
#include "platform/ui/forms.h"
#include "platform/ui/screens.h"
#include "platform/ui/ui.h"
#include "requests/receivablescreens.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace talvir {

namespace {

// The list's 20 columns: column 0 the row header, 1 to 8 shown, 9 to 19 the
// values the hand-over copies. Widths in twips.
struct ListColumn {
    const char* header;
    // 0 hides the column; its cells are still filled and read.
    int width;
};
// An entry's position is its grid column, and column c takes field c - 1 of a query row.
const ListColumn kList[] = {{"", 200},          {"Hosp. #", 900},    {"Adm. #", 1000},   {"Last Name", 1800},
                            {"First Name", 1800}, {"Middle Name", 1500}, {"Room #", 800},   {"Adm. Date", 2000},
                            {"Dcr. Date", 2000}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0}, {"", 0},
                            {"", 0},           {"", 0},             {"", 0},            {"", 0}};
// Must match the number of entries in kList: FormatPatientList indexes the array up to this bound.
constexpr int kListColumns = 20;

// A date as the clerk reads dates, whether the database hands it over as a
// date or as the text a file database keeps ("2026-03-10 08:00:00").
QString shown(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    // Whatever is not a date passes through as it is, so the same function serves names, numbers
    // and codes.
    const QString text = v.toString();
    // Anchored at the start only, so a time may follow: "2026-03-10 08:00:00" becomes
    // "03/10/2026". A text of this shape that does not parse as a date stays as it came.
    static const QRegularExpression yearFirst(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"));
    if (yearFirst.match(text).hasMatch())
        if (const QDateTime at = text::parseDate(text); at.isValid())
            return at.toString(QStringLiteral("MM/dd/yyyy"));
    return text;
}

} // namespace

frmReceivableSearch::frmReceivableSearch(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReceivableSearch"));
    setWindowTitle(QStringLiteral("Search Patient for Receivable Entry"));
    setModal(true);
    Label6 = ui::makeTitleBand(this, QStringLiteral("Label6"), QStringLiteral("Search Patient for Receivable Entry"));

    auto* fraSearch = ui::make<QGroupBox>(this, "fraSearch", QStringLiteral("Search"));
    cmbSearch = ui::make<QComboBox>(this, "cmbSearch");
    txtSearch = ui::make<QLineEdit>(this, "txtSearch");
    txtSearch->installEventFilter(this);
    ModFunc::InstallKeyFilter(txtSearch, ModFunc::UpperKeyAscii);
    auto* sg = new QGridLayout(fraSearch);
    ui::addRow(sg, QStringLiteral("Search &by"), cmbSearch);
    ui::addRow(sg, QStringLiteral("Sea&rch"), txtSearch);

    auto* fraList = ui::make<QGroupBox>(this, "fraList", QStringLiteral("Patient List"));
    chkCurrent = ui::make<QCheckBox>(this, "chkCurrent", QStringLiteral("Current Registration Only"));
    grdTable = ui::make<QTableWidget>(this, "grdTable");
    grdTable->verticalHeader()->hide();
    grdTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // The cells are read back for the hand-over, so an edit here would change what the entry form
    // receives.
    grdTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdTable->installEventFilter(this);
    auto* lv = new QVBoxLayout(fraList);
    lv->addWidget(chkCurrent);
    lv->addWidget(grdTable, 1);

    cmdSelect = ui::make<QPushButton>(this, "cmdSelect", QStringLiteral("&Select"));
    cmdClose = ui::make<QPushButton>(this, "cmdClose", QStringLiteral("&Close"));
    // Push buttons in a dialog are auto-default; left so, Enter could click one of them instead of
    // serving the search box or the list.
    for (QPushButton* b : {cmdSelect, cmdClose})
        b->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label6);
    layout->addWidget(fraSearch);
    layout->addWidget(fraList, 1);
    layout->addLayout(ui::buttonRow({cmdSelect, cmdClose}));
    resize(900, 520);
    ui::setTabOrder({cmbSearch, txtSearch, chkCurrent, grdTable, cmdSelect, cmdClose});
    ModFunc::ApplyColorScheme(this, {Label6}, {Label6});

    connect(cmdSelect, &QPushButton::clicked, this, &frmReceivableSearch::cmdSelect_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    // A double click picks the row, as Select does.
    connect(grdTable, &QTableWidget::cellDoubleClicked, this, [this](int row) { OpenReceivableEntry(row + 1); });
    // Sets the headings before the first search and leaves Select disabled until one finds
    // something.
    FormatPatientList();
}

void frmReceivableSearch::showEvent(QShowEvent* event)
{
    // The caption and the search text are taken at the first show, not in the constructor, so an
    // opener can set them in between. A later show keeps what was typed.
    if (!loaded_) {
        loaded_ = true;
        cmbSearch->addItems({QStringLiteral("Last Name"), QStringLiteral("Admission #")});
        cmbSearch->setCurrentIndex(0);
        chkCurrent->setText(CurrentCaption_.isEmpty() ? chkCurrent->text() : CurrentCaption_);
        // Without a caption from the opener the check box stays hidden.
        chkCurrent->setVisible(!CurrentCaption_.isEmpty());
        // This fills the box but starts no search; that still takes Enter.
        txtSearch->setText(PatientRecord_);
    }
    QDialog::showEvent(event);
    txtSearch->setFocus();
}

void frmReceivableSearch::FormatPatientList()
{
    grdTable->setColumnCount(kListColumns);
    QStringList headers;
    for (const ListColumn& c : kList)
        headers << QLatin1String(c.header);
    grdTable->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < kListColumns; ++c) {
        grdTable->setColumnHidden(c, kList[c].width == 0);
        // 15 twips make a pixel at 96 dpi: 1800 becomes 120.
        grdTable->setColumnWidth(c, kList[c].width / 15);
    }
    // A caller with rows to offer has to enable Select after this call, not before.
    cmdSelect->setEnabled(false);
}

void frmReceivableSearch::SearchPatients()
{
    if (!ui::checkTypedText(this))
        return;
    db::Result found;
    // The grid is touched only once the query has returned, so a failure leaves the previous list
    // in place.
    try {
        found = requests::billedPatients(txtSearch->text());
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The billed patients could not be listed."), e);
        return;
    }
    grdTable->setUpdatesEnabled(false);
    // Dropping all rows first deletes the old items; otherwise cells that the new result does not
    // fill would keep an earlier patient's text.
    grdTable->setRowCount(0);
    // An empty result still gets one blank row. It cannot be opened, because its admission number
    // is empty.
    grdTable->setRowCount(std::max<int>(1, int(found.size())));
    int r = 0;
    for (const db::Row& row : found) {
        // A row with fewer fields leaves its last cells without an item, which listCell reads as
        // empty.
        for (int c = 1; c < kListColumns && c - 1 < row.size(); ++c)
            grdTable->setItem(r, c, new QTableWidgetItem(shown(row.at(c - 1))));
        ++r;
    }
    FormatPatientList();
    grdTable->setUpdatesEnabled(true);
    if (!found.empty()) {
        grdTable->setCurrentCell(0, 1);
        cmdSelect->setEnabled(true);
    }
}

// Counts the blank row of an empty result too, so 1 does not prove that a patient was found.
int frmReceivableSearch::rows() const
{
    return grdTable->rowCount();
}

QString frmReceivableSearch::listCell(int row, int column) const
{
    // A row or column outside the grid gives a null item, and so an empty text.
    const QTableWidgetItem* item = grdTable->item(row - 1, column);
    return item ? item->text().trimmed() : QString();
}

void frmReceivableSearch::cmdSelect_Click()
{
    // With no current row the grid reports -1, which becomes 0 here and is refused as out of
    // range.
    OpenReceivableEntry(grdTable->currentRow() + 1);
}

// True only when the entry form was accepted; a refused row, a barred account, a cancelled form
// and an error all give false.
bool frmReceivableSearch::OpenReceivableEntry(int row)
{
    if (row < 1 || row > rows() || listCell(row, 2).isEmpty())
        return false;
    // Numbers are grid columns, one above the query's field: col(12), the birth date, is field 11,
    // already turned to month/day/year by shown().
    const auto col = [&](int c) { return listCell(row, c); };
    try {
        // The account's judge, before the priced form opens (its save
        // judges again).
        if (const auto verdict = requests::lateChargesBar(col(2), session().gSectionCode); verdict.barred()) {
            // These two bars are told as information; any other bar is shown as a warning.
            if (verdict.bar == requests::AccountBar::LateChargesOff || verdict.bar == requests::AccountBar::NotBilledYet)
                ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
            else
                ui::MsgBox(verdict.message(), ui::Buttons::OK, ui::Icon::Warning);
            return false;
        }
        // The age of the list, else the age of the birth date.
        const QString age = col(13).toDouble() != 0 ? col(13) : requests::ageOn(col(12));
        // The stored civil status, Child (0) among them; a code of no option,
        // or none, shows Single.
        const int civil = civilStatusIndex(col(10)).value_or(1);
        ui::ScreenCall call;
        call.owner = this;
        // Keys with a dot name a control and its property, the others a property of the form
        // itself. The admission number goes into two boxes. Any sex other than "M", blank
        // included, checks option 1. The doctor's boxes are explicitly emptied.
        call.handOver = {{QStringLiteral("txtHospNo.text"), col(1)},
                         {QStringLiteral("txtOPDNo.text"), col(2)},
                         {QStringLiteral("txtSname.text"), col(3)},
                         {QStringLiteral("txtFname.text"), col(4)},
                         {QStringLiteral("txtMname.text"), col(5)},
                         {QStringLiteral("txtRoomNo.text"), col(6)},
                         {QStringLiteral("txtBirth.text"), col(12)},
                         {QStringLiteral("txtAdmNo.text"), col(2)},
                         {QStringLiteral("txtAge.text"), age},
                         {ui::indexed(QStringLiteral("optSex"), col(11) == u"M" ? 0 : 1) + QStringLiteral(".checked"),
                          true},
                         {ui::indexed(QStringLiteral("optCivil"), civil) + QStringLiteral(".checked"), true},
                         {QStringLiteral("txtHouse.text"), col(14)},
                         {QStringLiteral("txtBarangay.text"), col(15)},
                         {QStringLiteral("txtTown.text"), townAndProvince(col(16), col(17))},
                         {QStringLiteral("Account"), col(18)},
                         {QStringLiteral("CompanyClassID"), col(19)},
                         {QStringLiteral("txtDoctorID.text"), QString()},
                         {QStringLiteral("txtDoctor.text"), QString()}};
        ui::openScreen(QStringLiteral("frmReceivableEntry"), call);
        // The result is read after the screen call, which writes it into the same structure.
        return call.result == QDialog::Accepted;
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The patient could not be handed to receivable entry."), e);
        return false;
    }
}

bool frmReceivableSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = ui::isPlainEnter(key);
        if (watched == txtSearch) {
            if (enter) {
                SearchPatients();
                // Returning true consumes the key, so neither the box nor the dialog acts on it
                // again.
                return true;
            }
            // Down moves into the list only when it holds results; otherwise the key goes on to
            // the base class.
            if (key->key() == Qt::Key_Down && cmdSelect->isEnabled()) {
                grdTable->setCurrentCell(0, 1);
                grdTable->setFocus();
                return true;
            }
        } else if (watched == grdTable && enter) {
            cmdSelect_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace talvir
