/*
 * Keeps one guide page on screen by hiding the tagged panels and then showing the chosen one.
 * Start does this with the default panel, and the buttons do it through PickPanelAt, which turns a
 * path into an object first.
 */
#include "menus/GameGuide.h"

#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "menus/MenuFlow.h"
#include "services/AnalyticsController.h"

namespace game {

void GameGuide::Start() {
    PickPanel(defaultPanel.Get());
    AnalyticsController::LogScene("GameGuide");
}

void GameGuide::FrameStep() {
    if (engine::Input::BackKeyDown()) BackButton();
}

void GameGuide::PickPanel(engine::GameObject* panel) {
    // Hiding comes first because the chosen panel may carry the tag itself; in the other order it
    // would be hidden again.
    for (engine::GameObject* shown : engine::GameObject::FindAllWithTag(PANEL_TAG)) shown->SetActive(false);
    if (panel) panel->SetActive(true);
}

void GameGuide::PickPanelAt(const std::string& path) {
    engine::GameObject* panel = engine::GameObject::Find(path);
    // A wrong path in the scene keeps the page that shows rather than a blank one.
    if (!panel) {
        engine::Log::Warning("GameGuide: no panel \"", path, "\"");
        return;
    }
    PickPanel(panel);
}

void GameGuide::BackButton() { menuflow::LoadScene(*this, "MainMenu", false); }

void GameGuide::OpenCredits() { menuflow::LoadScene(*this, "Credits", true); }

// The registered name "PickPanel" is bound to PickPanelAt, so a scene calling it passes a path,
// not an object.
void GameGuide::Register(engine::TypeRegistry& registry) {
    registry.Add<GameGuide>("GameGuide")
        .Field("defaultPanel", &GameGuide::defaultPanel, "the panel shown first")
        .Method("PickPanel", &GameGuide::PickPanelAt)
        .Method("BackButton", &GameGuide::BackButton)
        .Method("OpenCredits", &GameGuide::OpenCredits);
}

} // namespace game
