// The unit's damage, healing and status effects.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/HealthTick.h"
#include "core/Level.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/store/PreferenceStore.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "units/StoneParticleSystem.h"

namespace game {

namespace {

// A blocked blow keeps this share: 20 becomes 6.
constexpr float BLOCK_FACTOR = 0.3f;
constexpr float FROM_BEHIND_FACTOR = 2.0f;
constexpr float BEING_DAMAGED_SECONDS = 2.0f;
constexpr float SLOWED_TIME_SCALE = 0.75f;
// Once the animation runs slower than this, UpdateFreeze stops easing and halts the unit.
constexpr float FREEZE_STOP_BELOW = 0.1f;
constexpr float FREEZE_EASE_RATE = 4.0f;
constexpr float FALLING_END_SHARE = 0.9f;
/// The floating number of a damage starts this share of the figure's height above its centre.
constexpr float NUMBER_RAISE_DIVISOR = 1.8f;
// Added at the left screen edge only; at the right the number may touch the edge.
constexpr float HEAL_NUMBER_EDGE_MARGIN = 0.4f;
constexpr float SNOW_FLAKE_RAISE = 1.0f;
constexpr const char* HEALTH_TICK = "HealthTick";
constexpr const char* BLOCK_TICK = "BlockTick";
constexpr const char* SNOW_FLAKE = "SnowFlake";
constexpr const char* BLOOD = "Blood";
constexpr const char* SEEN_POISON_KEY = "hasSeenPoison";
constexpr const char* POISON_TIP = "tip_poison";
constexpr const char* SHIELD_STRIKE_ANIMATION = "Vuvivazu-Block-Attack2";

// Sounds of a blow: all in the second ducking group, heard also off screen.
constexpr float PAIN_VOLUME = 1.5f;
constexpr int32_t PAIN_PRIORITY = 200;
constexpr float FLESH_VOLUME = 0.3f;
constexpr int32_t FLESH_PRIORITY = 255;
constexpr float STRIKE_VOLUME = 0.3f;
constexpr int32_t STRIKE_PRIORITY = 254;
constexpr float IMPACT_VOLUME = 0.4f;
constexpr int32_t IMPACT_PRIORITY = 253;

float Now() { return static_cast<float>(engine::Time::time()); }

// The share is clamped, so a large step lands on b and never passes it.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

void PlaySound(const std::string& sound, const Unit& unit, float volume, int32_t priority) {
    SoundManager::PlayRandomSound(sound, unit.Owner().GetTransform().Position(), volume, false, priority,
                                  SoundManager::MIXER_GROUP::DUCK2);
}

/// The user's side, as the match knows it (none outside a match).
bool OnUserSide(const Unit& unit) {
    return unit.team && Game::instance && Game::instance->friendlyTeam.get() == unit.team;
}

bool OnComputerSide(const Unit& unit) {
    return unit.team && Game::instance && Game::instance->enemyTeam.get() == unit.team;
}

/// The unit its own side drives directly (the user's unit, or the tournament opponent's).
bool IsTeamControlled(const Unit& unit) { return unit.team && unit.team->UnitSelected() == &unit; }

bool IsUserControlled(const Unit& unit) { return UserInterface::Selected() == &unit; }

void SetAnimationSpeed(Unit& unit, float speed) {
    if (engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get()) animation->timeScale = speed;
}

// Without an animation the speed reads as normal, so UpdateFreeze does not take such a unit for
// one already stopped.
float AnimationSpeed(const Unit& unit) {
    const engine::SkeletonAnimation* animation = unit.skeletonAnimation.Get();
    return animation ? animation->timeScale : 1.0f;
}

/// The box the unit's figure draws in; its object's position when it draws nothing.
engine::Bounds FigureBounds(const Unit& unit) {
    if (const engine::Renderer* renderer = unit.skeletonRenderer.Get()) return renderer->GetBounds();
    return engine::Bounds{unit.Owner().GetTransform().Position(), {0, 0, 0}};
}

/// A pooled effect, or null when the pools are not built or hold no such effect.
engine::GameObject* PooledEffect(const char* name) {
    if (!AssetCache::DidInit()) return nullptr;
    return AssetCache::GetEffect(name);
}

HealthTick* PooledHealthTick() {
    engine::GameObject* effect = PooledEffect(HEALTH_TICK);
    if (!effect) return nullptr;
    HealthTick* tick = effect->GetComponent<HealthTick>();
    // A template without the component gets it once; the pooled copy keeps it.
    return tick ? tick : effect->AddComponent<HealthTick>();
}

/// A factor that divides: 0 would make the blow infinite, so it counts as 1. (The
/// unit's own factor is reported and mended when the unit is set up.)
float Divisor(float value, const char* what, const Unit& unit) {
    // Only an exact 0 is replaced; any other value passes through unchanged.
    if (value != 0.0f) return value;
    engine::Log::Warning("Unit ", unit.Owner().Name(), ": ", what, " is 0; taken as 1");
    return 1.0f;
}

} // namespace

// Sets how much poison the unit suffers per period, or shows a label instead when its skin
// resists. No health is lost here.
void Unit::Poison(int32_t amount) {
    if (!GetCurrentSkin().isResistantToPoison) {
        engine::PreferenceStore* store = engine::PreferenceStore::Current();
        // The tip is shown once only: the mark is written and flushed before the message, so it
        // also holds in later sessions.
        if (store && store->GetInt(SEEN_POISON_KEY, 0) == 0) {
            store->SetInt(SEEN_POISON_KEY, 1);
            store->Flush();
            if (Level::instance) {
                Level::instance->ShowTutorialMessage(POISON_TIP);
                Level::instance->DelayedHideTutorialMessage();
            }
        }
        // A new poison replaces the amount; the tick keeps its rhythm.
        poisonPerPeriod = amount;
        return;
    }
    ShowBlockTick("Resist");
}

// Shows a short label over the unit from the pool of effects. Without a pooled effect nothing is
// shown and the caller is not told.
void Unit::ShowBlockTick(const char* label) {
    engine::GameObject* tick = PooledEffect(BLOCK_TICK);
    if (!tick) return;
    // The parent is set before the position, so that the position given below is the one that
    // stays.
    if (Game::instance)
        if (engine::GameObject* canvas = Game::instance->screenSpaceCanvas.Get())
            tick->GetTransform().SetParent(canvas, false);
    const engine::Bounds bounds = FigureBounds(*this);
    // The raise is half the height divided by 1.8: a figure 3.6 high gets its label 1.0 above the
    // centre.
    tick->GetTransform().SetPosition(
        {bounds.center.x, bounds.center.y + bounds.size.y * 0.5f / NUMBER_RAISE_DIVISOR, bounds.center.z});
    // The text is carried by the effect's first child, not by the effect itself.
    const auto& children = tick->GetTransform().Children();
    if (!children.empty())
        if (engine::TextMesh* text = children.front()->GetComponent<engine::TextMesh>()) text->text = label;
}

// Takes one blow from sound to death. The amount is scaled in a fixed order: difficulty, striker,
// guard, back, direct control, zombie bonus; then it is shown, then divided by the unit's
// toughness and taken from health. A blow of 20 that is blocked and comes from behind shows 20 *
// 0.3 * 2 = 12, and with a healthMutliplier of 2 costs 6 health. The striker may be null, as it is
// for burning, and every step that needs one is then skipped.
void Unit::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                  DAMAGE_TYPE damageType) {
    // A unit at or below zero takes nothing more, so later blows do not reach Kill again from
    // here.
    if (health <= 0.0f) return;
    const float now = Now();

    // Burn ticks and reflected damage come in as FIRE and stay silent, so they do not repeat the
    // blow's sounds.
    if (damageType != DAMAGE_TYPE::FIRE) {
        PlaySound(painSound, *this, PAIN_VOLUME, PAIN_PRIORITY);
        // Statues and barricades have their own impactSound overwritten for good and make no flesh
        // sound.
        if (type == Type::STATUE || type == Type::BARRICADE) impactSound = "ImpactStone";
        else PlaySound("ImpactFlesh", *this, FLESH_VOLUME, FLESH_PRIORITY);
        if (inflictor) {
            bool shieldStrike = false;
            if (inflictor->type == Type::VUVIVAZU || inflictor->type == Type::VUVIVAZU_GOLD ||
                inflictor->type == Type::VUVIVAZU_ELITE) {
                // The striker's track 0 at this moment tells which swing landed, so the sound fits
                // the animation.
                const engine::TrackEntry* entry = inflictor->CurrentEntry(0);
                shieldStrike = entry && entry->AnimationName() == SHIELD_STRIKE_ANIMATION;
            }
            PlaySound(shieldStrike ? std::string("StrikeShield") : inflictor->strikeSound, *this, STRIKE_VOLUME,
                      STRIKE_PRIORITY);
        }
        PlaySound(impactSound, *this, IMPACT_VOLUME, IMPACT_PRIORITY);
    }

    // Applied before the number is shown, unlike the difficulty's health factor, which is left out
    // of it.
    if (OnUserSide(*this)) amount *= Game::instance->difficultyModifers.damage;
    if (inflictor) amount *= inflictor->damageMultiplier;

    // What counts is the block animation on track 1, not the guard timer. The callers in this code
    // that pass isBlockable as false are burning and reflection.
    if (isBlockable && CanBlockAttack()) {
        lastBlockTime = now;
        amount *= BLOCK_FACTOR;
    }

    // direction is the way the blow travels. If it equals the way the unit faces, the blow came
    // from its back: a striker facing 1 that hits a unit facing 1 does double damage. Blows
    // without a striker are never doubled.
    if (inflictor && direction == directionFacing && type != Type::STATUE) {
        amount *= FROM_BEHIND_FACTOR;
        if (IsUserControlled(*inflictor)) AchievementsData::Unlock(AchievementsData::AchievementType::DAMAGE_FROM_BEHIND);
    }

    // The bonus of a directly driven unit does not count against barricades.
    if (type != Type::BARRICADE && inflictor && IsTeamControlled(*inflictor))
        amount *= inflictor->userControlledDamageMultiplier;

    if (team) team->lastTeamDamagedTime = now;
    lastDamagedTime = now;

    HealthTick::DisplayType shownAs = DisplayTypeFromDamageType(damageType);
    // Only normal damage gets the zombie bonus, and it then shows as a critical hit, whatever
    // display type was chosen above.
    if (damageType == DAMAGE_TYPE::NORMAL && inflictor && inflictor->GetCurrentSkin().hasBonusToZombie && isZombie) {
        amount *= BONUS_TO_ZOMBIE_RATIO;
        shownAs = HealthTick::DisplayType::CRIT;
    }

    // The number shows the blow before the unit's toughness and the difficulty.
    const engine::Bounds bounds = FigureBounds(*this);
    if (HealthTick* tick = PooledHealthTick()) {
        engine::Vec3 at{bounds.center.x, bounds.center.y + bounds.size.y * 0.5f / NUMBER_RAISE_DIVISOR,
                        bounds.center.z};
        // The number appears at the barricade's x but at the striker's height and depth, next to
        // where the blow fell.
        if (type == Type::BARRICADE && inflictor) {
            const engine::Vec3 from = inflictor->Owner().GetTransform().Position();
            at = {bounds.center.x, from.y, from.z};
        }
        // The fraction is cut off, so 12.9 shows as 12. The last argument is the blow's share of
        // full health, 0 when maxHealth is 0.
        tick->init(static_cast<int32_t>(direction), at, std::to_string(static_cast<int32_t>(amount)), shownAs, false,
                   maxHealth != 0.0f ? amount / maxHealth : 0.0f);
    }

    // Stone chips fly from statues and barricades (when the match has the emitter);
    // a figure of flesh bleeds.
    if (inflictor && (type == Type::STATUE || type == Type::BARRICADE)) {
        if (StoneParticleSystem* chips = StoneParticleSystem::instance) {
            const engine::Vec3 p = Owner().GetTransform().Position();
            // The chips take their depth from the renderer found in the unit's tree, and the
            // unit's own depth serves when there is none.
            const engine::Renderer* renderer = Owner().GetComponentInChildren<engine::Renderer>();
            const float z = renderer ? renderer->Owner().GetTransform().Position().z : p.z;
            chips->EmitAt({p.x, p.y, z}, engine::Random::Range(1, 3));
        }
    } else if (inflictor) {
        if (engine::GameObject* blood = PooledEffect(BLOOD)) blood->GetTransform().SetPosition(Owner().GetTransform().Position());
    }

    // From here on the amount is what the unit really loses; reflection and life steal work from
    // this smaller figure, not from the one shown. A multiplier of 0 is passed over.
    if (healthMutliplier != 0.0f) amount /= healthMutliplier;
    if (OnComputerSide(*this)) amount /= Divisor(Game::instance->difficultyModifers.health, "difficulty health", *this);

    // The reflected blow has no inflictor, which ends the chain: the inner call cannot reflect
    // back, steal life or set off a status effect. It is also marked as not blockable.
    if (currentSkin && currentSkin->hasDamageReflect && inflictor && inflictor->CanReceiveReflectDamage()) {
        inflictor->Damage(amount * SKIN_DAMAGE_REFLECT, direction, nullptr, false, false, DAMAGE_TYPE::FIRE);
        engine::Log::Debug("Damge reflect on: ", engine::EnumName(inflictor->type));
    }

    // Each effect asks for a different kind of control: burning needs a striker driven by its
    // team, freezing one selected by the user, and slowing works for any striker whose skin has
    // it.
    if (inflictor && inflictor->currentSkin) {
        const Skin& skin = *inflictor->currentSkin;
        if (skin.hasUserControlledBurn && IsTeamControlled(*inflictor)) Burn();
        if (skin.hasSlowWhenDamageEnemy) Slow();
        if (skin.hasUserControlledFreeze && IsUserControlled(*inflictor)) Freeze();
    }

    // Health may fall below zero. Life steal below uses the whole amount, not just the health that
    // was left: a blow of 12 on a unit with 5 leaves -7 and still counts as 12.
    health -= amount;

    // An inflictor the reflection killed collects nothing.
    if (inflictor && !inflictor->IsDead() && inflictor->GetCurrentSkin().hasLifeSteal &&
        inflictor->health < inflictor->maxHealth)
        inflictor->AddLifeSteal(static_cast<int32_t>(amount * LIFESTEAL_RATIO));

    lastHealthChange = now;
    if (health > 0.0f) return;

    // Counted before Kill runs, and only for kills by the unit the user has selected.
    if (inflictor && IsUserControlled(*inflictor)) UpdateAchievementsForUnitControlledKills(inflictor, this);
    // The last argument is true only for a head shot by a striker of type VUVIVAZU; the gold and
    // elite types do not count.
    Kill(isHeadShot, static_cast<int32_t>(direction), isHeadShot && inflictor && inflictor->type == Type::VUVIVAZU);
}

