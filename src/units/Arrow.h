#pragma once
// The one projectile of a match: arrows, volley arrows, thrown spears and guts are
// pooled effect objects carrying an Arrow. A launcher takes one from the effect pool,
// sets `damage`, `team` and `launchY`, places it and calls Init; from then on it flies
// under gravity, turns along its velocity, strikes the first eligible unit its trigger
// touches or lands at its launch line, stays stuck a moment and returns to its pool.
#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody2D;
class TypeRegistry;
} // namespace engine

namespace game {

class Team;
class Unit;

class Arrow : public engine::Component {
public:
    // Fields in the order of the projectile's field table; template values are
    // `projectileSpeed`, `doesStickIn`, `causesHeadShotAnimation`, `poisonAmount`
    // and `hasReducedDamageToStatue`.
    float launchY = 0.0f;
    engine::Handle<engine::Rigidbody2D> rigidbody2d;
    float damage = 0.0f;
    Team* team = nullptr;
    bool hasStopped = false;
    engine::Handle<Unit> inflictor;
    float projectileSpeed = 15.0f;
    bool hasEffect = false;
    /// The attached "ArrowFlame" object while `hasEffect`.
    engine::Handle<engine::GameObject> ArrowEffect;
    engine::Vec3 originalScale{0, 0, 0};
    bool doesStickIn = true;
    bool causesHeadShotAnimation = true;
    int32_t poisonAmount = 0;
    bool hasReducedDamageToStatue = false;
    float DAMAGE_REDUCTION_TO_STATUE = 0.3f;
    /// The direct-control factor the launcher already put into `damage` (the driven
    /// spearman's spear); 1 for every other launch. Set with `damage`, back to 1 on
    /// return to the pool.
    float launcherControlFactor = 1.0f;

    /// Launches from where the launcher placed it. `arrowVector` is any non-zero
    /// direction; `drawPower` scales the speed (1 for every launcher but the archer).
    void Init(engine::Vec2 arrowVector, float drawPower, Unit* inflictor);
    /// Back to the pool at once (also called by name after the stuck delay).
    void SetInActive();
    /// Ends the flight: `stuckInto` is what it sticks in (null on the ground), `unit`
    /// the unit struck (null on the ground).
    void StopProjectile(engine::GameObject* stuckInto, Unit* unit, bool shouldStick);
    void UpdateRotation();

    /// Takes an "ArrowFlame" from the effect pool and hangs it on this projectile
    /// (the castle archers' and the arrow rain's flaming arrows).
    void AttachFlame();

    void Start() override;
    void FrameStep() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Register(engine::TypeRegistry& registry);
};

/// Spins the thrown guts about their local vertical axis.
class GutSpinner : public engine::Component {
public:
    /// Degrees per second.
    float turnSpeed = 1.0f;
    /// The current turn about the vertical axis, degrees.
    float yaw = 0.0f;

    void Start() override;
    void FrameStep() override;

private:
    /// Shows the turn as the width of the picture.
    void Apply();
    float baseScaleX = 1.0f;

public:

    static void Register(engine::TypeRegistry& registry);
};

/// Marks an object as a projectile's attached effect; no fields, no behaviour.
class ArrowEffect : public engine::Component {
public:
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
