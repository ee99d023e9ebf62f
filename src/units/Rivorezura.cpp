/*
 * Extends the base unit with a leap, armory bonuses and reactions to the side's rage. Init
 * rebuilds the stats from saved template values, and JumpAttack starts an animation that
 * PhysicsStep then pushes forward until a blow lands or the leap's share of it has passed. Hit,
 * the attack queries and the drag choice all judge the moment by the animation on track 0, through
 * the cached Classify. The rage is looked up afresh through SideRage each time, so nothing has to
 * be undone when it ends.
 */
#include "units/Rivorezura.h"

#include <algorithm>
#include <cmath>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "units/RivorezuraAi.h"
#include "units/RivorezuraRage.h"

namespace game {

namespace {

/// The leap, and any attack of the swordsman, counts until this share of its animation.
constexpr float ATTACK_END_SHARE = 0.8f;
/// A falling body slides through this many animation seconds, then lands.
constexpr float FALL_SLIDE_SECONDS = 0.8f;
constexpr float FALL_LANDING_DRAG = 4.0f;
// A run command younger than this many seconds means the unit is still running.
constexpr float RUN_COMMAND_WINDOW = 0.1f;
constexpr float STOPPING_WINDOW = 1.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

bool IsUserSide(const Team* team) {
    return team && Game::instance && Game::instance->friendlyTeam.get() == team;
}

} // namespace

RivorezuraRage* Rivorezura::SideRage() const {
    if (!team) return nullptr;
    // The cast passes null through, so callers need only one test for no rage.
    return dynamic_cast<RivorezuraRage*>(team->GetSpell(ShopData::Item::RIVOREZURA_RAGE));
}

void Rivorezura::Init(Team* newTeam) {
    classified = Classified{}; // the lists may differ after a new set-up
    // Before the first set-up the fields still hold template values and are saved; later calls
    // restore them, which wipes the last life's bonuses before the base Init reads them.
    if (!hasInited) {
        originalRunningDrag = runningDrag;
        originalAttackDamage = attackDamage;
        originalJumpAttackDamage = jumpAttackDamage;
        originalMaxHealth = maxHealth;
    } else {
        runningDrag = originalRunningDrag;
        attackDamage = originalAttackDamage;
        jumpAttackDamage = originalJumpAttackDamage;
        maxHealth = originalMaxHealth;
    }

    Unit::Init(newTeam);

    if (IsUserSide(newTeam)) {
        const auto speed = static_cast<float>(ArmoryLevel(CampaignData::U_RIVOREZURA_SPEED));
        const auto sword = static_cast<float>(ArmoryLevel(CampaignData::U_RIVOREZURA_SWORD));
        // Template health 100 at speed level 2 with 0.2 per level gives 140. Health is then
        // refilled, since the base Init ran before the bonus.
        maxHealth = originalMaxHealth + originalMaxHealth * rivorezuraHealthPercentagePerLevel * speed;
        health = maxHealth;
        // Less drag means a faster run: 10 at level 2 with 0.05 per level becomes 9.
        runningDrag = originalRunningDrag - originalRunningDrag * rivorezuraSpeedPercentagePerLevel * speed;
        // Damage is rounded down: 15 at sword level 1 with 0.3 per level is 19.5, so 19.
        attackDamage =
            std::floor(originalAttackDamage + originalAttackDamage * rivorezuraDamagePercentagePerLevel * sword);
        jumpAttackDamage = std::floor(originalJumpAttackDamage +
                                      originalJumpAttackDamage * rivorezuraDamagePercentagePerLevel * sword);
    }

    // Made last, when the stats and the body are set up.
    RenewAi<RivorezuraAi>();
}

void Rivorezura::JumpAttack() {
    if (!CanAttack()) return;
    const bool userControlled = UserInterface::Selected() == this;
    const float now = Now();
    // A gap of exactly the cooldown still refuses the leap.
    if (!userControlled && now - lastJumpAttack <= JUMP_ATTACK_COOLDOWN) return;
    if (userControlled) AchievementsData::Unlock(AchievementsData::AchievementType::SWORD_JUMP);
    if (jumpAttackAnimations.empty()) return;

    hasJumpAttackHit = false;
    // The pick is used directly as an index, so it relies on Range leaving out its upper bound;
    // the empty list was turned away above.
    const auto pick = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(jumpAttackAnimations.size())));
    PlayAnimation(jumpAttackAnimations[pick], false, 1.0f, 0, false);
    lastJumpAttack = now;
    // Re-arms Hit, which otherwise ignores a second blow.
    hasHit = false;
}