void Unit::Heal(int32_t amount, bool canCure, bool /*isLifeSteal*/) {
    // The dead stay dead: a heal landing after the killing blow does nothing.
    if (amount == 0 || IsDead()) return;
    // Health stops at maxHealth, but the number shows the full heal: 95 of 100 healed by 10 ends
    // at 100 and shows 10.
    health = std::min(health + static_cast<float>(amount), maxHealth);
    if (HealthTick* tick = PooledHealthTick()) {
        const engine::Bounds bounds = FigureBounds(*this);
        // The number is sent against the unit's facing and starts at the figure's top edge, not
        // near the centre as a damage number does.
        tick->init(static_cast<int32_t>(-directionFacing), {bounds.center.x, bounds.Top(), bounds.center.z},
                   std::to_string(amount), HealthTick::DisplayType::HEALING, false,
                   maxHealth != 0.0f ? static_cast<float>(amount) / maxHealth : 0.0f);
        // Keep the number inside the screen's edges.
        if (Game::instance) {
            engine::Transform& transform = tick->Owner().GetTransform();
            engine::Vec3 p = transform.Position();
            // The left edge is applied first and the right one second, so the right edge decides
            // if both cannot be kept.
            if (engine::GameObject* left = Game::instance->screenEdgeLeft.Get())
                if (const engine::Collider* edge = left->GetComponent<engine::Collider>())
                    p.x = std::max(p.x, edge->GetBounds().Right() + HEAL_NUMBER_EDGE_MARGIN);
            if (engine::GameObject* right = Game::instance->screenEdgeRight.Get())
                if (const engine::Collider* edge = right->GetComponent<engine::Collider>())
                    p.x = std::min(p.x, edge->GetBounds().Left());
            transform.SetPosition(p);
        }
    }
    lastHealthChange = Now();
    // Life steal passes false here, so a poisoned unit that heals by striking stays poisoned.
    if (canCure) poisonPerPeriod = 0;
}

