/*
 * Casts the golden summon in Start: the base spell first, then the sound, then one unit for the
 * team. Frames after that only run the base spell.
 */
#include "units/SummonGoldenVuvivazu.h"

#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
constexpr int32_t SOUND_PRIORITY = 1;

void Bring(Team* side, UnitType kind, int count) {
    // A missing team ends the helper quietly; by then the sound has already been started.
    if (!side) return;
    for (int i = 0; i < count; ++i) side->BuildUnit(kind, true);
}
} // namespace

SummonGoldenVuvivazu::SummonGoldenVuvivazu() { item = ShopData::Item::GOLDEN_VUVIVAZU; }

void SummonGoldenVuvivazu::Start() {
    Spell::Start();
    // Played at the camera's position rather than at the castle, so it does not depend on where
    // the new unit appears.
    SoundManager::PlayRandomSound("GoldenVuvivazu", SoundManager::CameraPosition(), 1.0f, false, SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::UI);
    Bring(team, UnitType::VUVIVAZU_GOLD, 1);
}

void SummonGoldenVuvivazu::FrameStep() { Spell::FrameStep(); }

void SummonGoldenVuvivazu::Register(engine::TypeRegistry& registry) {
    registry.Add<SummonGoldenVuvivazu>("SummonGoldenVuvivazu").Base<Spell>();
}

} // namespace game
