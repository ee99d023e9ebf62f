/*
 * Fills the version text at start or destroys its own object, depending on whether the analytics
 * singleton exists by then.
 */
#include "services/VersionDisplay.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "services/GoogleAnalyticsKorrath.h"

namespace game {

void VersionDisplay::Start() {
    if (!GoogleAnalyticsKorrath::instance) {
        engine::GameObject::Destroy(&Owner());
        // Leaves before the label is touched, since the owner was just handed to Destroy.
        return;
    }
    if (engine::Text* label = Owner().GetComponentInChildren<engine::Text>(true))
        label->SetText("v " + engine::Application::Version());
}

void VersionDisplay::Register(engine::TypeRegistry& registry) { registry.Add<VersionDisplay>("VersionDisplay"); }

} // namespace game