// Pays out what AddLifeSteal has gathered as one heal with one number. The sum is cleared even if
// the unit has died and Heal did nothing.
void Unit::ApplyLifeSteal() {
    if (lifeStealed <= 0) return;
    Heal(lifeStealed, false, false);
    lifeStealed = 0;
}

// Only adds up; health does not change until ApplyLifeSteal is called, so several blows can be
// paid out together.
void Unit::AddLifeSteal(int32_t amount) { lifeStealed += amount; }

// A new burn restarts the period and does not stack with a running one. burnLastBurn is left
// alone, so the ticks keep their spacing.
void Unit::Burn() { burnStartTime = Now(); }

// Must be called regularly while the unit burns. Damage per second is split over the ticks: 10 per
// second at 2 ticks per second would be 5 every half second.
void Unit::UpdateBurn() {
    const float now = Now();
    const float tickPeriod = 1.0f / BURN_TIMES_PER_SECOND;
    if (now - burnStartTime < BURN_PERIOD && now - burnLastBurn > tickPeriod) {
        // Opposite to the team's direction, as if the harm came from the enemy's side; 0 when the
        // unit has no team.
        const float direction = team ? -static_cast<float>(team->direction) : 0.0f;
        Damage(BURN_AMOUNT_PER_SECOND * tickPeriod, direction, nullptr, false, false, DAMAGE_TYPE::FIRE);
        // Set to the present time, so one call deals at most one tick and a long frame is not made
        // up for afterwards.
        burnLastBurn = now;
    }
}

