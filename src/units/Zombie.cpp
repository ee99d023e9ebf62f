/*
 * Drives the undead units, whose template flags make them strike, pounce, throw, summon or reap.
 * Attack and PounceAttack only start animations; Hit then carries out the blow, the projectile,
 * the summon or the conversion channel. The animation on track 0 and its progress tell whether the
 * unit is attacking, pouncing or rising, so no separate flags have to be kept in step. A death
 * that is not final refills the health and swaps the animation lists and run power for crawling
 * ones, and Init puts the upright ones back when a copy is reused.
 */
#include "units/Zombie.h"

#include <algorithm>
#include <cmath>

#include "core/AssetCache.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/ArcherControls.h"
#include "interface/UserInterface.h"
#include "modes/EndlessDeadsData.h"
#include "progress/AchievementsData.h"
#include "units/ArcherAi.h"
#include "units/Arrow.h"
#include "units/ConversionChannel.h"
#include "units/ZombieAi.h"

namespace game {

namespace {

constexpr const char* GUTS_EFFECT = "Guts";
constexpr const char* CHANNEL_EFFECT = "ConversionChannel";
constexpr const char* DIRT_EFFECT = "DirtRise";
constexpr const char* WALKING_NOISE = "DeadsWalking";
constexpr const char* THROW_BONE = "minerarm4";
constexpr float WALKING_NOISE_GAP = 20.0f;
constexpr int32_t WALKING_NOISE_PRIORITY = 60;
constexpr float SHOW_FIGURE_DELAY = 0.1f;
// Shares of an animation's length. A pounce lasting one second counts as one until 0.6 s; a rise
// of that length counts as an attack until 0.98 s but resists pushes only until 0.97 s.
constexpr float POUNCE_SHARE = 0.6f;
constexpr float ATTACK_SHARE = 0.9f;
constexpr float RISE_ATTACK_SHARE = 0.98f;
constexpr float RISING_SHARE = 0.97f;
constexpr float RISE_BLOW_REACH = 1.0f;
/// Launch speed of the guts, matching the "Guts" projectile template.
constexpr float GUTS_SPEED = 12.0f;
constexpr float NO_TARGET_ELEVATION = 45.0f;
constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

engine::Vec3 PositionOf(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

bool Before(const engine::TrackEntry& entry, float share) {
    return entry.AnimationTime() < share * entry.animationEnd;
}

/// A pooled effect, or null when the pools are not built or hold none of that name.
engine::GameObject* PooledEffect(const char* name) {
    if (!AssetCache::DidInit()) return nullptr;
    return AssetCache::GetEffect(name);
}

bool IsUserControlled(const Unit& unit) { return UserInterface::Selected() == &unit; }

} // namespace

// Does nothing for an empty or unknown name, so a template may leave an animation out and the
// current one simply goes on. The speed is set to 1 for the new entry.
void Zombie::PlayOnce(const std::string& animation) {
    engine::SkeletonAnimation* skeleton = skeletonAnimation.Get();
    engine::AnimationState* state = skeleton ? skeleton->State() : nullptr;
    if (!state || !skeleton->GetSkeleton() || animation.empty()) return;
    if (!skeleton->GetSkeleton()->FindAnimation(animation)) return;
    if (engine::TrackEntry* entry = state->SetAnimation(0, animation, false)) entry->timeScale = 1.0f;
}

void Zombie::Init(Team* newTeam) {
    classified = Classified{}; // the lists may differ after a new set-up
    Unit::Init(newTeam);

    isZombie = true;
    isInCrawlMode = false;
    // SwitchToCrawl overwrites these lists, so a copy that ended its last life crawling needs the
    // upright ones again.
    runAnimations = normalWalkAnimations;
    attackAnimations = normalAttackAnimations;
    standAnimations = normalStandAnimations;
    deathAnimations = normalDeathAnimations;

    if (engine::SkeletonAnimation* animation = skeletonAnimation.Get()) animation->timeScale = 1.0f;
    hasBeenSlowed = false;
    hasBeenFrozen = false;
    slowStartTime = NEVER;
    freezeStartTime = NEVER;

    // Spreads the walkers' speeds evenly around the base: with a base of 10 and a variation of 2
    // the result runs from 8 to 12, and a draw of 0.5 gives 10.
    runPower = baseWalkPower - walkPowerVariation + engine::Random::Value() * walkPowerVariation * 2.0f;

    ai = std::make_unique<ZombieAi>(this);

    // A reused copy may still be marked by a channel of its previous life, or still
    // hold a channel that another reaper has since taken from the pool.
    SetBeingReaped(false);
    currentConversionChannel = nullptr;

    // The figure stays hidden for SHOW_FIGURE_DELAY. The cancel comes first, so that a call left
    // from an earlier life cannot show it too soon.
    if (engine::Renderer* renderer = skeletonRenderer.Get()) renderer->SetEnabled(false);
    CancelInvoke("EnableRenderer");
    Invoke("EnableRenderer", SHOW_FIGURE_DELAY);

    if (isRiser) {
        PlayOnce(riseAnimation);
        if (engine::GameObject* dirt = PooledEffect(DIRT_EFFECT)) dirt->GetTransform().SetPosition(PositionOf(*this));
    }
    // Has to come after the upright lists and the drawn run power are set, since it replaces them.
    if (isAlwaysCrawler) SwitchToCrawl();
    numberOfSummons = 0;
}

void Zombie::EnableRenderer() {
    if (engine::Renderer* renderer = skeletonRenderer.Get()) renderer->SetEnabled(true);
}

// The dead keep their template's pose and attachments.
void Zombie::SetToSetupPose() {}
void Zombie::SetSlots(engine::SkeletonAnimation* /*s*/) {}
void Zombie::SetSlot(engine::SkeletonAnimation* /*s*/, const std::string& /*slot*/, const std::string& /*attachment*/) {}
void Zombie::SetSlotsFromCampaignData(engine::SkeletonAnimation* /*s*/) {}

bool Zombie::MustRunAtFullTimeScale() { return IsInPounceAttack() || Unit::MustRunAtFullTimeScale(); }

void Zombie::PhysicsStep() {
    if (IsInPounceAttack()) {
        if (engine::Rigidbody2D* body = rigidbody2d.Get()) {
            // Until the blow falls, the running drag is set again on each step, so the force below
            // can carry the leap. Once Hit has set hasPounceHit, the drag is no longer touched
            // here.
            if (!hasPounceHit) body->SetLinearDrag(runningDrag);
            body->AddForce({pouncePower * Sign(directionFacing), 0.0f});
        }
    }

    const float now = Now();
    if (now > nextZombieWalkingNoiseTime) {
        // A time of zero means nothing has been scheduled yet, so the first step only picks a
        // moment and stays silent. Each later gap is drawn from 0 to 20 seconds; a draw of 0.25
        // waits 5.
        if (nextZombieWalkingNoiseTime != 0.0f)
            SoundManager::PlayRandomSound(WALKING_NOISE, PositionOf(*this), 1.0f, false, WALKING_NOISE_PRIORITY,
                                          SoundManager::MIXER_GROUP::DUCK2);
        nextZombieWalkingNoiseTime = now + engine::Random::Value() * WALKING_NOISE_GAP;
    }

    Unit::PhysicsStep();
}

float Zombie::GetRunModifier() { return runScalingFactor * runPower; }

void Zombie::FrameStep() {
    // The channel ends by itself and is noticed here. Dropping it lets the unit attack again, and
    // the recorded time starts the convertCooldown that Hit checks.
    if (const ConversionChannel* channel = currentConversionChannel.Get(); channel && !channel->IsChanneling()) {
        currentConversionChannel = nullptr;
        lastConvertEndTime = Now();
    }
    Unit::FrameStep();
}

float Zombie::SummonPause() const {
    const float f = numSummonsTillMinCooldown > 0
                        ? std::clamp(static_cast<float>(numberOfSummons) / static_cast<float>(numSummonsTillMinCooldown),
                                     0.0f, 1.0f)
                        : 1.0f;
    // The pause shrinks in a straight line with the summons made. With 10 seconds at first, 4 at
    // least and 3 summons to get there, it is 10, 8, 6 and then stays at 4. A summon count of zero
    // or less in the template gives the minimum at once and avoids dividing by zero.
    return summonCooldown + f * (summonMinCooldown - summonCooldown);
}

bool Zombie::CanAttack() {
    if (isSummoner && Now() - lastSummonTime < SummonPause()) return false;
    // A reaper does nothing else while its channel is held; FrameStep releases it.
    if (currentConversionChannel) return false;
    return Unit::CanAttack();
}

void Zombie::Attack() {
    if (!CanAttack()) return;
    RemoveAllArrows();
    if (isRangedZombie && !isInCrawlMode) {
        PlayOnce(zombieThrowAnimation);
        // Allows one ranged action for this throw. Hit sets the flag again, so a second call
        // during the same animation launches nothing.
        hasShot = false;
    } else {
        PlayOnce(RandomEntry(attackAnimations));
    }
    // A unit driven by the user keeps the facing it has; others turn to the target, and to the
    // right when both share the same x.
    if (ai && ai->target && !IsUserControlled(*this))
        directionFacing = Sign(PositionOf(*ai->target).x - PositionOf(*this).x);
}

void Zombie::Hit() {
    if (!isRangedZombie) {
        // Set whether or not anything is struck, which ends the drag override in PhysicsStep.
        hasPounceHit = true;
        if (IsInPounceAttack()) {
            // Only a pounce that reaches someone stuns; a miss returns null.
            if (Unit* struck = HitWithDamage(pounceAttackDamage)) struck->Stun(POUNCE_STUN_SECONDS, true);
        } else {
            HitWithDamage(attackDamage);
        }
        return;
    }
    if (hasShot) return;
    hasShot = true;
    // Reaping has priority once its cooldown has passed. While it has not, the unit falls back to
    // summoning or throwing.
    if (isAbleToConvert && Now() - lastConvertEndTime > convertCooldown) Convert();
    else if (isSummoner) SpawnRiser();
    else SpawnArrow();
}

void Zombie::KnockBackAroundRise() {
    if (!team || !team->enemyTeam) return;
    const engine::Vec3 at = PositionOf(*this);
    for (Unit* unit : team->enemyTeam->units) {
        if (!unit) continue;
        const engine::Vec3 p = PositionOf(*unit);
        // Distance counts both x and y: an enemy off by 0.6 and 0.7 is about 0.92 away and is
        // struck. The loop ends with the first one found in list order, which need not be the
        // nearest.
        if (std::hypot(p.x - at.x, p.y - at.y) >= RISE_BLOW_REACH) continue;
        unit->Damage(attackDamage, Sign(p.x - at.x), this, false, true, DAMAGE_TYPE::NORMAL);
        unit->Stun(POUNCE_STUN_SECONDS, true);
        return;
    }
}

void Zombie::SpawnArrow() {
    engine::GameObject& self = Owner();
    const engine::Vec3 position = self.GetTransform().Position();
    engine::GameObject* guts = PooledEffect(GUTS_EFFECT);
    Arrow* projectile = guts ? guts->GetComponent<Arrow>() : nullptr;
    if (!guts) engine::Log::Warning("Zombie: no pooled \"", GUTS_EFFECT, "\"; the throw launches nothing");
    else if (!projectile) engine::Log::Warning("Zombie: the effect \"", GUTS_EFFECT, "\" has no Arrow");

    if (projectile) {
        projectile->damage = attackDamage;
        projectile->team = team;
        projectile->launchY = position.y;

        engine::Vec2 offset{0, 0};
        if (engine::Skeleton* skeleton = GetSkeleton(); skeleton && skeleton->BoneWorldPosition(THROW_BONE, offset)) {
            const float skeletonScale = skeletonAnimation->Owner().GetTransform().LocalScale().x;
            offset.x *= skeletonScale * Sign(self.GetTransform().LocalScale().x);
            offset.y *= skeletonScale;
        }
        // Starts at the throwing bone, mirrored with the unit, or at the unit's own position when
        // the bone is not found.
        guts->GetTransform().SetPosition({position.x + offset.x, position.y + offset.y, position.z});

        float elevation = NO_TARGET_ELEVATION;
        if (ai && ai->target) {
            bool reachable = false;
            const float distance = std::fabs(PositionOf(*ai->target).x - position.x);
            // The sign is flipped because a positive elevation points upward below. The reachable
            // result is not used, so the throw goes out at a distant target too.
            elevation = -ArcherAi::AimAngle(distance, reachable, GUTS_SPEED);
        }
        // Throws a little flatter than the computed aim, by a random factor from 0.9 to 0.95: 45
        // degrees become 40.5 to 42.75.
        const float theta = elevation * (0.9f + 0.05f * engine::Random::Value()) * DEGREES_TO_RADIANS;
        // Facing changes only the sign of x, so the throw rises equally on both sides.
        projectile->Init({Sign(directionFacing) * std::cos(theta), std::sin(theta)}, 1.0f, this);
        if (IsUserControlled(*this)) ArcherControls::TrackProjectile(*guts);
    }
    if (team) team->lastProjectileLaunchTime = Now();
}

void Zombie::SpawnRiser() {
    engine::Log::Debug("Spawn riser");
    // Outside this mode, or with no spawner set, nothing is summoned and neither the count nor the
    // cooldown moves.
    if (!Level::instance || Level::instance->GetGameType() != Level::GAME_TYPE::ENDLESS_DEADS || !riserSpawner)
        return;
    riserSpawner();
    if (isSummoner) {
        ++numberOfSummons;
        lastSummonTime = Now();
    }
}

void Zombie::Convert() {
    Unit* target = ai ? ai->target : nullptr;
    // Checked before an effect is fetched, so a call without a fitting target takes nothing from
    // the pool.
    if (!target || target->type == Type::STATUE) return;
    engine::GameObject* object = PooledEffect(CHANNEL_EFFECT);
    ConversionChannel* channel = object ? object->GetComponent<ConversionChannel>() : nullptr;
    if (!channel) {
        // The fetched object cannot be used without its component, so it is switched off again.
        if (object) object->SetActive(false);
        engine::Log::Warning("Zombie: no pooled \"", CHANNEL_EFFECT, "\" with its channel; no reaping");
        return;
    }
    channel->ChannelStart(this, target);
    // Holding the channel makes CanAttack refuse until FrameStep sees it end.
    currentConversionChannel = channel;
}

bool Zombie::IsChannelingConversion() const { return static_cast<bool>(currentConversionChannel); }

bool Zombie::CanBePushed() { return !IsRising(); }

void Zombie::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                    DAMAGE_TYPE damageType) {
    // For a short time after going down to crawl, every hit is ignored, so the blows that felled
    // the unit do not also finish it. Units that crawl from the start get the same grace from
    // Init.
    if (Now() - timeStartedCrawling < CRAWL_GRACE_SECONDS) return;
    // Kill treats a head shot as final, so the flag has to be dropped before the base step sees
    // it.
    if (isInCrawlMode || isImmuneToHeadShots) isHeadShot = false;
    Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
    if (IsDead() && type == Type::ZOMBIE_RUV && inflictor && IsUserControlled(*inflictor))
        AchievementsData::Unlock(AchievementsData::AchievementType::ENDLESS_DEAD_KILL_RUV_WITH_USER);
}

void Zombie::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    // A corpse is not killed again: the population and the kill counts change once per death.
    if (IsDead() && !Enabled()) return;
    // Runs before the check for a final death, so falling into crawling also breaks off a reaping.
    if (ConversionChannel* channel = currentConversionChannel.Get()) channel->ChannelFinish();

