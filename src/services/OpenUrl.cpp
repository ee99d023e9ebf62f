/*
 * Passes a button's address straight to the engine's link service and registers that call by name.
 */
#include "services/OpenUrl.h"

#include "engine/object/TypeRegistry.h"
#include "engine/platform/Links.h"

namespace game {

void OpenUrl::OpenURL(const std::string& url) { engine::Links::Open(url); }

void OpenUrl::Register(engine::TypeRegistry& registry) {
    registry.Add<OpenUrl>("OpenUrl").Method("OpenURL", &OpenUrl::OpenURL);
}

} // namespace game
