#pragma once
// The Rivorezura: the cheap melee swordsman (also the general and the endless-night
// swordsman, told apart by their templates). Besides the base blow it has a jump
// attack: a leap pushed forward on every physics step until 80 % of its animation,
// striking with its own damage. The side's rage makes its attacks faster and its run
// lighter; on the user's side it also strikes harder. The user's armory upgrades
// "rivorezura_sword" (damage) and "rivorezura_speed" (running drag and health) apply
// from Init, computed from the template values saved at the first Init so that
// bonuses never add up over a pooled copy's lives.
#include <string>
#include <vector>

#include "core/Unit.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Animation; class GameObject; class TrackEntry; class TypeRegistry; }

namespace game {

class RivorezuraRage;

class Rivorezura : public Unit {
public:
    /// Least seconds between two jumps of a Rivorezura the user does not control.
    inline static float JUMP_ATTACK_COOLDOWN = 10.0f;

    // Template values.
    float jumpAttackDamage = 0.0f;
    Names jumpAttackAnimations;
    float rivorezuraDamagePercentagePerLevel = 0.3f; ///< per level of "rivorezura_sword"
    float rivorezuraSpeedPercentagePerLevel = 0.05f; ///< share of running drag removed per level of "rivorezura_speed"
    float rivorezuraHealthPercentagePerLevel = 0.2f; ///< per level of "rivorezura_speed"
    std::vector<std::string> swordUpgrades;          ///< template data only; looks come from the skin catalogue
    std::vector<std::string> helmetUpgrades;
    engine::ObjectRef<engine::GameObject> rageParticleEffect; ///< shown while the side's rage lasts
    float rageRunningDragDecrease = 0.0f;

    // State.
    bool hasJumpAttackHit = false; ///< a blow landed since the last jump began
    float originalRunningDrag = 0.0f;
    float originalAttackDamage = 0.0f;
    float originalJumpAttackDamage = 0.0f;
    float originalMaxHealth = 0.0f;
    /// Game time of the last jump; kept over a pooled copy's lives.
    float lastJumpAttack = 0.0f;

    void Init(Team* team) override;
    void PhysicsStep() override;
    void UpdateDrag() override;
    /// The base attack; under the side's rage the new animation plays at the rage's speed.
    void Attack() override;
    /// Jump damage while leaping, else the attack damage, times the user side's rage factor.
    void Hit() override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) override;

    /// Starts a leap when the unit can attack; units the user does not control wait
    /// out JUMP_ATTACK_COOLDOWN since the last one (counted from game time 0).
    void JumpAttack();
    /// A jump animation plays on track 0 and is short of 80 % of its end.
    bool IsInJumpAttack() const;
    /// The side's rage power while it is in effect, else null.
    RivorezuraRage* SideRage() const;

    static void Register(engine::TypeRegistry& registry);

private:
    /// What the animation on track 0 is, worked out once per animation: the attack
    /// questions are asked hundreds of times a frame in a crowd.
    struct Classified {
        const engine::Animation* animation = nullptr;
        bool attack = false; ///< one of the attack lists
        bool jump = false;   ///< one of the jump attacks
    };
    const Classified& Classify(const engine::TrackEntry& entry) const;
    mutable Classified classified;
};

} // namespace game
