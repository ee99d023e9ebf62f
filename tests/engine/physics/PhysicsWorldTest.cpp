// Trigger contacts: queued during the step, delivered after it in creation order,
// safe against handlers that change the world, and balanced through a pool cycle.
#include <array>

#include "PhysicsTestSupport.h"

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vec2;
using physicstest::PhysicsTest;
using physicstest::TriggerLog;
using testsupport::HookLog;
using testsupport::HooksOf;
using Hooks = std::vector<std::string>;

namespace {

// Where the units U0..U3 (created in that order) stand along x: creation order, not
// place or Box2D's internal order, must decide who hears first.
using Layout = std::array<int, 4>;

class TriggerOrderTest : public PhysicsTest, public ::testing::WithParamInterface<Layout> {
protected:
    /// Units in creation order, then a trigger strip that is moved onto all of them at once.
    GameObject* MakeScene() {
        for (int i = 0; i < 4; ++i) {
            GameObject* unit = Dynamic("U" + std::to_string(i), {3.0f * static_cast<float>(GetParam()[i]), 0});
            Body(unit).SetVelocity({0.5f, 0});
            units.push_back(unit);
        }
        return Kinematic("T", {4.5f, 10}, {14, 1});
    }
    std::vector<GameObject*> units;
};

TEST_P(TriggerOrderTest, ContactsComeAfterTheStepInCreationOrder) {
    GameObject* strip = MakeScene();
    Step();
    ASSERT_TRUE(HookLog().empty());
    bool sawStepping = false, sawStaleTransform = false;
    for (GameObject* unit : units)
        Messages(unit).onEnter = [&](TriggerLog& self, Collider&) {
            sawStepping |= world->IsStepping();
            // The step is over: transforms already hold the bodies' new places.
            sawStaleTransform |= self.GetTransform().Position().XY() != Body(&self.Owner()).Position();
        };
    strip->GetTransform().SetPosition({4.5f, 0, 0});
    Step();
    EXPECT_EQ(HookLog(), (Hooks{"U0.enter(T)", "T.enter(U0)", "U1.enter(T)", "T.enter(U1)", "U2.enter(T)",
                                "T.enter(U2)", "U3.enter(T)", "T.enter(U3)"}));
    EXPECT_FALSE(sawStepping);
    EXPECT_FALSE(sawStaleTransform);
    EXPECT_EQ(world->TouchingPairCount(), 4u);
}

TEST_P(TriggerOrderTest, FirstContactWinsWhenTheHandlerSwitchesItsColliderOff) {
    GameObject* strip = MakeScene();
    Step();
    Messages(strip).onEnter = [](TriggerLog& self, Collider&) {
        self.Owner().GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
    };
    strip->GetTransform().SetPosition({4.5f, 0, 0});
    Step();
    EXPECT_EQ(HookLog(), (Hooks{"U0.enter(T)", "T.enter(U0)"}));
    HookLog().clear();
    // The one delivered enter gets its exit once the switch-off takes effect.
    Step(2);
    EXPECT_EQ(HookLog(), (Hooks{"U0.exit(T)", "T.exit(U0)"}));
    EXPECT_EQ(world->TouchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, TriggerOrderTest,
                         ::testing::Values(Layout{0, 1, 2, 3}, Layout{3, 2, 1, 0}, Layout{2, 0, 3, 1}, Layout{1, 3, 0, 2}));

// Handlers that change the world while contacts are being delivered ---------------

using Units = std::vector<GameObject*>;

struct HandlerCase {
    const char* name;
    std::function<void(GameObject* strip, Units& units)> action;
    Hooks stripHears; ///< what T's log holds after the delivery and three more steps
    size_t pairsLeft;
    friend void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.name; }
};

class TriggerHandlerTest : public PhysicsTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(TriggerHandlerTest, HandlersMayChangeBodiesCollidersParentsAndLives) {
    std::vector<GameObject*> units;
    for (int i = 0; i < 3; ++i) units.push_back(Dynamic("U" + std::to_string(i), {3.0f * static_cast<float>(i), 0}));
    GameObject* strip = Kinematic("T", {3, 10}, {10, 1});
    Step();
    bool done = false;
    Messages(strip).onEnter = [&](TriggerLog&, Collider&) {
        if (done) return;
        done = true;
        GetParam().action(strip, units);
    };
    strip->GetTransform().SetPosition({3, 0, 0});
    Step(4);
    EXPECT_EQ(HooksOf("T"), GetParam().stripHears);
    EXPECT_EQ(world->TouchingPairCount(), GetParam().pairsLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, TriggerHandlerTest,
    ::testing::Values(
        HandlerCase{"DestroyOther", [](GameObject*, Units& u) { GameObject::Destroy(u[0]); },
                    {"enter(U0)", "enter(U1)", "enter(U2)"}, 2},
        HandlerCase{"DestroySelf", [](GameObject* t, Units&) { GameObject::Destroy(t); }, {"enter(U0)"}, 0},
        HandlerCase{"DeactivateSelf", [](GameObject* t, Units&) { t->SetActive(false); }, {"enter(U0)"}, 0},
        HandlerCase{"SwitchOffAnotherCollider",
                    [](GameObject*, Units& u) { u[1]->GetComponent<engine::BoxCollider2D>()->SetEnabled(false); },
                    {"enter(U0)", "enter(U2)"}, 2},
        HandlerCase{"ReparentSelfUnderOther", [](GameObject* t, Units& u) { t->GetTransform().SetParent(u[0]); },
                    {"enter(U0)", "enter(U1)", "enter(U2)"}, 3},
        HandlerCase{"ChangeOwnBodyType",
                    [](GameObject* t, Units&) { t->GetComponent<Rigidbody2D>()->SetBodyType(Rigidbody2D::BodyType::DYNAMIC); },
                    {"enter(U0)", "enter(U1)", "enter(U2)"}, 3},
        HandlerCase{"MakeOtherKinematic",
                    [](GameObject*, Units& u) {
                        u[2]->GetComponent<Rigidbody2D>()->SetBodyType(Rigidbody2D::BodyType::KINEMATIC);
                    },
                    // Box2D pairs no kinematic body with another: U2 and T part.
                    {"enter(U0)", "enter(U1)", "enter(U2)", "exit(U2)"}, 2},
        HandlerCase{"DeactivateOtherThenBringItBack",
                    [](GameObject*, Units& u) {
                        u[1]->SetActive(false);
                        u[1]->SetActive(true);
                    },
                    // The enter of U1 comes from its new body, a step later.
                    {"enter(U0)", "enter(U2)", "enter(U1)"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The projectile's cycle: strike, stick in, ride along, return to the pool, fly again.

class Sticker : public engine::Component {
public:
    void OnTriggerEnter(Collider& other) override {
        if (stopped) return;
        stopped = true;
        ++strikes;
        auto* rb = Owner().GetComponent<Rigidbody2D>();
        rb->SetBodyType(Rigidbody2D::BodyType::KINEMATIC);
        rb->SetVelocity({});
        rb->SetAngularVelocity(0);
        Owner().GetComponent<engine::BoxCollider2D>()->SetEnabled(false);
        GetTransform().SetParent(&other.Owner());
    }
    void Launch(Vec2 from, Vec2 velocity) {
        stopped = false;
        Owner().GetTransform().SetParent(nullptr);
        Owner().GetTransform().SetPosition({from.x, from.y, 0});
        Owner().SetActive(true);
        auto* rb = Owner().GetComponent<Rigidbody2D>();
        rb->SetBodyType(Rigidbody2D::BodyType::DYNAMIC);
        rb->SetVelocity(velocity);
        Owner().GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
    }
    void ReturnToPool() {
        Owner().SetActive(false);
        Owner().GetTransform().SetParent(nullptr);
    }
    bool stopped = false;
    int strikes = 0;
};

class StickInTest : public PhysicsTest {};

TEST_F(StickInTest, StickInRideAlongReturnToThePoolAndStrikeAgain) {
    GameObject* unit = Dynamic("Unit", {0, 0}, {1, 2});
    GameObject* arrow = Dynamic("Arrow", {-4, 0.3f}, {0.6f, 0.1f}, true);
    Body(arrow).SetGravityScale(1);
    Body(arrow).SetMass(0.1f);
    Body(arrow).SetFixedRotation(false);
    auto* sticker = arrow->AddComponent<Sticker>();
    sticker->Launch({-4, 0.3f}, {12, 2});

    for (int i = 0; i < 50 && !sticker->stopped; ++i) Step();
    ASSERT_EQ(sticker->strikes, 1);
    EXPECT_EQ(arrow->Parent(), unit);
    EXPECT_EQ(HooksOf("Unit"), (Hooks{"enter(Arrow)"}));

    // Stuck: kinematic under the unit, it follows the unit's body.
    const Vec2 offset = Body(arrow).Position() - Body(unit).Position();
    Body(unit).SetVelocity({3, 1});
    Step(10);
    const Vec2 expected = Body(unit).Position() + offset;
    EXPECT_NEAR(Body(arrow).Position().x, expected.x, 1e-4f);
    EXPECT_NEAR(Body(arrow).Position().y, expected.y, 1e-4f);
    EXPECT_NEAR(arrow->GetTransform().Position().x, expected.x, 1e-4f);
    EXPECT_EQ(HooksOf("Unit"), (Hooks{"enter(Arrow)", "exit(Arrow)"}));
    EXPECT_EQ(sticker->strikes, 1);

    // Back in the pool: no body, nothing heard.
    const size_t bodies = world->BodyCount();
    sticker->ReturnToPool();
    EXPECT_FALSE(Body(arrow).IsSimulated());
    EXPECT_EQ(world->BodyCount(), bodies - 1);
    HookLog().clear();
    Step(5);
    EXPECT_EQ(HookLog(), Hooks{});

    // Out again, from somewhere else: a fresh body there, and a fresh strike.
    const Vec2 at = Body(unit).Position();
    sticker->Launch({at.x - 4, at.y + 0.3f}, {12, 2});
    Body(unit).SetVelocity({});
    for (int i = 0; i < 50 && !sticker->stopped; ++i) Step();
    EXPECT_EQ(sticker->strikes, 2);
    EXPECT_EQ(HooksOf("Unit"), Hooks{"enter(Arrow)"});
    EXPECT_EQ(world->TouchingPairCount(), 1u);
    Step();
    EXPECT_EQ(world->TouchingPairCount(), 0u);
}

} // namespace
