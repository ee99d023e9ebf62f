// Colliders: switching off and on, the exit rules, bounds, and shapes that follow
// their object's scale (mirroring included).
#include "PhysicsTestSupport.h"

using engine::Bounds;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;
using physicstest::PhysicsTest;
using testsupport::HookLog;
using testsupport::HooksOf;
using Hooks = std::vector<std::string>;

namespace {

class ColliderTest : public PhysicsTest {};

TEST_F(ColliderTest, SwitchedOffColliderKeepsItsBodyMovingMeetsNothingAndKeepsItsBounds) {
    Static("Zone", {5, 0}, {2, 4});
    GameObject* mover = Dynamic("Mover", {0, 0}, {0.5f, 0.5f});
    Body(mover).SetVelocity({5, 0});
    Box(mover).SetEnabled(false);

    Step(60); // 1.2 s: through the zone and out
    EXPECT_EQ(HookLog(), Hooks{});
    EXPECT_NEAR(Body(mover).Position().x, 6.0f, 1e-3f);
    EXPECT_NEAR(mover->GetTransform().Position().x, 6.0f, 1e-3f);
    const Bounds b = Box(mover).GetBounds();
    EXPECT_NEAR(b.center.x, 6.0f, 1e-3f);
    EXPECT_NEAR(b.size.x, 0.5f, 1e-6f);

    // Back inside and switched on: it meets the zone at the next step.
    Body(mover).SetVelocity({});
    Body(mover).SetPosition({5, 0});
    Box(mover).SetEnabled(true);
    Step();
    EXPECT_EQ(HookLog(), (Hooks{"Zone.enter(Mover)", "Mover.enter(Zone)"}));
    HookLog().clear();
    // Off again while touching: both sides hear the exit after the next step.
    Box(mover).SetEnabled(false);
    Step();
    EXPECT_EQ(HookLog(), (Hooks{"Zone.exit(Mover)", "Mover.exit(Zone)"}));
    EXPECT_EQ(world->TouchingPairCount(), 0u);
}

// How a collider leaves a touching pair, and what each side hears.
struct LeaveCase {
    const char* name;
    void (*leave)(GameObject* mover);
    void (*comeBack)(GameObject* mover); ///< null: it does not come back
    Hooks zoneHears, moverHears;
    friend void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }
};

class TriggerExitTest : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(TriggerExitTest, EveryDeliveredEnterGetsOneExitUnlessAColliderIsDestroyed) {
    Static("Zone", {0, 0}, {4, 4});
    GameObject* mover = Dynamic("Mover", {0, 0});
    Step();
    ASSERT_EQ(HookLog(), (Hooks{"Zone.enter(Mover)", "Mover.enter(Zone)"}));
    HookLog().clear();

    GetParam().leave(mover);
    Step(2);
    EXPECT_EQ(HooksOf("Zone"), GetParam().zoneHears);
    EXPECT_EQ(HooksOf("Mover"), GetParam().moverHears);
    EXPECT_EQ(world->TouchingPairCount(), 0u);

