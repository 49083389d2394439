#include "suite/components.h"
#include "platform/ui/ui.h"
#include <QMap>

namespace talvir::suite {

void Component::notAvailable(const QString& feature) const
{
    ui::MsgBox(QStringLiteral("%1 is not available in this version of the program.").arg(feature), ui::Buttons::OK,
               ui::Icon::Information);
}

bool clsListDrugs::InitConnection(db::Database* c)
{
    connection = c;
    return c != nullptr;
}

bool clsDrug::InitConnect(db::Database* c)
{
    connection = c;
    return c != nullptr;
}

bool clsPatientSearch::InitConnection(db::Database* c, const QString&)
{
    connection = c;
    return c != nullptr;
}

namespace {
QMap<QString, ComponentFactory>& factories()
{
    static QMap<QString, ComponentFactory> m;
    return m;
}
} // namespace

void registerComponent(const QString& progId, ComponentFactory factory)
{
    factories()[progId.toLower()] = std::move(factory);
}
void unregisterComponent(const QString& progId)
{
    factories().remove(progId.toLower());
}

void registerStandardComponents()
{
    registerComponent(QStringLiteral("prjListDrugs.clsListDrugs"), [] { return std::make_shared<clsListDrugs>(); });
    registerComponent(QStringLiteral("prjDrugDLL.clsDrug"), [] { return std::make_shared<clsDrug>(); });
    registerComponent(QStringLiteral("RadioSearch.clsRadioSearch"), [] { return std::make_shared<clsRadioSearch>(); });
    registerComponent(QStringLiteral("ICD10.ICDCodeSearch"), [] { return std::make_shared<ICDCodeSearch>(); });
    registerComponent(QStringLiteral("DuvidAdov.clsMain"), [] { return std::make_shared<clsPasswordDialog>(); });
    registerComponent(QStringLiteral("MasterSearch.clsPatientSearch"),
                      [] { return std::make_shared<clsPatientSearch>(); });
    registerComponent(QStringLiteral("CodeSearchForm.clsCodeSearch"), [] { return std::make_shared<clsCodeSearch>(); });
    registerComponent(QStringLiteral("RadioResult.clsSaveResult"), [] { return std::make_shared<clsSaveResult>(); });
}

std::shared_ptr<Component> createObject(const QString& progId)
{
    auto it = factories().find(progId.toLower());
    if (it == factories().end())
        throw ComponentNotRegistered(progId);
    return it.value()();
}

} // namespace talvir::suite
