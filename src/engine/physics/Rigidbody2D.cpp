/*
 * Keeps a rigidbody's settings in its own fields and mirrors them onto a Box2D body while one
 * exists. Setters store the value first and then pass it on, so they work before the body is made;
 * getters prefer the live body, whose state changes as Box2D steps. Angles are degrees here and
 * radians in Box2D. Position and rotation setters write the Transform and the body together, then
 * record the Transform's version so that the two count as in step.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// DYNAMIC leaves the switch for the final return, so a value outside the enum becomes dynamic too.
b2BodyType ToBox2D(Rigidbody2D::BodyType type) {
    switch (type) {
    case Rigidbody2D::BodyType::KINEMATIC: return b2_kinematicBody;
    case Rigidbody2D::BodyType::STATIC: return b2_staticBody;
    case Rigidbody2D::BodyType::DYNAMIC: break;
    }
    return b2_dynamicBody;
}

/// Equal to the bit (signed zeros and all), as Box2D would store them.
bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
} // namespace

Rigidbody2D::~Rigidbody2D() {
    if (world) world->Release(*this);
}

// The stored velocities are cleared for STATIC because such a body cannot move. The mass field is
// left alone and takes effect again when the type returns to DYNAMIC.
void Rigidbody2D::SetBodyType(BodyType type) {
    if (bodyType == type) return;
    bodyType = type;
    if (type == BodyType::STATIC) {
        velocity = {};
        angularVelocity = 0;
    }
    if (!body) return;
    assert(!world->IsStepping());
    body->SetType(ToBox2D(type)); // resets Box2D's mass: ours goes back on
    ApplyMass();
    // SetType drops the body's contacts; re-touching it makes Box2D find them again at
    // the start of the next step, so the pair's end and new beginning meet in one
    // delivery and cancel out.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    // Must follow ApplyMass, which clears the flag; the SetTransform above has since set the sweep
    // from the pose again.
    poseFresh = true;
}

void Rigidbody2D::SetMass(float value) {
    // Written as a negated comparison so that NaN is refused too; value <= 0 would let it through.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Log::Warning("Rigidbody2D on ", Owner().Path(), ": mass must be above 0, kept ", mass);
        return;
    }
    mass = value;
    if (body) ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    if (body) body->SetGravityScale(scale);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
    fixedRotation = fixed;
    if (fixed) angularVelocity = 0;
    if (!body) return;
    assert(!world->IsStepping());
    body->SetFixedRotation(fixed); // also resets Box2D's mass
    ApplyMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
    // Zero is allowed and means no drag. With drag 5 and a step of 0.02, each step divides the
    // velocity by 1.1.
    if (!(drag >= 0.0f) || !std::isfinite(drag)) {
        Log::Warning("Rigidbody2D on ", Owner().Path(), ": drag must be 0 or more, kept ", linearDrag);
        return;
    }
    linearDrag = drag;
    if (body) body->SetLinearDamping(drag);
}

Vec2 Rigidbody2D::Velocity() const {
    if (!body) return velocity;
    const b2Vec2& v = body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 value) {
    if (bodyType == BodyType::STATIC) return;
    velocity = value;
    if (body) body->SetLinearVelocity(b2Vec2(value.x, value.y));
}

// Sends the body to sleep at once instead of waiting for Box2D's own sleep timer. Passing false
// only wakes it and leaves its velocity as it is.
void Rigidbody2D::SetResting(bool resting) {
    if (!body || body->GetType() == b2_staticBody) return;
    if (resting) {
        velocity = {};
        body->SetLinearVelocity(b2Vec2(0, 0));
        body->SetAngularVelocity(0);
    }
    body->SetAwake(!resting);
}

bool Rigidbody2D::IsResting() const { return body && !body->IsAwake(); }

void Rigidbody2D::SetSleepMode(SleepMode mode) {
    sleepMode = mode;
    // Box2D also wakes a sleeping body when sleeping is disallowed.
    if (body) body->SetSleepingAllowed(mode != SleepMode::NEVER_SLEEP);
}

float Rigidbody2D::AngularVelocity() const {
    return body ? body->GetAngularVelocity() * math::RAD_TO_DEG : angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (bodyType == BodyType::STATIC || fixedRotation) return;
    angularVelocity = degreesPerSecond;
    if (body) body->SetAngularVelocity(degreesPerSecond * math::DEG_TO_RAD);
}

// Calls add up in the field: (1, 0) and then (2, 0) leave (3, 0). No body is needed yet.
void Rigidbody2D::AddForce(Vec2 value) { force += value; }

Vec2 Rigidbody2D::Position() const {
    if (!body) return GetTransform().Position().XY();
    const b2Vec2& p = body->GetPosition();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vec2 position) {
    Transform& transform = GetTransform();
    transform.SetPosition({position.x, position.y, transform.Position().z});
    if (!body) return;
    assert(!world->IsStepping());
    const b2Vec2& at = body->GetPosition();
    // The move is skipped only if the sweep is known to match the pose and both coordinates are
    // bit for bit the same.
    if (!poseFresh || !Same(at.x, position.x) || !Same(at.y, position.y)) {
        body->SetTransform(b2Vec2(position.x, position.y), body->GetAngle());
        poseFresh = true;
    }
    // Read after the Transform was written; an earlier version would make this move look like an
    // outside change at the next step.
    syncedVersion = transform.Version();
}

float Rigidbody2D::Rotation() const {
    return body ? body->GetAngle() * math::RAD_TO_DEG : GetTransform().Rotation();
}

// The Transform write can be skipped only without a parent, where the local angle is also the
// world angle.
void Rigidbody2D::SetRotation(float degrees) {
    Transform& transform = GetTransform();
    if (!body) {
        transform.SetRotation(degrees);
        return;
    }
    assert(!world->IsStepping());
    // A projectile turns to its flight every frame, more often than the body steps: the
    // same angle again leaves the Transform alone (nothing below it reads a new version)
    // and Box2D too.
    if (transform.Parent() || transform.ChildCount() > 0 || !Same(transform.LocalRotation(), degrees))
        transform.SetRotation(degrees);
    const float radians = degrees * math::DEG_TO_RAD;
    // The angles compare equal to the bit because the stored one came from the same
    // multiplication; 90 degrees gives about 1.5708 both times.
    if (!poseFresh || !Same(body->GetAngle(), radians)) {
        body->SetTransform(body->GetPosition(), radians);
        poseFresh = true;
    }
    syncedVersion = transform.Version();
}

// Does nothing if already registered, or if no world exists; the settings then simply stay in the
// fields.
void Rigidbody2D::OnEnable() {
    if (!world)
        if (PhysicsWorld* current = PhysicsWorld::Current()) current->Register(*this);
}

void Rigidbody2D::OnDisable() {
    if (world) world->Release(*this);
}

void Rigidbody2D::OnDestroy() {
    if (world) world->Release(*this);
}

// Spreads the explicit mass over the fixtures by area, as if they had one density. For a centred 2
// by 1 box the area is 2 and the unit inertia about 0.833, so mass 3 gives 3 * 0.833 / 2 = 1.25.
// Call it after anything that makes Box2D recompute its mass.
void Rigidbody2D::ApplyMass() {
    massDirty = false;
    poseFresh = false; // the sweep's centre moves with the mass
    // Box2D gives only dynamic bodies a mass, so for the others the field just waits.
    if (!body || body->GetType() != b2_dynamicBody) return;
    float area = 0, inertia = 0;
    b2Vec2 centre(0, 0);
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData unit;
        f->GetShape()->ComputeMass(&unit, 1.0f); // mass = area, inertia about the body origin
        area += unit.mass;
        centre += unit.mass * unit.center;
        inertia += unit.I;
    }
    b2MassData data;
    data.mass = mass;
    if (area > 0) {
        data.center = (1.0f / area) * centre;
        data.I = mass * inertia / area;
    } else {
        // With no area to spread over, the mass sits at the body origin, and zero inertia means
        // torque cannot turn the body.
        data.center.SetZero();
        data.I = 0;
    }
    body->SetMassData(&data);
}

// Repairs fields that were filled without the setters. Those keep the previous value on bad input;
// here there is none to keep, so a fallback is used: mass -2 becomes DEFAULT_MASS, drag -1 becomes
// 0.
void Rigidbody2D::CheckValues() {
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody2D on ", Owner().Path(), ": mass ", mass, " is not above 0; using ", DEFAULT_MASS);
        mass = DEFAULT_MASS;
    }
    if (!(linearDrag >= 0.0f) || !std::isfinite(linearDrag)) {
        Log::Warning("Rigidbody2D on ", Owner().Path(), ": linearDrag ", linearDrag, " is negative; using 0");
        linearDrag = 0;
    }
    if (!std::isfinite(gravityScale)) {
        Log::Warning("Rigidbody2D on ", Owner().Path(), ": gravityScale is not a number; using 1");
        gravityScale = 1;
    }
}

} // namespace engine
