/*
 * Holds game time at scale 0 from Start until Close, which hides the scroll and hands over to
 * Game::StartGame. Load fills the texts separately; it and Close are registered by name, so they
 * can be called from outside the class.
 */
#include "interface/StartOfGameScroll.h"

#include "core/Game.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

void StartOfGameScroll::Start() { engine::Time::SetTimeScale(0.0f); }

// The level's strings are passed on as keys, not as finished text. Without a level the texts stay
// as they are, and the sound still plays.
void StartOfGameScroll::Load() {
    if (const Level* level = Level::instance) {
        if (endlessDeadSurvivorsDisplay)
            endlessDeadSurvivorsDisplay->SetActive(level->GetGameType() == Level::GAME_TYPE::ENDLESS_DEADS);
        if (title) title->SetKey(level->title);
        if (description) description->SetKey(level->description);
        if (objective) objective->SetKey(level->toWin);
    }
    SoundManager::PlayRandomSound("ScrollOpen", SoundManager::CameraPosition(), 1.0f, false, 128,
                                  SoundManager::MIXER_GROUP::DEFAULT);
}

void StartOfGameScroll::Close() {
    Owner().SetActive(false);
    // Time runs again before StartGame, so the match does not begin at scale 0. The scale becomes
    // 1 whatever it was before the scroll.
    engine::Time::SetTimeScale(1.0f);
    if (Game::instance) Game::instance->StartGame();
}

void StartOfGameScroll::Register(engine::TypeRegistry& registry) {
    registry.Add<StartOfGameScroll>("StartOfGameScroll")
        .Field("title", &StartOfGameScroll::title, "the level's title")
        .Field("description", &StartOfGameScroll::description, "the level's description")
        .Field("objective", &StartOfGameScroll::objective, "what wins the level")
        .Field("endlessDeadSurvivorsDisplay", &StartOfGameScroll::endlessDeadSurvivorsDisplay,
               "the carried-over survivors, shown only in the endless mode")
        .Field("endlessDeadGold", &StartOfGameScroll::endlessDeadGold, "the endless night's gold text")
        .Method("Load", &StartOfGameScroll::Load)
        .Method("Close", &StartOfGameScroll::Close);
}

} // namespace game
