/*
 * Places objects in a parent hierarchy. World position, rotation and scale are worked out on
 * demand by walking up the parent links from local values, and setting a world value converts it
 * into the parent's space first. Changes are stamped from one shared counter, so a whole chain can
 * be checked for change by a single number. Reparenting updates the sibling lists, the scene
 * pointers and the active state together.
 */
#include "engine/object/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"

namespace engine {

namespace {
// Shared by all transforms, so a newer stamp is larger than every earlier one, whichever object it
// belongs to.
uint64_t versionCounter = 0;
}

void Transform::Touch() { localVersion = ++versionCounter; }

// The largest stamp from here to the root. If the chain holds 3 and 7 and the parent is touched
// next as 8, the result rises to 8, so a change in an ancestor shows here without visiting its
// children.
uint64_t Transform::ChainVersion() const {
    uint64_t v = localVersion;
    for (const GameObject* p = parent; p; p = p->GetTransform().parent) v = std::max(v, p->GetTransform().localVersion);
    return v;
}

Transform::Affine Transform::LocalMatrix() const {
    // Most objects never turn: no trigonometry for them (cos 0 and sin 0 are exact).
    float cs = 1.0f, sn = 0.0f;
    if (localRotation != 0.0f) {
        const float r = localRotation * math::DEG_TO_RAD;
        cs = std::cos(r);
        sn = std::sin(r);
    }
    // Scale is applied first, then rotation, then translation: (a, b) is where the local x axis
    // lands and (c, d) the local y axis. Depth takes no part in the rotation.
    Affine m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    m.z = localPosition.z;
    m.zScale = localScale.z;
    return m;
}

// Multiplies each parent's matrix on the left, from the nearest upwards. A child at (2, 0) under a
// parent at (10, 0) turned by 90 degrees has r.tx = 0 * 2 + 10 and r.ty = 1 * 2 + 0, so it lands
// at (10, 2).
Transform::Affine Transform::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const GameObject* p = parent; p; p = p->GetTransform().parent) {
        const Affine pm = p->GetTransform().LocalMatrix();
        Affine r;
        r.a = pm.a * m.a + pm.c * m.b;
        r.b = pm.b * m.a + pm.d * m.b;
        r.c = pm.a * m.c + pm.c * m.d;
        r.d = pm.b * m.c + pm.d * m.d;
        r.tx = pm.a * m.tx + pm.c * m.ty + pm.tx;
        r.ty = pm.b * m.tx + pm.d * m.ty + pm.ty;
        r.z = pm.z + pm.zScale * m.z;
        r.zScale = pm.zScale * m.zScale;
        m = r;
    }
    return m;
}

Vec3 Transform::ParentPoint(Vec3 point) const {
    return parent ? parent->GetTransform().TransformPoint(point) : point;
}

void Transform::SetPosition(Vec3 world) {
    localPosition = parent ? parent->GetTransform().InverseTransformPoint(world) : world;
    Touch();
}

float Transform::Rotation() const {
    float r = localRotation;
    for (const GameObject* p = parent; p; p = p->GetTransform().parent) r += p->GetTransform().localRotation;
    return r;
}

// Subtracts the parent's summed angle: asking for 90 under a parent at 30 stores 60.
void Transform::SetRotation(float degrees) {
    localRotation = degrees - (parent ? parent->GetTransform().Rotation() : 0.0f);
    Touch();
}

Vec3 Transform::LossyScale() const {
    Vec3 s = localScale;
    for (const GameObject* p = parent; p; p = p->GetTransform().parent) s = Vec3::Scale(s, p->GetTransform().localScale);
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // The point itself up the chain, level by level: cheaper than building the world
    // matrix, and every unit's figure asks for its place each frame.
    Vec3 p = local;
    // Each level repeats the scale, rotate, translate order of LocalMatrix, so a change to one
    // must be made in the other or points and matrices disagree.
    for (const Transform* t = this; t; t = t->parent ? &t->parent->GetTransform() : nullptr) {
        const Vec3 s = t->localScale;
        const Vec3 o = t->localPosition;
        if (t->localRotation == 0.0f) {
            p = {s.x * p.x + o.x, s.y * p.y + o.y, o.z + s.z * p.z};
        } else {
            const float r = t->localRotation * math::DEG_TO_RAD;
            const float cs = std::cos(r), sn = std::sin(r);
            p = {cs * s.x * p.x - sn * s.y * p.y + o.x, sn * s.x * p.x + cs * s.y * p.y + o.y, o.z + s.z * p.z};
        }
    }
    return p;
}

