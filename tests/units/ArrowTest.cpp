// The projectile: what it strikes, how hard, and where it ends up.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/object/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "support/MatchFixture.h"
#include "units/Arrow.h"

namespace {

using game::Arrow;
using game::Unit;

/// A unit that only records what strikes it.
class TargetSpy : public Unit {
public:
    // The arguments of one Damage call. The fields are filled by position, so their order must
    // match the list in Damage.
    struct Hit {
        float amount = 0;
        float direction = 0;
        Unit* inflictor = nullptr;
        bool headShot = false;
        bool blockable = false;
    };
    // One entry per strike, so its size tells how often the unit was struck.
    std::vector<Hit> hits;
    int32_t poisoned = 0;
    // Makes a hit fatal, for tests where the arrow behaves differently when its target dies of it.
    bool diesOfHit = false;

    // The base class is not called, so health stays as it was unless diesOfHit is set, and no
    // armour or blocking of a real unit can alter the recorded amount.
    void Damage(float amount, float direction, Unit* from, bool isHeadShot, bool isBlockable,
                DAMAGE_TYPE) override {
        hits.push_back({amount, direction, from, isHeadShot, isBlockable});
        if (diesOfHit) health = 0.0f;
    }
    // Keeps the last amount and does not add them up.
    void Poison(int32_t amount) override { poisoned = amount; }
    // The empty steps keep the spy where it was put, with no behaviour of a real unit running.
    void Start() override {}
    void FrameStep() override {}
    void PhysicsStep() override {}
};

// The height of a spy's collider, and the measure that turns a fraction of the body into a contact
// height.
constexpr float BODY_HEIGHT = 1.4f;

// Tests come in two kinds. Some call OnTriggerEnter directly to check what a contact decides,
// without waiting for a flight; others run frames and let the physics find the contact or the
// ground. Both build targets with Spy and mostly launch with Launch. Arrows come from a pool, so a
// test that changes an arrow's settings puts them back before the copy is used again.
class ArrowTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        match = &StartMatch("Skirmish");
        user = match->friendlyTeam.get();
        computer = match->enemyTeam.get();
        ASSERT_NE(user, nullptr);
        ASSERT_NE(computer, nullptr);
        ASSERT_NE(user->wall, nullptr);
        ASSERT_NE(computer->wall, nullptr);
        // The usual place for targets: 6 in front of the user's wall, on the open field, so the
        // rule about units behind their wall does not interfere.
        field = user->wall->GetTransform().Position().x + 6.0f;
    }

    // The spy only points to its side and is not added to that team's units. A null side makes a
    // unit that belongs to nobody, as the barricades here do.
    TargetSpy* Spy(game::Team* side, engine::Vec3 at, Unit::Type kind = Unit::Type::RIVOREZURA) {
        engine::GameObject* object = engine::GameObject::Create("Spy");
        auto* spy = object->AddComponent<TargetSpy>();
        auto* box = object->AddComponent<engine::BoxCollider2D>();
        box->SetSize({0.45f, BODY_HEIGHT});
        // Half the height upwards, so the object's position is at the feet and the box reaches
        // from there to 1.4 above.
        box->SetOffset({0.0f, BODY_HEIGHT / 2.0f});
        object->GetTransform().SetPosition(at);
        spy->team = side;
        spy->type = kind;
        spy->health = 100.0f;
        return spy;
    }

    /// An arrow of the user's side, placed and launched along +x unless told otherwise.
    Arrow* Launch(engine::Vec3 at, float launchY, Unit* inflictor = nullptr, engine::Vec2 direction = {1, 0},
                  const char* effect = "Arrow") {
        // Yields null when the pool has no such effect or it carries no Arrow, so callers check
        // the result.
        engine::GameObject* object = game::AssetCache::GetEffect(effect);
        Arrow* arrow = object ? object->GetComponent<Arrow>() : nullptr;
        if (!arrow) return nullptr;
        arrow->damage = 20.0f;
        arrow->team = user;
        // The line on the ground the arrow belongs to: depth to a target is measured from it, and
        // the flight ends just below it.
        arrow->launchY = launchY;
        object->GetTransform().SetPosition(at);
        // Comes last because it works from the values set above; the arrow's scale, for one,
        // follows launchY.
        arrow->Init(direction, 1.0f, inflictor);
        return arrow;
    }

    // Meant for units made by Spy, which gives each one a box; the lookup is not checked.
    static engine::Collider& ColliderOf(Unit& unit) { return *unit.Owner().GetComponent<engine::Collider>(); }

    game::Game* match = nullptr;
    game::Team* user = nullptr;
    game::Team* computer = nullptr;
    float field = 0.0f;
};