bool Unit::IsBurnt() const { return Now() - burnStartTime < BURN_PERIOD; }

// Any damage that gets past the health check in Damage renews this, burn ticks included.
bool Unit::IsBeingDamaged() const { return Now() - lastDamagedTime < BEING_DAMAGED_SECONDS; }

// Starts or renews the slowing; the animation speed itself is changed by UpdateSlow.
void Unit::Slow() {
    slowStartTime = Now();
    hasBeenSlowed = true;
    if (engine::GameObject* flake = PooledEffect(SNOW_FLAKE))
        flake->GetTransform().SetPosition(Owner().GetTransform().Position() + engine::Vec3{0, SNOW_FLAKE_RAISE, 0});
}

void Unit::UpdateSlow() {
    // Without this flag the speed would be set back to normal on every call, undoing what other
    // effects have set.
    if (!hasBeenSlowed) return;
    if (Now() - slowStartTime > SLOW_TIME_PERIOD) {
        SetAnimationSpeed(*this, 1.0f);
        hasBeenSlowed = false;
        return;
    }
    // A falling unit keeps the speed it has, while the time of the slowing goes on running.
    if (!IsFalling()) SetAnimationSpeed(*this, GetSlowTimeScale());
}

float Unit::GetSlowTimeScale() { return SLOWED_TIME_SCALE; }