    if (!GetParam().comeBack) return;
    HookLog().clear();
    GetParam().comeBack(mover);
    Step(2);
    EXPECT_EQ(HookLog(), (Hooks{"Zone.enter(Mover)", "Mover.enter(Zone)"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerExitTest,
    ::testing::Values(
        LeaveCase{"SwitchOff", [](GameObject* m) { m->GetComponent<engine::BoxCollider2D>()->SetEnabled(false); },
                  [](GameObject* m) { m->GetComponent<engine::BoxCollider2D>()->SetEnabled(true); },
                  {"exit(Mover)"}, {"exit(Zone)"}},
        // The pool's way: the inactive side hears nothing, its partner is told.
        LeaveCase{"Deactivate", [](GameObject* m) { m->SetActive(false); },
                  [](GameObject* m) { m->SetActive(true); }, {"exit(Mover)"}, {}},
        LeaveCase{"DisableTheBody", [](GameObject* m) { m->GetComponent<Rigidbody2D>()->SetEnabled(false); },
                  [](GameObject* m) { m->GetComponent<Rigidbody2D>()->SetEnabled(true); },
                  {"exit(Mover)"}, {"exit(Zone)"}},
        LeaveCase{"Destroy", [](GameObject* m) { GameObject::Destroy(m); }, nullptr, {}, {}},
        LeaveCase{"MoveAway", [](GameObject* m) { m->GetTransform().SetPosition({10, 0, 0}); },
                  [](GameObject* m) { m->GetTransform().SetPosition({0, 0, 0}); }, {"exit(Mover)"}, {"exit(Zone)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Bounds: from the shape, tight, in world units --------------------------------------

struct BoundsCase {
    const char* name;
    Vec2 position, scale;
    float rotation;
    Vec2 offset, size;
    Vec2 center, extent; ///< expected
    friend void PrintTo(const BoundsCase& c, std::ostream* out) { *out << c.name; }
};

class ColliderBoundsTest : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBoundsTest, BoundsComeFromTheShapeUnderTheTransform) {
    const BoundsCase& c = GetParam();
    GameObject* o = Dynamic("Box", c.position, c.size);
    o->GetTransform().SetLocalScale({c.scale.x, c.scale.y, 1});
    o->GetTransform().SetLocalRotation(c.rotation);
    o->GetTransform().SetLocalPosition({c.position.x, c.position.y, 2});
    Box(o).SetOffset(c.offset);
    for (bool step : {false, true}) { // before the body exists, and after
        if (step) Step();
        const Bounds b = Box(o).GetBounds();
        EXPECT_NEAR(b.center.x, c.center.x, 1e-5f);
        EXPECT_NEAR(b.center.y, c.center.y, 1e-5f);
        EXPECT_NEAR(b.center.z, 2.0f, 1e-6f);
        EXPECT_NEAR(b.size.x, 2 * c.extent.x, 1e-5f);
        EXPECT_NEAR(b.size.y, 2 * c.extent.y, 1e-5f);
        EXPECT_NEAR(b.Top(), c.center.y + c.extent.y, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderBoundsTest,
    ::testing::Values(BoundsCase{"Plain", {1, 2}, {1, 1}, 0, {0, 0}, {2, 1}, {1, 2}, {1, 0.5f}},
                      BoundsCase{"Offset", {1, 2}, {1, 1}, 0, {1, 0.5f}, {2, 1}, {2, 2.5f}, {1, 0.5f}},
                      BoundsCase{"Mirrored", {1, 2}, {-1, 1}, 0, {1, 0.5f}, {2, 1}, {0, 2.5f}, {1, 0.5f}},
                      BoundsCase{"Scaled", {0, 0}, {2, 3}, 0, {1, 1}, {1, 1}, {2, 3}, {1, 1.5f}},
                      BoundsCase{"MirroredAndSquashed", {0, 0}, {-2, 0.5f}, 0, {1, 1}, {2, 2}, {-2, 0.5f}, {2, 0.5f}},
                      BoundsCase{"QuarterTurn", {0, 0}, {1, 1}, 90, {1, 0}, {2, 1}, {0, 1}, {0.5f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fixture follows the bounds: probes find it where the mirrored shape stands ---

class ColliderMirrorTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ColliderMirrorTest, NegativeXScaleMirrorsAnOffsetCollider) {
    // The collider on the body's own object, or on a child of it (the scale on the child).
    const bool onChild = GetParam();
    GameObject* unit = GameObject::Create("Unit");
    auto* rb = unit->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    GameObject* holder = onChild ? GameObject::Create("Hitbox", unit) : unit;
    auto* box = holder->AddComponent<engine::BoxCollider2D>();
    box->SetOffset({2, 0});
    box->SetTrigger(true);
    holder->GetTransform().SetLocalScale({-1, 1, 1});
    Dynamic("Left", {-2, 0}, {0.2f, 0.2f});
    Dynamic("Right", {2, 0}, {0.2f, 0.2f});

    Step();
    EXPECT_EQ(HooksOf("Left"), Hooks{"enter(" + holder->Name() + ")"});
    EXPECT_EQ(HooksOf("Right"), Hooks{});
    EXPECT_EQ(box->AttachedRigidbody(), rb);

    // Facing the other way at run time: the shape is rebuilt at the next step.
    HookLog().clear();
    holder->GetTransform().SetLocalScale({1, 1, 1});
    Step(2);
    EXPECT_EQ(HooksOf("Left"), Hooks{"exit(" + holder->Name() + ")"});
    EXPECT_EQ(HooksOf("Right"), Hooks{"enter(" + holder->Name() + ")"});
    EXPECT_NEAR(box->GetBounds().center.x, 2.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Holders, ColliderMirrorTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ChildObject" : "BodyObject"; });

TEST_F(ColliderTest, ScaleChangesReshapeWithoutTriggerMessages) {
    // A unit's depth scale changes every frame; what touches it stays touching.
    Static("Zone", {0, 0}, {4, 4});
    GameObject* unit = Dynamic("Unit", {0, 0});
    Step();
    HookLog().clear();
    for (int i = 1; i <= 10; ++i) {
        unit->GetTransform().SetLocalScale({1.0f + 0.05f * static_cast<float>(i), 1.0f, 1});
        Step();
    }
    EXPECT_EQ(HookLog(), Hooks{});
    EXPECT_EQ(world->TouchingPairCount(), 1u);
    EXPECT_NEAR(Box(unit).GetBounds().size.x, 1.5f, 1e-5f);
}

// A moving unit whose scale changes after its body's motion was written back: at once
// in a trigger handler of that same step, or in the frame after it. Either way the
// next step meets with the new shape.
class ReshapeAfterWriteBackTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ReshapeAfterWriteBackTest, AMovingUnitWidenedAfterItsStepReachesWhatTheNewShapeTouches) {
    const bool inHandler = GetParam();
    Static("Far", {3, 0}, {1, 1}); // from x = 2.5; the unit's right side is at 0.5, then 2.55
    Static("Gate", {0, 5}, {1, 1});
    GameObject* unit = Dynamic("Unit", {0, 0});
    GameObject* probe = Dynamic("Probe", {0, 8}, {0.2f, 0.2f});
    Body(unit).SetVelocity({0.5f, 0});
    Step(2);
    Body(probe).SetPosition({0, 5});
    auto widen = [unit] { unit->GetTransform().SetLocalScale({5, 1, 1}); };
    if (inHandler) Messages(probe).onEnter = [&](auto&, engine::Collider&) { widen(); };
    Step();
    ASSERT_EQ(HooksOf("Probe"), Hooks{"enter(Gate)"});
    EXPECT_EQ(HooksOf("Unit"), Hooks{});
    if (!inHandler) widen();
    Step();
    EXPECT_EQ(HooksOf("Unit"), Hooks{"enter(Far)"});
    EXPECT_NEAR(Box(unit).GetBounds().Right(), 0.5f + 4 * 0.5f * engine::Time::FIXED_DELTA + 2.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(When, ReshapeAfterWriteBackTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "InATriggerHandler" : "InTheNextFrame"; });

TEST_F(ColliderTest, ColliderWithoutBodyIsStaticAndFollowsItsObject) {
    GameObject* edge = Static("Edge", {0, 0}, {1, 4});
    GameObject* probe = Dynamic("Probe", {10, 0}, {0.2f, 0.2f});
    Step();
    EXPECT_EQ(Box(edge).AttachedRigidbody(), nullptr);
    EXPECT_EQ(HookLog(), Hooks{});
    edge->GetTransform().SetPosition({10, 0, 0}); // placed by code (the field's ends follow the foreground)
    Step();
    EXPECT_EQ(HooksOf("Probe"), Hooks{"enter(Edge)"});
    EXPECT_NEAR(Body(probe).Position().x, 10.0f, 1e-6f); // a trigger pushes nothing
}

TEST_F(ColliderTest, LayersThatDoNotMeetPassThroughWhileOthersStillStrike) {
    // Units walk through each other; projectiles on the default layer still strike them.
    world->SetLayersCollide("Units", "Units", false);
    EXPECT_FALSE(world->LayersCollide("Units", "Units"));
    EXPECT_TRUE(world->LayersCollide("Units", "Default"));
    auto unit = [&](const char* name, float x, float vx) {
        GameObject* o = GameObject::Create(name);
        o->SetLayer("Units");
        o->GetTransform().SetPosition({x, 0, 0});
        auto* rb = o->AddComponent<Rigidbody2D>();
        rb->SetGravityScale(0);
        rb->SetVelocity({vx, 0});
        o->AddComponent<engine::BoxCollider2D>();
        o->AddComponent<physicstest::TriggerLog>();
        return o;
    };
    GameObject* a = unit("A", -2, 2);
    GameObject* b = unit("B", 2, -2);
    GameObject* arrow = Dynamic("Arrow", {0, 3}, {0.5f, 0.1f}, true);
    Body(arrow).SetGravityScale(1);
    Step(50); // 1 s: A and B cross each other; the arrow falls through both
    EXPECT_NEAR(Body(a).Position().x, 0.0f, 1e-3f); // never pushed
    EXPECT_NEAR(Body(b).Position().x, 0.0f, 1e-3f);
    EXPECT_EQ(HooksOf("A"), (Hooks{"enter(Arrow)", "exit(Arrow)"}));
    EXPECT_EQ(HooksOf("B"), (Hooks{"enter(Arrow)", "exit(Arrow)"}));
    // Switched off and on, a collider keeps its layer's rule.
    Box(a).SetEnabled(false);
    Box(a).SetEnabled(true);
    Body(a).SetVelocity({2, 0});
    Step(25);
    EXPECT_NEAR(Body(a).Position().x, 1.0f, 1e-3f);
}

TEST_F(ColliderTest, TooThinShapeIsLoggedOnceAndTakesNoPart) {
    engine::LogCapture capture;
    GameObject* sliver = Static("Sliver", {0, 0}, {1, 0.001f});
    Dynamic("Probe", {0, 0}, {0.5f, 0.5f});
    Step(3);
    EXPECT_EQ(HookLog(), Hooks{});
    EXPECT_TRUE(capture.Contains("BoxCollider2D on Sliver"));
    EXPECT_NEAR(Box(sliver).GetBounds().size.y, 0.001f, 1e-7f);
    // Grown to a usable size, it takes part.
    Box(sliver).SetSize({1, 1});
    Step();
    EXPECT_EQ(HooksOf("Probe"), Hooks{"enter(Sliver)"});
}

} // namespace
