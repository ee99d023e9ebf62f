#include "interface/StartOfGameScroll.h"

#include "core/Game.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace game {

void StartOfGameScroll::Load() {
    if (const Level* level = Level::instance) {
        if (titleText) titleText->SetKey(level->title);
        if (descriptionText) descriptionText->SetKey(level->description);
        if (objectiveText) objectiveText->SetKey(level->toWin);
        if (survivorsDisplay) survivorsDisplay->SetActive(level->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS);
    }
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vec3 where = camera ? camera->Owner().GetTransform().Position() : engine::Vec3{};
    SoundManager::PlayRandomSound("ScrollOpen", where, 1.0f, false, 128, SoundManager::MIXER_GROUP::DEFAULT);
}

void StartOfGameScroll::Close() {
    Owner().SetActive(false);
    engine::Time::SetTimeScale(1.0f);
    if (Game::instance) Game::instance->StartGame();
}

void StartOfGameScroll::Register(engine::TypeRegistry& registry) {
    registry.Add<StartOfGameScroll>("StartOfGameScroll")
        .Field("titleText", &StartOfGameScroll::titleText, "the level's title")
        .Field("descriptionText", &StartOfGameScroll::descriptionText, "the level's description")
        .Field("objectiveText", &StartOfGameScroll::objectiveText, "what wins the level")
        .Field("survivorsDisplay", &StartOfGameScroll::survivorsDisplay, "shown only in the endless mode")
        .Method("Load", &StartOfGameScroll::Load)
        .Method("Close", &StartOfGameScroll::Close);
}

} // namespace game
