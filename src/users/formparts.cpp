#include "users/formparts.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include "users/userrights.h"
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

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
    g->setAlternatingRowColors(true);
    return g;
}

void showEmployees(QTableWidget* grid, const QList<Employee>& employees)
{
    grid->clear();
    grid->setColumnCount(4);
    grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Employee Code"), QStringLiteral("Employee Name"), QStringLiteral("Position")});
    const int widths[] = {80, 1100, 3000, 2000};
    for (int c = 0; c < 4; ++c)
        grid->setColumnWidth(c, twips(widths[c]));
    grid->setRowCount(int(employees.size()));
    for (int r = 0; r < employees.size(); ++r) {
        grid->setItem(r, 1, new QTableWidgetItem(employees[r].code));
        grid->setItem(r, 2, new QTableWidgetItem(employees[r].name));
        grid->setItem(r, 3, new QTableWidgetItem(employees[r].position));
    }
    grid->setEnabled(true);
}

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace talvir::users
