/*
 * Casts the elite summon as a one-time act: everything happens in Start, and the later frames only
 * run the base spell. The sound plays even when there is no team to receive the units.
 */
#include "units/SummonElite.h"

#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
constexpr int ELITE_SPEARMEN = 4;
constexpr int ELITE_ARCHERS = 4;
constexpr int32_t SOUND_PRIORITY = 1;

void Bring(Team* side, UnitType kind, int count) {
    // Without a side the summon brings nothing, and the cast itself still goes through.
    if (!side) return;
    for (int i = 0; i < count; ++i) side->BuildUnit(kind, true);
}
} // namespace

// Set in the constructor so that the item is already known when Spell::Start runs.
SummonElite::SummonElite() { item = ShopData::Item::THE_ELITE; }

void SummonElite::Start() {
    Spell::Start();
    SoundManager::PlayRandomSound("SummonElite", SoundManager::CameraPosition(), 1.0f, false, SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::UI);
    Bring(team, UnitType::VUVIVAZU_ELITE, ELITE_SPEARMEN);
    Bring(team, UnitType::ARCHER_ELITE, ELITE_ARCHERS);
}

void SummonElite::FrameStep() { Spell::FrameStep(); }

void SummonElite::Register(engine::TypeRegistry& registry) { registry.Add<SummonElite>("SummonElite").Base<Spell>(); }

} // namespace game
