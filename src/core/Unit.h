#pragma once
// Base of every fighter, worker, statue and barricade of a match. A unit is a
// component on an object made from a unit template ("Units/...") and held in its
// kind's pool by the AssetCache: constructor defaults are set once per copy, Init
// runs at every spawn, and an inactive copy is free for reuse.
//
// This header is the one declaration of the unit base; its behaviour is spread over
// source files by topic (Unit.cpp: life cycle, skins and slots, health bar; the
// movement, combat and damage files come with the unit's fighting behaviour).
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Formation.h"
#include "core/HealthTick.h"
#include "core/Level.h"
#include "engine/anim/AnimationName.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"
#include "progress/Skin.h"

namespace engine {
class Animation;
struct AnimationEvent;
class BoxCollider2D;
class TrackEntry;
class Collider;
class GameObject;
class Image;
class Renderer;
class Rigidbody2D;
class Skeleton;
class SkeletonAnimation;
class SkeletonGraphic;
class TypeRegistry;
} // namespace engine

namespace game {

class Ai;
class HealthBar;
class Team;

/// Whether a list of animation names holds `name`.
inline bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& entry : names)
        if (entry == name) return true;
    return false;
}

/// The same for resolved names: pointer comparisons only.
inline bool Contains(const std::vector<engine::AnimationName>& names, const engine::AnimationName& name) {
    for (const engine::AnimationName& entry : names)
        if (entry == name) return true;
    return false;
}
/// A text would be resolved on every call: ask with the resolved name (TrackEntry::AnimationId).
bool Contains(const std::vector<engine::AnimationName>& names, const std::string& name) = delete;

class Unit : public engine::Component {
public:
    using Type = UnitType;
    /// A list of animation names, resolved once so that per-frame checks compare pointers.
    using Names = std::vector<engine::AnimationName>;
    enum class DAMAGE_TYPE : int32_t { NORMAL = 0, FIRE = 1, CRIT = 2, POISON = 3 };

    static constexpr float NEVER = -std::numeric_limits<float>::infinity();
    static constexpr float LEAF_BUILD_COST_DESCREASE = 0.9f;
    static constexpr float TOURNAMENT_GIANT_COST_FACTOR = 0.75f;

    inline static const std::string SLOT_ARROW = "Arrow1";
    inline static const std::string SLOT_QUIVER = "Quiver1";
    inline static const std::string SLOT_BAG = "bag";
    inline static const std::string SLOT_WEAPON = "weapon";
    inline static const std::string SLOT_HELMET = "helm";
    inline static const std::string SLOT_ROOT = "root";
    inline static const std::string SLOT_SWOOSH = "Swoosh";

    /// Order of kinds inside a formation (VUVIVAZU_ELITE, ARCHER_ELITE and BARRICADE are absent).
    static const std::vector<Type>& formationOrder();
    /// Build priority of the computer commander.
    static const std::array<Type, 6>& buyOrder();

