/*
 * Casts the side's madness and tells the computer when to cast it. Start grants the throws through
 * each unit's VuvivazuAi, while the speed and damage factors are read by Vuvivazu from the live
 * spell, so they also reach units built later.
 */
#include "units/VuvivazuMadness.h"

#include <cmath>

#include "core/Ai.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "units/VuvivazuAi.h"

namespace game {

void VuvivazuMadness::Start() {
    Spell::Start();
    const engine::Camera* camera = engine::Camera::Main();
    const engine::Vec3 at = camera ? camera->Owner().GetTransform().Position() : Owner().GetTransform().Position();
    SoundManager::PlayRandomSound("VuvivazuMadness", at, 1.0f, true, CAST_PRIORITY, SoundManager::MIXER_GROUP::UI);
    if (!team) return;
    for (Unit* unit : team->units) {
        // Only the plain kind passes. The golden, elite and other variants get neither the sound
        // nor the throw, though the attack speed still applies to them.
        if (!unit || unit->type != UnitType::VUVIVAZU) continue;
        SoundManager::PlayRandomSound("Rage", unit->Owner().GetTransform().Position(), RAGE_VOLUME, true,
                                      RAGE_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);
        if (auto* behaviour = dynamic_cast<VuvivazuAi*>(unit->ai.get())) behaviour->EnableASingleSpearThrow();
    }
}

void VuvivazuMadness::FrameStep() { Spell::FrameStep(); }

bool VuvivazuMadness::AiShouldCast(Team* side) {
    if (!side || side->stance != Team::Stance::ATTACK) return false;
    if (side->NumberOfUnitsOfType(UnitType::VUVIVAZU) < 1) return false;
    // The front unit can be of any kind; the side only has to own a Vuvivazu somewhere.
    const Unit* front = side->mostForwardUnit;
    if (!front || !front->ai || !front->ai->target) return false;
    const float x = front->Owner().GetTransform().Position().x;
    const float targetX = front->ai->target->Owner().GetTransform().Position().x;
    // With the front unit at 20, a target at 29 allows the cast and one at 30 does not.
    return std::fabs(x - targetX) < AI_CAST_DISTANCE;
}

void VuvivazuMadness::Register(engine::TypeRegistry& registry) {
    registry.Add<VuvivazuMadness>("VuvivazuMadness")
        .Base<Spell>()
        .Field("vuvivazuDamageIncrease", &VuvivazuMadness::vuvivazuDamageIncrease,
               "blow factor of the user's Vuvivazu while it lasts")
        .Field("vuvivazuAttackSpeedIncrease", &VuvivazuMadness::vuvivazuAttackSpeedIncrease,
               "attack animation speed of the side's Vuvivazu while it lasts");
}

} // namespace game
