// The unit's animation and movement over the game's own unit templates: tracks, the
// stand and run choice, facing, depth scale, drag, bounds and clamps, healing and
// poison on the physics step, the animation events; and a whole match in which both
// sides take their places and meet.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Ai.h"
#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/content/Json.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "interface/UserInterface.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"

namespace {

using game::Team;
using game::Unit;
using game::UnitType;

// The top line has the larger y: a body at T + 0.5 or B - 0.5 is off the field, and anything from
// B up to T is on it.
constexpr float T = game::Game::BATTLEFIELD_TOP;
constexpr float B = game::Game::BATTLEFIELD_BOTTOM;
constexpr float MID_Y = (T + B) / 2.0f;
// The walls are the reference points for most expected positions below. Behind is a smaller x for
// the user's side and a larger x for the enemy's, as the castles at -6 and 66 show.
constexpr float USER_WALL_X = -2.0f;
constexpr float ENEMY_WALL_X = 62.0f;

// Cast to float as the unit's own time stamps are, so that a stamp can be compared exactly with
// Now(). The clock moves only when frames are run, so two calls with no frame between them agree.
float Now() { return static_cast<float>(engine::Time::time()); }

float X(const Unit& unit) { return unit.Owner().GetTransform().Position().x; }

class UnitMovementTest : public matchtest::MatchFixture {
protected:
    // The plain template is chosen before UseContent, and the asset cache is set up after both.
    // Walls and castles must exist before the teams, which take them in their constructors.
    void SetUp() override {
        MatchFixture::SetUp();
        UsePlainUnit("Units/Rivorezura.json"); // the base's movement, not the swordsman's own
        UseContent();
        game::AssetCache::Init(false);
        userCastle = engine::GameObject::Create("Castle");
        userCastle->GetTransform().SetPosition({-6, MID_Y, 0});
        userWall = engine::GameObject::Create("Wall");
        userWall->GetTransform().SetPosition({USER_WALL_X, MID_Y, 0});
        enemyCastle = engine::GameObject::Create("EnemyCastle");
        enemyCastle->GetTransform().SetPosition({66, MID_Y, 0});
        enemyWall = engine::GameObject::Create("EnemyWall");
        enemyWall->GetTransform().SetPosition({ENEMY_WALL_X, MID_Y, 0});
        user = std::make_unique<Team>(userCastle, userWall, 1, nullptr, game::Level::TeamVariables{});
        enemy = std::make_unique<Team>(enemyCastle, enemyWall, -1, nullptr, game::Level::TeamVariables{});
        // Each side needs the other: the forward limit of a unit is measured from the wall of its
        // enemy, so the clamp test depends on both links.
        user->SetEnemy(enemy.get());
        enemy->SetEnemy(user.get());
        interface = engine::GameObject::Create("UserInterface")->AddComponent<game::UserInterface>();
        // This timer is static and shared by all units, so a value left by one test would decide
        // whether units heal in the next one. It is reset here and again in TearDown.
        Unit::lastHealthRegenTime = 0.0f;
    }

    // The global game pointer is cleared only if it points at this fixture's own member, which is
    // about to go away. The barricade list holds plain pointers to scene components, so it is
    // emptied, and the teams are released, before the base fixture tears down the rest.
    void TearDown() override {
        if (game::Game::instance == &detachedGame) game::Game::instance = nullptr;
        detachedGame.barricades.clear();
        user.reset();
        enemy.reset();
        Unit::lastHealthRegenTime = 0.0f;
        MatchFixture::TearDown();
    }

    /// A spawned Rivorezura of the side standing still at (x, y).
    Unit* Spawn(Team& side, float x, float y = MID_Y, UnitType type = UnitType::RIVOREZURA) {
        // Gives nullptr if the kind has no object or the object has no Unit. Callers assert on
        // that before they use the result wherever a template could be at fault.
        engine::GameObject* object = Unit::CreateUnit(type);
        Unit* unit = object ? object->GetComponent<Unit>() : nullptr;
        if (!unit) return nullptr;
        unit->Init(&side);
        // Position and velocity are set after Init, so that whatever Init did to them does not
        // reach the test: each case starts from exactly the given point and at rest.
        unit->SetPosition({x, y, 0});
        if (engine::Rigidbody2D* body = unit->rigidbody2d.Get()) body->SetVelocity({0, 0});
        return unit;
    }

    static engine::AnimationState& State(const Unit& unit) { return *unit.skeletonAnimation->State(); }

    static std::string Track(const Unit& unit, int track) {
        const engine::TrackEntry* entry = State(unit).GetCurrent(track);
        return entry ? entry->AnimationName() : std::string();
    }

    static engine::Rigidbody2D& Body(const Unit& unit) { return *unit.rigidbody2d.Get(); }

