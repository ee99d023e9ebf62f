#pragma once
// The shielded spearman. One class serves the kinds VUVIVAZU, VUVIVAZU_GOLD,
// VUVIVAZU_ELITE and VUVIVAZU_VAROZID, which differ only by template.
//
// On top of the base unit it has a shield that cancels a blockable hit outright at
// `vuvivazuBlockChance`, one spear it may throw (a pooled "Spear" projectile), after
// which it fights with a sword at a shorter reach until it is back behind its own
// wall, and the side's Vuvivazu Madness (faster attacks, a glow, and on the user's
// side harder blows). The armory's spear, shield and helmet upgrades apply on the
// user's side only, from the template values captured at the first Init, so a
// reused copy never adds them up.
//
// Spear states: in hand; throwing (it leaves on the throw's "Hit" event); out with
// the hand empty (until PullOutSword, PULL_OUT_SWORD_DELAY later); sword drawn; back
// in hand once behind the wall (or anywhere after RE_ARM_ANYWHERE_AFTER seconds for
// the golden template and for the user's units with the Vuvivazu tournament avatar).
#include <string>

#include "core/Unit.h"
#include "engine/object/FieldCodec.h"

namespace engine {
struct Attachment;
class GameObject;
class TypeRegistry;
} // namespace engine

namespace game {

class Arrow;
class VuvivazuMadness;

class Vuvivazu : public Unit {
public:
    static constexpr float PULL_OUT_SWORD_DELAY = 0.36666667f;
    static constexpr float RE_ARM_ANYWHERE_AFTER = 10.0f;
    /// Reach factor while fighting with the sword.
    static constexpr float SWORD_RANGE_MULTIPLIER = 0.85f;
    /// The throw counts as going on until this share of its animation.
    static constexpr float THROW_END_SHARE = 0.95f;
    /// Other attacks count as going on until this share of theirs.
    static constexpr float ATTACK_END_SHARE = 0.8f;
    /// The spear leaves this many degrees above the horizontal.
    static constexpr float THROW_RAISE_DEGREES = 5.0f;
    inline static const std::string SPEAR_EFFECT = "Spear";
    inline static const std::string THROW_BONE = "minerarm4";

    // Template values.
    float shieldUpgradePercentagePerLevel = 0.2f;
    float helmetUpgradePercentagePerLevel = 0.2f;
    float spearDamageUpgradePercentagePerLevel = 0.2f;
    float blockChanceUpgradePercentargePerLevel = 0.1f;
    std::string sword;               ///< attachment of the slot "weapon" drawn after a throw
    std::string spearThrowAnimation; ///< must raise "Hit" at the release
    float vuvivazuBlockChance = 0.0f;
    engine::ObjectRef<engine::GameObject> madnessEffect; ///< glow shown while the side's madness lasts
    float spearDamage = 200.0f;

    // Captured at the first Init.
    float originalAttackDamage = 0.0f;
    float originalMaxHealth = 0.0f;
    float originalVuvivazuBlockChance = 0.0f;

    // State.
    const engine::Attachment* spearToReattach = nullptr; ///< what the hand held before the throw
    const engine::Attachment* swordToAttach = nullptr;   ///< looked up at every Init; null without one
    bool hasThrownSpear = false;
    float timeSpearThrown = 0.0f;

    void Init(Team* team) override;
    void PhysicsStep() override;
    void Attack() override;
    void Hit() override;
    /// The shield: a blockable hit is cancelled at `vuvivazuBlockChance`, showing
    /// "Block"; a dead unit takes nothing and draws no chance.
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    /// The argument has no effect for this kind.
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    /// The spear, helmet and shield looks of the user's armory levels (template kind VUVIVAZU only).
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) override;

    /// Starts a throw when the unit can attack and holds its spear; true when it started.
    bool ThrowSpear();
    /// The throw plays on track 0, below THROW_END_SHARE of its length.
    bool IsThrowingSpear() const;
    /// Launches the spear (from the throw's "Hit" event). Without a pooled spear the
    /// throw still empties the hand, so the unit goes on with its sword.
    void SpawnSpear();
    /// Draws the sword into an empty hand (called by name after a throw).
    void PullOutSword();

    /// The direct-control factor a spear thrown now carries: the unit's own while it
    /// is its side's driven unit, else 1.
    float SpearControlFactor() const;
    /// The side's live madness, or null.
    static VuvivazuMadness* LiveMadness(const Team* team);

    static void Register(engine::TypeRegistry& registry);

private:
    void ReArm();
    void UpdateMadnessEffect();
    bool IsBehindOwnWall() const;
    bool CanReArmAnywhere() const;
    bool IsOnUserSide() const;
    void ShowBlock();
    bool hasCapturedTemplate = false;
};

} // namespace game
