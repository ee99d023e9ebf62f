/*
 * Turns the ordinary unit attack into healing: Attack adds a rate-limited effect and sound before
 * the base attack, and Hit gives health to whatever target the behaviour holds at that moment.
 * Selection by the user matters twice, as FrameStep then refreshes the target itself and
 * HealPerHit gives more. Kill hides the skeleton and Init shows it again, so the two must stay
 * paired for pooled copies.
 */
#include "units/Diziv.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/SoundManager.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "units/DizivAi.h"

namespace game {

namespace {

// Shares of an animation's length during which the unit counts as busy; the rest of the animation
// may be cut short by a new action.
constexpr float ATTACK_END_SHARE = 0.8f;
constexpr float CAST_END_SHARE = 0.9f;
constexpr float STRIKE_SOUND_VOLUME = 0.4f;
constexpr int32_t STRIKE_SOUND_PRIORITY = 128;
// The heal effect: three times its size, 2 up and 1.15 ahead of the healer.
constexpr float HEAL_EFFECT_SCALE = 3.0f;
constexpr float HEAL_EFFECT_RISE = 2.0f;
constexpr float HEAL_EFFECT_AHEAD = 1.15f;

float Now() { return static_cast<float>(engine::Time::time()); }

} // namespace

Diziv::Diziv() { type = prefabType = Type::DIZIV; }

// The effect clock starts at the present, so a fresh healer shows no heal effect until more than
// HEAL_EFFECT_GAP seconds have gone by.
void Diziv::Init(Team* newTeam) {
    Unit::Init(newTeam);
    if (engine::Renderer* renderer = skeletonRenderer.Get()) renderer->SetEnabled(true);
    RenewAi<DizivAi>();
    lastHealEffectSpawn = Now();
}

void Diziv::FrameStep() {
    if (ai && UserInterface::Selected() == this) ai->UpdateTarget();
    Unit::FrameStep();
}

// The checks come before the base attack, so a call during a running swing or cast adds no effect.
// After an effect at 10.0 s, an attack at 10.9 s has none and one at 11.1 s may have it. The base
// attack is called in either case.
void Diziv::Attack() {
    const float now = Now();
    if (CanAttack() && !IsAttacking(false) && now - lastHealEffectSpawn > HEAL_EFFECT_GAP) {
        const engine::Vec3 at = Owner().GetTransform().Position();
        SoundManager::PlayRandomSound(strikeSound, at, STRIKE_SOUND_VOLUME, false, STRIKE_SOUND_PRIORITY,
                                      SoundManager::MIXER_GROUP::DEFAULT);
        if (engine::GameObject* effect = AssetCache::GetEffect(HEAL_EFFECT)) {
            engine::Transform& transform = effect->GetTransform();
            // The facing goes into the x scale, so facing -1 gives (-3, 3, 3), a mirrored effect.
            transform.SetLocalScale(engine::Vec3{directionFacing, 1.0f, 1.0f} * HEAL_EFFECT_SCALE);
            transform.SetPosition({at.x + HEAL_EFFECT_AHEAD * directionFacing, at.y + HEAL_EFFECT_RISE, at.z});
            Game::SetRenderLayer(*effect, &Owner());
        }
        // Set even when no effect could be had, so the sound keeps to the same gap.
        lastHealEffectSpawn = now;
    }
    Unit::Attack();
}

// The cast drops any fraction: 40 gives 60 under the user's control, while 12.5 would give 18.
int32_t Diziv::HealPerHit() const {
    const float factor = UserInterface::Selected() == this ? USER_CONTROLLED_HEAL_MULTIPLIER : 1.0f;
    return static_cast<int32_t>(healAmount * factor);
}

// Reach is not tested again here, so a target that moved away during the swing is still healed.
void Diziv::Hit() {
    if (!ai || !ai->target) return;
    ai->target->Heal(HealPerHit(), true, false);
}

void Diziv::Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) {
    if (engine::GameObject* effect = AssetCache::GetEffect(DEATH_EFFECT)) {
        effect->GetTransform().SetPosition(Owner().GetTransform().Position());
        Game::SetRenderLayer(*effect, &Owner());
    }
    if (engine::Renderer* renderer = skeletonRenderer.Get()) renderer->SetEnabled(false);
    Unit::Kill(isHeadShot, dir, isSpearHeadShot);
}

bool Diziv::IsAttacking(bool /*checkIfCloseToFinishing*/) {
    const engine::TrackEntry* entry = CurrentEntry(0);
    if (!entry) return false;
    if (Contains(attackAnimations, entry->AnimationId()) &&
        entry->AnimationTime() < ATTACK_END_SHARE * entry->animationEnd)
        return true;
    return IsCastingHeal();
}

// An unnamed healing animation never counts as a cast.
bool Diziv::IsCastingHeal() const {
    const engine::TrackEntry* entry = CurrentEntry(0);
    return entry && !healingAnimation.empty() && entry->AnimationName() == healingAnimation &&
           entry->AnimationTime() < CAST_END_SHARE * entry->animationEnd;
}

bool Diziv::CanCastHeal() { return CanAttack() && Now() - lastHealTime > healCooldown; }

// The cooldown runs from the start of the cast, not its end. No health is given here.
void Diziv::CastHeal() {
    if (!CanCastHeal()) return;
    PlayAnimation(healingAnimation, false, 1.0f, 0, false);
    lastHealTime = Now();
}

void Diziv::Register(engine::TypeRegistry& registry) {
    registry.Add<Diziv>("Diziv")
        .Base<Unit>()
        .Field("healAmount", &Diziv::healAmount, "health given per \"Hit\" event")
        .Field("healCooldown", &Diziv::healCooldown, "seconds between two heal casts")
        .Field("lastHealTime", &Diziv::lastHealTime)
        .Field("healingAnimation", &Diziv::healingAnimation, "the healing cast's animation")
        .Field("lastHealEffectSpawn", &Diziv::lastHealEffectSpawn);
}

} // namespace game