    // Template values and state (defaults are the constructor's).
    float burnStartTime = NEVER;
    float burnLastBurn = NEVER;
    float slowStartTime = NEVER;
    bool hasBeenSlowed = false;
    float freezeStartTime = NEVER;
    bool hasBeenFrozen = false;
    bool isZombie = false;
    int32_t cost = 0;
    int32_t buildTime = 0;
    int32_t population = 1;
    Formation::Group formationGroup = Formation::Group::MEELEE;
    float userControlledDamageMultiplier = 2.0f;
    engine::Handle<engine::SkeletonAnimation> skeletonAnimation;
    engine::Handle<engine::Renderer> skeletonRenderer;
    float directionFacing = 1.0f;
    float intendedRunDirection = 1.0f;
    engine::Handle<engine::Rigidbody2D> rigidbody2d;
    engine::Handle<engine::Collider> collider2d;
    /// The child collider projectiles strike (layer Game::UNIT_HITBOX_LAYER), or null.
    /// Off while the unit is dead: nothing strikes a corpse, and a crowd's corpses
    /// would otherwise keep the physics broad phase full.
    engine::Handle<engine::Collider> hitbox;
    engine::Handle<engine::BoxCollider2D> boxCollider2d;
    float attackRange = 1.5f;
    float attackRangeSecondLine = 1.5f;
    float lastDamagedTime = 0.0f;
    float health = 100.0f;
    std::string enemySkin;
    std::string skin;
    float attackPushPower = 5000.0f;
    float attackDamage = 50.0f;
    float maxHealth = 100.0f;
    float runModifier = 1.7f;
    Names runAnimations;
    Names standAnimations;
    Names attackAnimations;
    Names deathAnimations;
    float staticDrag = 10.0f;
    float runningDrag = 0.0f;
    int32_t id = -1;
    Type type = Type::MINION;
    Type prefabType = Type::MINION;
    float runPower = 50.0f;
    float lastRunCommand = 0.0f;
    bool isGarrisoned = false;
    std::unique_ptr<Ai> ai;
    /// The behaviour object for a new life: the one the unit had, reset in place when
    /// it is of the same class (a spawn then allocates nothing), else a new one.
    /// `owner` is this unit as the behaviour's own class expects it (a kind's).
    template <typename T, typename Owner> T& RenewAi(Owner* owner) {
        if (AiIs(typeid(T))) *static_cast<T*>(ai.get()) = T(owner);
        else ai = std::make_unique<T>(owner);
        return *static_cast<T*>(ai.get());
    }
    template <typename T> T& RenewAi() { return RenewAi<T>(this); }
    bool AiIs(const std::type_info& type) const;
    Team* team = nullptr;
    bool hasInited = false;
    std::string slot_helm, slot_weapon, slot_arrow1, slot_bag, slot_quiver;
    engine::Vec3 originalScale{1, 1, 1};
    engine::Handle<HealthBar> healthBar;
    float healthBarHeadOffset = 0.08f;
    float healthMutliplier = 1.0f;
    float damageMultiplier = 1.0f;
    std::string spawnSound = "Spawn";
    std::string deathSound = "Death";
    float lastHealthChange = 0.0f;
    float healthBarShowTimeAfterChange = 5.0f;
    const Skin* currentSkin = nullptr;
    // Further template values of every kind (their own behaviour reads most of them).
    Names runWhileBlockingAnimations;
    Names standWhileBlockingAnimations;
    Names attackAnimationsSecondLine;
    Names attackWhileBlockingAnimations;
    Names blockAnimations;
    Names idleAnimations;
    Names fallAnimations;
    Names headShotDeathAnimations{"Death-Headshot"};
    engine::AnimationName headShotFrontDeathAnimation = "Death-Headshot-Forward";
    Names headShotSpearDeathAnimations{"Death-Headshot-Vuvivazu-Spear", "Death-Headshot-Spear"};
    engine::AnimationName headShotSpearFrontDeathAnimation = "Death-Headshot-Forward-Spear";
    std::string headShotDeathSound;
    std::string painSound = "Pain";
    std::string impactSound = "ImpactGeneric";
    std::string strikeSound = "StrikeGeneric";
    std::string blockSound = "BlockGeneric";
    float stoppingDrag = 0.0f;
    float blockingDrag = 0.0f;
    float headShotBonusDamage = 30.0f;
    float attackRangeMultiplier = 1.0f;
    int32_t poisonPerPeriod = 0;
    float poisonTimePeriod = 2.0f;
    float lastPoisonTime = 0.0f;
    float timeStunnedTill = 0.0f;
    // Attack, hit and block.
    std::vector<Unit*> targetsToHitWithSplash; ///< scratch list of SplashDamage, empty between calls
    bool hasHit = true;
    float blockTime = 0.0f;
    float lastBlockTime = 0.0f;
    bool isBeingReaped = false;
    engine::AnimationName neutralAnimationAfterBlocking;
    // Damage, healing and status effects.
    int32_t lifeStealed = 0;
    /// Health share below which a tournament opponent gives up driving the unit.
    float healthPercentageToSkirmishUntil = 0.8f;
    float freezeTimeScale = 0.0f;

    Unit();
    ~Unit() override;

    // Statics.
    /// The Unit of the kind's template, or null when the cache holds none.
    static Unit* GetUnitData(Type unitType);
    /// A pooled, activated instance of the kind; null (logged) when the cache holds none.
    static engine::GameObject* CreateUnit(Type unitType);

