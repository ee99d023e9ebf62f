#pragma once
// The dead of the endless night: every kind of them (walker, riser, tank, thrower,
// runner, crawling riser, the Ruv and the two leaders) is this one class, told apart
// by its template's kind and flags. A dead rises out of the ground when built, walks
// at a pace drawn per life, pounces, and attacks in melee or at range (thrown guts,
// a summoned riser, or a reaping channel that drags a living unit toward it). Its
// first death that is not final (no head shot, not crawling yet, able to crawl)
// turns it into a crawler at full health that ignores every blow for 1.5 s; the
// next death is final and counts for the endless run. The leaders ignore stuns.
// The dead take no skins, equipment or setup-pose reset.
//
// Limits: a summon builds a riser only when the endless night has installed its
// riser spawner (`riserSpawner`); elsewhere the summon's effect is spent.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Unit.h"
#include "engine/object/Handle.h"

namespace engine { class Animation; class TrackEntry; class TypeRegistry; }

namespace game {

class ConversionChannel;

class Zombie : public Unit {
public:
    /// Seconds a fresh crawler ignores every blow.
    static constexpr float CRAWL_GRACE_SECONDS = 1.5f;
    /// Stun of a landed pounce and of the blow of a dead coming out of the ground.
    static constexpr float POUNCE_STUN_SECONDS = 1.5f;

    // Template values and state, in the order of the field table.
    bool isInCrawlMode = false;
    std::string transitionToCrawlModeAnimation = "Zombie-Deathinto-Crawl";
    Names crawlWalkAnimations{"Zombie-Crawl"};
    Names crawlAttackAnimations{"Zombie-Crawler-Attack1", "Zombie-Crawler-Attack2"};
    Names crawlStandAnimations{"Zombie-Stand"};
    Names crawlDeathAnimations{"Zombie-Crawl-Death"};
    Names normalWalkAnimations{"Zombie-Walk"};
    Names normalAttackAnimations{"Zombie-Crawler-Attack1", "Zombie-Crawler-Attack2"};
    Names normalStandAnimations{"Zombie-Crawl"};
    Names normalDeathAnimations{"Zombie-Deathinto-Crawl"};
    float timeStartedCrawling = 0.0f;
    bool canPounce = true;
    float pounceAttackDamage = 20.0f;
    Names pounceAttackAnimations{"Zombie-Pounce"};
    bool hasPounceHit = false;
    float lastPounceAttack = 0.0f;
    float POUNCE_ATTACK_COOLDOWN = 10.0f;
    float pouncePower = 5.0f;
    bool isRiser = true;
    bool isAlwaysCrawler = false;
    std::string riseAnimation = "Zombie-Rise-Up";
    float crawlPower = 20.0f;
    float baseWalkPower = 60.0f;
    float walkPowerVariation = 5.0f;
    float runScalingFactor = 1.0f;
    bool isRangedZombie = false;
    std::string zombieThrowAnimation = "Zombie-Attack2";
    bool hasShot = false;
    bool isSummoner = false;
    float lastSummonTime = 0.0f;
    float summonCooldown = 5.0f;
    float summonMinCooldown = 2.0f;
    int32_t numSummonsTillMinCooldown = 20;
    int32_t numberOfSummons = 0;
    bool isAbleToCrawl = true;
    bool isAbleToConvert = false;
    engine::Handle<ConversionChannel> currentConversionChannel;
    float convertCooldown = 10.0f;
    float lastConvertEndTime = 0.0f;
    /// One timer for every dead of the process: 0 until the first physics step of any dead.
    inline static float nextZombieWalkingNoiseTime = 0.0f;
    bool isImmuneToHeadShots = false;

    /// Builds a riser on the computer's side and raises it near the front; the
    /// endless night installs it for its nights and removes it after. Empty: a
    /// summon builds nothing.
    inline static std::function<void()> riserSpawner;

    // Replaced operations of the unit, in slot order.
    void Init(Team* team) override;
    void SetToSetupPose() override;
    void SetSlots(engine::SkeletonAnimation* s) override;
    void SetSlot(engine::SkeletonAnimation* s, const std::string& slot, const std::string& attachment) override;
    using Unit::SetSlot;
    bool MustRunAtFullTimeScale() override;
    void PhysicsStep() override;
    float GetRunModifier() override;
    void FrameStep() override;
    bool CanAttack() override;
    void Attack() override;
    void Hit() override;
    bool CanBePushed() override;
    void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE damageType) override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() override;
    bool IsAttacking(bool checkIfCloseToFinishing) override;
    void Stun(float t, bool shouldFall) override;
    void SetSlotsFromCampaignData(engine::SkeletonAnimation* s) override;

    /// Turns the dead into a crawler: crawling sets, `crawlPower`, the fall animation.
    void SwitchToCrawl();
    /// The blow of a dead just placed out of the ground: the first enemy within 1
    /// takes the attack damage and falls stunned.
    void KnockBackAroundRise();
    /// Starts a pounce when the dead can attack and the cooldown has passed.
    void PounceAttack();
    bool IsInPounceAttack() const;
    bool IsRising() const;
    /// A reaping channel is held.
    bool IsChannelingConversion() const;
    /// Starts a reaping channel on the target (never on a statue).
    void Convert();
    void SpawnRiser();
    /// Throws the guts at the target.
    void SpawnArrow();
    /// Shows the figure (called by name shortly after Init).
    void EnableRenderer();

    /// The pause a summoner waits after its last summon.
    float SummonPause() const;

    static void Register(engine::TypeRegistry& registry);

private:
    /// What the animation on track 0 is, worked out once per animation: the attack
    /// questions are asked hundreds of times a frame in a crowd.
    struct Classified {
        const engine::Animation* animation = nullptr;
        bool attack = false; ///< an attack, crawl attack or the fall into crawling
        bool pounce = false;
        bool rise = false;
    };
    const Classified& Classify(const engine::TrackEntry& entry) const;
    mutable Classified classified;
    /// Plays a one-shot on track 0 from its start, even when the same animation ended there.
    void PlayOnce(const std::string& animation);
};

} // namespace game
