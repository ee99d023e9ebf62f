/*
 * Deactivates its own game object at start and maintains a static instance pointer, which only the
 * component it points to clears.
 */
#include "services/GooglePlayQuest.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void GooglePlayQuest::Start() { Owner().SetActive(false); }

void GooglePlayQuest::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GooglePlayQuest::Register(engine::TypeRegistry& registry) { registry.Add<GooglePlayQuest>("GooglePlayQuest"); }

} // namespace game