    // Virtual operations, in slot order; the kinds replace them. Each topic file
    // holds its own: Unit.cpp (life cycle, skins and slots, health bar),
    // UnitMovement.cpp (animation and movement), UnitCombat.cpp (attack, hit and
    // block), UnitDamage.cpp (damage, healing and status effects).
    virtual void Mine();
    virtual void Init(Team* team);
    virtual void SetToSetupPose();
    virtual void CreateHealthBar();
    virtual void SetSlots(engine::SkeletonAnimation* s);
    virtual void SetSlot(engine::SkeletonAnimation* s, const std::string& slot, const std::string& attachment);
    /// The interface-skeleton form (unit previews of the armory and the shops).
    virtual void SetSlot(engine::SkeletonGraphic* s, const std::string& slot, const std::string& attachment);
    virtual bool MustRunAtFullTimeScale();
    void PhysicsStep() override;
    virtual void Poison(int32_t amount);
    virtual void UpdateHealthBar();
    virtual float GetRunModifier();
    void FrameStep() override;
    virtual void UpdateDrag();
    virtual void Run(float x, float y, bool shouldFaceDirection);
    virtual bool CanAttack();
    virtual void Attack();
    virtual void ReleaseAttack();
    virtual bool CanBlockAttack();
    virtual void Hit();
    virtual Unit* HitWithDamage(float damage);
    virtual void SplashDamage(engine::Vec3 position, float amount, Unit* targetHit);
    virtual bool CanBePushed();
    virtual bool CanReceiveReflectDamage();
    virtual void Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                        DAMAGE_TYPE damageType);
    virtual void Freeze();
    virtual void Slow();
    virtual void UpdateSlow();
    virtual float GetSlowTimeScale();
    virtual void Burn();
    virtual void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot);
    virtual bool IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
    virtual bool IsAttacking(bool checkIfCloseToFinishing);
    virtual bool IsAttackingWhileBlocking();
    virtual bool CanRun();
    virtual bool UpdatePlayerInterface();
    /// Feedback when the user takes control of the unit: the "UnitSelected" sound, a
    /// selection ring effect riding on the unit, and the selected pose when it stands.
    void SelectedUnit();
    virtual void Stun(float t, bool shouldFall);
    virtual void SetSlotsFromCampaignData(engine::SkeletonAnimation* s);
    virtual void SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level);

    // --- Animation and movement (UnitMovement.cpp): further operations ---
    static constexpr float USER_CONTROLLED_SPEED = 1.3f;
    static constexpr float USER_CONTROLLED_EXTRA_SPEED = 1.3f;
    /// Regeneration of a directly controlled unit; one timer for all units.
    inline static float healthRegenPerSecondWhenUserControlled = 2.0f;
    inline static float healthRegenTimePeriod = 5.0f;
    inline static float lastHealthRegenTime = 0.0f;
    float lastIdleAnimationPlayTime = 0.0f;
    float idleAnimationChance = 0.0001f; ///< per frame
    float idleAnimationGapTime = 8.0f;
    engine::AnimationName unitSelectedAnimation = "Control-Unit1";
    /// Arms-only copy of the first run animation (made when the unit starts), or null.
    std::shared_ptr<const engine::Animation> basicRunWithOnlyArms;
    float lastGarrisonHealthTime = 0.0f;
    float garrisonHealRatePerSecond = 4.0f;
    float garrisonTimePeriod = 2.0f;

    /// Puts an animation on a track unless it already plays there at that speed (the
    /// loop flag is not compared); with `playAfter` it queues it unless it is queued
    /// next already. An empty name clears the track. The new entry, or null.
    engine::TrackEntry* PlayAnimation(const engine::AnimationName& animation, bool loop, float timeScale,
                                      int32_t track, bool playAfter);
    /// What plays on a track of the figure now, or null (no figure or an empty track).
    engine::TrackEntry* CurrentEntry(int track) const;
    bool IsInStandAnimation() const;
    bool IsRunning() const;
    bool IsInUnitSelectAnimation() const;
    bool IsInIdle() const;
    bool IsFalling() const;
    bool IsStunned() const;
    /// The run force, clamped to the run power; refused while the unit cannot run.
    void BaseRun(float x, float y, bool shouldFaceDirection);
    /// Turns the unit unless an attack is too far on to change direction.
    void FaceDirection(int32_t direction);
    /// Keeps the body between the fighting lines, switches the collider off, sets the drag.
    void PhysicsDragAndBounds();
    /// The level's run-home, cheer and stand-still rules after a match; true when one took the frame.
    bool EndOfGameAnimationUpdate();
    void CreateRunWithArmsAnimation();
    const Names& StandAnimations() const { return standAnimations; }
    bool IsBeingReaped() const { return isBeingReaped; }
    void SetBeingReaped(bool reaped) { isBeingReaped = reaped; }
    /// The skeleton's events: "Hit"/"hit" strike, "Mine" mines, "Sound" plays its text.
    void OnAnimationEvent(engine::TrackEntry& entry, const engine::AnimationEvent& event);
    /// Builds the arms-only run once per pooled copy.
    void Start() override;
    /// A random entry of the stand (or guard-stand) list, the current one while it plays; empty for none.
    const engine::AnimationName& StandChoice();
    /// The same for the run lists.
    const engine::AnimationName& RunChoice();

    // --- Attack, hit and block (UnitCombat.cpp): further operations ---
    /// Seconds a guard lasts after the last Block call.
    static constexpr float BLOCK_COOLDOWN = 0.5f;
    static constexpr float USER_CONTROLLED_ATTACK_SPEED = 1.3f;
    static constexpr int32_t USER_CONTROLLED_SPLASH_HIT_LIMIT = 4;
    static constexpr float USER_CONTROLLED_SPLASH_RANGE = 1.0f;
    static constexpr float USER_CONTROLLED_SPLASH_MODIFIER = 0.2f;
    /// Raises or holds the guard for this frame or step; call it every step the unit is to guard.
    void Block();
    /// A blow was just taken on the guard.
    void BlockAttack();
    /// Not attacking and less than BLOCK_COOLDOWN since the last Block call.
    bool IsBlocking();
    /// Track 1 plays a guard animation before 90 % of it.
    bool IsInBlockAnimation() const;
    /// Track 1 plays the guard-lowering animation before 90 % of it.
    bool IsInBlockTransition() const;
    /// The enemy (or barricade) a blow of this unit strikes now, or null.
    Unit* FindTargetHit();
    /// Returns every projectile stuck in the unit to its pool.
    void RemoveAllArrows();

    // --- Damage, healing and status effects (UnitDamage.cpp): further operations ---
    static constexpr float SKIN_STUN_REDUCTION = 0.2f;
    static constexpr float BONUS_TO_ZOMBIE_RATIO = 1.3f;
    static constexpr float LIFESTEAL_RATIO = 0.1f;
    static constexpr float SKIN_DAMAGE_REFLECT = 0.2f;
    static constexpr float BURN_PERIOD = 10.0f;
    static constexpr float SLOW_TIME_PERIOD = 1.0f;
    /// Declared slow speed; a slowed unit animates at GetSlowTimeScale() instead.
    static constexpr float SLOW_TIMESCALE = 0.5f;
    static constexpr float FREEZE_TIME_PERIOD = 1.3f;
    static constexpr float FREEZE_TIMESCALE = 0.0f;
    static constexpr float BURN_AMOUNT_PER_SECOND = 8.0f;
    static constexpr float BURN_TIMES_PER_SECOND = 0.25f;
    /// Adds health up to maxHealth and shows the number; canCure ends a poison. 0 does nothing, nor does
    /// any heal of a dead unit.
    void Heal(int32_t amount, bool canCure, bool isLifeSteal);
    /// Heals what life steal gathered (every frame).
    void ApplyLifeSteal();
    void AddLifeSteal(int32_t amount);
    /// Deals the burn tick when due (every physics step).
    void UpdateBurn();
    /// Eases the animation of a frozen unit to a stop and ends the freeze (every physics step).
    void UpdateFreeze();
    bool IsBurnt() const;
    bool IsSlowed() const { return hasBeenSlowed; }
    bool IsFrozen() const { return hasBeenFrozen; }
    bool IsPoisoned() const { return poisonPerPeriod > 0; }
    /// Damaged less than 2 s ago.
    bool IsBeingDamaged() const;
    static HealthTick::DisplayType DisplayTypeFromDamageType(DAMAGE_TYPE damageType);
    /// A uniformly drawn name of the list; an empty list gives an empty name.
    static const std::string& RandomEntry(const std::vector<std::string>& names);
    static const engine::AnimationName& RandomEntry(const Names& names);
    /// The armory level bought for `upgrade`, clamped to what the armory sells (a
    /// damaged record can neither index past a look table nor take an upgrade away),
    /// and re-read only when the campaign record changes: kinds read it per blow.
    static int32_t ArmoryLevel(const std::string& upgrade);
    /// The skin's look of `slot` for the armory level bought for `upgrade` (clamped).
    void SetSkinSlotByUpgrade(engine::SkeletonAnimation* s, Skin::SkinableUnit kind, const Skin& skin,
                              const std::string& slot, const std::string& upgrade);
    /// The skin's looks of these slots at `level` on a display figure (skin select).
    void SetSkinSlotsAtLevel(engine::SkeletonGraphic* s, Skin::SkinableUnit kind, const Skin& skin, int32_t level,
                             std::initializer_list<const std::string*> slots);
    /// The pooled "BlockTick" popup over the figure with `text` ("Block", "Resist").
    void ShowBlockTick(const char* text);
    /// The first-kill achievements of the user's directly controlled unit.
    static void UpdateAchievementsForUnitControlledKills(Unit* inflictor, Unit* target);

    // Operations.
    /// The template cost; on the user's side with the skin and avatar discounts,
    /// rounded to the nearest integer (halves to even).
    int32_t GetCost(bool isOwnedByUser) const;
    const Skin& GetCurrentSkin() const;
    /// Stores both factors; a health factor of 0 is logged and taken as 1.
    void SetMultipliers(float healthMutliplier, float damageMultiplier);
    void SetCustomSlots(engine::SkeletonAnimation* s, const Level::UnitOverrides& overrides);
    void ResetUpgradeSlots();
    bool IsMilitaryUnit() const;
    bool IsDead() const { return health <= 0.0f; }
    bool IsZombie() const { return isZombie; }
    void Garrison() { isGarrisoned = true; }
    void UnGarrison() { isGarrisoned = false; }
    bool IsGarrisoned() const;
    void SetStar(bool isSelected);
    void SetPosition(engine::Vec3 position);
    /// Deactivates the object, freeing it in its pool (also called by name after Kill).
    void Remove();
    void RemoveWithoutKilling();
    void RemoveTheSwoosh();
    /// A corpse's body rests once it has slid to a stop (called by name after Kill):
    /// the physics step then leaves out the corpses a long battle piles up.
    void RestCorpse();
    static constexpr double CORPSE_SETTLE_SECONDS = 1.0;
    /// The unit's skeleton, or null.
    engine::Skeleton* GetSkeleton() const;

    static void Register(engine::TypeRegistry& registry);