    // The one death that is not final is that of an upright unit able to crawl, struck by neither
    // kind of head shot. Its next death finds isInCrawlMode set and is final.
    const bool isFinal = isInCrawlMode || isHeadShot || isSpearHeadShot || !isAbleToCrawl;
    if (!isFinal) {
        // The crawler starts with full health, and the early return keeps the kill counters
        // unchanged until its final death.
        health = maxHealth;
        SwitchToCrawl();
        return;
    }
    EndlessDeadsData::SetZombiesKilled(EndlessDeadsData::GetZombiesKilled() + 1);
    EndlessDeadsData::SetTotalZombiesKilled(EndlessDeadsData::GetTotalZombiesKilled() + 1);
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
}

void Zombie::SwitchToCrawl() {
    // Starts the grace period that Damage checks.
    timeStartedCrawling = Now();
    isInCrawlMode = true;
    runAnimations = crawlWalkAnimations;
    attackAnimations = crawlAttackAnimations;
    standAnimations = crawlStandAnimations;
    deathAnimations = crawlDeathAnimations;
    runPower = crawlPower;
    // Classify counts this animation as an attack, so IsAttacking holds for the first 90 percent
    // of the transition.
    PlayOnce(transitionToCrawlModeAnimation);
}

void Zombie::PounceAttack() {
    if (!CanAttack()) return;
    const float now = Now();
    // The cooldown has to be exceeded; the clock restarts below with each new pounce, whether or
    // not it strikes.
    if (now - lastPounceAttack <= POUNCE_ATTACK_COOLDOWN) return;
    hasPounceHit = false;
    PlayOnce(RandomEntry(pounceAttackAnimations));
    lastPounceAttack = now;
}

