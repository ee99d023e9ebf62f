#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PairSet.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

static_assert(PhysicsWorld::MAX_TRANSLATION_PER_STEP == b2_maxTranslation, "the documented cap is Box2D's");

namespace {
constexpr int MAX_LAYERS = 16; // Box2D's filter bits
// Box2D welds outline points closer than half a linear slop; keep well clear of that.
constexpr float MIN_SIDE = 2.0f * b2_linearSlop;
// Tombstones in the registration lists are swept once they are this many and half the list.
constexpr size_t COMPACT_AT = 32;
constexpr float SAME_POINT = 1e-6f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }

Collider* FromFixture(b2Fixture* fixture) { return reinterpret_cast<Collider*>(fixture->GetUserData().pointer); }

/// One side of a pair in the delivery order: its object's creation order, then its own.
struct Order {
    uint64_t object = 0, collider = 0;
    auto operator<=>(const Order&) const = default;
};

Order OrderOf(const Collider& c) { return {c.Owner().CreationOrder(), c.CreationOrder()}; }

struct ContactEvent {
    Handle<Collider> a, b; // a is the lower side
    Order orderA, orderB;
    PairKey key;
    bool touching = false;
    bool release = false; // ended because a collider left the world (deactivated, destroyed)
    uint32_t sequence = 0; // place in the queue: equal pairs keep the order they came in
};

/// Sides in the frame of the body's object: p' = R(-angle)·(p - origin).
struct Frame {
    Vec2 origin;
    float cs = 1, sn = 0;
    Vec2 ToLocal(Vec2 p) const {
        const Vec2 d = p - origin;
        return {cs * d.x + sn * d.y, -sn * d.x + cs * d.y};
    }
};

Frame FrameOf(const Transform& t) {
    const float angle = t.Rotation() * math::DEG_TO_RAD;
    return {t.Position().XY(), std::cos(angle), std::sin(angle)};
}

bool OutlineUsable(const Vec2* points, int count) {
    if (count < 3) return false;
    for (int i = 0; i < count; ++i)
        if (Vec2::Distance(points[i], points[(i + 1) % count]) < MIN_SIDE) return false;
    float twiceArea = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = points[i], q = points[(i + 1) % count];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twiceArea) > MIN_SIDE * MIN_SIDE;
}

void SetAsPolygon(b2PolygonShape& shape, const Vec2* points, int count) {
    b2Vec2 v[Collider::MAX_POINTS];
    for (int i = 0; i < count; ++i) v[i] = ToB2(points[i]);
    shape.Set(v, count); // the hull: any winding, mirrored outlines included
}

/// Delivers to every enabled component of `object`; indexing, since handlers may add.
void CallAll(GameObject& object, Collider& other, bool enter) {
    const auto& list = object.Components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (enter) c->OnTriggerEnter(other);
        else c->OnTriggerExit(other);
    }
}

void CallSide(Collider& self, Collider& other, bool enter) {
    GameObject& object = self.Owner();
    Rigidbody2D* body = self.AttachedRigidbody();
    CallAll(object, other, enter);
    if (body && &body->Owner() != &object && !body->IsDestroying()) CallAll(body->Owner(), other, enter);
}
} // namespace

class PhysicsWorld::Listener final : public b2ContactListener {
public:
    explicit Listener(PhysicsWorld::State& state) : state(state) {}
    void BeginContact(b2Contact* contact) override { Queue(contact, true); }
    void EndContact(b2Contact* contact) override { Queue(contact, false); }

private:
    void Queue(b2Contact* contact, bool touching);
    PhysicsWorld::State& state;
};

struct PhysicsWorld::State {
    explicit State(Vec2 gravity) : world(ToB2(gravity)), listener(*this) { std::fill(std::begin(masks), std::end(masks), 0xFFFF); }

    b2World world;
    Listener listener;
    std::vector<Rigidbody2D*> bodies;   // registration order; null: released
    std::vector<Collider*> colliders;
    size_t deadBodies = 0, deadColliders = 0;
    std::vector<ContactEvent> queue;    // since the last delivery
    std::vector<ContactEvent> batch;    // being delivered
    PairSet touching;
    std::vector<std::string> layers{"Default"}; // index: filter bit
    uint16 masks[MAX_LAYERS];                   // per layer: the layers it meets
    uint64_t writtenUpTo = 0; // the newest Transform version the last write-back made
    bool warnedLayers = false;
    bool stepping = false;
    bool releasing = false;
};

