/*
 * Picks a radiographer and writes the code and name into the form that asked. The opener leaves
 * its name in a hidden label; writeBack turns that name into a form and two control names and
 * fills them in by object name. Closing clears the label, so the write has to happen before done()
 * runs.
 */
#include "lookups/frmsearchradtech.h"
#include "common/session.h"
#include "platform/ui/forms.h"
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace talvir {

namespace {
// Takes the search text and the section's revenue id, in that order.
constexpr QLatin1String kSelectRadTech("Radiology..spRadio_SelectRadTech");
} // namespace

RadTechReceiver radTechReceiver(const QString& indicator)
{
    if (indicator == QLatin1String("frmResultEntry"))
        return {QStringLiteral("frmResultEntry_QUOLT"), QStringLiteral("txtRadTechID"), QStringLiteral("txtRadTech")};
    // The indicator is itself the form's name here, unlike the result entry, whose form is named
    // frmResultEntry_QUOLT.
    if (indicator == QLatin1String("frmFetal"))
        return {indicator, QStringLiteral("txtNucTechID"), QStringLiteral("txtNucTechName")};
    if (indicator == QLatin1String("frmFilmsReleased"))
        return {QStringLiteral("frmFilmsReleased"), QStringLiteral("txtRadCode"), QStringLiteral("lblRadTech")};
    // An empty or unknown indicator ends here, so a misspelt opener name would send the choice to
    // the film inventory.
    return {QStringLiteral("frmFilmInventory"), QStringLiteral("txtRadCode"), QStringLiteral("lblRadTech")};
}

frmSearchRadTech& frmSearchRadTech::instance()
{
    // Lives for the run, beside the application object.
    static QPointer<frmSearchRadTech> form;
    if (!form)
        form = new frmSearchRadTech();
    return *form;
}

frmSearchRadTech::frmSearchRadTech(QWidget* parent)
    : StaffPicker({QStringLiteral("frmSearchRadTech"),
                   QStringLiteral("Search Radiographer"),
                   QStringLiteral("Search Radiographer (Rad.Tech.)  "),
                   {QString(), QStringLiteral("Code"), QStringLiteral("Name")},
                   {100, 1000, 3000}},
                  parent)
{
    lblIndicator = ui::make<QLabel>(this, "lblIndicator");
    lblIndicator->setVisible(false);
}

void frmSearchRadTech::setIndicator(const QString& opener)
{
    lblIndicator->setText(opener);
}

QString frmSearchRadTech::indicator() const
{
    return lblIndicator->text();
}

lookup::Statement frmSearchRadTech::listStatement(const QString& searchText) const
{
    // Only the technologists of the section the user works in.
    return {kSelectRadTech, {searchText, session().gSectionRevenueId}};
}

void frmSearchRadTech::writeBack(const QString& code, const QString& name)
{
    const RadTechReceiver to = radTechReceiver(indicator());
    QWidget* form = ui::findForm(to.form);
    // If the receiving form is not found, the choice is dropped without a message. Either control
    // may be missing as well, and the other is still filled.
    if (!form)
        return;
    // A box takes its text, a label its caption.
    if (QObject* c = form->findChild<QObject*>(to.codeControl))
        c->setProperty("text", code);
    // QLineEdit and QLabel both have a "text" property, so one call serves either type.
    if (QObject* n = form->findChild<QObject*>(to.nameControl))
        n->setProperty("text", name);
}

void frmSearchRadTech::done(int result)
{
    // The next opener starts without this one's name.
    lblIndicator->clear();
    StaffPicker::done(result);
}

} // namespace talvir