const Zombie::Classified& Zombie::Classify(const engine::TrackEntry& entry) const {
    const engine::Animation* animation = &entry.GetAnimation();
    // The name searches run only when track 0 shows another animation than last time. The cache is
    // keyed by the animation alone and would not notice changed lists, which is why Init clears
    // it. The returned reference points to that one shared entry, so a call for another animation
    // overwrites it.
    if (classified.animation != animation) {
        const engine::AnimationName& name = entry.AnimationId();
        classified.animation = animation;
        classified.attack = Contains(attackAnimations, name) || Contains(crawlAttackAnimations, name) ||
                            name == transitionToCrawlModeAnimation;
        classified.pounce = Contains(pounceAttackAnimations, name);
        classified.rise = name == riseAnimation;
    }
    return classified;
}

bool Zombie::IsInPounceAttack() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Classify(*entry).pounce && Before(*entry, POUNCE_SHARE);
}

bool Zombie::IsRising() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && Classify(*entry).rise && Before(*entry, RISING_SHARE);
}

bool Zombie::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const Classified& kind = Classify(*entry);
    if (kind.attack && Before(*entry, ATTACK_SHARE)) return true;
    // Rising counts as an attack, although no blow is started by it here.
    if (kind.rise && Before(*entry, RISE_ATTACK_SHARE)) return true;
    return kind.pounce && Before(*entry, POUNCE_SHARE);
}

