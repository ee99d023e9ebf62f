/*
 * Moves a pooled effect through two phases, flight and reaping, one frame at a time. ChannelStart
 * resets the state that the phases share; FrameStep then flies along the line from the start point
 * to the target until the distance grows, marks the target and from the next frame on holds the
 * effect at the target point. ChannelFinish is the one way out: it lifts the mark, drops both
 * handles and deactivates the object.
 */
#include "units/ConversionChannel.h"

#include <cmath>

#include "core/Unit.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {

float Now() { return static_cast<float>(engine::Time::time()); }

// Zero counts as positive, so a target straight above or below the start leaves the sprite
// unflipped.
float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

float PlanarDistance(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

} // namespace

// Without a caster the flight starts where the channel already is. The last distance starts at the
// largest float, so the first frame cannot be taken for having passed the target.
void ConversionChannel::ChannelStart(Unit* newCaster, Unit* newTarget) {
    const engine::Vec3 at = newCaster ? newCaster->Owner().GetTransform().Position() : Owner().GetTransform().Position();
    Owner().GetTransform().SetPosition(at);
    caster = newCaster;
    target = newTarget;
    startChannelPosition = at;
    t = 0.0f;
    lastDistanceToTarget = std::numeric_limits<float>::max();
    hasStartedReaping = false;
}

void ConversionChannel::ChannelFinish() {
    // The mark is lifted whether the target lives or not, so a dead unit taken
    // again from its pool is not driven by a channel of its previous life.
    if (Unit* reaped = target.Get()) reaped->SetBeingReaped(false);
    hasStartedReaping = false;
    target = nullptr;
    caster = nullptr;
    Owner().SetActive(false);
}

bool ConversionChannel::IsChanneling() const { return Owner().ActiveSelf(); }

// Each coordinate has its own source and falls back to the target's object position when that
// source is absent. Without a target the channel's own position is returned.
engine::Vec3 ConversionChannel::TargetPosition() const {
    const Unit* reaped = target.Get();
    if (!reaped) return Owner().GetTransform().Position();
    const engine::GameObject& object = reaped->Owner();
    engine::Vec3 point = object.GetTransform().Position();
    if (const engine::Collider* collider = object.GetComponentInChildren<engine::Collider>(true))
        point.x = collider->GetBounds().center.x;
    if (const engine::BoxCollider2D* box = object.GetComponentInChildren<engine::BoxCollider2D>(true)) {
        const engine::Bounds bounds = box->GetBounds();
        point.y = hasStartedReaping ? bounds.Top() : bounds.center.y;
    }
    if (const engine::SkeletonAnimation* animation = reaped->skeletonAnimation.Get())
        point.z = animation->Owner().GetTransform().Position().z;
    return point;
}

// Takes the first child branch that holds a sprite; callers must cope with null.
engine::SpriteRenderer* ConversionChannel::Sprite() const {
    for (engine::GameObject* child : Owner().GetTransform().Children())
        if (engine::SpriteRenderer* sprite = child->GetComponentInChildren<engine::SpriteRenderer>(true)) return sprite;
    return nullptr;
}

void ConversionChannel::FrameStep() {
    const Unit* reaped = target.Get();
    const float now = Now();
    if (!reaped || reaped->IsDead() || (hasStartedReaping && now - timeConverted > convertTimeLimit)) {
        ChannelFinish();
        return;
    }

    engine::Transform& transform = Owner().GetTransform();
    const engine::Vec3 aim = TargetPosition();
    // Measured before this frame's move, so it compares the place reached last frame with where
    // the target is now.
    const float m = PlanarDistance(transform.Position(), aim);
    engine::SpriteRenderer* sprite = Sprite();

    if (hasStartedReaping) {
        if (sprite) sprite->flipX = reaped->directionFacing < 0.0f;
        transform.SetPosition(aim);
    } else {
        if (sprite) sprite->flipX = Sign(aim.x - startChannelPosition.x) < 0.0f;
        // Growing distance means the point was passed: after 0.3 and 0.1, a distance of 0.2 starts
        // the reaping. This frame moves nothing; the next one puts the effect on the target's top.
        if (m > lastDistanceToTarget) {
            hasStartedReaping = true;
            timeConverted = now;
            target->SetBeingReaped(true);
        } else {
            // The place is worked out anew from the start point, not added to the last one, so the
            // line follows a moving target. At rate 1 and t = 0.5 the effect is half a unit along
            // it. A line of almost no length gives a zero direction instead of a division by zero.
            const engine::Vec3 toward = aim - startChannelPosition;
            const float length = toward.Length();
            const engine::Vec3 unit = length > 1e-6f ? toward / length : engine::Vec3{};
            transform.SetPosition(startChannelPosition + unit * (repeatMoveRate * t));
        }
    }
    lastDistanceToTarget = m;
    // Advanced after use, so the first frame of flight is at the start point itself.
    t += engine::Time::DeltaTime();
}

void ConversionChannel::Register(engine::TypeRegistry& registry) {
    registry.Add<ConversionChannel>("ConversionChannel")
        .Field("hasStartedReaping", &ConversionChannel::hasStartedReaping)
        .Field("repeatMoveRate", &ConversionChannel::repeatMoveRate, "flight speed, world units a second")
        .Field("convertTimeLimit", &ConversionChannel::convertTimeLimit, "seconds of reaping before the end")
        .Field("timeConverted", &ConversionChannel::timeConverted)
        .Field("t", &ConversionChannel::t)
        .Field("lastDistanceToTarget", &ConversionChannel::lastDistanceToTarget);
}

} // namespace game
