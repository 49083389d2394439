/*
 * Builds the widgets shared by the user screens, such as the log details frame, title band,
 * buttons and grids, and fills the employee grid. Widgets are created under the parent passed in,
 * which owns them, so the pointers handed back are valid only as long as that parent lives. Object
 * names are set on the widgets as they are made. Column widths are given in twips and adjusted to
 * the contents, which is why a grid is filled before it is sized.
 */
#include "users/formparts.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "users/userrights.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace talvir::users {

namespace {
QLineEdit* detailBox(QWidget* parent, const char* name)
{
    QLineEdit* e = ui::make<QLineEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}
} // namespace

LogDetails makeLogDetails(QWidget* parent)
{
    LogDetails d;
    auto* details = new QGroupBox(parent);
    d.frame = details;
    details->setObjectName(QStringLiteral("fraDetails"));
    auto* detailGrid = new QGridLayout(details);
    detailGrid->addWidget(
        ui::make<QLabel>(details, "lblDetails",
                         QStringLiteral("To view details of the user logs, click on the item below.")),
        0, 0, 1, 4);
    d.txtUserID = detailBox(details, "txtUserID");
    d.txtName = detailBox(details, "txtName");
    d.txtLogin = detailBox(details, "txtLogin");
    d.txtLogout = detailBox(details, "txtLogout");
    d.txtActivities = new QPlainTextEdit(details);
    d.txtActivities->setObjectName(QStringLiteral("txtActivities"));
    d.txtActivities->setReadOnly(true);
    // Leaves room for about five lines of text plus 12 pixels: a font height of 16 gives 16 * 5 +
    // 12 = 92 pixels.
    d.txtActivities->setMaximumHeight(d.txtActivities->fontMetrics().height() * 5 + 12);
    d.lblLogout = ui::make<QLabel>(details, "lblLogout", QStringLiteral("Logout Date"));
    detailGrid->addWidget(ui::make<QLabel>(details, "lblUserID", QStringLiteral("User ID")), 1, 0);
    detailGrid->addWidget(d.txtUserID, 1, 1);
    detailGrid->addWidget(ui::make<QLabel>(details, "lblName", QStringLiteral("User Name")), 1, 2);
    detailGrid->addWidget(d.txtName, 1, 3);
    detailGrid->addWidget(ui::make<QLabel>(details, "lblLogin", QStringLiteral("Login Date")), 2, 0);
    detailGrid->addWidget(d.txtLogin, 2, 1);
    detailGrid->addWidget(d.lblLogout, 2, 2);
    detailGrid->addWidget(d.txtLogout, 2, 3);
    detailGrid->addWidget(ui::make<QLabel>(details, "lblActivities", QStringLiteral("Activities")), 3, 0, Qt::AlignTop);
    detailGrid->addWidget(d.txtActivities, 3, 1, 1, 3);
    detailGrid->setColumnStretch(1, 1);
    detailGrid->setColumnStretch(3, 2);
    return d;
}

// Returns the band and hands its label back through `title`, so that the caller can change the
// caption later.
QFrame* makeLogsTitleBand(QWidget* parent, QLabel*& title)
{
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("Shape2"));
    title = ui::makeTitleBand(band, QStringLiteral("lblTitle"), QStringLiteral("User Logs Viewer"));
    // The band keeps its own height when the window grows; only its width follows.
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    (new QHBoxLayout(band))->addWidget(title);
    return band;
}

// Needs details built by makeLogDetails, since the box pointers are used unchecked. The captions
// stay as they are.
void clearLogDetails(const LogDetails& d)
{
    for (QLineEdit* box : {d.txtUserID, d.txtName, d.txtLogin, d.txtLogout})
        box->clear();
    d.txtActivities->clear();
}

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* b = ui::make<QPushButton>(parent, QLatin1String(objectName), caption);
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // it.
    b->setAutoDefault(false);
    return b;
}

QTableWidget* makeGrid(QWidget* parent, const char* objectName)
{
    auto* g = ui::make<QTableWidget>(parent, QLatin1String(objectName));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setVisible(false);
    // Row height follows the font: a height of 16 gives rows of 24 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false);
    g->setAlternatingRowColors(true);
    return g;
}

// Widths apply by position from column 0, and 0 hides the column. A given width is a minimum: the
// header's caption and the cells can widen the column, so call this after the grid is filled.
void setColumnWidths(QTableWidget* grid, std::initializer_list<int> widthsInTwips)
{
    int c = 0;
    for (const int w : widthsInTwips) {
        grid->setColumnHidden(c, w == 0);
        // The cast is needed because QTableView makes sizeHintForColumn protected, while it is
        // public in QAbstractItemView. An empty grid is sized by the given width and the header
        // alone.
        if (w > 0)
            grid->setColumnWidth(
                c, std::max({twips(w), grid->horizontalHeader()->sectionSizeHint(c),
                             grid->rowCount() > 0 ? static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c) : 0}));
        ++c;
    }
}

void showEmployees(QTableWidget* grid, const QList<Employee>& employees)
{
    // clear() drops the header captions along with the cells, so the captions are set again on
    // each call.
    grid->clear();
    grid->setColumnCount(4);
    grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Employee Code"), QStringLiteral("Employee Name"), QStringLiteral("Position")});
    grid->setRowCount(int(employees.size()));
    for (int r = 0; r < employees.size(); ++r) {
        grid->setItem(r, 1, new QTableWidgetItem(employees[r].code));
        grid->setItem(r, 2, new QTableWidgetItem(employees[r].name));
        grid->setItem(r, 3, new QTableWidgetItem(employees[r].position));
    }
    setColumnWidths(grid, {80, 1100, 3000, 2000});
    // Sizing may have widened the empty first column to its header's size hint; this brings it
    // back to a narrow margin.
    grid->setColumnWidth(0, twips(80));
    grid->setEnabled(true);
}

// Logs the phrase under the user code of the current session.
void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace talvir::users
