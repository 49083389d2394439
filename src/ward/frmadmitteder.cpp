/*
 * Shows the admitted-ER requests in a modal, read-only list. Form_Load() sets both dates and runs
 * the first search; after that the button or Enter in a criteria field calls Search() again.
 * Search() fetches all rows before it touches the list, then rebuilds headers, widths and lines
 * from the column table. The section filter comes from the session, not from the form.
 */
#include "ward/frmadmitteder.h"
#include "common/colorscheme.h"
#include "common/modfunc.h"
#include "common/session.h"
#include "lookups/storedprocs.h"
#include "platform/base/text.h"
#include "platform/db/database.h"
#include "platform/ui/forms.h"
#include "platform/ui/ui.h"
#include "ward/admitteder.h"
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace talvir::ward {

namespace {

// A column's caption and its width in twips, 1440 to the inch, which Search() turns into pixels.
struct Column {
    const char* header;
    int twips;
};
// The order is tied to the column numbers 0 to 9 that Search() fills; an entry moved here needs
// its setText() moved as well.
const Column kColumns[] = {{"Patient", 3000},    {"ID #", 900},        {"ER Number", 1500}, {"Description", 3000},
                           {"Req. Date", 1000},  {"Amount", 900},      {"Req. Doctor", 2000},
                           {"Admission Date", 1500}, {"Room", 750},      {"Stat", 850}};

QString shown(const db::Row& r, const char* field)
{
    return r.text(QLatin1String(field));
}

// A date that is missing or invalid gives an empty cell.
QString shownDate(const db::Row& r, const char* field)
{
    const QDateTime t = r.dateTime(QLatin1String(field));
    return t.isValid() ? text::formatDate(t, QStringLiteral("Short Date")) : QString();
}

} // namespace

frmAdmittedER::frmAdmittedER(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAdmittedER"));
    setWindowTitle(QStringLiteral("Admitted ER Patients"));
    setModal(true);
    setSizeGripEnabled(true);

    auto* title = ui::makeTitleBand(this, QStringLiteral("lblTitle"), QStringLiteral("Professional Fees"));
    auto* lblCriteria = ui::make<QLabel>(this, "lblCriteria", "Search Criteria Format: Lastname, Firstname M.");
    txtCriteria = ui::make<QLineEdit>(this, "txtCriteria");
    txtCriteria->setMaxLength(80);
    lblCriteria->setBuddy(txtCriteria);
    ModFunc::InstallKeyFilter(txtCriteria, ModFunc::UpperKeyAscii);
    auto* lblStart = ui::make<QLabel>(this, "lblStart", "&Start Date : ");
    auto* lblEnd = ui::make<QLabel>(this, "lblEnd", "&End Date : ");
    dtStart = ui::make<QDateEdit>(this, "dtStart");
    dtEnd = ui::make<QDateEdit>(this, "dtEnd");
    for (QDateEdit* d : {dtStart, dtEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        // Lets Enter in a date field start the search, as it does in the name field.
        d->installEventFilter(this);
    }
    lblStart->setBuddy(dtStart);
    lblEnd->setBuddy(dtEnd);
    txtCriteria->installEventFilter(this);
    cmdSearch = ui::make<QPushButton>(this, "cmdSearch", "SEARCH");
    // In a QDialog a push button is auto-default unless told otherwise, and Enter could press it.
    // Here Enter is left to eventFilter().
    cmdSearch->setAutoDefault(false);
    lvwRequest = ui::make<QTreeWidget>(this, "lvwRequest");
    lvwRequest->setRootIsDecorated(false);
    lvwRequest->setUniformRowHeights(true);
    lvwRequest->setAllColumnsShowFocus(true);
    lblUser = ui::make<QLabel>(this, "lblUser");

    auto* criteria = new QGridLayout;
    criteria->addWidget(lblCriteria, 0, 0, 1, 2);
    criteria->addWidget(txtCriteria, 1, 0, 1, 2);
    criteria->addWidget(lblStart, 0, 2);
    criteria->addWidget(dtStart, 1, 2);
    criteria->addWidget(lblEnd, 0, 3);
    criteria->addWidget(dtEnd, 1, 3);
    criteria->addWidget(cmdSearch, 1, 4);
    criteria->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(criteria);
    layout->addWidget(lvwRequest, 1);
    layout->addWidget(lblUser);
    resize(1200, 520);
    ui::setTabOrder({txtCriteria, dtStart, dtEnd, cmdSearch, lvwRequest});
    txtCriteria->setFocus();
    ModFunc::ApplyColorScheme(this, {title}, {title, lblCriteria, lblStart, lblEnd});

    connect(cmdSearch, &QPushButton::clicked, this, &frmAdmittedER::Search);
}

// Enter in the name or in either date runs the search. Returning true ends the key there, so
// neither the field nor the dialog acts on it a second time; other events take the normal path.
bool frmAdmittedER::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == txtCriteria || watched == dtStart || watched == dtEnd) && event->type() == QEvent::KeyPress &&
        ui::isPlainEnter(static_cast<QKeyEvent*>(event))) {
        Search();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmAdmittedER::Form_Load()
{
    QDate today = QDate::currentDate();
    // The workstation's date is already in place, so a failed read is reported and the form still
    // opens with a usable range.
    try {
        today = StoredProcs::GetServerDate().date();
    } catch (const std::exception& e) {
        ui::ui().showError(QStringLiteral("The server's date could not be read; the list starts at the "
                                          "workstation's date."),
                           e);
    }
    // With both ends on the same day, the first list covers that one day.
    dtStart->setDate(today);
    dtEnd->setDate(today);
    Search();
}

void frmAdmittedER::Search()
{
    // Refused text stops the search before the query, and the lines already shown stay.
    if (!ui::checkTypedText(this))
        return;
    const auto& s = session();
    db::Result rows;
    ui::ui().setBusy(true);
    try {
        // With unified sections the filter is empty, which lists the requests of every section.
        rows = searchAdmittedEr(userDb(), txtCriteria->text(), dtStart->date(), dtEnd->date(),
                                s.gUnifiedSections ? QString() : s.gSectionRevenueId);
    } catch (const std::exception& e) {
        // The busy state ends before the error box opens. The list has not been cleared yet, so
        // the previous result stays on screen.
        ui::ui().setBusy(false);
        ui::ui().showError(QStringLiteral("The admitted emergency-room patients could not be listed."), e);
        return;
    }
    lvwRequest->clear();
    lvwRequest->setColumnCount(int(std::size(kColumns)));
    QStringList headers;
    for (const auto& c : kColumns)
        headers << QLatin1String(c.header);
    lvwRequest->setHeaderLabels(headers);
    // At 15 twips to the pixel plus 16 pixels of room, 3000 gives 216, and 1000 gives 66 + 16 =
    // 82, as the division drops the fraction.
    for (int i = 0; i < int(std::size(kColumns)); ++i)
        lvwRequest->setColumnWidth(i, kColumns[i].twips / 15 + 16);
    for (const db::Row& r : rows) {
        // The tree is the item's parent and owns it; the clear() of the next search deletes it.
        auto* item = new QTreeWidgetItem(lvwRequest);
        item->setText(0, shown(r, "PatientName"));
        item->setText(1, shown(r, "Admission #"));
        item->setText(2, shown(r, "ERNum"));
        item->setText(3, shown(r, "Itemdesc"));
        item->setText(4, shownDate(r, "DateRequest"));
        // A null amount stays blank, so that it cannot be mistaken for a real 0.00.
        item->setText(5, r.isNull(QStringLiteral("Amount"))
                             ? QString()
                             : text::formatNumber(r.toDouble(QStringLiteral("Amount")), QStringLiteral("0.00")));
        item->setTextAlignment(5, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(6, shown(r, "DRName"));
        item->setText(7, shownDate(r, "AdmDate"));
        item->setText(8, shown(r, "RoomID"));
        item->setText(9, shown(r, "Stat"));
    }
    ui::ui().setBusy(false);
}

} // namespace talvir::ward
