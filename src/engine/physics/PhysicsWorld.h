#pragma once
// The 2D physics of the running game, over Box2D 2.4. One world exists at a time
// (PhysicsWorld::Current()); the application adds it to the engine as a system, and
// bodies and colliders join it when they are enabled on an active object.
//
// One fixed step, StepPhysics(h), after the PhysicsStep hooks:
//   1. objects → bodies: bodies are made for new Rigidbody2Ds (at their object's
//      place), colliders get or rebuild their fixtures, and a body whose Transform
//      changed since the last step (Transform::Version()) is moved there. What is
//      made, moved or switched on meets what it overlaps in this step;
//   2. the forces added since the last step are applied, and Box2D steps by h;
//   3. bodies → objects: the Transform of every body that moved is written; then a
//      body whose parent moved follows it (a stuck projectile rides in its unit);
//   4. trigger contacts that began or ended during the step (or since the last one)
//      are delivered, sorted by the creation order of the two collider objects (then
//      of the colliders), so "the first contact wins" is repeatable.
// No game code runs inside Box2D's callbacks: handlers may change bodies, switch
// colliders, re-parent, deactivate and destroy freely.
//
// Trigger contacts (at least one of the two colliders is a trigger):
//   - OnTriggerEnter(other) / OnTriggerExit(other) go to every enabled component of
//     each collider's object, and of its rigidbody's object when that is another
//     (a collider on a child of the body). The lower side in creation order hears first.
//   - An enter is delivered only while both colliders are still on (enabled, on an
//     active object, not being destroyed) when its turn comes: a handler that switches
//     its collider off (a projectile that struck) drops the rest of its enters.
//   - A delivered enter gets one exit: when the two part, or when either collider is
//     switched off, its body disabled or its object deactivated (the exit comes after
//     the next step; an inactive side's components hear nothing, the other side does),
//     so a pooled object that returns to its pool leaves no partner believing it is
//     still touching. The exception: no exit comes once either collider is being
//     destroyed (hold partners by Handle). A change of body type or shape while
//     touching sends nothing.
//   - Box2D makes contacts only where at least one body is dynamic: a kinematic
//     trigger does not see static colliders or other kinematic ones.
//
// Limits for content authors:
//   - Box2D moves a body at most MAX_TRANSLATION_PER_STEP (2 units) per step and cuts
//     faster velocities down to that: 100 units/s at the 0.02 s step. Keep launch
//     speeds and force/mass ratios below it.
//   - Colliders meet by their object's layer (GameObject::Layer()): every pair of
//     layers meets unless SetLayersCollide says otherwise (units that walk through
//     each other, projectiles that still strike them). At most 16 layer names; the
//     layer is read when a collider's shape is made or it is switched on.
//   - Bodies never sleep unless their SleepMode lets them (units that stand still);
//     a sleeping body wakes at a force, a new velocity or a solid contact, and
//     triggers still meet it, so a change anywhere is seen at the next step.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/loop/Engine.h"
#include "engine/object/Math.h"

namespace engine {

class Collider;
class Rigidbody2D;

struct PhysicsWorldDef {
    Vec2 gravity{0.0f, -9.81f};
    int velocityIterations = 8;
    int positionIterations = 3;
};

class PhysicsWorld final : public EngineSystem {
public:
    static constexpr float MAX_TRANSLATION_PER_STEP = 2.0f;

    PhysicsWorld() : PhysicsWorld(PhysicsWorldDef{}) {}
    explicit PhysicsWorld(const PhysicsWorldDef& def);
    /// Takes every body and fixture out; components that outlive the world keep their
    /// settings and do nothing. Removes itself from the current engine's systems.
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world bodies and colliders join; null when none exists.
    static PhysicsWorld* Current() { return current; }

    Vec2 Gravity() const;
    void SetGravity(Vec2 gravity);

    /// Whether colliders on layers `a` and `b` meet (both ways); applies at once.
    void SetLayersCollide(std::string_view a, std::string_view b, bool collide);
    bool LayersCollide(std::string_view a, std::string_view b) const;

    void StepPhysics(float h) override;
    /// Drops whatever of the object's components is still in the world.
    void ObjectFreed(GameObject& object) override;

    /// True only while Box2D steps (no component may touch a body then).
    bool IsStepping() const;
    /// Bodies in the Box2D world (rigidbodies' and static colliders').
    size_t BodyCount() const;
    /// Trigger pairs whose enter was delivered and whose exit is still due.
    size_t TouchingPairCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider;
    struct State;
    class Listener;

    void Register(Rigidbody2D& body);
    void Release(Rigidbody2D& body);
    void Register(Collider& collider);
    void Release(Collider& collider);
    /// The collider's fixture lets contacts through or not (filter mask).
    void SetColliderOn(Collider& collider, bool on);
    void ApplyFilter(Collider& collider, bool on);
    /// The bit of a layer name; names past the 16th share "Default"'s (logged once).
    int LayerBit(std::string_view layer);
    int FindLayerBit(std::string_view layer) const;
    void DestroyBody(Rigidbody2D& body);

    void SyncBeforeStep();
    void CreateBody(Rigidbody2D& body);
    /// A collider that is on: its fixture follows its Transform and settings.
    void SyncCollider(Collider& collider);
    /// The slow part of SyncCollider: its body, shape and fixture made anew.
    void RebuildCollider(Collider& collider, uint64_t version);
    void DestroyFixture(Collider& collider);
    void DestroyOwnBody(Collider& collider);
    void WriteBack();
    void Deliver();
    void Compact();

    PhysicsWorldDef def;
    std::unique_ptr<State> state;

    static inline PhysicsWorld* current = nullptr;
};

} // namespace engine
