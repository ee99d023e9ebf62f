#include "interface/UserInterface.h"

#include "core/Game.h"
#include "core/Team.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void UserInterface::SetUnitSelected(Unit* unit) {
    unitSelected.Reset(unit);
    if (Game::instance && Game::instance->friendlyTeam) Game::instance->friendlyTeam->SetUnitSelected(unit);
}

void UserInterface::OnCreate() { instance = this; }

void UserInterface::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UserInterface::Register(engine::TypeRegistry& registry) { registry.Add<UserInterface>("UserInterface"); }

} // namespace game
