#include "suite/agent.h"

namespace talvir::suite {

void AgentControl::Load(const QString& name, const QString&)
{
    characters_[name.toLower()] = std::make_shared<AgentCharacter>(name);
}

std::shared_ptr<AgentCharacter> AgentControl::Character(const QString& name) const
{
    return characters_.value(name.toLower());
}

} // namespace talvir::suite
