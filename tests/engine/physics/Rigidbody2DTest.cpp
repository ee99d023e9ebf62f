// Bodies: drag, gravity, explicit mass through type changes, forces between steps,
// transforms driving bodies (teleports, kinematic children, pooled reactivation),
// the per-step speed cap and the fields read from content.
#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/object/TypeRegistry.h"

using engine::GameObject;
using engine::Rigidbody2D;
using engine::Time;
using engine::Vec2;
using physicstest::PhysicsTest;
using BodyType = engine::Rigidbody2D::BodyType;

namespace {

constexpr float H = Time::FIXED_DELTA;

class Rigidbody2DTest : public PhysicsTest {};

// Drag ------------------------------------------------------------------------------

class BodyDragTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

// Expects the implicit form of drag: the speed is divided by 1 + H·c and not multiplied by 1 −
// H·c. With c = 10 each step divides by 1.2, so 3 becomes 2.5, then about 2.083. The divisor is
// never below 1, so even a huge drag can only slow the body, not turn it round.
TEST_P(BodyDragTest, DragDividesTheVelocityByOnePlusHTimesDragEachStep) {
    const float c = GetParam();
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetLinearDrag(c);
    const Vec2 v0{3, -4};
    Body(o).SetVelocity(v0);
    float factor = 1;
    float x = 0;
    for (int step = 1; step <= 5; ++step) {
        Step();
        factor /= 1.0f + H * c;
        x += H * v0.x * factor; // the position moves with the new velocity
        const Vec2 v = Body(o).Velocity();
        // The tolerance scales with the expected speed, because at drag 1e6 each step divides by
        // 20001 and five steps leave about 1e-21. A fixed tolerance would accept almost anything
        // there. The 1e-30 keeps the allowance above zero.
        EXPECT_NEAR(v.x, v0.x * factor, 1e-5f * std::fabs(v0.x * factor) + 1e-30f) << "step " << step;
        EXPECT_NEAR(v.y, v0.y * factor, 1e-5f * std::fabs(v0.y * factor) + 1e-30f) << "step " << step;
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
        EXPECT_NEAR(Body(o).Position().x, x, 1e-5f + 1e-5f * std::fabs(x));
    }
}

// 0 keeps the factor at 1, so the body must coast unchanged; 1e6 is the extreme at which an
// explicit drag formula would overshoot and blow up.
INSTANTIATE_TEST_SUITE_P(Drags, BodyDragTest, ::testing::Values(0.0f, 1.0f, 10.0f, 1e6f));

TEST_F(Rigidbody2DTest, NegativeDragIsRefused) {
    engine::LogCapture capture;
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetLinearDrag(4);
    // The value set just before has to survive: a refused drag is neither stored nor clamped to 0.
    Body(o).SetLinearDrag(-1);
    EXPECT_EQ(Body(o).LinearDrag(), 4.0f);
    EXPECT_TRUE(capture.Contains("drag must be 0 or more"));
}

// Gravity ---------------------------------------------------------------------------

class BodyGravityTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(BodyGravityTest, BodiesFallByTheirGravityScale) {
    const float scale = GetParam();
    GameObject* o = Dynamic("Body", {0, 100});
    // MakeBox turns gravity off for its bodies, so a test about falling has to set the scale
    // itself.
    Body(o).SetGravityScale(scale);
    Step(10);
    // At scale 1 ten steps give −9.81 · 0.02 · 10 = −1.962; the position below drops by 9.81 ·
    // 0.0004 · 55, about 0.216.
    EXPECT_NEAR(Body(o).Velocity().y, -9.81f * scale * H * 10, 1e-4f);
    EXPECT_NEAR(Body(o).Velocity().x, 0.0f, 1e-6f);
    // Semi-implicit Euler: y drops by h²·g·(1 + 2 + … + 10).
    EXPECT_NEAR(o->GetTransform().Position().y, 100 - 9.81f * scale * H * H * 55, 1e-3f);
    // Without gravity the height must be exactly what was set, so this compares without a
    // tolerance: stepping and copying back to the transform may not add rounding.
    if (scale == 0) {
        EXPECT_EQ(o->GetTransform().Position().y, 100.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, BodyGravityTest, ::testing::Values(1.0f, 0.0f, 2.0f));

TEST_F(Rigidbody2DTest, GravityIsTheWorldsAndKinematicBodiesIgnoreIt) {
    EXPECT_EQ(world->Gravity(), (Vec2{0, -9.81f}));
    // Gravity gets an x part as well, so the test notices if only the vertical axis reaches the
    // bodies. Five steps give the falling body a velocity of about (0.1, −2).
    world->SetGravity({1, -20});
    GameObject* falling = Dynamic("Falling", {0, 0});
    GameObject* hanging = Kinematic("Hanging", {5, 0});
    Body(falling).SetGravityScale(1);
    // The helper left this scale at 0. Without setting it to 1 the body would hang still for that
    // reason, and the test would prove nothing about kinematic bodies.
    Body(hanging).SetGravityScale(1);
    Step(5);
    EXPECT_NEAR(Body(falling).Velocity().x, 1 * H * 5, 1e-5f);
    EXPECT_NEAR(Body(falling).Velocity().y, -20 * H * 5, 1e-4f);
    EXPECT_EQ(Body(hanging).Velocity(), (Vec2{0, 0}));
    EXPECT_EQ(Body(hanging).Position(), (Vec2{5, 0}));
}

// Mass ------------------------------------------------------------------------------

struct MassCase {
    const char* name;
    // An empty list leaves the body DYNAMIC, as the helper made it. The test asserts the final
    // type, because a force moves no other kind.
    std::vector<BodyType> types; ///< set one after another, ending DYNAMIC
    // Applied after each change to a type other than DYNAMIC, so the new mass is set while the
    // body ignores forces and must still count once it is DYNAMIC again.
    float massWhileRetyped;      ///< 0: mass not touched
    bool turnFreely;
    // Lets GoogleTest show the case's name in its output instead of the raw bytes of the struct.
    friend void PrintTo(const MassCase& c, std::ostream* out) { *out << c.name; }
};

class BodyMassTest : public PhysicsTest, public ::testing::WithParamInterface<MassCase> {};

TEST_P(BodyMassTest, ExplicitMassHoldsAfterBodyTypeChanges) {
    const MassCase& c = GetParam();
    GameObject* o = Dynamic("Body", {0, 0}, {3, 3}); // a big shape: its area must not matter
    Body(o).SetMass(2);
    Step();
    for (BodyType type : c.types) {
        Body(o).SetBodyType(type);
        if (c.massWhileRetyped > 0 && type != BodyType::DYNAMIC) Body(o).SetMass(c.massWhileRetyped);
        Step();
    }
    // Box2D works out a body's mass data again from its shapes when its type or fixed rotation
    // changes. Freeing the rotation last checks that the explicit mass outlasts that too, with no
    // later step or retyping to restore it.
    if (c.turnFreely) Body(o).SetFixedRotation(false);
    ASSERT_EQ(Body(o).GetBodyType(), BodyType::DYNAMIC);
    const float mass = c.massWhileRetyped > 0 ? c.massWhileRetyped : 2.0f;
    EXPECT_EQ(Body(o).Mass(), mass);
    // Starting from rest makes the velocity after one step a direct measure of the simulated mass,
    // not only of the number the getter returns: 0.02 · 10 / 2 = 0.1 for mass 2, and 0.05 for mass
    // 4.
    Body(o).SetVelocity({});
    Body(o).AddForce({10, 0});
    Step();
    EXPECT_NEAR(Body(o).Velocity().x, H * 10 / mass, 1e-6f);
    EXPECT_EQ(Body(o).PendingForce(), (Vec2{0, 0}));
    Step();
    EXPECT_NEAR(Body(o).Velocity().x, H * 10 / mass, 1e-6f); // the force was for one step
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, BodyMassTest,
    ::testing::Values(MassCase{"NeverRetyped", {}, 0, false},
                      MassCase{"ThroughKinematic", {BodyType::KINEMATIC, BodyType::DYNAMIC}, 0, false},
                      MassCase{"ThroughStatic", {BodyType::STATIC, BodyType::DYNAMIC}, 0, false},
                      MassCase{"ThroughBoth", {BodyType::KINEMATIC, BodyType::STATIC, BodyType::DYNAMIC}, 0, true},
                      MassCase{"MassSetWhileKinematic", {BodyType::KINEMATIC, BodyType::DYNAMIC}, 4, true},
                      MassCase{"TurningFreely", {}, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rigidbody2DTest, ZeroMassIsRefused) {
    engine::LogCapture capture;
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetMass(0);
    Body(o).SetMass(-3);
    // No valid mass was set before, so the default is what must remain after both the zero and the
    // negative call.
    EXPECT_EQ(Body(o).Mass(), Rigidbody2D::DEFAULT_MASS);
    EXPECT_TRUE(capture.Contains("mass must be above 0"));
}

// Forces ----------------------------------------------------------------------------

TEST_F(Rigidbody2DTest, ForcesAccumulateUntilTheNextFixedStep) {
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetMass(0.5f);
    Step();
    // The scale is static state of Time, and Step() also goes through Frame, so it must return to
    // 1 before a step can run again.
    Time::SetTimeScale(0); // paused: frames run no fixed step
    Body(o).AddForce({1, 0});
    engine->Frame(H);
    Body(o).AddForce({2, 1});
    engine->Frame(H);
    // Both frames' forces are summed, {1, 0} + {2, 1}, and the velocity stays untouched until a
    // fixed step consumes them.
    EXPECT_EQ(Body(o).PendingForce(), (Vec2{3, 1}));
    EXPECT_EQ(Body(o).Velocity(), (Vec2{0, 0}));
    Time::SetTimeScale(1);
    Step();
    // The whole sum acts for one step: 0.02 · 3 / 0.5 = 0.12 along x and 0.04 along y.
    EXPECT_NEAR(Body(o).Velocity().x, H * 3 / 0.5f, 1e-6f);
    EXPECT_NEAR(Body(o).Velocity().y, H * 1 / 0.5f, 1e-6f);
    EXPECT_EQ(Body(o).PendingForce(), (Vec2{0, 0}));
}

TEST_F(Rigidbody2DTest, ARestingBodyStaysPutUntilAForceOrItsOwnerWakesIt) {
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetGravityScale(0);
    Body(o).SetVelocity({1, 0});
    Step();
    Body(o).SetResting(true);
    EXPECT_TRUE(Body(o).IsResting());
    // Putting a body to rest also drops its velocity, so waking it later does not resume the old
    // motion.
    EXPECT_EQ(Body(o).Velocity(), (Vec2{0, 0}));
    const float x = o->GetTransform().Position().x;
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(o->GetTransform().Position().x, x) << "left out of the step";

    Body(o).AddForce({5, 0});
    Step();
    EXPECT_FALSE(Body(o).IsResting()) << "a force wakes it";
    EXPECT_GT(o->GetTransform().Position().x, x);

    Body(o).SetResting(true);
    Body(o).SetResting(false);
    EXPECT_FALSE(Body(o).IsResting());
}

TEST_F(Rigidbody2DTest, OnlyABodyAllowedToSleepRestsByItselfAndAForceOrAMovingTriggerStillReachesIt) {
    GameObject* sleeper = Dynamic("Sleeper", {0, 0});
    // Only this body is given a sleep mode. The other keeps the default, and is otherwise set up
    // alike so that the mode alone explains the difference.
    Body(sleeper).SetSleepMode(Rigidbody2D::SleepMode::START_AWAKE);
    GameObject* wakeful = Dynamic("Wakeful", {10, 0});
    Body(sleeper).SetVelocity({1, 0});
    Body(wakeful).SetVelocity({1, 0});
    // Drag 20 divides the speed by 1.4 each step, so after 25 steps about 0.0002 is left of 1. The
    // bodies come to rest without a force or a call that could itself affect sleeping.
    Body(sleeper).SetLinearDrag(20);
    Body(wakeful).SetLinearDrag(20);
    Step(25); // 0.5 s: slowed to a stop, not yet still for long enough
    EXPECT_FALSE(Body(sleeper).IsResting());
    Step(50);
    EXPECT_TRUE(Body(sleeper).IsResting()) << "still for half a second";
    EXPECT_FALSE(Body(wakeful).IsResting()) << "bodies never sleep unless their mode lets them";
    EXPECT_EQ(Body(sleeper).Velocity(), (Vec2{0, 0}));

    // A moving trigger meets the sleeping body, and the sleeper hears it.
    testsupport::HookLog().clear();
    const float x = Body(sleeper).Position().x;
    // The arrow covers 0.4 a step and has 2.4 to go before the boxes touch, so it arrives after
    // about 6 steps. In 15 steps it travels 6 units and passes right through, as a trigger does
    // not collide.
    GameObject* arrow = Dynamic("Arrow", {x - 3, 0}, {0.2f, 0.2f}, true);
    Body(arrow).SetVelocity({20, 0});
    Step(15);
    EXPECT_NE(std::find(testsupport::HookLog().begin(), testsupport::HookLog().end(), "Sleeper.enter(Arrow)"),
              testsupport::HookLog().end());
    EXPECT_TRUE(Body(sleeper).IsResting()) << "a trigger does not wake it";

    Body(sleeper).AddForce({50, 0});
    Step();
    EXPECT_FALSE(Body(sleeper).IsResting()) << "a force wakes it";
    EXPECT_GT(Body(sleeper).Position().x, x);

    // Switched to never sleeping while asleep: it wakes and stays awake.
    Step(80);
    // An assertion, because the mode switch below tests waking only if the body really is asleep
    // here.
    ASSERT_TRUE(Body(sleeper).IsResting());
    Body(sleeper).SetSleepMode(Rigidbody2D::SleepMode::NEVER_SLEEP);
    // 80 steps are 1.6 s, longer than the 75 steps within which the same body fell asleep earlier,
    // so it would be resting again if the old mode were still in force.
    Step(80);
    EXPECT_FALSE(Body(sleeper).IsResting());
}

TEST_F(Rigidbody2DTest, KinematicAndStaticBodiesIgnoreForces) {
    GameObject* k = Kinematic("K", {0, 0});
    // Static() makes a collider without a Rigidbody2D, and Body() dereferences the component it
    // looks up. A body of type STATIC is therefore built by hand.
    GameObject* s = MakeBox("S", {5, 0}, {1, 1}, false, nullptr);
    s->AddComponent<Rigidbody2D>()->SetBodyType(BodyType::STATIC);
    Body(k).AddForce({100, 0});
    Body(s).AddForce({100, 0});
    Body(s).SetVelocity({1, 0});
    Step(3);
    EXPECT_EQ(Body(k).Position(), (Vec2{0, 0}));
    EXPECT_EQ(Body(s).Position(), (Vec2{5, 0}));
    // A velocity given to a static body must read back as zero, not just fail to move it.
    EXPECT_EQ(Body(s).Velocity(), (Vec2{0, 0}));
}

// Transforms and bodies -------------------------------------------------------------

TEST_F(Rigidbody2DTest, SettingTheTransformMovesTheBody) {
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetVelocity({1, 0});
    Step(3);
    o->GetTransform().SetPosition({10, 5, 7});
    Step();
    // The teleport sets the start of the step and keeps the velocity: from 10 the body travels one
    // more step at speed 1, to 10.02.
    EXPECT_NEAR(Body(o).Position().x, 10 + H, 1e-5f);
    EXPECT_NEAR(Body(o).Position().y, 5.0f, 1e-6f);
    EXPECT_EQ(o->GetTransform().Position().z, 7.0f); // depth is the game's, never the body's
    EXPECT_NEAR(Body(o).Velocity().x, 1.0f, 1e-6f);
    // The body's own setter moves both at once.
    Body(o).SetPosition({-3, 2});
    // Checked with no step in between, so the setter itself has to write the transform.
    EXPECT_EQ(o->GetTransform().Position().XY(), (Vec2{-3, 2}));
    EXPECT_EQ(Body(o).Position(), (Vec2{-3, 2}));
}

TEST_F(Rigidbody2DTest, RotationFollowsTheBodyUnlessFixed) {
    GameObject* spinner = Dynamic("Spinner", {0, 0});
    GameObject* fixed = Dynamic("Fixed", {5, 0});
    Body(spinner).SetFixedRotation(false);
    Body(spinner).SetAngularVelocity(90);
    // This body's fixed rotation is never set, so the test also pins the default: fixed, with spin
    // having no effect.
    Body(fixed).SetAngularVelocity(90);
    Step(10);
    EXPECT_NEAR(spinner->GetTransform().Rotation(), 18.0f, 1e-3f);
    EXPECT_NEAR(Body(spinner).AngularVelocity(), 90.0f, 1e-3f);
    EXPECT_NEAR(fixed->GetTransform().Rotation(), 0.0f, 1e-6f);
    Body(fixed).SetRotation(30); // turned by code, as a projectile along its flight
    // The step must keep the angle set by code; fixing the rotation stops the simulation from
    // turning the body, not the setter.
    Step();
    EXPECT_NEAR(fixed->GetTransform().Rotation(), 30.0f, 1e-4f);
    EXPECT_NEAR(Body(fixed).Rotation(), 30.0f, 1e-4f);
}

TEST_F(Rigidbody2DTest, TurningToTheAngleItHasLeavesTheTransformAsItWas) {
    // A projectile turns along its flight every frame, with more frames than steps.
    GameObject* arrow = Dynamic("Arrow", {0, 0}, {0.6f, 0.1f}, true);
    Body(arrow).SetVelocity({3, 1});
    Step();
    Body(arrow).SetRotation(20);
    // The version stands in for the cost of a change: if a repeated angle moved it on, whatever
    // compares versions would see a change where there was none.
    const uint64_t turned = arrow->GetTransform().Version();
    Body(arrow).SetRotation(20); // a frame without a step
    EXPECT_EQ(arrow->GetTransform().Version(), turned);
    EXPECT_FLOAT_EQ(arrow->GetTransform().Rotation(), 20.0f);
    Body(arrow).SetRotation(21);
    EXPECT_NE(arrow->GetTransform().Version(), turned);
    Step();
    // After a step the same angle goes to the body again and it still stands there.
    Body(arrow).SetRotation(21);
    EXPECT_NEAR(Body(arrow).Rotation(), 21.0f, 1e-4f);
    // Two steps at speed 3 give 0.12, so the turns in between neither cost nor added any travel.
    EXPECT_NEAR(Body(arrow).Position().x, 2 * 3 * H, 1e-5f);

    // Something hanging on it still hears of every turn (its chain version moves on).
    GameObject* flame = GameObject::Create("Flame", arrow);
    const uint64_t before = flame->GetTransform().Version();
    // Same angle and no step since the last call, as in the repeated turn above, yet the child's
    // version must move. A shortcut for unchanged angles may not skip an object that has children.
    Body(arrow).SetRotation(21);
    EXPECT_NE(flame->GetTransform().Version(), before);
}

TEST_F(Rigidbody2DTest, KinematicChildFollowsItsMovingParent) {
    GameObject* parent = Dynamic("Parent", {0, 0});
    GameObject* child = Kinematic("Child", {1, 0.5f}, {0.2f, 0.2f}, true, parent);
    Body(parent).SetVelocity({2, 1});
    Step(10);
    const Vec2 expected = Body(parent).Position() + Vec2{1, 0.5f};
    EXPECT_NEAR(Body(child).Position().x, expected.x, 1e-5f);
    EXPECT_NEAR(Body(child).Position().y, expected.y, 1e-5f);
    EXPECT_NEAR(child->GetTransform().Position().x, expected.x, 1e-5f);
    // Following the parent must leave the local offset exactly as it was; writing the body's world
    // position back into it would let rounding build up.
    EXPECT_EQ(child->GetTransform().LocalPosition().XY(), (Vec2{1, 0.5f}));

    // Moved by code, the parent takes the child along; the child's trigger is there.
    parent->GetTransform().SetPosition({20, 0, 0});
    // The probe is far from where the child stood before the jump, and the parent's box ends at
    // 20.5. An enter from the child therefore shows that its shape moved along, not only its
    // transform.
    Dynamic("Probe", {21, 0.5f}, {0.1f, 0.1f});
    Step();
    EXPECT_NEAR(Body(child).Position().x, 21 + 2 * H, 1e-4f);
    EXPECT_EQ(testsupport::HooksOf("Probe"), std::vector<std::string>{"enter(Child)"});
}

TEST_F(Rigidbody2DTest, PooledObjectGetsItsBodyBackAtItsNewPlaceAtRest) {
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetGravityScale(1);
    Step(20);
    // Makes sure there is a real falling speed to lose, about −3.9 after 20 steps; otherwise the
    // check for a fresh start below would mean little.
    ASSERT_LT(Body(o).Velocity().y, -1.0f);
    const size_t bodies = world->BodyCount();

    o->SetActive(false);
    EXPECT_FALSE(Body(o).IsSimulated());
    EXPECT_EQ(world->BodyCount(), bodies - 1);
    o->GetTransform().SetPosition({20, 20, 0});
    // Steps run while the object is inactive, to show that nothing writes an old body position
    // over the new place.
    Step(3);
    EXPECT_EQ(o->GetTransform().Position().XY(), (Vec2{20, 20}));

    o->SetActive(true);
    Step();
    EXPECT_TRUE(Body(o).IsSimulated());
    EXPECT_EQ(world->BodyCount(), bodies);
    // Exactly one step of gravity, about −0.196: the speed from before deactivation is gone, while
    // the gravity scale set on the component still applies.
    EXPECT_NEAR(Body(o).Velocity().y, -9.81f * H, 1e-5f);
    EXPECT_NEAR(Body(o).Position().x, 20.0f, 1e-6f);
    EXPECT_NEAR(Body(o).Position().y, 20 - 9.81f * H * H, 1e-5f);
}

TEST_F(Rigidbody2DTest, SettersBeforeTheFirstStepAreKept) {
    GameObject* o = Dynamic("Body", {1, 1});
    Body(o).SetVelocity({4, 0});
    Body(o).SetMass(3);
    Body(o).AddForce({3, 0});
    // The body does not exist until a step runs, so until then the component has to hold the
    // values and answer the getters itself.
    EXPECT_FALSE(Body(o).IsSimulated());
    EXPECT_EQ(Body(o).Velocity(), (Vec2{4, 0}));
    EXPECT_EQ(Body(o).Position(), (Vec2{1, 1}));
    Step();
    // The stored force acts in the very first step: 4 + 0.02 · 3 / 3 = 4.02, and the position then
    // moves with that new speed to 1.0804.
    EXPECT_NEAR(Body(o).Velocity().x, 4 + H * 3 / 3, 1e-5f);
    EXPECT_NEAR(Body(o).Position().x, 1 + H * (4 + H), 1e-5f);
}

TEST_F(Rigidbody2DTest, BodiesMoveAtMostTwoUnitsPerStep) {
    GameObject* o = Dynamic("Bolt", {0, 0});
    Body(o).SetVelocity({500, 0});
    Step();
    EXPECT_NEAR(Body(o).Position().x, engine::PhysicsWorld::MAX_TRANSLATION_PER_STEP, 1e-4f);
    // At 500 the body would cover 10 units in a step. The velocity itself is lowered to the cap,
    // here 2 / 0.02 = 100, so the excess is not kept for later steps.
    EXPECT_NEAR(Body(o).Velocity().x, engine::PhysicsWorld::MAX_TRANSLATION_PER_STEP / H, 1e-2f);
}

TEST_F(Rigidbody2DTest, DestroyedObjectLeavesTheWorld) {
    GameObject* a = Dynamic("A", {0, 0});
    GameObject* b = Static("B", {5, 0});
    Step();
    // B has a collider and no Rigidbody2D, yet it counts: a lone collider gets a body in the world
    // too.
    EXPECT_EQ(world->BodyCount(), 2u);
    GameObject::Destroy(a);
    GameObject::Destroy(b);
    Step();
    EXPECT_EQ(world->BodyCount(), 0u);
}

TEST_F(Rigidbody2DTest, ComponentsOutliveTheirWorld) {
    GameObject* o = Dynamic("Body", {0, 0});
    Body(o).SetVelocity({1, 0});
    Step(2);
    const Vec2 at = Body(o).Position();
    // The engine was handed a plain pointer to the world, so the system must be removed before the
    // world is destroyed, or the next frame would use a dead object.
    engine->RemoveSystem(world.get());
    world.reset();
    EXPECT_FALSE(Body(o).IsSimulated());
    // Each of these calls would normally concern the world. With it gone they must work on the
    // component's own state and leave the last position as it was.
    Body(o).SetVelocity({2, 0});
    Body(o).SetBodyType(BodyType::KINEMATIC);
    Box(o).SetEnabled(false);
    o->SetActive(false);
    o->SetActive(true);
    EXPECT_EQ(Body(o).Position(), at);
    GameObject::Destroy(o);
    engine->Frame(H);
}

// Content -----------------------------------------------------------------------------

TEST_F(Rigidbody2DTest, FieldsAreReadFromContent) {
    auto& registry = engine::TypeRegistry::Current();
    GameObject* o = GameObject::Create("FromData");
    o->GetTransform().SetPosition({0, 3, 0});
    auto body = registry.Create("Rigidbody2D");
    auto box = registry.Create("BoxCollider2D");
    ASSERT_TRUE(body && box);
    engine::FieldContext context;
    engine::ReadFields(registry.Find("Rigidbody2D")->AllFields(), body.get(),
                       engine::Json::parse(R"({"bodyType": "KINEMATIC", "mass": 3, "gravityScale": 0,
                                               "fixedRotation": false, "linearDrag": 2,
                                               "sleepMode": "START_AWAKE"})"),
                       context);
    engine::ReadFields(registry.Find("BoxCollider2D")->AllFields(), box.get(),
                       engine::Json::parse(R"({"size": [2, 3], "offset": [1, 0], "isTrigger": true})"), context);
    // Attached only after its fields are read, so the component joins the object with its content
    // values in place. Ownership moves to the object; the raw pointers are just for the checks.
    auto* rb = static_cast<Rigidbody2D*>(o->Attach(std::move(body)));
    auto* collider = static_cast<engine::BoxCollider2D*>(o->Attach(std::move(box)));
    EXPECT_EQ(rb->GetBodyType(), BodyType::KINEMATIC);
    EXPECT_EQ(rb->Mass(), 3.0f);
    EXPECT_EQ(rb->GravityScale(), 0.0f);
    EXPECT_FALSE(rb->FixedRotation());
    EXPECT_EQ(rb->LinearDrag(), 2.0f);
    EXPECT_EQ(rb->GetSleepMode(), Rigidbody2D::SleepMode::START_AWAKE);
    EXPECT_EQ(collider->Size(), (Vec2{2, 3}));
    EXPECT_EQ(collider->Offset(), (Vec2{1, 0}));
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_NEAR(collider->GetBounds().center.x, 1.0f, 1e-6f);
    // The object stands at y = 3 and the box is 3 high, so the top is 3 + 1.5 = 4.5. No step has
    // run: bounds must be right without a body.
    EXPECT_NEAR(collider->GetBounds().Top(), 4.5f, 1e-6f);
}

TEST_F(Rigidbody2DTest, BadMassFromContentIsLoggedAndReplaced) {
    engine::LogCapture capture;
    auto& registry = engine::TypeRegistry::Current();
    auto body = registry.Create("Rigidbody2D");
    engine::FieldContext context;
    engine::ReadFields(registry.Find("Rigidbody2D")->AllFields(), body.get(), engine::Json::parse(R"({"mass": 0})"),
                       context);
    GameObject* o = GameObject::Create("Heavy");
    auto* rb = static_cast<Rigidbody2D*>(o->Attach(std::move(body)));
    Step();
    // The message names the object, which the component cannot know while its fields are read, as
    // it is attached to Heavy only afterwards.
    EXPECT_TRUE(capture.Contains("Rigidbody2D on Heavy: mass 0"));
    EXPECT_EQ(rb->Mass(), Rigidbody2D::DEFAULT_MASS);
    rb->SetGravityScale(0);
    rb->AddForce({1, 0});
    Step();
    // Force 1 for one step gives H only if the simulated mass is 1, so the replacement must reach
    // the body and not just the getter.
    EXPECT_NEAR(rb->Velocity().x, H, 1e-6f);
}

} // namespace
