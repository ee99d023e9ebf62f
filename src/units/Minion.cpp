/*
 * Adapts the base unit to a summoned one: Init clears the old summoner, and UpdateDrag picks one
 * linear drag from the unit's state and the time since its last run command.
 */
#include "units/Minion.h"

#include "engine/anim/AnimationState.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {

constexpr float FALL_SLIDE_SECONDS = 0.8f;
constexpr float FALL_LANDING_DRAG = 4.0f;
constexpr float RUN_COMMAND_WINDOW = 0.1f;
constexpr float STOPPING_WINDOW = 1.0f;

float Now() { return static_cast<float>(engine::Time::time()); }

} // namespace

Minion::Minion() { type = prefabType = Type::MINION; }

void Minion::Init(Team* newTeam) {
    // Cleared on each Init, so a reused copy starts unclaimed.
    summoner = nullptr;
    Unit::Init(newTeam);
}

void Minion::UpdateDrag() {
    engine::Rigidbody2D* body = rigidbody2d.Get();
    if (!body) return;
    const float sinceRun = Now() - lastRunCommand;
    float drag;
    if (IsFalling()) {
        const engine::TrackEntry* fall = CurrentEntry(0);
        // At 0.5 animation seconds the body slides without drag; from 0.8, or with no animation,
        // it brakes at 4.
        drag = fall && fall->AnimationTime() < FALL_SLIDE_SECONDS ? 0.0f : FALL_LANDING_DRAG;
    } else if (IsStunned()) {
        drag = runningDrag;
    } else if (sinceRun >= RUN_COMMAND_WINDOW) {
        // 0.5 seconds after the last run command gives the stopping drag, 1.2 the static one.
        drag = sinceRun > STOPPING_WINDOW ? staticDrag : stoppingDrag;
    } else if (IsBlocking() && blockingDrag != 0.0f) {
        // A blocking drag of zero means unset and falls through to the running drag.
        drag = blockingDrag;
    } else {
        drag = runningDrag;
    }
    body->SetLinearDrag(drag);
}

void Minion::Run(float x, float y, bool shouldFaceDirection) { Unit::Run(x, y, shouldFaceDirection); }

void Minion::Register(engine::TypeRegistry& registry) { registry.Add<Minion>("Minion").Base<Unit>(); }

} // namespace game
