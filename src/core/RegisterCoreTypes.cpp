/*
 * Hands the caller's registry to the static Register of one component class after another, where
 * the class itself adds its name and fields. Nothing is kept here, so a class left out of this
 * list is not registered by this call.
 */
#include "core/RegisterCoreTypes.h"

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/HealthTick.h"
#include "core/Level.h"
#include "core/LoadingScreen.h"
#include "core/MainStatue.h"
#include "core/Mine.h"
#include "core/SoundManager.h"
#include "core/Spell.h"
#include "core/Statue.h"
#include "core/Unit.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RegisterCoreTypes(engine::TypeRegistry& registry) {
    Game::Register(registry);
    Level::Register(registry);
    AssetCache::Register(registry);
    // This call and the next four are for the components declared together in SoundManager.h,
    // hence one include for all five.
    SoundManager::Register(registry);
    PlayRandomSound::Register(registry);
    MenuMusic::Register(registry);
    AudioSourcePlaybackOffset::Register(registry);
    SoundEffects::Register(registry);
    LoadingScreen::Register(registry);
    FadeOutIn::Register(registry);
    Preloader::Register(registry);
    Spell::Register(registry);
    Unit::Register(registry);
    HealthBar::Register(registry);
    HealthTick::Register(registry);
    Statue::Register(registry);
    MainStatue::Register(registry);
    StatueDeath::Register(registry);
    Mine::Register(registry);
}

} // namespace game