const Rivorezura::Classified& Rivorezura::Classify(const engine::TrackEntry& entry) const {
    const engine::Animation* animation = &entry.GetAnimation();
    // The animation pointer is the cache key, so the name lists are searched only when track 0
    // changes to another animation. Init clears the cache because the same animation may then
    // belong to different lists.
    if (classified.animation != animation) {
        const engine::AnimationName& name = entry.AnimationId();
        classified.animation = animation;
        classified.attack = Contains(attackAnimations, name) || Contains(attackAnimationsSecondLine, name) ||
                            Contains(attackWhileBlockingAnimations, name);
        classified.jump = Contains(jumpAttackAnimations, name);
    }
    return classified;
}

bool Rivorezura::IsInJumpAttack() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    // For an animation ending at 1.0 second the leap counts until 0.8; the tail is already
    // ordinary recovery.
    return entry && Classify(*entry).jump && entry->AnimationTime() < ATTACK_END_SHARE * entry->animationEnd;
}

void Rivorezura::PhysicsStep() {
    if (engine::GameObject* particles = rageParticleEffect.Get()) {
        // A dead body shows no rage, even while its side still has the power.
        const bool raging = SideRage() != nullptr && !IsDead();
        if (particles->ActiveSelf() != raging) particles->SetActive(raging);
        if (raging) Game::SetRenderLayer(*particles, &Owner());
    }
    // The push repeats every physics step and stops at the first blow, so the unit does not plough
    // on through its target.
    if (IsInJumpAttack() && !hasJumpAttackHit) {
        if (engine::Rigidbody2D* body = rigidbody2d.Get()) {
            body->SetLinearDrag(runningDrag);
            // A facing of exactly 0 pushes to the right.
            body->AddForce({runPower * (directionFacing < 0.0f ? -1.0f : 1.0f), 0.0f});
        }
    }
    Unit::PhysicsStep();
}

void Rivorezura::Hit() {
    if (hasHit) return;
    // Set for ordinary blows too; JumpAttack clears it. IsInJumpAttack does not read this flag, so
    // the damage choice below still sees the leap.
    hasJumpAttackHit = true;
    float factor = 1.0f;
    if (IsUserSide(team))
        if (const RivorezuraRage* rage = SideRage()) factor = rage->rivorezuraDamageIncrease;
    // A leap of 40 damage under a rage factor of 1.2 deals 48. The product is not rounded here,
    // unlike the armory bonus.
    const float damage = (IsInJumpAttack() ? jumpAttackDamage : attackDamage) * factor;
    HitWithDamage(damage);
    hasHit = true;
}

void Rivorezura::Attack() {
    if (!CanAttack()) return;
    Unit::Attack();
    // The base call comes first because the speed goes onto the animation it starts. At 1.5, a 0.9
    // second swing takes 0.6 seconds. JumpAttack does not apply this speed.
    if (const RivorezuraRage* rage = SideRage())
        if (engine::TrackEntry* entry = CurrentEntry(0)) entry->timeScale = rage->rivorezuraAttackSpeedIncrease;
}

bool Rivorezura::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    const Classified& kind = Classify(*entry);
    // The time (a remainder for a looping run) only for an attack: asked many times a frame.
    return (kind.attack || kind.jump) && entry->AnimationTime() < ATTACK_END_SHARE * entry->animationEnd;
}

bool Rivorezura::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections() {
    if (!CurrentEntry(0)) return false;
    // A leap holds its direction for its whole counted share, not just near the end.
    if (IsInJumpAttack()) return true;
    return Unit::IsAtEndOfAttackAnimationAndSoCanNotChangeDirections();
}

