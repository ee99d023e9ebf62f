/*
 * Gives a unit blows that strike several targets at once, and a size and health that grow with the
 * armory's giant-health level. A blow runs from HitWithDamage through FindTargetsToHit, which
 * gathers enemies and barricades in front, to HitTarget, which damages, pushes and stuns each one.
 * Init works from the template health kept at its first call, so a reused giant does not carry
 * over earlier bonuses. Incoming hits are counted in Damage, where a tournament giant of the user
 * may block one.
 */
#include "units/Giant.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "interface/UserInterface.h"
#include "progress/CampaignData.h"
#include "progress/TournamentData.h"
#include "units/Barricade.h"

namespace game {

namespace {

/// A giant cannot turn from the first moment of its swing until this share of it.
constexpr float COMMITTED_TILL_SHARE = 0.8f;
constexpr float HEALTH_BAR_EASE = 0.1f;
/// Barricades are struck from twice the reach, at any depth.
constexpr float BARRICADE_REACH_FACTOR = 2.0f;
/// The push is attackPushPower x PUSH_FACTOR x (PUSH_BASE + PUSH_RANDOM x r).
constexpr float PUSH_FACTOR = 2.0f;
constexpr float PUSH_BASE = 2.0f;
constexpr float PUSH_RANDOM = 2.5f;
constexpr const char* BLOCK_TEXT = "Block";
constexpr const char* SHIELD_SOUND = "ImpactShield";
constexpr float SHIELD_SOUND_VOLUME = 0.4f;
constexpr int32_t SHIELD_SOUND_PRIORITY = 253;

// Without a match, or before the match has its friendly team, this is false and the side gets no
// user bonuses.
bool IsUserSide(const Team* team) {
    return team && Game::instance && Game::instance->friendlyTeam.get() == team;
}

/// Zero counts as +1, so a unit at the giant's very x stands in front of one facing +1.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

engine::Vec3 PositionOf(const Unit& unit) { return unit.Owner().GetTransform().Position(); }

/// Lies on the side the giant faces (the sign of the x offset equals the facing).
bool InFront(const Unit& giant, const Unit& other) {
    // An exact comparison: directionFacing must be precisely 1 or -1, or nothing is ever in front.
    return Sign(PositionOf(other).x - PositionOf(giant).x) == giant.directionFacing;
}

} // namespace

// Room for an ordinary blow's targets without allocating in battle; the list can still grow past
// 16.
Giant::Giant() { targetsToHit.reserve(16); }

int32_t Giant::HealthLevel() { return ArmoryLevel(CampaignData::U_GIANT_HEALTH); }

// The template health is kept at the first Init and restored before the base Init at later ones.
// Without that, bonuses would pile up over pooled lives: at a 20% bonus, 1000 would become 1200
// and then 1440.
void Giant::Init(Team* newTeam) {
    if (!originalMaxHealthCaptured) {
        originalMaxHealth = maxHealth;
        originalMaxHealthCaptured = true;
    } else {
        maxHealth = originalMaxHealth;
        health = originalMaxHealth;
    }

    Unit::Init(newTeam);

    // Comes after the base Init, so the raised maximum and full health are the last values
    // written.
    if (IsUserSide(newTeam)) {
        maxHealth = originalMaxHealth * (1.0f + healthIncreasePerLevel * static_cast<float>(HealthLevel()));
        health = maxHealth;
    }
}

void Giant::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    if (!s) return;
    engine::Transform& transform = s->Owner().GetTransform();
    const engine::Vec3 current = transform.LocalScale();
    // The armory's display giant never runs Init: its template scale is taken once here.
    if (!hasInited && !displayScaleCaptured) {
        originalScale = {std::fabs(current.x), std::fabs(current.y), std::fabs(current.z)};
        displayScaleCaptured = true;
    }
    // The size is taken from the original scale, not the current one, so repeated calls do not
    // enlarge the giant further. With scale 1, 0.05 per level and level 4 it is 1.2. The current
    // sign of x is kept so that a mirrored skeleton stays mirrored.
    const float size = std::fabs(originalScale.x) * (1.0f + scaleIncreasePerLevel * static_cast<float>(HealthLevel()));
    transform.SetLocalScale({current.x < 0.0f ? -size : size, size, size});
}

void Giant::UpdateHealthBar() {
    HealthBar* bar = healthBar.Get();
    if (!UserInterface::instance || !bar) return;
    engine::GameObject& barObject = bar->Owner();
    // A hidden bar's status icon is settled as the bar shows again.
    if (health == maxHealth && !barObject.ActiveSelf()) return;
    bar->UpdateStatus(*this);

    // A maximum of zero gives an empty bar instead of a division by zero.
    const float ratio = maxHealth > 0.0f ? health / maxHealth : 0.0f;
    if (health == maxHealth) {
        barObject.SetActive(false);
        return;
    }
    if (!barObject.ActiveSelf()) {
        barObject.SetActive(true);
        // A bar just shown is first set with factor 1, so it does not ease from the amount it held
        // when it was hidden.
        bar->SetBarAmount(ratio, 1.0f);
    }
    bar->SetBarAmount(ratio, HEALTH_BAR_EASE);
    Game::SetRenderLayer(barObject, &Owner());
}

// Returns null because a blow can have several targets and so has no single one to report.
Unit* Giant::HitWithDamage(float damage) {
    FindTargetsToHit(damage);
    return nullptr;
}

