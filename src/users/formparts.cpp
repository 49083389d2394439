#include "users/formparts.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "users/userrights.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace talvir::users {

QPushButton* makeButton(QWidget* parent, const char* objectName, const QString& caption)
{
    auto* b = ui::make<QPushButton>(parent, QLatin1String(objectName), caption);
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
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 8);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setWordWrap(false);
    g->setAlternatingRowColors(true);
    return g;
}

void setColumnWidths(QTableWidget* grid, std::initializer_list<int> widthsInTwips)
{
    int c = 0;
    for (const int w : widthsInTwips) {
        grid->setColumnHidden(c, w == 0);
        if (w > 0)
            grid->setColumnWidth(
                c, std::max({twips(w), grid->horizontalHeader()->sectionSizeHint(c),
                             grid->rowCount() > 0 ? static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c) : 0}));
        ++c;
    }
}

void showEmployees(QTableWidget* grid, const QList<Employee>& employees)
{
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
    grid->setColumnWidth(0, twips(80));
    grid->setEnabled(true);
}

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace talvir::users