    engine::GameObject* userCastle = nullptr;
    engine::GameObject* userWall = nullptr;
    engine::GameObject* enemyCastle = nullptr;
    engine::GameObject* enemyWall = nullptr;
    std::unique_ptr<Team> user, enemy;
    game::UserInterface* interface = nullptr;
    // Not the current game by default. Only the barricade test makes it Game::instance, and
    // TearDown undoes that.
    game::Game detachedGame;
};

// PlayAnimation returns the new entry, or nullptr when it starts nothing. The test walks through
// the cases in order on track 0, each step relying on the entry left by the one before.
TEST_F(UnitMovementTest, PlayingTheSameAnimationAtTheSameSpeedDoesNotRestartIt) {
    Unit* u = Spawn(*user, 20);
    ASSERT_NE(u, nullptr);
    engine::TrackEntry* run = u->PlayAnimation("Run", true, 1.0f, 0, false);
    ASSERT_NE(run, nullptr);
    // The name and the speed match the entry that plays, so the call is refused although the loop
    // flag differs, and the old entry stays current.
    EXPECT_EQ(u->PlayAnimation("Run", false, 1.0f, 0, false), nullptr) << "the loop flag is not compared";
    EXPECT_EQ(State(*u).GetCurrent(0), run);

    engine::TrackEntry* faster = u->PlayAnimation("Run", true, 2.0f, 0, false);
    ASSERT_NE(faster, nullptr) << "another speed restarts it";
    EXPECT_EQ(faster->timeScale, 2.0f);

    // With the last argument true the animation is put behind the current entry instead of
    // replacing it, and the requested speed belongs to the queued entry alone.
    engine::TrackEntry* queued = u->PlayAnimation("Attack", false, 1.5f, 0, true);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(State(*u).GetCurrent(0)->Next(), queued);
    EXPECT_EQ(queued->timeScale, 1.5f);
    // The speed asked for here is 1.0 and the queued entry has 1.5, yet the call is refused: for
    // the queue the name alone decides.
    EXPECT_EQ(u->PlayAnimation("Attack", false, 1.0f, 0, true), nullptr) << "never queued twice";

    // An empty name clears the track. The unknown name that follows then finds it empty and must
    // leave it so, returning nullptr instead of failing.
    u->PlayAnimation("", false, 1.0f, 0, false);
    EXPECT_EQ(State(*u).GetCurrent(0), nullptr);
    EXPECT_EQ(u->PlayAnimation("NoSuchMotion", true, 1.0f, 0, false), nullptr);
    EXPECT_EQ(State(*u).GetCurrent(0), nullptr);
}

// The choice is sticky: if the animation on track 0 is an entry of the list in effect, that entry
// is returned, and a new one is picked only when something else plays.
TEST_F(UnitMovementTest, TheStandAndRunChoiceKeepsAnyEntryOfItsListThatPlays) {
    struct Case {
        const char* name;
        Unit::Names list;
        Unit::Names guardList;
        bool guarding;
        const char* playing;
        const char* expected; // "*" any entry of the list in effect
    };
    // In the guard row "Stand" is playing, but the guard list holds only "Stand-Guard", so that is
    // chosen. With an empty guard list the plain list stays in effect, and "Cheering" is kept
    // although the unit is guarding.
    const Case cases[] = {
        {"the second entry keeps playing", {"Stand", "Cheering"}, {}, false, "Cheering", "Cheering"},
        {"the first entry keeps playing", {"Stand", "Cheering"}, {}, false, "Stand", "Stand"},
        {"another animation gets a random entry", {"Stand", "Cheering"}, {}, false, "Run", "*"},
        {"an empty list chooses nothing", {}, {}, false, "Stand", ""},
        {"guarding takes the guard list", {"Stand"}, {"Stand-Guard"}, true, "Stand", "Stand-Guard"},
        {"guarding without a guard list keeps the plain one", {"Stand", "Cheering"}, {}, true, "Cheering", "Cheering"},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(*user, 20);
        ASSERT_NE(u, nullptr);
        u->standAnimations = c.list;
        u->standWhileBlockingAnimations = c.guardList;
        u->runAnimations = c.list;
        u->runWhileBlockingAnimations = c.guardList;
        // A block time of now puts the unit on guard, and one far in the past takes it off.
        u->blockTime = c.guarding ? Now() : -100.0f;
        u->PlayAnimation(c.playing, true, 1.0f, 0, false);
        // Repeats the rule under test: the guard list counts only when the unit is guarding and
        // that list is not empty.
        const Unit::Names& inEffect = c.guarding && !c.guardList.empty() ? c.guardList : c.list;
        // Ten rounds of two calls catch a choice that is random when it should be kept. With two
        // entries, a fair pick each time would give the expected one in all 20 calls about once in
        // a million runs.
        for (int i = 0; i < 10; ++i) {
            for (const engine::AnimationName& choice : {u->StandChoice(), u->RunChoice()}) {
                if (std::string(c.expected) == "*")
                    EXPECT_NE(std::find(inEffect.begin(), inEffect.end(), choice), inEffect.end()) << c.name;
                else
                    EXPECT_EQ(choice, c.expected) << c.name;
            }
        }
    }
}

// The same rule as above, but through whole frames, where the unit's own update asks for its stand
// animation again and again.
TEST_F(UnitMovementTest, AStandingUnitKeepsItsStandAnimationRunningFrameAfterFrame) {
    Unit* u = Spawn(*user, 20);
    ASSERT_NE(u, nullptr);
    u->standAnimations = {"Stand", "Cheering"};
    u->blockTime = -100.0f; // not on guard
    u->PlayAnimation("Cheering", true, 1.0f, 0, false);
    const engine::TrackEntry* entry = State(*u).GetCurrent(0);
    RunFrames(30);
    // The pointer is compared first, and as an assertion, because a replaced entry must not be
    // read on the next line. A restart would also set the track time back to zero, so the time
    // reached shows an unbroken run.
    ASSERT_EQ(State(*u).GetCurrent(0), entry) << "never re-picked while it is an entry of the list";
    EXPECT_GT(entry->TrackTime(), 0.4f);
}

// Three conditions must hold together before the unit turns: it moves fast enough, its last run
// command is recent, and no attack is playing. Each of the last three rows breaks exactly one of
// them.
TEST_F(UnitMovementTest, AUnitFacesItsRunDirectionOnlyWhileRunningAndNotAttacking) {
    struct Case {
        const char* name;
        float vx;
        float sinceRun;
        bool attacking;
        float expected;
    };
    // The rows bracket the limits without fixing them: a speed of 1.0 turns the unit and 0.15 does
    // not, a command 0.1 s old counts and one 0.6 s old does not.
    const Case cases[] = {
        {"running turns it", -1.0f, 0.1f, false, -1.0f},
        {"too slow to turn", -0.15f, 0.1f, false, 1.0f},
        {"no recent run command", -1.0f, 0.6f, false, 1.0f},
        {"an attack holds the facing", -1.0f, 0.1f, true, 1.0f},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(*user, 20);
        ASSERT_NE(u, nullptr);
        // The unit faces right and wants to go left, so a change of facing can come only from the
        // step under test.
        u->directionFacing = 1.0f;
        u->intendedRunDirection = -1.0f;
        u->lastRunCommand = Now() - c.sinceRun;
        Body(*u).SetVelocity({c.vx, 0});
        if (c.attacking) u->PlayAnimation("Attack", false, 1.0f, 0, false);
        u->FrameStep();
        EXPECT_EQ(u->directionFacing, c.expected) << c.name;
        // The skeleton is mirrored exactly when the unit faces left, so the picture must follow
        // directionFacing in every row, including those where nothing turns.
        EXPECT_EQ(u->GetSkeleton()->flipX, c.expected < 0) << c.name;
    }
}

// A horizontal force of zero counts as a run to the right, so a unit that faced left turns round
// even when it is sent straight up.
TEST_F(UnitMovementTest, ARunStraightUpOrDownAsksToFaceRight) {
    Unit* u = Spawn(*user, 20);
    ASSERT_NE(u, nullptr);
    u->directionFacing = u->intendedRunDirection = -1.0f;
    u->BaseRun(0.0f, 40.0f, true);
    EXPECT_EQ(u->intendedRunDirection, 1.0f);
    // Vertical force is divided by 1.5, here 40 / 1.5 = 26.67, so the same order moves a unit less
    // strongly in depth than along the field.
    EXPECT_FLOAT_EQ(Body(*u).PendingForce().y, 40.0f / 1.5f);
    // The speed is entirely vertical. The unit still turns, which shows that the speed test for
    // turning does not look at x alone.
    Body(*u).SetVelocity({0, 0.5f});
    u->FrameStep();
    EXPECT_EQ(u->directionFacing, 1.0f);
}

TEST_F(UnitMovementTest, TheRunForceIsClampedToTheRunPowerAndRefusedWhileTheUnitCannotRun) {
    struct Case {
        const char* name;
        float x, y;
        bool stunned, frozen, attacking;
        engine::Vec2 expected;
    };
    // Each axis is clamped to the run power first and y is divided by 1.5 afterwards: -90 becomes
    // -55 and then -36.67. Dividing first would give -60, clamped to -55, so the second row tells
    // the two orders apart.
    const Case cases[] = {
        {"within the power", 30, 15, false, false, false, {30, 10}},
        {"clamped per axis", 500, -90, false, false, false, {55, -55 / 1.5f}},
        {"nothing asked", 0, 0, false, false, false, {0, 0}},
        {"stunned", 30, 0, true, false, false, {0, 0}},
        {"frozen", 30, 0, false, true, false, {0, 0}},
        {"attacking", 30, 0, false, false, true, {0, 0}},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(*user, 20);
        ASSERT_NE(u, nullptr);
        // A fixed power keeps the expected forces independent of the template's value.
        u->runPower = 55;
        if (c.stunned) u->timeStunnedTill = Now() + 1;
        u->hasBeenFrozen = c.frozen;
        if (c.attacking) u->PlayAnimation("Attack", false, 1.0f, 0, false);
        // The last command is set 3 s back, so that a stamp written by Run differs from it and can
        // be noticed.
        const float before = u->lastRunCommand = Now() - 3;
        u->Run(c.x, c.y, true);
        EXPECT_NEAR(Body(*u).PendingForce().x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(Body(*u).PendingForce().y, c.expected.y, 1e-3f) << c.name;
        // Only a run that applies force renews the stamp. A refused or empty order must leave it
        // alone, because facing and drag both treat a recent stamp as a sign of running.
        EXPECT_EQ(u->lastRunCommand != before, c.expected.x != 0 || c.expected.y != 0) << c.name;
        EXPECT_EQ(u->CanRun(), !c.stunned && !c.frozen && !c.attacking) << c.name;
        u->hasBeenFrozen = false;
    }
    Unit* reaped = Spawn(*user, 20);
    reaped->SetBeingReaped(true);
    reaped->Run(30, 0, true);
    EXPECT_EQ(Body(*reaped).PendingForce().x, 0.0f) << "a reaped unit ignores run commands";
    reaped->SetBeingReaped(false);
}

// The depth scale multiplies the original scale of the figure, the object that carries the
// skeleton renderer. The heights cover both edges, the middle and a point near the top.
TEST_F(UnitMovementTest, TheFigureScalesWithDepthAndDrawsByIt) {
    const float ys[] = {T, B, MID_Y, T - 0.5f};
    for (float y : ys) {
        Unit* u = Spawn(*user, 20, y);
        ASSERT_NE(u, nullptr);
        u->FrameStep();
        engine::GameObject& figure = u->skeletonRenderer->Owner();
        // The height is read back from the unit after the step instead of reusing y, so the
        // comparison holds for the place where the unit really stands.
        const float scale = game::Game::BattlefieldScale(u->Owner().GetTransform().Position().y);
        EXPECT_NEAR(figure.GetTransform().LocalScale().x, u->originalScale.x * scale, 1e-5f) << "y " << y;
        EXPECT_NEAR(figure.GetTransform().LocalScale().y, u->originalScale.y * scale, 1e-5f) << "y " << y;
        // The figure's z equals its y, which ties the drawing order to depth.
        EXPECT_NEAR(figure.GetTransform().Position().z, figure.GetTransform().Position().y, 1e-5f);
    }
    // The loop compares the figure with BattlefieldScale itself, so the function's values at both
    // edges are checked separately here.
    EXPECT_NEAR(game::Game::BattlefieldScale(T), game::Game::TOP_SCALE, 1e-5f);
    EXPECT_NEAR(game::Game::BattlefieldScale(B), game::Game::BOTTOM_SCALE, 1e-5f);
}

TEST_F(UnitMovementTest, TheDragFollowsRunningGuardingStunFallAndSlow) {
    struct Case {
        const char* name;
        float sinceRun;
        bool guarding;
        float blockingDrag;
        bool stunned;
        float fallTime; // < 0: not falling
        float animationSpeed;
        float expected;
    };
    // The age of the last run command picks the base drag: 0.05 s gives running, 0.5 s stopping,
    // 1.5 s static. A stun brings back the running drag. The result is divided by the animation
    // speed, so 10 / 0.5 = 20, and a speed of zero is taken as 0.00001 to avoid dividing by zero.
    // A fall overrides all of this: 0 at 0.5 s and 4 at 1.0 s, whatever the stun or the slowing.
    const Case cases[] = {
        {"running", 0.05f, false, 2, false, -1, 1, 1},
        {"running on guard", 0.05f, true, 2, false, -1, 1, 2},
        {"on guard without its own drag", 0.05f, true, 0, false, -1, 1, 1},
        {"stopping", 0.5f, false, 2, false, -1, 1, 3},
        {"at rest", 1.5f, false, 2, false, -1, 1, 10},
        {"stunned slides", 1.5f, false, 2, true, -1, 1, 1},
        {"slowed stops harder", 1.5f, false, 2, false, -1, 0.5f, 20},
        {"frozen stops hardest", 1.5f, false, 2, false, -1, 0, 10 / 0.00001f},
        {"the start of a fall slides", 1.5f, false, 2, true, 0.5f, 0.5f, 0},
        {"the end of a fall lands", 1.5f, false, 2, true, 1.0f, 0.5f, 4},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(*user, 20);
        ASSERT_NE(u, nullptr);
        u->runningDrag = 1;
        u->blockingDrag = c.blockingDrag;
        u->stoppingDrag = 3;
        u->staticDrag = 10;
        // Makes "Fall" one of the animations that UpdateDrag treats as a fall; the fall rows
        // depend on it.
        u->fallAnimations = {"Fall"};
        u->lastRunCommand = Now() - c.sinceRun;
        u->blockTime = c.guarding ? Now() : -100.0f;
        if (c.stunned) u->timeStunnedTill = Now() + 3;
        u->skeletonAnimation->timeScale = c.animationSpeed;
        // The entry is used without a check: the new unit is not playing "Fall" yet, so the call
        // starts it and returns the entry, which is then moved to the wanted moment.
        if (c.fallTime >= 0) u->PlayAnimation("Fall", false, 1.0f, 0, false)->SetTrackTime(c.fallTime);
        u->UpdateDrag();
        // The tolerance grows with the expected value, since the frozen row expects a million and
        // a fixed one would be too tight for a float. For the expected 0 it demands an exact
        // match.
        EXPECT_NEAR(Body(*u).LinearDrag(), c.expected, c.expected * 1e-4f) << c.name;
        if (c.fallTime >= 0) {
            EXPECT_EQ(u->skeletonAnimation->timeScale, 1.0f) << c.name << ": a fall plays at full speed";
        }
    }
}

// A body beyond an edge is put back on the line and its whole speed is turned along it. The size
// is kept and the sign comes from x.
TEST_F(UnitMovementTest, ABodyPushedOffTheFieldKeepsItsSpeedAlongTheLine) {
    struct Case {
        float y;
        engine::Vec2 velocity;
        float line;
        engine::Vec2 expected;
    };
    // From (-3, 4) the speed is 5 and x is negative, giving (-5, 0). With x at zero the body goes
    // right, so (0, 2) becomes (2, 0). Inside the field nothing changes.
    const Case cases[] = {
        {T + 0.5f, {-3, 4}, T, {-5, 0}},
        {T + 0.5f, {0, 2}, T, {2, 0}},
        {B - 0.5f, {3, -4}, B, {5, 0}},
        {MID_Y, {3, -4}, MID_Y, {3, -4}},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(*user, 20, c.y);
        ASSERT_NE(u, nullptr);
        Body(*u).SetVelocity(c.velocity);
        u->PhysicsDragAndBounds();
        EXPECT_NEAR(Body(*u).Position().y, c.line, 1e-4f);
        // Both the body and the transform must be moved; if only one were, physics and drawing
        // would place the unit differently.
        EXPECT_NEAR(u->Owner().GetTransform().Position().y, c.line, 1e-4f);
        EXPECT_NEAR(Body(*u).Velocity().x, c.expected.x, 1e-4f) << "y " << c.y;
        EXPECT_NEAR(Body(*u).Velocity().y, c.expected.y, 1e-4f) << "y " << c.y;
        EXPECT_FALSE(u->collider2d->Enabled()) << "units pass through each other";
    }
}

// The push is a force of exactly the unit's run power towards the field, to the right for the
// user's side and to the left for the enemy's. Being told to garrison switches it off.
TEST_F(UnitMovementTest, UnitsArePushedOutOfTheirOwnCastleUnlessTheyShelter) {
    struct Case {
        const char* name;
        bool enemySide;
        float x;
        float vx;
        bool garrisoned;
        bool controlled;
        float expectedForceSign; // 0: none
    };
    const Case cases[] = {
        {"the user's unit standing at its wall stays", false, USER_WALL_X, 0, false, false, 0},
        {"unless the user drives it", false, USER_WALL_X, 0, false, true, 1},
        {"walking back into the castle it is sent out", false, USER_WALL_X - 1, -1, false, false, 1},
        {"sheltering it may go back", false, USER_WALL_X - 1, -1, true, false, 0},
        {"the computer's unit one behind its wall is pushed", true, ENEMY_WALL_X + 1, 0, false, false, -1},
        {"the computer's unit at its wall is not", true, ENEMY_WALL_X, 0, false, false, 0},
        {"in the field nobody is pushed", false, 20, -1, false, false, 0},
    };
    for (const Case& c : cases) {
        Unit* u = Spawn(c.enemySide ? *enemy : *user, c.x);
        ASSERT_NE(u, nullptr);
        if (c.garrisoned) u->Garrison();
        // Selecting the unit in the interface is what makes it user driven. At the wall itself
        // that alone decides between a push and none.
        if (c.controlled) interface->SetUnitSelected(u);
        Body(*u).SetVelocity({c.vx, 0});
        u->PhysicsStep();
        const float fx = Body(*u).PendingForce().x;
        if (c.expectedForceSign == 0) EXPECT_EQ(fx, 0.0f) << c.name;
        else EXPECT_EQ(fx, c.expectedForceSign * u->runPower) << c.name;
        // The selection is cleared after each row, so the next unit is not judged while this one
        // is still selected.
        interface->SetUnitSelected(nullptr);
    }
}

// The limit lies 1.2 short of the enemy's wall. The user's unit at 61 is set back to 62 - 1.2 =
// 60.8 and loses its forward speed; the raider at -1.5 is set back to -2 + 1.2 = -0.8.
TEST_F(UnitMovementTest, NoUnitGoesPastTheEnemyWallOrThroughABarricade) {
    Unit* forward = Spawn(*user, 61);
    Body(*forward).SetVelocity({3, 0});
    forward->PhysicsStep();
    EXPECT_NEAR(X(*forward), ENEMY_WALL_X - 1.2f, 1e-4f);
    EXPECT_EQ(Body(*forward).Velocity().x, 0.0f);

    Unit* raider = Spawn(*enemy, USER_WALL_X + 0.5f);
    raider->PhysicsStep();
    EXPECT_NEAR(X(*raider), USER_WALL_X + 1.2f, 1e-4f);

    // Units find barricades through the current game, so the fixture's game has to be installed
    // before any of them steps.
    game::Game::instance = &detachedGame;
    engine::GameObject* stones = engine::GameObject::Create("Barricade");
    stones->GetTransform().SetPosition({30, MID_Y, 0});
    detachedGame.barricades.push_back(stones->AddComponent<game::Barricade>());
    // The barricade at 30 keeps 1.5 clear on each side, and a unit is put out on the side where it
    // already stands, whichever team it belongs to: 29.0 goes to 28.5, while 30.2 and 31.4 go to
    // 31.5. At 27.0 the unit is out of reach and stays.
    const float starts[] = {29.0f, 30.2f, 31.4f, 27.0f};
    const float ends[] = {28.5f, 31.5f, 31.5f, 27.0f};
    for (size_t i = 0; i < std::size(starts); ++i) {
        Unit* u = Spawn(i % 2 ? *enemy : *user, starts[i]);
        u->PhysicsStep();
        EXPECT_NEAR(X(*u), ends[i], 1e-4f) << "from " << starts[i];
    }
}

// Both units get the same order, damage and overdue timer, so the side is the only difference that
// can explain why one heals and the other does not.
TEST_F(UnitMovementTest, ShelteringHealsAndCuresOnTheUsersSideOnly) {
    Unit* mine = Spawn(*user, USER_WALL_X - 1);
    Unit* theirs = Spawn(*enemy, ENEMY_WALL_X + 1);
    for (Unit* u : {mine, theirs}) {
        u->Garrison();
        u->health = u->maxHealth - 3;
        // Three seconds is more than the 2 s period, so a heal is due on the very next step.
        u->lastGarrisonHealthTime = Now() - 3;
    }
    mine->poisonPerPeriod = 5;
    ASSERT_TRUE(mine->IsGarrisoned());
    ASSERT_TRUE(theirs->IsGarrisoned());
    mine->PhysicsStep();
    theirs->PhysicsStep();
    EXPECT_EQ(mine->health, mine->maxHealth);
    EXPECT_EQ(mine->poisonPerPeriod, 0) << "sheltering cures poison";
    EXPECT_EQ(theirs->health, theirs->maxHealth - 3);

    // Damaged again at the same instant: the first heal restarted the timer, so this step must
    // leave the health as it is.
    mine->health = mine->maxHealth - 3;
    mine->PhysicsStep();
    EXPECT_EQ(mine->health, mine->maxHealth - 3) << "once every 2 s";
}

TEST_F(UnitMovementTest, DrivenUnitsShareOneRegenerationTimer) {
    Unit* mine = Spawn(*user, 20);
    Unit* theirs = Spawn(*enemy, 40);
    user->SetUnitSelected(mine);
    enemy->SetUnitSelected(theirs);
    mine->health = theirs->health = 100;
    // Six seconds is past the 5 s period, so a heal is due for whichever driven unit steps first.
    // That unit restarts the shared timer, and the second one finds no time elapsed.
    Unit::lastHealthRegenTime = Now() - 6;
    mine->PhysicsStep();
    theirs->PhysicsStep();
    EXPECT_EQ(mine->health, 110);
    EXPECT_EQ(theirs->health, 100) << "one heal per 5 s period for all units";
    EXPECT_EQ(Unit::lastHealthRegenTime, Now());
    user->SetUnitSelected(nullptr);
    enemy->SetUnitSelected(nullptr);
}

// The amount is the rate times the period with the fraction dropped: 1.5 * 3 = 4.5 heals 4, taking
// 50 to 54.
TEST_F(UnitMovementTest, RegenerationHealsTheWholePartOfRateTimesPeriod) {
    struct Case {
        float rate, period;
        float healed;
    };
    // Rate and period are static and outlive the test, so they are saved here and put back at the
    // end. The loop uses expectations that do not abort, so a failed row still reaches the
    // restore.
    const float savedRate = Unit::healthRegenPerSecondWhenUserControlled;
    const float savedPeriod = Unit::healthRegenTimePeriod;
    Unit* mine = Spawn(*user, 20);
    user->SetUnitSelected(mine);
    for (const Case& c : {Case{2.0f, 5.0f, 10.0f}, Case{1.5f, 3.0f, 4.0f}, Case{3.0f, 5.0f, 15.0f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " per second every " << c.period << " s");
        Unit::healthRegenPerSecondWhenUserControlled = c.rate;
        Unit::healthRegenTimePeriod = c.period;
        // Half a second beyond the period under test, so the heal is due in each row whatever the
        // period.
        Unit::lastHealthRegenTime = Now() - c.period - 0.5f;
        mine->health = 50;
        mine->PhysicsStep();
        EXPECT_FLOAT_EQ(mine->health, 50 + c.healed);
    }
    user->SetUnitSelected(nullptr);
    Unit::healthRegenPerSecondWhenUserControlled = savedRate;
    Unit::healthRegenTimePeriod = savedPeriod;
}

// Three seconds since the last tick is enough for one to be due. It lowers the health and stamps
// the time, so a second step at the same instant must do no further harm.
TEST_F(UnitMovementTest, PoisonTicksEveryPeriod) {
    Unit* u = Spawn(*enemy, 40);
    u->poisonPerPeriod = 7;
    u->lastPoisonTime = Now() - 3;
    const float before = u->health;
    u->PhysicsStep();
    EXPECT_LT(u->health, before);
    EXPECT_EQ(u->lastPoisonTime, Now());
    const float after = u->health;
    u->PhysicsStep();
    EXPECT_EQ(u->health, after);
}

/// Records the operations that the animation events call.
class EventProbe : public Unit {
public:
    int hits = 0;
    int mines = 0;
    // Only counts and does not call the base, so the handler can be tested on a bare object with
    // no target, skeleton or side.
    void Hit() override { ++hits; }
    void Mine() override { ++mines; }
};

TEST_F(UnitMovementTest, AnimationEventsStrikeMineAndPlaySounds) {
    EventProbe* probe = engine::GameObject::Create("Probe")->AddComponent<EventProbe>();
    engine::TrackEntry entry;
    // Hands the event straight to the handler, with an entry that no animation state owns. Text
    // and value default to empty, which also covers events that carry nothing.
    auto raise = [&](const char* name, const char* text = "", float value = 0) {
        engine::AnimationEvent event;
        event.name = name;
        event.stringValue = text;
        event.floatValue = value;
        probe->OnAnimationEvent(entry, event);
    };
    raise("Hit");
    raise("hit");
    raise("HIT");
    raise("Mine");
    raise("Sound");
    raise("Sound", "Swing\r\n", 0.5f);
    raise("Sound", "Step");
    raise("Unknown");
    // "Hit" and "hit" count but "HIT" does not: two spellings are accepted, not every mix of
    // capitals. The sound events and the unknown name only have to pass without disturbing the
    // counts.
    EXPECT_EQ(probe->hits, 2);
    EXPECT_EQ(probe->mines, 1);

    // A giant's blow wants a ground slam; without one in the pools the blow still lands.
    probe->type = UnitType::GIANT;
    raise("Hit");
    raise("Sound", "Step");
    EXPECT_EQ(probe->hits, 3);
}

// Init runs again each time a pooled copy is reused. If it added its handler every time, one
// animation event would strike once for each life the copy has had.
TEST_F(UnitMovementTest, TheEventHandlerIsRegisteredOncePerCopy) {
    Unit* u = Spawn(*user, 20);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(State(*u).onEvent.ListenerCount(), 1u);
    u->Init(user.get());
    EXPECT_EQ(State(*u).onEvent.ListenerCount(), 1u);
}

TEST_F(UnitMovementTest, TheArmsOnlyRunIsMadeOnceFromTheFirstRunAnimation) {
    Unit* u = Spawn(*user, 20);
    ASSERT_NE(u, nullptr);
    // The arms-only run appears within the unit's first two frames, without a direct call from the
    // test.
    RunFrames(2);
    ASSERT_NE(u->basicRunWithOnlyArms, nullptr);
    const engine::Animation* run = u->GetSkeleton()->FindAnimation(u->runAnimations.front());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(u->basicRunWithOnlyArms->name, "RunWithOnlyArms");
    // An equal duration lets the arms-only copy on a higher track loop in step with the full run.
    EXPECT_EQ(u->basicRunWithOnlyArms->duration, run->duration);
    EXPECT_FALSE(u->basicRunWithOnlyArms->timelines.empty());
    const auto& bones = u->GetSkeleton()->Data().bones;
    for (const auto& timeline : u->basicRunWithOnlyArms->timelines) {
        ASSERT_TRUE(timeline->IsBoneTimeline());
        // The timeline's target is an index into the skeleton's bones. Just the bones with "arm"
        // in their name may be driven, or the overlay would disturb the legs and body on the track
        // below.
        EXPECT_NE(bones[static_cast<size_t>(timeline->target)].name.find("arm"), std::string::npos);
    }
    // Playing it by name on track 1 shows that the new animation can be found like those loaded
    // with the skeleton.
    EXPECT_NE(u->PlayAnimation("RunWithOnlyArms", true, 1.0f, 1, false), nullptr);

    // The finished animation is dropped first, since otherwise the old one would still be there
    // and hide the outcome. An unknown run name and an empty list must both end with none.
    u->basicRunWithOnlyArms.reset();
    u->runAnimations = {"NoSuchRun"};
    u->CreateRunWithArmsAnimation();
    EXPECT_EQ(u->basicRunWithOnlyArms, nullptr);
    u->runAnimations.clear();
    u->CreateRunWithArmsAnimation();
    EXPECT_EQ(u->basicRunWithOnlyArms, nullptr);
}

TEST_F(UnitMovementTest, WithoutTheMatchInterfaceAUnitDoesOnlyItsStatusWork) {
    // One frame is run so that the destruction takes effect and the static instance is cleared.
    // The fixture's own interface pointer must not be used after this.
    engine::GameObject::Destroy(&interface->Owner());
    RunFrames(1);
    ASSERT_EQ(game::UserInterface::instance, nullptr);
    // 61 lies past the usual limit of 60.8, so the clamp would show if it were still applied.
    Unit* u = Spawn(*user, 61);
    u->PhysicsStep();
    EXPECT_NEAR(X(*u), 61.0f, 1e-4f) << "no clamp without the interface";
}

// --- A whole match ---

class UnitMovementMatchTest : public matchtest::MatchFixture {
protected:
    /// The base unit template with the drags this scenario relies on (a body pushed by
    /// its run power settles at about power / drag units a second).
    void UseTunedDrags() {
        std::ifstream in(contentRoot / "Bases" / "Humanoid.json");
        engine::Json base = engine::Json::parse(in);
        for (engine::Json& component : base["components"]) {
            if (component.value("type", "") != "Unit") continue;
            component["runningDrag"] = 12;
            component["stoppingDrag"] = 25;
            component["staticDrag"] = 10;
        }
        Content("Bases/Humanoid.json", base.dump(1));
    }
};

TEST_F(UnitMovementMatchTest, BothSidesTakeTheirPlacesAndMeetWhenOneAttacks) {
    UseTunedDrags();
    game::Game& match = StartMatch("Skirmish");
    Team& mine = *match.friendlyTeam;
    Team& theirs = *match.enemyTeam;
    // Builds the list anew on each call, so units trained later are included. Statues and miners
    // are left out because they never take a place in the formation.
    auto army = [](const Team& side) {
        std::vector<Unit*> units;
        for (Unit* u : side.units) // miners keep to the mines
            if (u && u->type != UnitType::STATUE && u->type != UnitType::MINER) units.push_back(u);
        return units;
    };
    // A few swordsmen a side besides the starting miners (the computer's commander
    // builds more meanwhile).
    for (int i = 0; i < 3; ++i) {
        mine.BuildUnit(UnitType::RIVOREZURA, true);
        theirs.BuildUnit(UnitType::RIVOREZURA, true);
    }
    // The list is fixed before the match runs on. Units built meanwhile are not waited for,
    // otherwise a late arrival could keep the condition from ever holding.
    const std::vector<Unit*> starters[] = {army(mine), army(theirs)};
    ASSERT_FALSE(starters[0].empty());
    ASSERT_FALSE(starters[1].empty());

    auto allInPlace = [&] {
        for (const auto& side : starters)
            for (Unit* u : side)
                if (!u->ai || !u->ai->IsInTheFormation()) return false;
        return true;
    };
    ASSERT_TRUE(RunUntil(allInPlace, 60 * 30)) << "every starting unit reaches its formation place";
    for (Unit* u : starters[0]) {
        EXPECT_GT(X(*u), mine.wall->GetTransform().Position().x) << "in front of its wall";
        EXPECT_GE(u->Owner().GetTransform().Position().y, B - 1e-3f);
        EXPECT_LE(u->Owner().GetTransform().Position().y, T + 1e-3f);
    }

    mine.Attack();
    // Only one side was ordered to attack, so the gap closes by its advance. Any pair within 2
    // units along the field counts, at whatever depth, and the armies are listed again on each
    // check to cover new and lost units.
    auto met = [&] {
        for (Unit* a : army(mine))
            for (Unit* b : army(theirs))
                if (std::fabs(X(*a) - X(*b)) < 2.0f) return true;
        return false;
    };
    EXPECT_TRUE(RunUntil(met, 60 * 60)) << "the attacking side reaches the other";
}

} // namespace
