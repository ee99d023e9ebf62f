#pragma once
// The Veveroro: the mage. It has no melee blow. Its attack is a stun blast a short
// way in front of it that knocks back and stuns up to three enemies (and damages every
// barricade in reach); its second ability summons minions up to a cap. Both have
// cooldowns counted in game time from 0 and kept over a pooled copy's lives.
//
// The summon cap comes from the user's "veveroro_summon" level on the user's side and
// from the difficulty on the computer's; the blast damage reads "veveroro_stun" for
// mages of either side. The tournament's Veveroro avatar doubles a user mage's health
// and makes each summon bring two minions (the list may then pass the cap by one).
#include <cstdint>
#include <string>
#include <vector>

#include "core/Unit.h"
#include "engine/object/Handle.h"

namespace engine { class TypeRegistry; }

namespace game {

class Veveroro : public Unit {
public:
    static constexpr int32_t MAX_SPAWNED_MINIONS = 4;
    static constexpr int32_t MIN_SPAWNED_MINIONS = 2;
    static constexpr int32_t SUMMON_COOLDOWN = 5; ///< seconds
    static constexpr int32_t STUN_COOLDOWN = 6;   ///< seconds
    /// Enemies one blast takes at most (barricades are not counted).
    static constexpr int32_t STUN_TARGET_LIMIT = 3;
    /// The blast lands this far ahead of the mage.
    static constexpr float BLAST_DISTANCE = 4.0f;
    inline static const std::string STUN_EFFECT = "VeveroroStun";
    inline static const std::string SCORCH_EFFECT = "ExplosionGroundScorch";
    inline static const std::string SPAWN_EFFECT = "SpawnMinion";

    // Template values.
    std::string stunAnimation;   ///< raises "Hit" where the blast goes off
    std::string summonAnimation; ///< raises "Hit" where the minion comes out
    float stunDuration = 3.0f;
    float stunDamage = 10.0f;
    float stunUpgradePercentagePerLevel = 0.2f; ///< share of stunDamage per "veveroro_stun" level
    int32_t extraMinionPerUpgradeLevel = 1;     ///< per "veveroro_summon" level
    float userControlledDragMultiplier = 0.8f;  ///< on the running drag of the side's selected mage
    float userControlledCooldownMultiplier = 0.8f; ///< on the summon cooldown of the side's selected mage

    // State.
    float lastStunCast = 0.0f;
    float lastSummonCast = 0.0f;
    /// Minions this mage summoned in its current life; dead ones leave on its next frame.
    std::vector<engine::Handle<Unit>> minions;
    int32_t maxMinions = 1; ///< summon cap, set at every Init
    float originalMaxHealth = 0.0f;
    float originalStunDuration = 0.0f;
    std::vector<Unit*> unitsToDamage; ///< scratch list of the blast, empty between blasts

    Veveroro();

    void Init(Team* team) override;
    /// The base frame, then the minion list drops the dead.
    void FrameStep() override;
    void UpdateDrag() override;
    /// Alive, not attacking, not stunned, not being reaped; the garrison rule does not apply.
    bool CanAttack() override;
    /// The stun blast once its cooldown has passed; the mage then turns toward its target.
    void Attack() override;
    /// The "Hit" event: the blast or the summoned minion, by the animation on track 0.
    void Hit() override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    /// The hat follows "veveroro_summon", the staff "veveroro_stun".
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;
    void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) override;

    /// Drops minions that are gone, dead or no longer this mage's.
    void UpdateMinions();
    /// The minions counted toward the cap: live ones summoned by this mage.
    int32_t LiveMinionCount() const;
    /// The blast: pushes and stuns up to three enemies in reach ahead, damages them and
    /// every barricade in reach ahead.
    void StunOpponents();
    /// Builds one minion a step ahead of the mage.
    void SpawnMinion();
    void CastStun();
    void CastSummon();
    bool CanSummon();
    /// Share of the stun cooldown passed, 0..1.
    float StunCooldown() const;
    /// Share of the summon cooldown passed, 0..1.
    float SummonCooldown() const;
    /// The summon cooldown in seconds (shorter for the side's selected mage).
    float SummonCooldownSeconds() const;
    /// The blast damage before the damage step: the stun upgrade applied.
    float StunDamageAmount();
    /// The user's side, in tournament mode, with the Veveroro avatar.
    bool HasVeveroroAvatar() const;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