// Enemies come first, in their team's order, then barricades. The limit cuts this list from the
// end, not by distance: with a limit of 3, two enemies and a barricade are all hit, but three
// enemies leave the barricade untouched.
void Giant::FindTargetsToHit(float damage) {
    targetsToHit.clear();
    const engine::Vec3 here = PositionOf(*this);
    if (team && team->enemyTeam) {
        for (Unit* unit : team->enemyTeam->units) {
            if (!unit) continue;
            const engine::Vec3 there = PositionOf(*unit);
            if (std::hypot(there.x - here.x, there.y - here.y) < attackRange && InFront(*this, *unit))
                targetsToHit.push_back(unit);
        }
    }
    if (Game::instance) {
        for (Barricade* barricade : Game::instance->barricades) {
            if (!barricade) continue;
            // Only x counts here, while the enemies above are measured in x and y.
            if (std::fabs(PositionOf(*barricade).x - here.x) < BARRICADE_REACH_FACTOR * attackRange &&
                InFront(*this, *barricade))
                targetsToHit.push_back(barricade);
        }
    }
    // Blows fall only after both loops are done, since a barricade that breaks leaves
    // Game::barricades and would upset a loop still running over it. The max with 0 keeps a
    // negative limit from turning into a huge unsigned count.
    const size_t count = std::min(targetsToHit.size(), static_cast<size_t>(std::max(0, numberOfUnitsHitAtOnce)));
    for (size_t i = 0; i < count; ++i) HitTarget(targetsToHit[i], damage);
    // Emptied at once, so no plain pointers to units are held until the next blow.
    targetsToHit.clear();
}

// The factors change the damage only; push and stun are the same for every type. A target without
// a rigid body takes the damage but neither push nor stun.
void Giant::HitTarget(Unit* targetHit, float damage) {
    if (!targetHit) return;
    if (targetHit->type == Type::GIANT) damage *= GIANT_DAMAGE_FACTOR;
    else if (targetHit->type == Type::STATUE) damage *= STATUE_DAMAGE_FACTOR;

    targetHit->Damage(damage, directionFacing, this, false, true, DAMAGE_TYPE::NORMAL);

    engine::Rigidbody2D* body = targetHit->rigidbody2d.Get();
    if (!body) return;
    // Tested after the damage, so a target that this very blow made fall is not pushed again,
    // though it is still given the stun.
    if (!targetHit->IsFalling()) {
        const float r = engine::Random::Value();
        // For r from 0 to 1 the push runs from 4 to 9 times attackPushPower, directed away from
        // the giant.
        const float push = attackPushPower * PUSH_FACTOR * (PUSH_BASE + PUSH_RANDOM * r);
        body->AddForce({push * Sign(PositionOf(*targetHit).x - PositionOf(*this).x), 0.0f});
    }
    targetHit->Stun(HIT_STUN_SECONDS, true);
}

void Giant::Damage(float amount, float direction, Unit* inflictor, bool isHeadShot, bool isBlockable,
                   DAMAGE_TYPE damageType) {
    // The dead take nothing, and a hit on a corpse does not count toward the shrug.
    if (IsDead()) return;
    // Goes 1, 2, 0, so every third hit on a living giant meets the block test. Hits are counted
    // for all giants, but only the user's side in a tournament with the giant avatar blocks;
    // elsewhere the third hit does its damage as usual.
    hitNumber = (hitNumber + 1) % 3;
    if (hitNumber == 0 && IsUserSide(team) && CampaignData::IsInTournamentMode() &&
        TournamentData::GetAvatarType() == TournamentData::AvatarType::GIANT) {
        // Returning here skips the base Damage, so a blocked hit costs no health at all.
        ShowBlock();
        return;
    }
    Unit::Damage(amount, direction, inflictor, isHeadShot, isBlockable, damageType);
}

void Giant::ShowBlock() {
    const engine::Vec3 position = PositionOf(*this);
    ShowBlockTick(BLOCK_TEXT);
    SoundManager::PlayRandomSound(SHIELD_SOUND, position, SHIELD_SOUND_VOLUME, true, SHIELD_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DUCK3);
}

// At time 0 the giant may still turn; in a 1 s swing it is then committed until 0.8 s. Animations
// outside the three attack lists never bind it.
bool Giant::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const engine::AnimationName& name = entry->AnimationId();
    if (!Contains(attackAnimations, name) && !Contains(attackAnimationsSecondLine, name) &&
        !Contains(attackWhileBlockingAnimations, name))
        return false;
    const float time = entry->AnimationTime();
    return time > 0.0f && time < COMMITTED_TILL_SHARE * entry->animationEnd;
}

// Left empty so that giants cannot be stunned: one struck by another giant is pushed, but the stun
// in HitTarget has no effect on it.
void Giant::Stun(float /*t*/, bool /*shouldFall*/) {}

void Giant::Register(engine::TypeRegistry& registry) {
    registry.Add<Giant>("Giant")
        .Base<Unit>()
        .Field("scaleIncreasePerLevel", &Giant::scaleIncreasePerLevel,
               "share of the template size added per giant-health level")
        .Field("healthIncreasePerLevel", &Giant::healthIncreasePerLevel,
               "share of the template health added per giant-health level")
        .Field("numberOfUnitsHitAtOnce", &Giant::numberOfUnitsHitAtOnce, "most targets one blow can hit")
        .Field("hitNumber", &Giant::hitNumber, "hits received, modulo 3");
}

} // namespace game