// --- What a contact strikes ---

enum class Side { ENEMY, OWN, NONE };

// One contact and its expected outcome. The head shot and the sticking time are looked at only
// when the target is struck.
struct ContactCase {
    const char* name;
    Side side;
    Unit::Type kind;
    float depthOff;    ///< target y - launch line
    float heightOnBody;///< where on the body the arrow meets it, 0 feet .. 1 top
    bool dead;
    bool behindWall;
    bool aimedAt;      ///< the launcher's behaviour targets it
    bool struck;
    bool headShot;
    double stuckFor;   ///< 0: vanishes at once
};

// The rows bracket each limit. Without aiming, a depth of 0.2 is struck and 0.5 is not; for the
// launcher's own target, 0.9 is struck and 1.1 is not. A barricade is struck even at 2.0, and
// neither it nor a statue has a head, although both are met at 0.95 of their height.
const ContactCase CONTACT_CASES[] = {
    {"enemy body", Side::ENEMY, Unit::Type::RIVOREZURA, 0.2f, 0.3f, false, false, false, true, false, 0.3},
    {"enemy head", Side::ENEMY, Unit::Type::RIVOREZURA, 0.2f, 0.9f, false, false, false, true, true, 0.3},
    {"own side passes", Side::OWN, Unit::Type::RIVOREZURA, 0.0f, 0.3f, false, false, false, false, false, 0},
    {"dead passes", Side::ENEMY, Unit::Type::RIVOREZURA, 0.0f, 0.3f, true, false, false, false, false, 0},
    {"beyond 0.4", Side::ENEMY, Unit::Type::RIVOREZURA, 0.5f, 0.3f, false, false, false, false, false, 0},
    {"target within 1.0", Side::ENEMY, Unit::Type::RIVOREZURA, 0.9f, 0.3f, false, false, true, true, false, 0.3},
    {"target beyond 1.0", Side::ENEMY, Unit::Type::RIVOREZURA, 1.1f, 0.3f, false, false, true, false, false, 0},
    {"behind its wall", Side::ENEMY, Unit::Type::ARCHER, 0.0f, 0.3f, false, true, false, false, false, 0},
    {"statue, never a head", Side::ENEMY, Unit::Type::STATUE, 0.1f, 0.95f, false, false, false, true, false, 6.0},
    {"barricade near", Side::NONE, Unit::Type::BARRICADE, 0.0f, 0.95f, false, false, false, true, false, 0.3},
    {"barricade far", Side::NONE, Unit::Type::BARRICADE, 2.0f, 0.3f, false, false, false, true, false, 0.3},
    {"sideless unit", Side::NONE, Unit::Type::RIVOREZURA, 0.0f, 0.3f, false, false, false, false, false, 0},
};