// Easing starts from full speed again, even when the unit was already partly frozen.
void Unit::Freeze() {
    freezeStartTime = Now();
    hasBeenFrozen = true;
    freezeTimeScale = 1.0f;
}

// Slows the animation step by step, then pins it at FREEZE_TIMESCALE and holds the body still
// until the period is over. As in UpdateSlow, the flag makes the return to normal speed happen
// once.
void Unit::UpdateFreeze() {
    if (!hasBeenFrozen) return;
    if (Now() - freezeStartTime > FREEZE_TIME_PERIOD) {
        SetAnimationSpeed(*this, 1.0f);
        hasBeenFrozen = false;
        return;
    }
    if (IsFalling()) return;
    if (AnimationSpeed(*this) < FREEZE_STOP_BELOW) {
        // Repeated on each call while the unit is stopped, so a push received in the meantime does
        // not carry it away.
        if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetVelocity({0, 0});
        SetAnimationSpeed(*this, FREEZE_TIMESCALE);
    } else {
        // Each step covers a share of the distance left: about 0.067 at 60 frames per second, and
        // all of it in a frame of 0.25 s or longer. Small steps come ever closer without arriving,
        // which is why a threshold ends the easing.
        freezeTimeScale = Lerp(freezeTimeScale, FREEZE_TIMESCALE, FREEZE_EASE_RATE * engine::Time::DeltaTime());
        SetAnimationSpeed(*this, freezeTimeScale);
    }
}