// Undoes the translation, then applies the inverse of the 2x2 part. With scale 2 at (10, 0), world
// (14, 6) becomes (4, 6), det is 4, and the result is (2, 3). A collapsed scale has no inverse, so
// the zero vector is returned.
Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Affine m = WorldMatrix();
    const float det = m.a * m.d - m.b * m.c;
    if (std::fabs(det) < 1e-20f || std::fabs(m.zScale) < 1e-20f) return {}; // a zero scale collapses everything
    const float x = world.x - m.tx, y = world.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, (world.z - m.z) / m.zScale};
}

// Leaves out the translation, so the result is turned and scaled but does not depend on where the
// object stands.
Vec2 Transform::TransformVector(Vec2 local) const {
    const Affine m = WorldMatrix();
    return {m.a * local.x + m.c * local.y, m.b * local.x + m.d * local.y};
}

GameObject* Transform::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)];
}

int Transform::SiblingIndex() const {
    // With neither parent nor scene the search runs over the object's own children, where it is
    // not found, so the index is 0.
    const auto& list = parent ? parent->GetTransform().children
                              : (owner.GetScene() ? owner.GetScene()->Roots() : children);
    auto it = std::find(list.begin(), list.end(), &owner);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<GameObject*>* list = nullptr;
    if (parent) list = &parent->GetTransform().children;
    else if (owner.GetScene()) list = &owner.GetScene()->roots;
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), &owner);
    if (it == list->end()) return;
    list->erase(it);
    // Clamped after the erase, so the index counts the list without this object. In A, B, C,
    // moving A to 5 clamps to 2 and gives B, C, A.
    const size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list->size())));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(at), &owner);
    Touch();
}

// The walk starts at the owner itself, so an object counts as its own child; SetParent relies on
// this to refuse an object as its own parent.
bool Transform::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* p = &owner; p; p = p->GetTransform().parent)
        if (p == &ancestor) return true;
    return false;
}

void Transform::SetParent(GameObject* newParent, bool keepWorld) {
    if (newParent == parent) return;
    if (newParent && newParent->GetTransform().IsChildOf(owner)) {
        Log::Error("SetParent: ", owner.Name(), " cannot become a child of its own descendant ", newParent->Name());
        return;
    }
    // World values must be read before the links change, since they are computed through the old
    // parent.
    const Vec3 worldPosition = Position();
    const float worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    if (parent) std::erase(parent->GetTransform().children, &owner);
    else if (owner.scene) owner.scene->RemoveRoot(&owner);

    parent = newParent;
    if (parent) {
        parent->GetTransform().children.push_back(&owner);
        owner.scene = parent->GetScene();
    } else if (owner.scene) {
        // An object detached from its parent stays in the scene it was in and becomes one of its
        // roots.
        owner.scene->AddRoot(&owner);
    }
    // Children follow into the parent's scene.
    owner.VisitTree(true, [&](const GameObject& o) {
        const_cast<GameObject&>(o).scene = owner.scene;
        return true;
    });

    if (keepWorld) {
        Vec3 parentScale = parent ? parent->GetTransform().LossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent scale of 2 gives 3; under a parent scale near zero the
        // world scale is stored undivided.
        auto safeDiv = [](float a, float b) { return std::fabs(b) < 1e-20f ? a : a / b; };
        localScale = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                      safeDiv(worldScale.z, parentScale.z)};
        localRotation = worldRotation - (parent ? parent->GetTransform().Rotation() : 0.0f);
        localPosition = parent ? parent->GetTransform().InverseTransformPoint(worldPosition) : worldPosition;
    }
    Touch();
    // Comes last because the active state now depends on the new parent; a root is treated as
    // having an active one.
    owner.PropagateActive(parent ? parent->ActiveInHierarchy() : true);
}

} // namespace engine
