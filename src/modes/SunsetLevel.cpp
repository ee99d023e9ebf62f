/*
 * Gives sunset levels their sun and clock. LoadBackground makes the sun and notes its starting
 * position, AdvanceSun counts time and lowers it, and DestroyBackground removes it. HasSunSet
 * reads only the clock, so sunset still comes when the sun could not be made.
 */
#include "modes/SunsetLevel.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/content/Templates.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {

const char* const STAGE_LAYER = "Stage";
const char* const PAINTED_SUN = "Sun";

void SetPaintedSunShown(engine::GameObject* background, bool shown) {
    if (engine::GameObject* painted = background ? background->FindChild(PAINTED_SUN) : nullptr) painted->SetActive(shown);
}

} // namespace

void SunsetLevel::LoadBackground() {
    Level::LoadBackground();
    engine::Camera* camera = engine::Camera::Main();
    engine::Templates* templates = engine::Templates::Current();
    // Placed by its template relative to the camera, so it stands in the same spot
    // of the sky wherever the camera starts.
    engine::GameObject* made = templates ? templates->Instantiate(SUN_TEMPLATE, camera ? &camera->Owner() : nullptr) : nullptr;
    if (!made) {
        engine::Log::Warning("Couldn't load prefab for: ", SUN_TEMPLATE);
        return;
    }
    made->SetTag(SUN_TAG);
    for (engine::Renderer* renderer : made->GetComponentsInChildren<engine::Renderer>(true))
        renderer->sortingLayer = STAGE_LAYER;
    originalSunPosition = made->GetTransform().LocalPosition();
    sun.Reset(made);
    // Done last, after the early return above: if the sinking sun is missing, the painted one
    // stays visible.
    SetPaintedSunShown(backgroundObject.Get(), false);
}

void SunsetLevel::DestroyBackground() {
    Level::DestroyBackground();
    if (engine::GameObject* made = engine::GameObject::FindWithTag(SUN_TAG)) {
        made->SetActive(false);
        engine::GameObject::Destroy(made);
    }
    sun.Reset();
}

void SunsetLevel::AdvanceSun(float seconds) {
    timeElapsed += seconds;
    // The extra 0.001 is needed because HasSunSet asks for strictly more than the limit; 145
    // becomes 145.001. The maximum keeps the key from turning back a clock already past it.
    if (engine::Application::IsEditor() && engine::Input::GetKeyDown(engine::KeyCode::T))
        timeElapsed = std::max(timeElapsed, timeForSunToSet + 0.001f);
    engine::GameObject* made = sun.Get();
    if (!made) return;
    // The fraction of the way down. From a height of 3 to -1.65, 72.5 of 145 s gives 0.5 and a
    // height of 0.675. Clamping holds the sun at its last height while the clock runs on, and a
    // limit of zero or less puts it there at once.
    const float t = timeForSunToSet > 0.0f ? std::clamp(timeElapsed / timeForSunToSet, 0.0f, 1.0f) : 1.0f;
    made->GetTransform().SetLocalPosition(
        {originalSunPosition.x, originalSunPosition.y + (sunSetPositionY - originalSunPosition.y) * t, originalSunPosition.z});
}

bool SunsetLevel::FriendlyStatueFell() {
    const Game* game = Game::instance;
    return game && game->friendlyStatue && game->friendlyStatue->IsDead();
}

// Also true before any army has been placed, so a level whose enemies come later needs a further
// condition, as RivorezuraCounterLevel has. A missing game or enemy team gives false.
bool SunsetLevel::EnemyArmyGone() {
    const Game* game = Game::instance;
    return game && game->enemyTeam && game->enemyTeam->militaryPopulation == 0;
}

void SunsetLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<SunsetLevel>("SunsetLevel")
        .Base<Level>()
        .Field("timeForSunToSet", &SunsetLevel::timeForSunToSet, "seconds of the clock until sunset")
        .Field("timeElapsed", &SunsetLevel::timeElapsed, "seconds the sun has been sinking")
        .Field("sunSetPositionY", &SunsetLevel::sunSetPositionY, "the sun's last height under the camera");
}

} // namespace game
