#pragma once
// One small physics world per test: a fresh engine with a PhysicsWorld system, frames
// of exactly one fixed step, and a component that logs trigger messages into the
// shared hook log as "<object>.enter(<other>)" / "<object>.exit(<other>)".
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineTypes.h"
#include "engine/loop/Time.h"
#include "engine/object/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "support/EngineTest.h"

namespace physicstest {

class TriggerLog : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        testsupport::HookLog().push_back(Owner().Name() + ".enter(" + other.Owner().Name() + ")");
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerExit(engine::Collider& other) override {
        testsupport::HookLog().push_back(Owner().Name() + ".exit(" + other.Owner().Name() + ")");
        if (onExit) onExit(*this, other);
    }
    std::function<void(TriggerLog&, engine::Collider&)> onEnter, onExit;
};

class PhysicsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterPhysicsTypes(engine::TypeRegistry::Current());
        world = std::make_unique<engine::PhysicsWorld>();
        engine->AddSystem(world.get());
    }
    void TearDown() override {
        EngineTest::TearDown(); // the scene closes first: components leave the world
        world.reset();
    }

    /// Frames of one fixed step each.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) engine->Frame(engine::Time::FIXED_DELTA);
    }

    /// An object with a box collider and a TriggerLog; with a body unless `body` is null.
    engine::GameObject* MakeBox(const std::string& name, engine::Vec2 position, engine::Vec2 size, bool trigger,
                                const engine::Rigidbody2D::BodyType* body, engine::GameObject* parent = nullptr) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        object->GetTransform().SetPosition({position.x, position.y, 0});
        if (body) {
            auto* rb = object->AddComponent<engine::Rigidbody2D>();
            rb->SetBodyType(*body);
            rb->SetGravityScale(0);
        }
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        object->AddComponent<TriggerLog>();
        return object;
    }
    engine::GameObject* Dynamic(const std::string& name, engine::Vec2 position, engine::Vec2 size = {1, 1},
                                bool trigger = false, engine::GameObject* parent = nullptr) {
        static constexpr auto type = engine::Rigidbody2D::BodyType::DYNAMIC;
        return MakeBox(name, position, size, trigger, &type, parent);
    }
    engine::GameObject* Kinematic(const std::string& name, engine::Vec2 position, engine::Vec2 size = {1, 1},
                                  bool trigger = true, engine::GameObject* parent = nullptr) {
        static constexpr auto type = engine::Rigidbody2D::BodyType::KINEMATIC;
        return MakeBox(name, position, size, trigger, &type, parent);
    }
    /// A collider without a body: static.
    engine::GameObject* Static(const std::string& name, engine::Vec2 position, engine::Vec2 size = {1, 1},
                               bool trigger = true) {
        return MakeBox(name, position, size, trigger, nullptr);
    }

    static engine::Rigidbody2D& Body(engine::GameObject* o) { return *o->GetComponent<engine::Rigidbody2D>(); }
    static engine::BoxCollider2D& Box(engine::GameObject* o) { return *o->GetComponent<engine::BoxCollider2D>(); }
    static TriggerLog& Messages(engine::GameObject* o) { return *o->GetComponent<TriggerLog>(); }

    std::unique_ptr<engine::PhysicsWorld> world;
};

} // namespace physicstest
