/*
 * Gives a type registry the physics components' fields, each as a name, a member pointer and a
 * short help text. The pointers name the fields themselves, so a value written through one skips
 * the checks in setters such as SetMass.
 */
#include "engine/EngineTypes.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Add<Rigidbody2D>("Rigidbody2D")
        .Field("bodyType", &Rigidbody2D::bodyType, "DYNAMIC, KINEMATIC or STATIC")
        .Field("mass", &Rigidbody2D::mass, "explicit mass, above 0, kept through body type changes")
        .Field("gravityScale", &Rigidbody2D::gravityScale, "multiplies the world's gravity; 0 for units")
        .Field("fixedRotation", &Rigidbody2D::fixedRotation, "the body never turns by itself")
        .Field("linearDrag", &Rigidbody2D::linearDrag, "each step v <- v / (1 + h * drag)")
        .Field("sleepMode", &Rigidbody2D::sleepMode, "NEVER_SLEEP, or START_AWAKE: may sleep when still");
    registry.Add<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger, "meets others without pushing; sends trigger messages")
        .Field("offset", &Collider::offset, "shape centre in the object's local units");
    // Names Collider as its base and lists only size itself; isTrigger and offset are described
    // once, in the Collider entry above.
    registry.Add<BoxCollider2D>("BoxCollider2D").Base<Collider>()
        .Field("size", &BoxCollider2D::size, "width and height in the object's local units");
}

} // namespace engine
