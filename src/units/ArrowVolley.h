#pragma once
// The arrow rain: while it lasts, arrows launched from far behind the caster's side
// fall across the whole field on random depth lines and strike whatever enemy they
// meet. Quiet for the first part of its time, then one arrow now and then per step.
#include "core/Spell.h"

namespace engine { class TypeRegistry; }

namespace game {

class Team;

class ArrowVolley : public Spell {
public:
    /// The rain starts once this share of its time is left.
    static constexpr float QUIET_UNTIL_RATIO = 0.88f;
    static constexpr float COMPUTER_DAMAGE_FACTOR = 0.6f;
    /// Arrows leave from this far behind a wall, at this height.
    static constexpr float LAUNCH_BEHIND_WALL = 40.0f;
    static constexpr float LAUNCH_HEIGHT = 10.0f;
    static constexpr float SHOOT_SOUND_CHANCE = 0.8f;
    /// The computer casts it once the user's attack is this close to its statue.
    static constexpr float AI_CAST_DISTANCE = 30.0f;

    float arrowSpawnChancePerFixedUpdate = 0.1f;
    float arrowEffectChance = 0.33f;
    float damage = 10.0f;

    /// Records the cast time and plays the rain's sound.
    void Start() override;
    void FrameStep() override;
    void PhysicsStep() override;
    /// Launches one arrow from behind the caster's side (nothing when the pool has none).
    void SpawnArrow();
    /// The other side attacks and its army is near this side's statue.
    bool AiShouldCast(Team* team) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
