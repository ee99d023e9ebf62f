/*
 * Switches its own object on or off at each remote tuning update, from a single flag; with no
 * RemoteTuningVariables instance the object is hidden.
 */
#include "menus/DeadsThemeForMainMenu.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "services/RemoteTuningVariables.h"

namespace game {

void DeadsThemeForMainMenu::RemoteVariablesUpdated() {
    Owner().SetActive(RemoteTuningVariables::instance && RemoteTuningVariables::instance->deadsThemeOnMainMenu);
}

void DeadsThemeForMainMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<DeadsThemeForMainMenu>("DeadsThemeForMainMenu")
        .Method("RemoteVariablesUpdated", &DeadsThemeForMainMenu::RemoteVariablesUpdated);
}

} // namespace game