bool Zombie::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    // PhysicsStep pushes a pounce along directionFacing, so a turn in mid-leap would reverse the
    // push.
    if (IsInPounceAttack()) return true;
    if (!CurrentEntry(0)) return false;
    return Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
}

void Zombie::Stun(float t, bool shouldFall) {
    // These kinds cannot be stunned or made to fall, whatever the source.
    if (type == Type::ZOMBIE_LEADER || type == Type::ZOMBIE_TANK_LEADER) return;
    Unit::Stun(t, shouldFall);
}

void Zombie::Register(engine::TypeRegistry& registry) {
    // EnableRenderer has to stay registered under this name, because Init schedules and cancels it
    // by name.
    registry.Add<Zombie>("Zombie")
        .Base<Unit>()
        .Field("isInCrawlMode", &Zombie::isInCrawlMode)
        .Field("transitionToCrawlModeAnimation", &Zombie::transitionToCrawlModeAnimation,
               "played when the dead falls into crawling")
        .Field("crawlWalkAnimations", &Zombie::crawlWalkAnimations)
        .Field("crawlAttackAnimations", &Zombie::crawlAttackAnimations)
        .Field("crawlStandAnimations", &Zombie::crawlStandAnimations)
        .Field("crawlDeathAnimations", &Zombie::crawlDeathAnimations)
        .Field("normalWalkAnimations", &Zombie::normalWalkAnimations)
        .Field("normalAttackAnimations", &Zombie::normalAttackAnimations)
        .Field("normalStandAnimations", &Zombie::normalStandAnimations)
        .Field("normalDeathAnimations", &Zombie::normalDeathAnimations)
        .Field("timeStartedCrawling", &Zombie::timeStartedCrawling)
        .Field("canPounce", &Zombie::canPounce, "the behaviour may start pounces")
        .Field("pounceAttackDamage", &Zombie::pounceAttackDamage, "damage of a blow landed in a pounce")
        .Field("pounceAttackAnimations", &Zombie::pounceAttackAnimations)
        .Field("hasPounceHit", &Zombie::hasPounceHit)
        .Field("lastPounceAttack", &Zombie::lastPounceAttack)
        .Field("POUNCE_ATTACK_COOLDOWN", &Zombie::POUNCE_ATTACK_COOLDOWN, "least seconds between two pounces")
        .Field("pouncePower", &Zombie::pouncePower)
        .Field("isRiser", &Zombie::isRiser, "rises out of the ground when built")
        .Field("isAlwaysCrawler", &Zombie::isAlwaysCrawler, "crawls from the start")
        .Field("riseAnimation", &Zombie::riseAnimation)
        .Field("crawlPower", &Zombie::crawlPower, "run power while crawling")
        .Field("baseWalkPower", &Zombie::baseWalkPower, "middle of the upright run power drawn per life")
        .Field("walkPowerVariation", &Zombie::walkPowerVariation)
        .Field("runScalingFactor", &Zombie::runScalingFactor, "walk animation speed per unit of run power")
        .Field("isRangedZombie", &Zombie::isRangedZombie, "throws, summons or reaps instead of striking")
        .Field("zombieThrowAnimation", &Zombie::zombieThrowAnimation)
        .Field("hasShot", &Zombie::hasShot)
        .Field("isSummoner", &Zombie::isSummoner, "the ranged attack summons a riser")
        .Field("lastSummonTime", &Zombie::lastSummonTime)
        .Field("summonCooldown", &Zombie::summonCooldown)
        .Field("summonMinCooldown", &Zombie::summonMinCooldown)
        .Field("numSummonsTillMinCooldown", &Zombie::numSummonsTillMinCooldown)
        .Field("numberOfSummons", &Zombie::numberOfSummons)
        .Field("isAbleToCrawl", &Zombie::isAbleToCrawl, "the first non-final death makes a crawler")
        .Field("isAbleToConvert", &Zombie::isAbleToConvert, "the ranged attack may start a reaping channel")
        .Field("convertCooldown", &Zombie::convertCooldown, "seconds after a channel before the next")
        .Field("lastConvertEndTime", &Zombie::lastConvertEndTime)
        .Field("isImmuneToHeadShots", &Zombie::isImmuneToHeadShots)
        .Method("EnableRenderer", &Zombie::EnableRenderer);
}

} // namespace game