void PhysicsWorld::Listener::Queue(b2Contact* contact, bool touching) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    if (!fa->IsSensor() && !fb->IsSensor()) return; // solid contacts send no messages
    Collider* a = FromFixture(fa);
    Collider* b = FromFixture(fb);
    if (!a || !b) return;
    ContactEvent e;
    e.orderA = OrderOf(*a);
    e.orderB = OrderOf(*b);
    if (e.orderB < e.orderA) {
        std::swap(a, b);
        std::swap(e.orderA, e.orderB);
    }
    e.a = a;
    e.b = b;
    e.key = {a->SlotIndex(), a->SlotGeneration(), b->SlotIndex(), b->SlotGeneration()};
    e.touching = touching;
    e.release = state.releasing;
    e.sequence = static_cast<uint32_t>(state.queue.size());
    state.queue.push_back(e);
}

// World ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& definition)
    : def(definition), state(std::make_unique<State>(definition.gravity)) {
    assert(!current && "one physics world at a time");
    current = this;
    state->world.SetContactListener(&state->listener);
    // Each body says whether it may sleep (Rigidbody2D::SleepMode); most never do.
    state->world.SetAllowSleeping(true);
}

PhysicsWorld::~PhysicsWorld() {
    if (Engine* engine = Engine::Current()) engine->RemoveSystem(this);
    for (Rigidbody2D* rb : state->bodies)
        if (rb) {
            rb->world = nullptr;
            rb->body = nullptr;
        }
    for (Collider* c : state->colliders)
        if (c) {
            c->world = nullptr;
            c->fixture = nullptr;
            c->ownBody = nullptr;
            c->attached = nullptr;
        }
    state->world.SetContactListener(nullptr);
    if (current == this) current = nullptr;
}

Vec2 PhysicsWorld::Gravity() const {
    const b2Vec2 g = state->world.GetGravity();
    return {g.x, g.y};
}

void PhysicsWorld::SetGravity(Vec2 gravity) { state->world.SetGravity(ToB2(gravity)); }

bool PhysicsWorld::IsStepping() const { return state->stepping; }

size_t PhysicsWorld::BodyCount() const { return static_cast<size_t>(state->world.GetBodyCount()); }

size_t PhysicsWorld::TouchingPairCount() const { return state->touching.size(); }

// Layers ---------------------------------------------------------------------------

int PhysicsWorld::FindLayerBit(std::string_view layer) const {
    const auto& names = state->layers;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == layer) return static_cast<int>(i);
    return -1;
}

int PhysicsWorld::LayerBit(std::string_view layer) {
    if (const int bit = FindLayerBit(layer); bit >= 0) return bit;
    if (state->layers.size() < MAX_LAYERS) {
        state->layers.emplace_back(layer);
        return static_cast<int>(state->layers.size() - 1);
    }
    if (!state->warnedLayers) {
        state->warnedLayers = true;
        Log::Warning("Physics: more than ", MAX_LAYERS, " layers; \"", layer, "\" and later ones act as \"Default\"");
    }
    return 0;
}

void PhysicsWorld::SetLayersCollide(std::string_view a, std::string_view b, bool collide) {
    assert(!state->stepping);
    const int i = LayerBit(a), k = LayerBit(b);
    auto set = [&](int row, int bit) {
        if (collide) state->masks[row] = static_cast<uint16>(state->masks[row] | (1u << bit));
        else state->masks[row] = static_cast<uint16>(state->masks[row] & ~(1u << bit));
    };
    set(i, k);
    set(k, i);
    for (Collider* c : state->colliders)
        if (c && c->fixture) ApplyFilter(*c, c->filterOn);
}

bool PhysicsWorld::LayersCollide(std::string_view a, std::string_view b) const {
    const int i = std::max(FindLayerBit(a), 0), k = std::max(FindLayerBit(b), 0);
    return (state->masks[i] & (1u << k)) != 0;
}

// Registration ---------------------------------------------------------------------

