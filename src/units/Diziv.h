#pragma once
// The Diziv: the healer. It never harms an enemy: its "attack" is aimed at a hurt unit
// of its own side and the attack animation's "Hit" event heals that unit. It joins a
// side only through the SpawnDiziv power. At death its body vanishes at once behind
// the "DizivDeath" effect; a pooled copy is shown again at its next Init.
#include <string>

#include "core/Unit.h"

namespace engine { class TypeRegistry; }

namespace game {

class Diziv : public Unit {
public:
    /// Least seconds between two heal effects (and their strike sounds).
    static constexpr float HEAL_EFFECT_GAP = 1.0f;
    /// Heal factor while the user drives the healer.
    static constexpr float USER_CONTROLLED_HEAL_MULTIPLIER = 1.5f;
    inline static const std::string HEAL_EFFECT = "DizivHeal";
    inline static const std::string DEATH_EFFECT = "DizivDeath";

    // Template values.
    float healAmount = 40.0f;  ///< health given per "Hit" event
    float healCooldown = 1.0f; ///< seconds between two CastHeal
    std::string healingAnimation;

    // State.
    float lastHealTime = 0.0f;
    float lastHealEffectSpawn = 0.0f; ///< set at every Init and every heal effect

    Diziv();

    void Init(Team* team) override;
    /// Under the user's control the behaviour still picks the heal target first.
    void FrameStep() override;
    /// The heal effect and strike sound (at most once a second), then the base attack.
    void Attack() override;
    /// Heals the behaviour's target, 1.5 times as much under the user's control.
    void Hit() override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;

    /// Plays the healing animation when allowed. Nothing in the match binds it yet.
    void CastHeal();
    bool CanCastHeal();
    bool IsCastingHeal() const;
    /// The heal one "Hit" gives now, whole health points.
    int32_t HealPerHit() const;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