private:
    /// Empties a slot of the skeleton when it has one.
    void EmptySlot(const std::string& slot);
    /// Hides the health bar's object when there is one.
    void HideHealthBar();
    /// A health factor of 0 is logged once and taken as 1 from then on.
    void CheckHealthMultiplier();
};

// Asked many times a frame by every kind: inline.
inline engine::TrackEntry* Unit::CurrentEntry(int track) const {
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    engine::AnimationState* state = animation && animation->GetSkeleton() ? animation->State() : nullptr;
    return state ? state->GetCurrent(track) : nullptr;
}

/// The world-space health bar of a unit or statue (template "HealthBarCanvas").
class HealthBar : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> bar; ///< object with the Image whose fill is the bar
    engine::Color goodColor{0.25f, 0.75f, 0.3f, 1};
    engine::Color badColor{0.85f, 0.2f, 0.2f, 1};
    engine::ObjectRef<engine::GameObject> statusIndicator;
    // Status icons (Image sprites); an effect without its sprite shows no icon.
    engine::ResourceRef poison;
    engine::ResourceRef slow;
    engine::ResourceRef burn;

    void Start() override;
    /// The status icon: slow, else burn, else poison, else hidden.
    void UpdateStatus(const Unit& unit);
    void SetBarAmount(float ratio, float factor);
    float BarAmount() const;
    void SetColor(engine::Color color);
    static void Register(engine::TypeRegistry& registry);

private:
    /// The bar's Image, looked up once per bar object: a shown bar eases every frame.
    engine::Image* BarImage() const;
    mutable engine::Handle<engine::Image> barImage;
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::Unit::DAMAGE_TYPE> {
    using E = game::Unit::DAMAGE_TYPE;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::NORMAL, "NORMAL"}, {E::FIRE, "FIRE"}, {E::CRIT, "CRIT"}, {E::POISON, "POISON"}};
};
} // namespace engine