// Stuns for t seconds, with the time scaled by SKIN_STUN_REDUCTION if the skin has the reduction.
// The stun and the changed drag apply even when the unit does not fall.
void Unit::Stun(float t, bool shouldFall) {
    const float now = Now();
    if (IsStunned()) return; // a stun never extends a running one
    timeStunnedTill = now + (GetCurrentSkin().hasStunReduction ? t * SKIN_STUN_REDUCTION : t);
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetLinearDrag(runningDrag);
    // An empty list must be caught here, because the draw below needs at least one entry.
    if (!shouldFall || IsDead() || fallAnimations.empty()) return;
    // The list's size is passed as the upper bound, so Range has to leave that bound out for the
    // index to stay valid.
    const std::string& fall =
        fallAnimations[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(fallAnimations.size())))];
    PlayAnimation(fall, false, 1.0f, 0, false);
}

// NORMAL and any value without a case of its own end at the last return.
HealthTick::DisplayType Unit::DisplayTypeFromDamageType(DAMAGE_TYPE damageType) {
    switch (damageType) {
    case DAMAGE_TYPE::FIRE: return HealthTick::DisplayType::FIRE;
    case DAMAGE_TYPE::POISON: return HealthTick::DisplayType::POISON;
    case DAMAGE_TYPE::CRIT: return HealthTick::DisplayType::CRIT;
    case DAMAGE_TYPE::NORMAL: break;
    }
    return HealthTick::DisplayType::NORMAL;
}

// Goes by the striker's type alone; the victim makes no difference. Damage has already checked
// that the user controls the striker, and this method does not check it again.
void Unit::UpdateAchievementsForUnitControlledKills(Unit* inflictor, Unit* /*target*/) {
    if (!inflictor) return;
    using Achievement = AchievementsData::AchievementType;
    switch (inflictor->type) {
    case Type::RIVOREZURA:
        // This type counts only once its sword upgrade has been bought at least to level 1; the
        // others below have no such condition.
        if (CampaignData::GetUpgradeLevel(CampaignData::U_RIVOREZURA_SWORD) > 0)
            AchievementsData::Unlock(Achievement::FIRST_KILL_AS_RIVOREZURA);
        break;
    case Type::ARCHER: AchievementsData::Unlock(Achievement::FIRST_KILL_AS_ARCHER); break;
    case Type::VUVIVAZU: AchievementsData::Unlock(Achievement::FIRST_KILL_AS_VUVIVAZU); break;
    case Type::VEVERORO: AchievementsData::Unlock(Achievement::FIRST_KILL_AS_VEVERORO); break;
    case Type::GIANT: AchievementsData::Unlock(Achievement::FIRST_KILL_AS_GIANT); break;
    default: break;
    }
}

} // namespace game