void PhysicsWorld::Register(Rigidbody2D& rb) {
    if (rb.world) return;
    rb.world = this;
    rb.worldIndex = state->bodies.size();
    state->bodies.push_back(&rb);
}

void PhysicsWorld::Release(Rigidbody2D& rb) {
    assert(rb.world == this && !state->stepping);
    if (rb.body) DestroyBody(rb);
    state->bodies[rb.worldIndex] = nullptr;
    ++state->deadBodies;
    rb.world = nullptr;
    // A body that comes back starts at rest.
    rb.velocity = {};
    rb.angularVelocity = 0;
    rb.force = {};
}

void PhysicsWorld::Register(Collider& c) {
    if (c.world) return;
    c.world = this;
    c.worldIndex = state->colliders.size();
    c.resolveDirty = true;
    c.synced = false;
    state->colliders.push_back(&c);
}

void PhysicsWorld::Release(Collider& c) {
    assert(c.world == this && !state->stepping);
    state->releasing = true;
    DestroyFixture(c);
    DestroyOwnBody(c);
    state->releasing = false;
    state->colliders[c.worldIndex] = nullptr;
    ++state->deadColliders;
    c.world = nullptr;
}

void PhysicsWorld::ObjectFreed(GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* rb = dynamic_cast<Rigidbody2D*>(component.get()); rb && rb->world == this) Release(*rb);
        else if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->world == this) Release(*c);
    }
}

void PhysicsWorld::SetColliderOn(Collider& c, bool on) {
    assert(!state->stepping);
    // A collider that is off has no shape in the world (its bounds are still read from
    // the component): crowds of units whose own colliders are off would otherwise keep
    // the broad phase busy with pairs that can never meet. It is rebuilt when back on.
    if (!on) {
        if (c.fixture) DestroyFixture(c);
        c.resolveDirty = true;
        return;
    }
    if (!c.fixture) {
        c.resolveDirty = true;
        return;
    }
    if (c.filterOn == on) return;
    ApplyFilter(c, on);
}

void PhysicsWorld::ApplyFilter(Collider& c, bool on) {
    const int bit = LayerBit(c.Owner().Layer());
    b2Filter filter;
    filter.categoryBits = static_cast<uint16>(1u << bit);
    filter.maskBits = on ? state->masks[bit] : 0;
    c.fixture->SetFilterData(filter);
    c.filterOn = on;
    if (on) {
        // Re-touching the body makes Box2D look for its new contacts at the next step.
        b2Body* body = c.fixture->GetBody();
        body->SetTransform(body->GetPosition(), body->GetAngle());
    }
}

// Bodies and fixtures --------------------------------------------------------------

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    rb.CheckValues();
    const Transform& t = rb.Owner().GetTransform();
    const Vec3 p = t.Position();
    b2BodyDef d;
    switch (rb.bodyType) {
    case Rigidbody2D::BodyType::DYNAMIC: d.type = b2_dynamicBody; break;
    case Rigidbody2D::BodyType::KINEMATIC: d.type = b2_kinematicBody; break;
    case Rigidbody2D::BodyType::STATIC: d.type = b2_staticBody; break;
    }
    d.position.Set(p.x, p.y);
    d.angle = t.Rotation() * math::DEG_TO_RAD;
    if (rb.bodyType != Rigidbody2D::BodyType::STATIC) {
        d.linearVelocity = ToB2(rb.velocity);
        if (!rb.fixedRotation) d.angularVelocity = rb.angularVelocity * math::DEG_TO_RAD;
    }
    d.linearDamping = rb.linearDrag;
    d.gravityScale = rb.gravityScale;
    d.fixedRotation = rb.fixedRotation;
    d.allowSleep = rb.sleepMode != Rigidbody2D::SleepMode::NEVER_SLEEP;
    d.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body = state->world.CreateBody(&d);
    rb.syncedVersion = t.Version();
    rb.massDirty = true;
    rb.poseFresh = false;
    // Colliders below may have been waiting for this body, or static until now.
    rb.Owner().VisitTree(false, [](const GameObject& object) {
        for (const auto& component : object.Components())
            if (auto* collider = dynamic_cast<Collider*>(component.get())) collider->resolveDirty = true;
        return true;
    });
}