TEST_F(ArrowTest, AContactStrikesOnlyWhatItMay) {
    const float line = game::Game::FieldY(0.5f);
    for (const ContactCase& c : CONTACT_CASES) {
        SCOPED_TRACE(c.name);
        // The computer defends the far side, so behind its wall means further along x.
        const float x = c.behindWall ? computer->wall->GetTransform().Position().x + 1.0f : field;
        game::Team* side = c.side == Side::ENEMY ? computer : c.side == Side::OWN ? user : nullptr;
        TargetSpy* target = Spy(side, {x, line + c.depthOff, 0}, c.kind);
        if (c.dead) target->health = 0.0f;
        TargetSpy* archer = Spy(user, {x - 5.0f, line, 0});
        // The arrow learns whom its launcher aimed at through the launcher's behaviour, so the spy
        // needs one even when its target stays null.
        archer->ai = std::make_unique<game::Ai>(archer);
        archer->ai->target = c.aimedAt ? target : nullptr;

        // Measured from the target's feet, not from the launch line. For the head row this is 0.2
        // + 0.9 * 1.4 = 1.46 above the line, of which 1.26 is height on the body.
        const float y = line + c.depthOff + c.heightOnBody * BODY_HEIGHT;
        Arrow* arrow = Launch({x, y, 0}, line, archer);
        ASSERT_NE(arrow, nullptr);
        // Called directly, so the row tests the decision alone and not whether the physics would
        // have brought the two together.
        arrow->OnTriggerEnter(ColliderOf(*target));

        // Must stop the test on a mismatch, because the first hit is read below.
        ASSERT_EQ(target->hits.size(), c.struck ? 1u : 0u);
        EXPECT_EQ(arrow->hasStopped, c.struck);
        if (c.struck) {
            const TargetSpy::Hit& hit = target->hits[0];
            EXPECT_EQ(hit.headShot, c.headShot);
            EXPECT_FLOAT_EQ(hit.amount, c.headShot ? 20.0f + archer->headShotBonusDamage : 20.0f);
            EXPECT_FLOAT_EQ(hit.direction, 1.0f);
            EXPECT_EQ(hit.inflictor, archer);
            EXPECT_TRUE(hit.blockable);
            EXPECT_EQ(arrow->Owner().Parent(), &target->Owner()) << "stuck in what it struck";
            // Only the component is switched off, which ends the flight; the object stays active
            // so the arrow can still be seen in the body.
            EXPECT_FALSE(arrow->Enabled());
            EXPECT_TRUE(arrow->Owner().ActiveSelf());
            // The extra 0.1 s keeps the check clear of the exact moment the arrow is put away.
            RunGameSeconds(c.stuckFor + 0.1);
            EXPECT_FALSE(arrow->Owner().ActiveSelf()) << "back in its pool after " << c.stuckFor << " s";
            // Applies to the statue row alone: after its 6 s the arrow must also have let go of
            // the statue, or the pooled copy would stay tied to it.
            if (c.stuckFor > 1.0) {
                EXPECT_EQ(arrow->Owner().Parent(), nullptr);
            }
        } else {
            // An arrow that passed is still in flight and would travel on while later rows run
            // their seconds.
            arrow->SetInActive();
        }
    }
}

// The table above checks only that the arrow is gone after its time. This looks at 5.5 s and again
// at 6.2 s, so an arrow removed too early is noticed as well.
TEST_F(ArrowTest, StatueStuckArrowsStayTheirWholeTime) {
    const float line = game::Game::FieldY(0.5f);
    TargetSpy* statue = Spy(computer, {field, line, 0}, Unit::Type::STATUE);
    Arrow* arrow = Launch({field, line + 0.5f, 0}, line);
    ASSERT_NE(arrow, nullptr);
    arrow->OnTriggerEnter(ColliderOf(*statue));
    RunGameSeconds(5.5);
    EXPECT_TRUE(arrow->Owner().ActiveSelf()) << "a statue keeps it 6 s";
    RunGameSeconds(0.7);
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
}

