#pragma once
// A body that moves its object: dynamic (units, projectiles in flight), kinematic
// (stuck projectiles: moved only by code or by a moving parent) or static. Its
// colliders are those on its object and on children without a body of their own.
//
// The body is in the world (PhysicsWorld.h) from the first step after the component
// becomes enabled on an active object until it is disabled, deactivated or destroyed;
// it then leaves at once, and a reactivated (pooled) object gets a fresh body, at rest,
// where its Transform stands. Until the body exists, setters keep their values and
// getters answer them.
//
// Units: world units, seconds, degrees; forces in mass·units/s². The object's Transform
// is written from the body after each step; setting the Transform (or SetPosition)
// moves the body. The body's mass is always the explicit `mass`, whatever shapes it
// has and after every change of type (Box2D would otherwise reset it to 1 or from the
// shapes' density). Drag is Box2D's linear damping: each step v ← v / (1 + h·drag),
// stable for any drag ≥ 0. See PhysicsWorld.h for the speed cap per step.
#include <cstdint>
#include <utility>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class TypeRegistry;

class Rigidbody2D : public Component {
public:
    enum class BodyType {
        DYNAMIC,   ///< moved by velocity, forces, gravity and collisions
        KINEMATIC, ///< moved by its velocity or its Transform only; forces and gravity ignored
        STATIC,    ///< never moves by itself; velocity is always zero
    };
    /// Whether the body may sleep: Box2D's rule, still (under 0.01 units/s) for half a
    /// second. A sleeping body is left out of the step until a force, a new velocity,
    /// SetResting(false) or a solid contact with a moving body wakes it; triggers
    /// still meet it. Bodies never sleep unless their template says so.
    enum class SleepMode {
        NEVER_SLEEP,
        START_AWAKE, ///< awake when made, may sleep when still
    };

    static constexpr float DEFAULT_MASS = 1.0f;

    ~Rigidbody2D() override;

    BodyType GetBodyType() const { return bodyType; }
    /// Keeps mass, drag, gravity scale and velocity (zero for STATIC); contacts touching
    /// it are re-found without trigger messages.
    void SetBodyType(BodyType type);
    float Mass() const { return mass; }
    /// Refused (logged) unless finite and above 0.
    void SetMass(float value);
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float scale);
    bool FixedRotation() const { return fixedRotation; }
    void SetFixedRotation(bool fixed);
    float LinearDrag() const { return linearDrag; }
    /// Negative or non-finite values are refused (logged).
    void SetLinearDrag(float drag);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    /// A resting body (SetResting(true)) is stopped and left out of the physics step
    /// until a force, a new velocity or SetResting(false) wakes it. For bodies nothing
    /// moves any more (a corpse); a body whose SleepMode lets it also rests by itself.
    void SetResting(bool resting);
    bool IsResting() const;
    SleepMode GetSleepMode() const { return sleepMode; }
    void SetSleepMode(SleepMode mode);
    /// Degrees per second, counter-clockwise; always 0 with a fixed rotation (such a
    /// body turns only by SetRotation or its Transform).
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Adds to the force applied over the next fixed step (then cleared). Ignored by
    /// kinematic and static bodies.
    void AddForce(Vec2 force);
    /// The force that the next step will apply.
    Vec2 PendingForce() const { return force; }

    /// The body's world position (the object's before the body exists).
    Vec2 Position() const;
    /// Moves the object and the body at once (z kept).
    void SetPosition(Vec2 position);
    /// World rotation in degrees.
    float Rotation() const;
    /// Turns the object and the body at once (also with a fixed rotation).
    void SetRotation(float degrees);

    /// True while the body is in a physics world.
    bool IsSimulated() const { return body != nullptr; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class Collider;
    friend void RegisterPhysicsTypes(TypeRegistry& registry);

    /// Sets Box2D's mass data from `mass` and the shapes (inertia and centre follow
    /// the shapes' areas).
    void ApplyMass();
    /// Values read from content are checked when the body is made (one line each).
    void CheckValues();

    // Settings (template fields).
    BodyType bodyType = BodyType::DYNAMIC;
    float mass = DEFAULT_MASS;
    float gravityScale = 1.0f;
    bool fixedRotation = true;
    float linearDrag = 0.0f;
    SleepMode sleepMode = SleepMode::NEVER_SLEEP;

    // Kept while there is no body.
    Vec2 velocity{};
    float angularVelocity = 0.0f;
    Vec2 force{};

    // World state.
    PhysicsWorld* world = nullptr;
    b2Body* body = nullptr;
    size_t worldIndex = 0;
    uint64_t syncedVersion = 0; // the Transform version the body stands at
    float preX = 0, preY = 0, preAngle = 0; // the body's pose before the step
    bool massDirty = false;
    // Since the last step the body was last moved by SetTransform to the pose it has:
    // moving it there again would change nothing in Box2D (its proxies already hold
    // that pose's boxes), so such a move can be left out.
    bool poseFresh = false;
};

} // namespace engine

template <> struct engine::EnumNames<engine::Rigidbody2D::SleepMode> {
    static constexpr std::pair<engine::Rigidbody2D::SleepMode, const char*> VALUES[] = {
        {engine::Rigidbody2D::SleepMode::NEVER_SLEEP, "NEVER_SLEEP"},
        {engine::Rigidbody2D::SleepMode::START_AWAKE, "START_AWAKE"},
    };
};

template <> struct engine::EnumNames<engine::Rigidbody2D::BodyType> {
    static constexpr std::pair<engine::Rigidbody2D::BodyType, const char*> VALUES[] = {
        {engine::Rigidbody2D::BodyType::DYNAMIC, "DYNAMIC"},
        {engine::Rigidbody2D::BodyType::KINEMATIC, "KINEMATIC"},
        {engine::Rigidbody2D::BodyType::STATIC, "STATIC"},
    };
};