void PhysicsWorld::DestroyBody(Rigidbody2D& rb) {
    for (b2Fixture* f = rb.body->GetFixtureList(); f; f = f->GetNext()) {
        Collider* c = FromFixture(f);
        c->fixture = nullptr;
        c->attached = nullptr;
        c->resolveDirty = true;
        c->synced = false;
    }
    state->releasing = true;
    state->world.DestroyBody(rb.body);
    state->releasing = false;
    rb.body = nullptr;
}

void PhysicsWorld::DestroyFixture(Collider& c) {
    if (!c.fixture) return;
    b2Body* body = c.fixture->GetBody();
    body->DestroyFixture(c.fixture); // Box2D resets the body's mass, and so its sweep
    c.fixture = nullptr;
    if (c.attached) {
        c.attached->massDirty = true;
        c.attached->poseFresh = false;
    }
    c.attached = nullptr;
    c.synced = false;
}

void PhysicsWorld::DestroyOwnBody(Collider& c) {
    if (!c.ownBody) return;
    if (c.fixture && c.fixture->GetBody() == c.ownBody) c.fixture = nullptr; // goes with the body
    state->world.DestroyBody(c.ownBody);
    c.ownBody = nullptr;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    // The caller saw it on: enabled, active, not being destroyed.
    const uint64_t version = c.Owner().GetTransform().Version();
    // Untouched since the last write-back: the version it saw then (its body's motion
    // leaves the shape in the body's frame as it was). Every later change of the
    // Transform, or of one above it, has a newer version than those written back.
    if (c.synced && version <= state->writtenUpTo) c.seenVersion = version;
    if (!c.resolveDirty && !c.shapeDirty && version == c.seenVersion) {
        c.synced = c.fixture != nullptr;
        return;
    }
    RebuildCollider(c, version);
}

void PhysicsWorld::RebuildCollider(Collider& c, uint64_t version) {
    const Transform& transform = c.Owner().GetTransform();
    // Which body: the nearest Rigidbody2D's, else a static one of its own. A collider
    // on the same object as its body keeps it until the body goes (which marks it).
    Rigidbody2D* rb = c.attached;
    if (c.resolveDirty || !rb || &rb->Owner() != &c.Owner()) rb = c.Owner().GetComponentInParent<Rigidbody2D>();
    b2Body* target = nullptr;
    const Transform* frameOf = &transform;
    if (rb) {
        DestroyOwnBody(c);
        if (rb->body && rb->world == this) {
            target = rb->body;
            frameOf = &rb->Owner().GetTransform();
        }
    } else {
        const Vec3 p = transform.Position();
        const float angle = transform.Rotation() * math::DEG_TO_RAD;
        if (!c.ownBody) {
            if (c.fixture) DestroyFixture(c);
            b2BodyDef d;
            d.type = b2_staticBody;
            d.position.Set(p.x, p.y);
            d.angle = angle;
            d.userData.pointer = reinterpret_cast<uintptr_t>(&c);
            c.ownBody = state->world.CreateBody(&d);
        } else if (version != c.seenVersion) {
            c.ownBody->SetTransform(b2Vec2(p.x, p.y), angle);
        }
        target = c.ownBody;
    }
    if (!target) {
        // Under a Rigidbody2D without a body: nothing until it has one.
        DestroyFixture(c);
        c.resolveDirty = true;
        c.synced = false;
        return;
    }

    Vec2 local[Collider::MAX_POINTS];
    const int count = c.Outline(local);
    assert(count >= 3 && count <= Collider::MAX_POINTS);
    const Frame frame = FrameOf(*frameOf);
    Vec2 points[Collider::MAX_POINTS];
    for (int i = 0; i < count; ++i) points[i] = frame.ToLocal(transform.TransformPoint(Vec3(local[i])).XY());

    const bool sameBody = c.fixture && c.fixture->GetBody() == target;
    const bool sameKind = sameBody && c.fixture->IsSensor() == c.isTrigger && count == c.pointCount;
    bool samePoints = sameKind;
    for (int i = 0; samePoints && i < count; ++i)
        samePoints = Vec2::Distance(points[i], c.points[i]) <= SAME_POINT;
    const bool usable = OutlineUsable(points, count);

    if (!samePoints) {
        if (sameKind && usable) {
            // New outline, same fixture: contacts carry on (a unit's depth scale changes
            // every frame without dropping what touches it).
            SetAsPolygon(*static_cast<b2PolygonShape*>(c.fixture->GetShape()), points, count);
            target->SetTransform(target->GetPosition(), target->GetAngle()); // refits the broad-phase box
        } else {
            DestroyFixture(c);
            if (usable) {
                b2PolygonShape shape;
                SetAsPolygon(shape, points, count);
                b2FixtureDef fd;
                fd.shape = &shape;
                fd.density = 0; // the mass is explicit
                fd.friction = 0;
                fd.isSensor = c.isTrigger;
                const int bit = LayerBit(c.Owner().Layer());
                fd.filter.categoryBits = static_cast<uint16>(1u << bit);
                fd.filter.maskBits = c.IsOn() ? state->masks[bit] : 0;
                fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
                c.fixture = target->CreateFixture(&fd);
                c.filterOn = c.IsOn();
            } else if (!c.warnedShape) {
                c.warnedShape = true;
                Log::Warning(c.TypeName(), " on ", c.Owner().Path(), ": shape thinner than ", MIN_SIDE,
                             " units at its scale; it takes no part in physics");
            }
        }
        std::copy(points, points + count, c.points);
        c.pointCount = count;
        if (rb && c.fixture) rb->massDirty = true;
    }
    c.attached = (rb && c.fixture && target == rb->body) ? rb : nullptr;
    c.seenVersion = version;
    c.resolveDirty = false;
    c.shapeDirty = false;
    c.synced = c.fixture != nullptr;
}