TEST_F(ArrowTest, HeadShotsBonusesAndTheirReport) {
    struct Case {
        const char* name;
        bool causesHeadShotAnimation;
        bool withInflictor;
        bool kills;
        bool reportedHeadShot;
        float amount;
        bool vanishes;
    };
    // The bonus and the report are separate: 20 + 30 = 50 is dealt even when the arrow does not
    // report a head shot, while without an inflictor there is nobody to take the bonus from. Only
    // a reported head shot that kills makes the arrow vanish.
    const Case cases[] = {
        {"head shot that kills vanishes with the head", true, true, true, true, 50.0f, true},
        {"head shot that does not kill sticks", true, true, false, true, 50.0f, false},
        {"plain report keeps the bonus", false, true, false, false, 50.0f, false},
        {"no inflictor, no bonus", true, false, false, true, 20.0f, false},
    };
    const float line = game::Game::FieldY(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetSpy* target = Spy(computer, {field, line, 0});
        target->diesOfHit = c.kills;
        TargetSpy* archer = Spy(user, {field - 5.0f, line, 0});
        archer->headShotBonusDamage = 30.0f;
        // 1.3 of 1.4 is about 0.93 of the body's height, which counts as the head.
        Arrow* arrow = Launch({field, line + 1.3f, 0}, line, c.withInflictor ? archer : nullptr);
        ASSERT_NE(arrow, nullptr);
        const bool previous = arrow->causesHeadShotAnimation;
        arrow->causesHeadShotAnimation = c.causesHeadShotAnimation;
        arrow->OnTriggerEnter(ColliderOf(*target));
        // Put back straight after the contact, before an assertion can end the test, because the
        // pooled arrow may be handed out again.
        arrow->causesHeadShotAnimation = previous;
        ASSERT_EQ(target->hits.size(), 1u);
        EXPECT_EQ(target->hits[0].headShot, c.reportedHeadShot);
        EXPECT_FLOAT_EQ(target->hits[0].amount, c.amount);
        // No time has passed since the contact, so an inactive arrow here vanished at once rather
        // than after its sticking time.
        EXPECT_EQ(!arrow->Owner().ActiveSelf(), c.vanishes);
        arrow->SetInActive();
    }
}

TEST_F(ArrowTest, ReducedDamageFallsOnStatuesOnly) {
    const float line = game::Game::FieldY(0.5f);
    // The statue takes 6 of 20, which is 0.3 of the damage; the barricade shows that the cut is
    // not for everything that stands still.
    const std::pair<Unit::Type, float> cases[] = {
        {Unit::Type::RIVOREZURA, 20.0f}, {Unit::Type::BARRICADE, 20.0f}, {Unit::Type::STATUE, 6.0f}};
    for (const auto& [kind, expected] : cases) {
        SCOPED_TRACE(static_cast<int>(kind));
        TargetSpy* target = Spy(kind == Unit::Type::BARRICADE ? nullptr : computer, {field, line, 0}, kind);
        Arrow* arrow = Launch({field, line + 0.3f, 0}, line);
        ASSERT_NE(arrow, nullptr);
        arrow->hasReducedDamageToStatue = true;
        arrow->OnTriggerEnter(ColliderOf(*target));
        // Cleared at once, since the next case may get the same pooled arrow.
        arrow->hasReducedDamageToStatue = false;
        ASSERT_EQ(target->hits.size(), 1u);
        EXPECT_FLOAT_EQ(target->hits[0].amount, expected);
        arrow->SetInActive();
    }
}

TEST_F(ArrowTest, PoisonAndDirectionFollowTheFlight) {
    const float line = game::Game::FieldY(0.5f);
    TargetSpy* target = Spy(computer, {field, line, 0});
    // Flies to the left and slightly upwards. The target is told -1, the side the blow goes to,
    // not the x of a unit vector, which would be about -0.98.
    Arrow* arrow = Launch({field, line + 0.3f, 0}, line, nullptr, {-1.0f, 0.2f});
    ASSERT_NE(arrow, nullptr);
    arrow->poisonAmount = 3;
    arrow->OnTriggerEnter(ColliderOf(*target));
    arrow->poisonAmount = 0;
    ASSERT_EQ(target->hits.size(), 1u);
    EXPECT_FLOAT_EQ(target->hits[0].direction, -1.0f);
    EXPECT_EQ(target->poisoned, 3);

    // The arrow is still touching its target, so a repeated contact must be refused because it has
    // stopped.
    arrow->OnTriggerEnter(ColliderOf(*target));
    EXPECT_EQ(target->hits.size(), 1u) << "a stopped projectile strikes no more";
}

// --- Through the physics ---

