// One physics step of a busy field: 300 units (dynamic, no gravity, run by forces
// against drag, box colliders) and 100 projectiles in flight (dynamic under gravity,
// trigger boxes) falling through them. Measured: PhysicsWorld::StepPhysics (syncs,
// Box2D, write-backs, trigger delivery) plus the forces and relaunches the game would
// make between steps. The budget is 0.3 ms a step.
//   /0: units on a layer that does not meet itself (formations overlap in depth and
//       walk through each other, as in a match); projectiles strike them.
//   /1: for comparison, every unit solid against every other, packed on the field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace {

constexpr int UNITS = 300;
constexpr int PROJECTILES = 100;
constexpr float FIELD = 120.0f; // units stand between x = 0 and FIELD, y = -3 .. 0

struct Hits : engine::Component {
    int count = 0;
    void OnTriggerEnter(engine::Collider&) override { ++count; }
};

engine::Rigidbody2D* MakeBody(const char* name, engine::Vec2 at, engine::Vec2 size, bool trigger) {
    engine::GameObject* o = engine::GameObject::Create(name);
    if (!trigger) o->SetLayer("Units");
    o->GetTransform().SetPosition({at.x, at.y, at.y});
    auto* rb = o->AddComponent<engine::Rigidbody2D>();
    auto* box = o->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return rb;
}

void BM_PhysicsStep300Bodies100Triggers(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    engine::Random::Seed(7);
    auto engine = std::make_unique<engine::Engine>();
    auto world = std::make_unique<engine::PhysicsWorld>();
    const bool unitsMeet = state.range(0) != 0;
    if (!unitsMeet) world->SetLayersCollide("Units", "Units", false);

    std::vector<engine::Rigidbody2D*> units, projectiles;
    for (int i = 0; i < UNITS; ++i) {
        const engine::Vec2 at{engine::Random::Range(0.0f, FIELD), engine::Random::Range(-3.0f, 0.0f)};
        engine::Rigidbody2D* rb = MakeBody("Unit", at, {0.6f, 1.6f}, false);
        rb->SetGravityScale(0);
        rb->SetLinearDrag(4);
        units.push_back(rb);
    }
    for (int i = 0; i < PROJECTILES; ++i) {
        engine::Rigidbody2D* rb = MakeBody("Arrow", {0, 0}, {0.6f, 0.08f}, true);
        rb->SetMass(0.1f);
        rb->Owner().AddComponent<Hits>();
        projectiles.push_back(rb);
    }
    auto launch = [](engine::Rigidbody2D* rb) {
        const float x = engine::Random::Range(0.0f, FIELD);
        rb->SetPosition({x, engine::Random::Range(0.5f, 3.0f)});
        rb->SetVelocity({engine::Random::Range(-12.0f, 12.0f), engine::Random::Range(2.0f, 6.0f)});
    };
    for (auto* rb : projectiles) launch(rb);

    const float h = engine::Time::FIXED_DELTA;
    int step = 0;
    auto game = [&] { // what units and projectiles do between steps
        for (size_t i = 0; i < units.size(); ++i) {
            const float dir = ((static_cast<int>(i) + step / 150) % 2 == 0) ? 1.0f : -1.0f;
            units[i]->AddForce({8.0f * dir, 0});
        }
        for (auto* rb : projectiles)
            if (rb->Position().y < -4.0f) launch(rb);
        ++step;
    };
    for (int i = 0; i < 50; ++i) { // bodies made, contacts settled
        game();
        world->StepPhysics(h);
    }
    for (auto _ : state) {
        game(); // a microsecond or so; timing around it would cost more than it does
        world->StepPhysics(h);
    }
    int hits = 0;
    for (auto* rb : projectiles) hits += rb->Owner().GetComponent<Hits>()->count;
    state.counters["trigger_enters"] = benchmark::Counter(hits);
    state.counters["bodies"] = benchmark::Counter(static_cast<double>(world->BodyCount()));
    world.reset();
    engine.reset();
}
BENCHMARK(BM_PhysicsStep300Bodies100Triggers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