// The step -------------------------------------------------------------------------

void PhysicsWorld::Compact() {
    State& s = *state;
    if (s.deadBodies >= COMPACT_AT && s.deadBodies * 2 >= s.bodies.size()) {
        std::erase(s.bodies, nullptr);
        for (size_t i = 0; i < s.bodies.size(); ++i) s.bodies[i]->worldIndex = i;
        s.deadBodies = 0;
    }
    if (s.deadColliders >= COMPACT_AT && s.deadColliders * 2 >= s.colliders.size()) {
        std::erase(s.colliders, nullptr);
        for (size_t i = 0; i < s.colliders.size(); ++i) s.colliders[i]->worldIndex = i;
        s.deadColliders = 0;
    }
}

void PhysicsWorld::SyncBeforeStep() {
    State& s = *state;
    Compact();
    for (size_t i = 0; i < s.bodies.size(); ++i) {
        Rigidbody2D* rb = s.bodies[i];
        if (!rb) continue;
        // Marked for destruction: it leaves now.
        if (!rb->Enabled() || !rb->Owner().ActiveInHierarchy() || rb->IsDestroying()) {
            Release(*rb);
            continue;
        }
        if (!rb->body) {
            CreateBody(*rb);
        } else if (const uint64_t v = rb->Owner().GetTransform().Version(); v != rb->syncedVersion) {
            const Transform& t = rb->Owner().GetTransform();
            const Vec3 p = t.Position();
            rb->body->SetTransform(b2Vec2(p.x, p.y), t.Rotation() * math::DEG_TO_RAD);
            rb->syncedVersion = v;
            rb->poseFresh = true;
        }
        // Nothing the colliders' sync does below moves a body or reads its force.
        if (rb->force.x != 0 || rb->force.y != 0) {
            rb->body->ApplyForceToCenter(ToB2(rb->force), true);
            rb->force = {};
        }
        const b2Vec2& p = rb->body->GetPosition();
        rb->preX = p.x;
        rb->preY = p.y;
        rb->preAngle = rb->body->GetAngle();
    }
    for (size_t i = 0; i < s.colliders.size(); ++i) {
        Collider* c = s.colliders[i];
        if (!c) continue;
        if (c->IsDestroying()) {
            Release(*c);
            continue;
        }
        if (!c->Owner().ActiveInHierarchy()) { // a switched-off one on a deactivated object
            c->synced = false;
            continue;
        }
        if (!c->Enabled()) { // most units' own colliders: nothing to do but stay off
            if (c->fixture) DestroyFixture(*c);
            c->resolveDirty = true;
            c->synced = false;
            continue;
        }
        SyncCollider(*c);
        if (c->fixture && !c->filterOn) SetColliderOn(*c, true); // a fixture left means it is on
    }
    // After every collider of a body has its shape.
    for (Rigidbody2D* rb : s.bodies)
        if (rb && rb->massDirty && rb->body) rb->ApplyMass();
}

