/*
 * Starting the rage only records the cast and plays the roars; the factors are data that the
 * swordsmen read while the power is in effect. AiShouldCast holds a computer side back until its
 * attack is about to meet the enemy.
 */
#include "units/RivorezuraRage.h"

#include <cmath>

#include "core/Ai.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

namespace {
constexpr float RAGE_SOUND_VOLUME = 0.7f;
constexpr int32_t RAGE_SOUND_PRIORITY = 10;
/// The computer rages only when its front is this close to a fight.
constexpr float AI_CAST_DISTANCE = 10.0f;
} // namespace

void RivorezuraRage::Start() {
    Spell::Start();
    // The roar belongs to the side that cast the power, whichever it is.
    if (!team) return;
    for (Unit* unit : team->units) {
        if (!unit || (unit->type != UnitType::RIVOREZURA && unit->type != UnitType::RIVOREZURA_GENERAL)) continue;
        // One sound is played per matching unit, at that unit's place.
        SoundManager::PlayRandomSound("Rage", unit->Owner().GetTransform().Position(), RAGE_SOUND_VOLUME, true,
                                      RAGE_SOUND_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
    }
}

void RivorezuraRage::FrameStep() { Spell::FrameStep(); }

bool RivorezuraRage::AiShouldCast(Team* side) {
    if (!side || side->stance != Team::Stance::ATTACK) return false;
    // Generals roar above but do not count here, so a side with generals alone does not cast.
    if (side->NumberOfUnitsOfType(UnitType::RIVOREZURA) < 1) return false;
    const Unit* front = side->mostForwardUnit;
    // Each link is tested before the next is followed.
    if (!front || !front->ai || !front->ai->target) return false;
    const float dx = front->Owner().GetTransform().Position().x - front->ai->target->Owner().GetTransform().Position().x;
    // A front at x 20 with its target at 29 casts; a gap of exactly 10 does not.
    return std::fabs(dx) < AI_CAST_DISTANCE;
}

void RivorezuraRage::Register(engine::TypeRegistry& registry) {
    registry.Add<RivorezuraRage>("RivorezuraRage")
        .Base<Spell>()
        .Field("rivorezuraDamageIncrease", &RivorezuraRage::rivorezuraDamageIncrease,
               "factor on the user's swordsmen's blows while raging")
        .Field("rivorezuraAttackSpeedIncrease", &RivorezuraRage::rivorezuraAttackSpeedIncrease,
               "speed of a raging swordsman's attack animations");
}

} // namespace game
