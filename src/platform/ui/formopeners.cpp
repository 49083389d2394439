/*
 * Keeps a table from form names to the functions that open them.
 */
#include "platform/ui/formopeners.h"
#include <QMap>

namespace talvir::ui {

namespace {
// Created at first use, so registrations made during static initialisation find the map ready.
QMap<QString, FormOpener>& openers()
{
    static QMap<QString, FormOpener> m;
    return m;
}
} // namespace

void setFormOpener(const QString& formName, FormOpener opener)
{
    openers()[formName] = std::move(opener);
}

bool hasFormOpener(const QString& formName)
{
    return openers().contains(formName);
}

bool openForm(const QString& formName, QWidget* parent)
{
    const auto it = openers().constFind(formName);
    if (it == openers().constEnd() || !*it)
        return false;
    (*it)(parent);
    return true;
}

} // namespace talvir::ui