void PhysicsWorld::WriteBack() {
    State& s = *state;
    s.writtenUpTo = 0;
    for (Rigidbody2D* rb : s.bodies) {
        if (!rb || !rb->body) continue;
        rb->poseFresh = false; // the step moved its proxies
        const b2Vec2& p = rb->body->GetPosition();
        const float angle = rb->body->GetAngle();
        if (p.x == rb->preX && p.y == rb->preY && angle == rb->preAngle) continue;
        Transform& t = rb->Owner().GetTransform();
        t.SetPosition({p.x, p.y, t.Position().z});
        if (angle != rb->preAngle) t.SetRotation(angle * math::RAD_TO_DEG);
        rb->syncedVersion = t.Version();
        s.writtenUpTo = rb->syncedVersion; // each write is newer than all before it
    }
    // A body under a parent that moved follows it (a stuck projectile in its unit).
    for (Rigidbody2D* rb : s.bodies) {
        if (!rb || !rb->body) continue;
        const Transform& t = rb->Owner().GetTransform();
        if (const uint64_t v = t.Version(); v != rb->syncedVersion) {
            const Vec3 p = t.Position();
            rb->body->SetTransform(b2Vec2(p.x, p.y), t.Rotation() * math::DEG_TO_RAD);
            rb->syncedVersion = v;
        }
    }
    // The colliders take the versions written here as seen when they are next synced
    // (writtenUpTo).
}

void PhysicsWorld::StepPhysics(float h) {
    if (!(h > 0)) return;
    SyncBeforeStep();
    state->stepping = true;
    state->world.Step(h, def.velocityIterations, def.positionIterations);
    state->stepping = false;
    WriteBack();
    Deliver();
}

void PhysicsWorld::Deliver() {
    State& s = *state;
    if (s.queue.empty()) return;
    s.batch.clear();
    std::swap(s.batch, s.queue); // what handlers cause comes with the next step
    // Stable by the queue's order, without the scratch buffer a stable sort would take.
    std::sort(s.batch.begin(), s.batch.end(), [](const ContactEvent& x, const ContactEvent& y) {
        if (x.orderA != y.orderA) return x.orderA < y.orderA;
        if (x.orderB != y.orderB) return x.orderB < y.orderB;
        return x.sequence < y.sequence;
    });

    auto sendExit = [](const ContactEvent& e) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b || a->IsDestroying() || b->IsDestroying()) return;
        CallSide(*a, *b, false);
        if (e.a && e.b && !a->IsDestroying() && !b->IsDestroying()) CallSide(*b, *a, false);
    };

    for (size_t i = 0; i < s.batch.size();) {
        size_t end = i + 1;
        while (end < s.batch.size() && s.batch[end].key == s.batch[i].key) ++end;
        const PairKey key = s.batch[i].key;
        bool known = s.touching.contains(key);
        bool wanted = known;
        // Within one batch only the last word counts, except that a collider leaving
        // the world ends the pair (a pooled object back at once is a new meeting).
        for (size_t k = i; k < end; ++k) {
            wanted = s.batch[k].touching;
            if (s.batch[k].release && !wanted && known) {
                s.touching.erase(key);
                known = false;
                sendExit(s.batch[k]);
            }
        }
        const ContactEvent& last = s.batch[end - 1];
        if (wanted && !known) {
            Collider* a = last.a.Get();
            Collider* b = last.b.Get();
            if (a && b && a->IsOn() && b->IsOn() && a->fixture && b->fixture) {
                s.touching.insert(key);
                CallSide(*a, *b, true);
                if (last.b && last.a) CallSide(*b, *a, true);
            }
        } else if (!wanted && known) {
            s.touching.erase(key);
            sendExit(last);
        }
        i = end;
    }
    s.batch.clear();
}

} // namespace engine

// Box2D times every step and every island for a profile we never read, and on Linux
// each reading is a clock call: a tenth of a crowded battle's step. These definitions
// stand in for the library's own (the executable's symbols are bound first), so its
// profile reads zero. Nothing here or in Box2D acts on those readings.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