TEST_F(ArrowTest, InFlightOnlyTheFirstOfTwoOverlappingUnitsIsStruck) {
    const float line = game::Game::FieldY(0.5f);
    TargetSpy* first = Spy(computer, {field + 2.0f, line, 0});
    // The boxes are 0.45 wide and only 0.1 apart, so they overlap and a single step can bring the
    // arrow into both.
    TargetSpy* second = Spy(computer, {field + 2.1f, line, 0});
    Arrow* arrow = Launch({field, line + 0.4f, 0}, line);
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(RunUntil([&] { return arrow->hasStopped; }, 200));
    EXPECT_EQ(first->hits.size() + second->hits.size(), 1u);
    EXPECT_EQ(first->hits.size(), 1u) << "the nearer one is met first";
    // Further frames give the second unit's contact time to arrive, in case stopping came too late
    // to prevent it.
    RunFrames(10);
    EXPECT_EQ(first->hits.size() + second->hits.size(), 1u);
}

TEST_F(ArrowTest, ItLandsAtItsLaunchLineTurnedAlongItsFlight) {
    const float line = game::Game::FieldY(0.3f);
    // Starts 1 above its line and climbs at an angle, so the flight has a rising and a falling
    // part to compare.
    Arrow* arrow = Launch({field, line + 1.0f, 0}, line, nullptr, {1.0f, 1.0f});
    ASSERT_NE(arrow, nullptr);
    RunFrames(3);
    EXPECT_GT(arrow->Owner().GetTransform().Rotation(), 20.0f) << "climbing";
    ASSERT_TRUE(RunUntil([&] { return arrow->hasStopped; }, 400));
    const engine::Transform& at = arrow->Owner().GetTransform();
    EXPECT_LT(at.Position().y, line);
    // The landing is noticed after a step has carried the arrow below the line, so it rests a
    // little under it; the bound keeps that overshoot small.
    EXPECT_GT(at.Position().y, line - 0.5f);
    EXPECT_LT(at.Rotation(), -20.0f) << "falling";
    EXPECT_EQ(at.Parent(), nullptr);
    auto* body = arrow->Owner().GetComponent<engine::Rigidbody2D>();
    // A kinematic body is not pulled on by gravity, so the arrow stays where it landed.
    EXPECT_EQ(body->GetBodyType(), engine::Rigidbody2D::BodyType::KINEMATIC);
    RunGameSeconds(5.0);
    EXPECT_TRUE(arrow->Owner().ActiveSelf()) << "stays 6 s in the ground";
    // 5.0 + 1.2 = 6.2 s in all, just past the 6 s.
    RunGameSeconds(1.2);
    EXPECT_FALSE(arrow->Owner().ActiveSelf());
}

TEST_F(ArrowTest, AFlameLeavesItsBurstAndDiesOnItsOwnTimer) {
    const float line = game::Game::FieldY(0.5f);
    engine::GameObject* object = game::AssetCache::GetEffect("Arrow");
    ASSERT_NE(object, nullptr);
    Arrow* arrow = object->GetComponent<Arrow>();
    // The flame is attached before Init, which is why this test launches by hand instead of using
    // Launch.
    arrow->AttachFlame();
    ASSERT_TRUE(arrow->hasEffect);
    // Kept here because the arrow gives up its flame when it stops, and the test must follow it
    // beyond that.
    engine::GameObject* flame = arrow->ArrowEffect.Get();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->Parent(), object);
    arrow->damage = 10.0f;
    arrow->team = user;
    arrow->launchY = line;
    object->GetTransform().SetPosition({field, line + 0.5f, 0});
    arrow->Init({1.0f, 0.5f}, 1.0f, nullptr);
    ASSERT_TRUE(RunUntil([&] { return arrow->hasStopped; }, 400));

    EXPECT_FALSE(arrow->hasEffect);
    EXPECT_EQ(flame->Parent(), nullptr) << "left behind";
    EXPECT_TRUE(flame->ActiveSelf());
    // No new particles come, but the object stays active so those already in the air can fade.
    EXPECT_FALSE(flame->GetComponent<engine::ParticleSystem>()->emitting);
    const game::ObjectPool* bursts = game::AssetCache::GetEffectPool("ArrowImpact");
    ASSERT_NE(bursts, nullptr);
    int active = 0;
    // Counts over the whole pool: landing must light one burst, neither none nor several.
    for (engine::GameObject* burst : bursts->Copies()) active += burst->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    // Past the flame's own time but well within the 6 s of the arrow, so the two are shown to end
    // separately.
    RunGameSeconds(1.2);
    EXPECT_FALSE(flame->ActiveSelf());
    EXPECT_TRUE(object->ActiveSelf()) << "the arrow itself stays a while";
}

