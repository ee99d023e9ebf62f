/*
 * At start, deactivates the whole object that carries the component, which hides its children
 * along with it.
 */
#include "services/AndroidLeaderboardButton.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void AndroidLeaderboardButton::Start() { Owner().SetActive(false); }

void AndroidLeaderboardButton::Register(engine::TypeRegistry& registry) {
    registry.Add<AndroidLeaderboardButton>("AndroidLeaderboardButton");
}

} // namespace game