void Rivorezura::UpdateDrag() {
    engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return;
    const float sinceRun = Now() - lastRunCommand;
    float drag;
    // The order is the priority: falling beats stunned, and both beat running, so a fallen body
    // slides whatever it was last told to do.
    if (IsFalling()) {
        const engine::TrackEntry* fall = CurrentEntry(0);
        drag = fall && fall->AnimationTime() < FALL_SLIDE_SECONDS ? 0.0f : FALL_LANDING_DRAG;
    } else if (IsStunned()) {
        drag = runningDrag;
    } else if (sinceRun < RUN_COMMAND_WINDOW) {
        drag = IsBlocking() && blockingDrag != 0.0f ? blockingDrag : runningDrag;
        // Rage lightens only an active run, blocking included; stopping and standing keep their
        // normal drag.
        if (SideRage()) drag -= rageRunningDragDecrease;
    } else {
        drag = sinceRun <= STOPPING_WINDOW ? stoppingDrag : staticDrag;
    }
    body->SetLinearDrag(drag);
}

void Rivorezura::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
    // Switched off at once rather than at the next physics step, which then keeps it off through
    // the IsDead test.
    if (engine::GameObject* particles = rageParticleEffect.Get()) particles->SetActive(false);
}

void Rivorezura::SetSlotsFromCampaignData(engine::SkeletonAnimation* s) {
    const Skin& skin = GetCurrentSkin();
    // None is recognised by its address, not by its content; with it the slots stay as they are.
    if (&skin == &SkinData::None()) return;
    // The helmet shows the speed upgrade and the weapon the sword upgrade.
    SetSkinSlotByUpgrade(s, Skin::SkinableUnit::RIVOREZURA, skin, SLOT_HELMET, CampaignData::U_RIVOREZURA_SPEED);
    SetSkinSlotByUpgrade(s, Skin::SkinableUnit::RIVOREZURA, skin, SLOT_WEAPON, CampaignData::U_RIVOREZURA_SWORD);
}

void Rivorezura::SetSlotsForSkinSelect(engine::SkeletonGraphic* s, const Skin& skin, int32_t level) {
    // Both slots take the one level passed in, not the campaign's upgrade levels.
    SetSkinSlotsAtLevel(s, Skin::SkinableUnit::RIVOREZURA, skin, level, {&SLOT_HELMET, &SLOT_WEAPON});
}

void Rivorezura::Register(engine::TypeRegistry& registry) {
    registry.Add<Rivorezura>("Rivorezura")
        .Base<Unit>()
        .Field("jumpAttackDamage", &Rivorezura::jumpAttackDamage, "damage of a jump-attack blow")
        .Field("jumpAttackAnimations", &Rivorezura::jumpAttackAnimations, "the jump-attack animations")
        .Field("hasJumpAttackHit", &Rivorezura::hasJumpAttackHit)
        .Field("rivorezuraDamagePercentagePerLevel", &Rivorezura::rivorezuraDamagePercentagePerLevel,
               "damage added per level of the sword upgrade")
        .Field("rivorezuraSpeedPercentagePerLevel", &Rivorezura::rivorezuraSpeedPercentagePerLevel,
               "share of the running drag removed per level of the speed upgrade")
        .Field("rivorezuraHealthPercentagePerLevel", &Rivorezura::rivorezuraHealthPercentagePerLevel,
               "health added per level of the speed upgrade")
        .Field("swordUpgrades", &Rivorezura::swordUpgrades)
        .Field("helmetUpgrades", &Rivorezura::helmetUpgrades)
        .Field("lastJumpAttack", &Rivorezura::lastJumpAttack)
        .Field("rageParticleEffect", &Rivorezura::rageParticleEffect, "particles shown while the side rages")
        .Field("rageRunningDragDecrease", &Rivorezura::rageRunningDragDecrease,
               "running drag taken off while the side rages");
}

} // namespace game