TEST_F(ArrowTest, APooledProjectileKeepsItsTemplateScale) {
    engine::GameObject* object = game::AssetCache::GetEffect("Arrow");
    ASSERT_NE(object, nullptr);
    Arrow* arrow = object->GetComponent<Arrow>();
    // Read before the first Init, while the scale is still the template's.
    const engine::Vec3 authored = object->GetTransform().LocalScale();
    // One arrow is launched three times on different lines. If Init scaled the current size
    // instead of the original, the factors would pile up: 0.8 twice would give 0.64.
    const float lines[] = {game::Game::BATTLEFIELD_BOTTOM, game::Game::BATTLEFIELD_TOP, game::Game::FieldY(0.5f)};
    for (float line : lines) {
        // SetInActive at the end of the previous pass switched the object off.
        object->SetActive(true);
        arrow->launchY = line;
        arrow->team = user;
        object->GetTransform().SetPosition({field, line + 1.0f, 0});
        arrow->Init({1, 0}, 1.0f, nullptr);
        EXPECT_FLOAT_EQ(arrow->originalScale.x, authored.x);
        EXPECT_NEAR(object->GetTransform().LocalScale().y, authored.y * game::Game::BattlefieldScale(line), 1e-5f);
        arrow->SetInActive();
        EXPECT_FALSE(object->ActiveSelf());
    }
}

TEST_F(ArrowTest, TheProjectileTemplatesCarryTheirValues) {
    struct Case {
        const char* effect;
        float speed;
        bool sticks;
    };
    const Case cases[] = {{"Arrow", 15.0f, true}, {"VolleyArrow", 15.0f, true}, {"Spear", 15.0f, true},
                          {"Guts", 12.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        engine::GameObject* object = game::AssetCache::GetEffect(c.effect);
        ASSERT_NE(object, nullptr);
        Arrow* arrow = object->GetComponent<Arrow>();
        ASSERT_NE(arrow, nullptr);
        EXPECT_FLOAT_EQ(arrow->projectileSpeed, c.speed);
        EXPECT_EQ(arrow->doesStickIn, c.sticks);
        // Looks through the children too, so a template may carry its collider below the root.
        auto* collider = object->GetComponentInChildren<engine::Collider>(true);
        ASSERT_NE(collider, nullptr);
        // Strikes arrive through OnTriggerEnter, so a solid collider would bump into units instead
        // of reporting them.
        EXPECT_TRUE(collider->IsTrigger());
        object->SetActive(false);
    }
}

// Putting an arrow away differs from landing: the flame is not left burning on its own timer but
// goes out at once.
TEST_F(ArrowTest, AUnitKnockedOffMidFlightTakesItsFlameAlong) {
    engine::GameObject* object = game::AssetCache::GetEffect("VolleyArrow");
    ASSERT_NE(object, nullptr);
    Arrow* arrow = object->GetComponent<Arrow>();
    arrow->AttachFlame();
    engine::GameObject* flame = arrow->ArrowEffect.Get();
    ASSERT_NE(flame, nullptr);
    arrow->SetInActive();
    EXPECT_FALSE(flame->ActiveSelf());
    // It must also be detached, or the pooled arrow would carry the old flame into its next
    // flight.
    EXPECT_EQ(flame->Parent(), nullptr);
    EXPECT_FALSE(arrow->hasEffect);
}

} // namespace
