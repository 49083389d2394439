#include "users/formparts.h"
#include "common/clsfunction.h"
#include "common/session.h"
#include "platform/ui/forms.h"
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

void logPhrase(const QString& phrase)
{
    gFunction().Update_LogFile(session().gUserCode, phrase);
}

} // namespace talvir::users
