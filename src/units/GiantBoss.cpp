/*
 * Gives the boss its own per-frame step and its own death, and leaves the rest to the base giant.
 * Each frame restores the drawn scale before the base step runs, so a scale set there wins for
 * that frame. The death is one fixed sequence: off the team, component and colliders disabled,
 * then sound and animation, with the object left active.
 */
#include "units/GiantBoss.h"

#include <string>

#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {
constexpr float DEATH_SOUND_VOLUME = 1.5f;
constexpr int32_t DEATH_SOUND_PRIORITY = 128;
} // namespace

void GiantBoss::FrameStep() {
    if (engine::Renderer* renderer = skeletonRenderer.Get())
        renderer->Owner().GetTransform().SetLocalScale(originalScale);
    Giant::FrameStep();
}

void GiantBoss::Kill(bool isHeadShot, int32_t dir, bool /*isSpearHeadShot*/) {
    // Both conditions are needed: a boss already dead but still enabled has not run this death
    // yet.
    if (IsDead() && !Enabled()) return;
    if (team) team->RemoveUnit(this);
    SetEnabled(false);
    health = 0.0f;
    if (HealthBar* bar = healthBar.Get()) bar->Owner().SetActive(false);
    if (engine::Collider* collider = collider2d.Get()) collider->SetEnabled(false);
    if (engine::Collider* box = hitbox.Get()) box->SetEnabled(false);

    PlayAnimation("", false, 1.0f, 1, false);
    engine::SkeletonAnimation* animation = skeletonAnimation.Get();
    if (animation) animation->timeScale = 1.0f;
    if (engine::Rigidbody2D* body = rigidbody2d.Get()) body->SetLinearDrag(staticDrag);

    SoundManager::PlayRandomSound(deathSound, Owner().GetTransform().Position(), DEATH_SOUND_VOLUME, false,
                                  DEATH_SOUND_PRIORITY, SoundManager::MIXER_GROUP::DEFAULT);

    const engine::Skeleton* skeleton = GetSkeleton();
    const engine::AnimationName* death = nullptr;
    // A head shot with flipX false and dir 1 takes the front animation; flipX true and dir 1, or
    // no skeleton, takes a random one.
    if (isHeadShot && !headShotDeathAnimations.empty())
        death = skeleton && skeleton->flipX != (dir == 1) ? &headShotFrontDeathAnimation
                                                          : &RandomEntry(headShotDeathAnimations);
    else death = &RandomEntry(deathAnimations);
    if (!death->empty()) PlayAnimation(*death, false, 1.0f, 0, false);
}

void GiantBoss::Register(engine::TypeRegistry& registry) { registry.Add<GiantBoss>("GiantBoss").Base<Giant>(); }

} // namespace game
