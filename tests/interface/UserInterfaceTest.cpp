/*
 * Drives a running match with injected touches, mouse clicks, wheel turns and keys, and checks
 * which unit is selected, where the camera goes and what the HUD and the stars show. A typical
 * test starts a match through the fixture, places its own units, clears the rest of the friendly
 * side, and aims input by converting world positions to screen points. Results are read back after
 * frames have run, from the interface's selection, the teams, the HUD or the camera. The
 * UserInterface instance, the loaded game and the application's editor flag are shared, so the
 * loops over cases deselect the unit before the next case begins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Button.h"
#include "interface/ArcherControls.h"
#include "interface/DirectControlFixture.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using game::Game;
using game::Team;
using game::Unit;
using game::UnitType;
using game::UserInterface;

// Adds nothing to the fixture; its name is the suite name under which GoogleTest lists these
// tests.
class UserInterfaceTest : public directcontrol::DirectControlFixture {};

TEST_F(UserInterfaceTest, ATapSelectsTheNearestFriendlyUnitWithinReach) {
    Game& game = Start();
    const Vec2 tap = ScreenOf(Spot(0));
    // Distances are measured from the world point the tap itself maps to, so rounding on the way
    // to the screen and back does not enter them.
    const Vec3 at = WorldOf(tap);
    struct Case {
        const char* name;
        float first, second; ///< x offsets of two swordsmen from the tap
        int expected;        ///< 0 the first (earlier in the side's list), 1 the second, -1 none
    };
    // In the first case the distances are 1.5 and 1.0, so the second wins. With 1.0 on both sides
    // the first stays, so a later unit must be strictly nearer to replace it. At exactly 2.0
    // nobody is taken: the reach itself is excluded.
    const Case cases[] = {
        {"the nearer of two", -1.5f, 1.0f, 1},
        {"a tie goes to the one earlier in the list", 1.0f, 1.0f, 0},
        {"at the reach selects nothing", -2.0f, 2.5f, -1},
    };
    for (const Case& c : cases) {
        // The order of creation matters: the tie case needs this unit to stand earlier in the
        // side's list than the next one.
        Unit& first = Friendly(UnitType::RIVOREZURA, {at.x + c.first, at.y, 0});
        Unit& second = Friendly(UnitType::RIVOREZURA, {at.x + c.second, at.y, 0});
        // Units of the match or of the previous case could stand nearer to the tap and win, so
        // just these two stay.
        ClearFriendlyUnitsExcept({&first, &second});
        RunFrames(1);
        FingerTap(tap);
        Unit* expected = c.expected == 0 ? &first : (c.expected == 1 ? &second : nullptr);
        // The selection is held twice, by the interface and by the team, and both must name the
        // same unit.
        EXPECT_EQ(Selected(), expected) << c.name;
        EXPECT_EQ(game.friendlyTeam->UnitSelected(), expected) << c.name;
        // The last case expects nobody, which would fail if the unit chosen in the case before
        // were still selected.
        UserInterface::instance->DeselectUnit();
        RunFrames(1);
    }
}

TEST_F(UserInterfaceTest, TheStatueIsNeverSelected) {
    Game& game = Start();
    // Clearing leaves the statue standing, as its position is read right after. With no other unit
    // near, a null selection means the statue was passed over, not that a nearer unit won.
    ClearFriendlyUnitsExcept({});
    const Vec3 statue = game.friendlyStatue->Owner().GetTransform().Position();
    // The camera is brought to the statue and a frame is run before the position is converted, so
    // the tap lands on the statue as it is then seen.
    game.SetCameraPosition(statue.x, 1.0f);
    RunFrames(1);
    FingerTap(ScreenOf(statue));
    EXPECT_EQ(Selected(), nullptr);
}

TEST_F(UserInterfaceTest, SelectionShowsThePanelTheBadgeAndTheStarAndTheDeselectButtonEndsIt) {
    Game& game = Start();
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(0));
    ClearFriendlyUnitsExcept({&swordsman});
    RunFrames(1);
    MouseClick(ScreenOf(swordsman)); // the mouse is a touch on the desktop
    ASSERT_EQ(Selected(), &swordsman);
    RunFrames(12);
    EXPECT_EQ(TheHud().currentControls, TheHud().rivorezuraControls.Get());
    EXPECT_TRUE(TheHud().rivorezuraControls->Owner().ActiveSelf());
    ASSERT_TRUE(TheHud().selectedUnit);
    EXPECT_TRUE(TheHud().selectedUnit->ActiveSelf());
    engine::GameObject* star = game.star.Get();
    ASSERT_NE(star, nullptr);
    EXPECT_TRUE(star->ActiveSelf());
    const Vec3 unit = swordsman.Owner().GetTransform().Position();
    EXPECT_GT(star->GetTransform().Position().y, unit.y + 0.4f) << "over the unit";
    // The star hangs above the unit but takes the unit's y as its depth and for its sorting order.
    // Using its own raised y would sort it as if it stood further up the field.
    EXPECT_NEAR(star->GetTransform().Position().z, unit.y, 1e-3f) << "drawn at the unit's depth";
    EXPECT_EQ(star->GetComponentInChildren<engine::Renderer>(true)->sortingOrder, Game::layerOrder(unit.y));
    EXPECT_FALSE(game.enemyStar->ActiveSelf()) << "the opponent drives nobody";

    ASSERT_TRUE(TheHud().deselectButton);
    MouseClick(CenterOf(TheHud().deselectButton->Owner()));
    // The selection is gone right after the click, while the panel, the badge and the star are
    // given two frames to follow.
    EXPECT_EQ(Selected(), nullptr);
    RunFrames(2);
    EXPECT_FALSE(TheHud().selectedUnit->ActiveSelf());
    EXPECT_EQ(TheHud().currentControls, nullptr);
    EXPECT_FALSE(TheHud().rivorezuraControls->Owner().ActiveSelf());
    EXPECT_FALSE(star->ActiveSelf());
    // Besides being hidden, the star is put at a fixed resting place, so it keeps nothing of the
    // unit's last position.
    EXPECT_EQ(star->GetTransform().Position(), (Vec3{0, 10, 0}));
}

TEST_F(UserInterfaceTest, TheEnemyStarFollowsTheUnitTheOpponentDrives) {
    Game& game = Start();
    Unit* enemy = game.enemyTeam->BuildUnit(UnitType::RIVOREZURA, true);
    ASSERT_NE(enemy, nullptr);
    // Setting the team's selected unit is enough to raise the star; no tap and no interface
    // selection take part.
    game.enemyTeam->SetUnitSelected(enemy);
    RunFrames(8);
    EXPECT_TRUE(game.enemyStar->ActiveSelf());
    // The x positions are compared loosely, since the unit may move while the frames run.
    EXPECT_NEAR(game.enemyStar->GetTransform().Position().x, enemy->Owner().GetTransform().Position().x, 0.3f);
    game.enemyTeam->SetUnitSelected(nullptr);
    RunFrames(1);
    EXPECT_FALSE(game.enemyStar->ActiveSelf());
}

TEST_F(UserInterfaceTest, ADoubleTapOnTheFieldReleasesTheUnitButTapsFarApartDoNot) {
    Start();
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(-3));
    ClearFriendlyUnitsExcept({&swordsman});
    // The taps land away from the unit, so losing the selection here is a release and not a switch
    // to another unit.
    const Vec2 ground = ScreenOf(Spot(3));
    struct Case {
        double gap; ///< game seconds between the two taps
        bool released;
    };
    // The limit for a double tap lies somewhere between 0.3 and 0.62 seconds; 0.62 guards its near
    // side and 1.0 a clearly separate pair.
    for (const Case c : {Case{0.3, true}, Case{0.62, false}, Case{1.0, false}}) {
        Select(swordsman);
        ASSERT_EQ(Selected(), &swordsman);
        RunGameSeconds(1.0); // far from any earlier tap
        FingerTap(ground);
        // Two frames are taken off the wait for the time the taps themselves use. With frames of
        // 1/60 s, a gap of 0.3 s becomes a wait of about 0.267 s.
        RunGameSeconds(c.gap - 2 * engine::Time::DeltaTime());
        FingerTap(ground);
        EXPECT_EQ(Selected() == nullptr, c.released) << "taps " << c.gap << " s apart";
        // In the cases without a release the unit is still selected, and the next case must begin
        // with a fresh selection.
        UserInterface::instance->DeselectUnit();
    }
}

TEST_F(UserInterfaceTest, ADoubleTapOnAnotherUnitSwitchesToIt) {
    Start();
    Unit& first = Friendly(UnitType::RIVOREZURA, Spot(-3));
    Unit& second = Friendly(UnitType::MINER, Spot(3));
    ClearFriendlyUnitsExcept({&first, &second});
    Select(first);
    // The pause keeps the two taps below from pairing with an earlier one.
    RunGameSeconds(1.0);
    FingerTap(ScreenOf(second));
    FingerTap(ScreenOf(second));
    // On open ground two quick taps release the unit; over another unit the second tap must not
    // undo the switch.
    EXPECT_EQ(Selected(), &second);
}

TEST_F(UserInterfaceTest, ASwipeAcrossAUnitDoesNotSelectItButASlowDragDoes) {
    Start();
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(0));
    ClearFriendlyUnitsExcept({&swordsman});
    const Vec2 on = ScreenOf(swordsman);
    // The camera stays put (no scroll range), so the unit stays under the end point.
    Drag(on - Vec2{150, 0}, on, 5); // 30 px a frame: far above 5 world units a second
    EXPECT_EQ(Selected(), nullptr) << "a swipe";
    // Both drags end at the same point on the unit, so speed alone decides: 150 px in 5 frames
    // against 24 px in 12.
    Drag(on - Vec2{24, 0}, on, 12); // 2 px a frame
    EXPECT_EQ(Selected(), &swordsman) << "a slow drag";
}

TEST_F(UserInterfaceTest, TheMouseSelectsAtItsReleaseAndADragFromAUnitSelectsNothing) {
    Start();
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(0));
    ClearFriendlyUnitsExcept({&swordsman});
    RunFrames(1);
    const Vec2 on = ScreenOf(swordsman);
    input->InjectMouseMove(on);
    input->InjectMouseDown(0, on);
    RunFrames(1);
    EXPECT_EQ(Selected(), nullptr) << "the press alone takes nobody";
    for (int i = 1; i <= 5; ++i) {
        input->InjectMouseMove(on + Vec2{30.0f * static_cast<float>(i), 0});
        RunFrames(1);
    }
    // The release comes where the last move ended, 5 * 30 = 150 px from the press.
    input->InjectMouseUp(0, on + Vec2{150, 0});
    RunFrames(1);
    EXPECT_EQ(Selected(), nullptr) << "a drag that starts on a unit scrolls and selects nothing";
    MouseClick(on);
    EXPECT_EQ(Selected(), &swordsman) << "a click does";
}

TEST_F(UserInterfaceTest, TheMouseWheelScrollsTheField) {
    // This match gives the camera room to scroll, which the field of the other tests does not.
    Game& game = StartMatch("Skirmish");
    RunFrames(2);
    // Starting at the centre leaves room on both sides, so the edge of the field does not cut the
    // turn short.
    game.SetCameraPosition(CenterX(), 1.0f);
    RunFrames(1);
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    const Vec2 field{screen.x * 0.5f, screen.y * 0.55f};
    // Were a control under the mouse, a camera that stays put would say nothing about scrolling
    // the field.
    ASSERT_FALSE(UserInterface::IsOverInterface(engine::MOUSE_FINGER_ID, field)) << "open field under the mouse";
    const auto cameraX = [] { return Camera().Owner().GetTransform().Position().x; };
    const float start = cameraX();
    input->InjectMouseMove(field);
    input->InjectScroll({0, -3}); // toward the player: further right, as further down a list
    RunFrames(1);
    const float turned = cameraX();
    EXPECT_GT(turned, start + 0.5f);
    input->InjectScroll({0, 3});
    RunFrames(1);
    // The same turn the other way must cancel the first within 0.01, so no drift may remain after
    // either frame.
    EXPECT_NEAR(cameraX(), start, 1e-2f) << "and back";
}

TEST_F(UserInterfaceTest, AQuickTouchOnAHudButtonSelectsNothingButAHeldOneEndsAsAFieldTouch) {
    Game& game = Start();
    game.friendlyTeam->gold = 0; // the button's order is refused
    engine::GameObject* button = TheHud().unitBuildButtons[0].Get();
    ASSERT_NE(button, nullptr);
    const Vec2 on = CenterOf(*button);
    // The unit gets the same x as the button's centre, so one screen point is both on the button
    // and within reach of the unit.
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, {WorldOf(on).x, game::Game::FieldY(1.0f), 0});
    ClearFriendlyUnitsExcept({&swordsman});
    // The tap is over the build button and within reach of the unit above it.
    ASSERT_LT(Vec2::Distance(WorldOf(on).XY(), swordsman.Owner().GetTransform().Position().XY()), 2.0f);
    FingerTap(on);
    EXPECT_EQ(Selected(), nullptr);

    // Same point and same unit as the tap above; only the duration differs. At the release the
    // touch is well past its first frame, so the button no longer holds it back.
    input->InjectFingerDown(0, on);
    RunFrames(5);
    input->InjectFingerUp(0, on);
    RunFrames(1);
    EXPECT_EQ(Selected(), &swordsman) << "only a touch's first frame is tested against the interface";
}

TEST_F(UserInterfaceTest, SelectionAndCameraSwitchesStopTaps) {
    Start();
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(0));
    ClearFriendlyUnitsExcept({&swordsman});
    UserInterface& ui = *UserInterface::instance;

    ui.isUnitSelectionEnabled = false;
    FingerTap(ScreenOf(swordsman));
    EXPECT_EQ(Selected(), nullptr) << "selection off";
    // Switched on again so that the next refusal can come from the camera switch alone.
    ui.isUnitSelectionEnabled = true;

    ui.isCameraMovementEnabled = false;
    FingerTap(ScreenOf(swordsman));
    EXPECT_EQ(Selected(), nullptr) << "camera movement off";
    // Camera movement is still off here, so the selection below shows that the editor overrides
    // that switch.
    engine::Application::SetEditor(true);
    FingerTap(ScreenOf(swordsman));
    EXPECT_EQ(Selected(), &swordsman) << "in the editor every touch counts";
}

TEST_F(UserInterfaceTest, ADeadOrVanishedUnitAndTheMatchsEndReleaseTheSelection) {
    Game& game = Start();
    Unit& first = Friendly(UnitType::RIVOREZURA, Spot(-2));
    Select(first);
    // Health is set directly, so the release must come from the interface noticing a dead unit,
    // not from an attack reporting it.
    first.health = 0;
    RunFrames(2);
    EXPECT_EQ(Selected(), nullptr) << "dead";

    Unit& second = Friendly(UnitType::RIVOREZURA, Spot(2));
    Select(second);
    second.Owner().SetActive(false); // back to its pool
    RunFrames(2);
    EXPECT_EQ(Selected(), nullptr) << "gone";

    Unit& third = Friendly(UnitType::RIVOREZURA, Spot(0));
    Select(third);
    // The winner is set without calling Win(), so this checks that the field alone ends the
    // selection.
    game.winningTeam = game.friendlyTeam.get();
    RunFrames(1);
    EXPECT_EQ(Selected(), nullptr) << "the match has a winner";
}

TEST_F(UserInterfaceTest, TheCameraFollowsTheUnitAndLooksAheadOfAnArcherFacingTheEnemy) {
    Game& game = Start();
    game.cameraBounds.size = {200, 0, 0}; // room to follow
    struct Case {
        UnitType kind;
        float facing;
        float ahead;
    };
    // The lead of 2.2 needs both conditions: an archer facing the other way and a swordsman facing
    // the enemy each get none.
    for (const Case c : {Case{UnitType::ARCHER, 1.0f, 2.2f}, Case{UnitType::ARCHER, -1.0f, 0.0f},
                         Case{UnitType::RIVOREZURA, 1.0f, 0.0f}}) {
        Unit& unit = Friendly(c.kind, Spot(5));
        Select(unit);
        unit.directionFacing = c.facing;
        const float startX = Camera().Owner().GetTransform().Position().x;
        RunFrames(1);
        const float target = unit.Owner().GetTransform().Position().x + c.ahead;
        const float moved = Camera().Owner().GetTransform().Position().x - startX;
        // One frame covers 0.1 * 0.6 = 6 percent of the way: with the target 5 units off, the
        // camera moves 0.3.
        EXPECT_NEAR(moved, (target - startX) * 0.1f * 0.6f, 0.02f) << engine::EnumName(c.kind) << " " << c.facing;
        // At 6 percent a frame almost nothing of the distance is left after 200 frames. The target
        // was read before the loop, so the unit has to stand still, and its facing is set again
        // each frame in case it turns.
        for (int i = 0; i < 200; ++i) {
            unit.directionFacing = c.facing;
            RunFrames(1);
        }
        EXPECT_NEAR(Camera().Owner().GetTransform().Position().x, target, 0.05f) << engine::EnumName(c.kind);
        UserInterface::instance->DeselectUnit();
        RunFrames(1);
    }
}

TEST_F(UserInterfaceTest, DevelopmentKeysWorkOnlyInTheEditorAndOncePerPress) {
    Game& game = Start();
    Team& enemy = *game.enemyTeam;
    const auto swordsmen = [&enemy] { return enemy.NumberOfUnitsOfType(UnitType::RIVOREZURA); };
    // Counted first, because the enemy side may already have swordsmen when the match starts.
    const int before = swordsmen();
    // With a unit selected the keys would belong to that unit, so none is left to select.
    ClearFriendlyUnitsExcept({});
    game.friendlyStatue->isPassiveIncomeEnabled = false; // gold changes only by the keys
    const int32_t gold = game.friendlyTeam->gold;

    input->InjectKeyDown(engine::KeyCode::DIGIT_1);
    input->InjectKeyDown(engine::KeyCode::G);
    RunGameSeconds(1.0);
    input->InjectKeyUp(engine::KeyCode::DIGIT_1);
    input->InjectKeyUp(engine::KeyCode::G);
    RunFrames(2);
    EXPECT_EQ(swordsmen(), before) << "no development key outside the editor";
    EXPECT_EQ(game.friendlyTeam->gold, gold);

    engine::Application::SetEditor(true);
    input->InjectKeyDown(engine::KeyCode::DIGIT_1);
    RunGameSeconds(1.0);
    input->InjectKeyUp(engine::KeyCode::DIGIT_1);
    RunFrames(2);
    EXPECT_EQ(swordsmen(), before + 1) << "holding 1 for a second spawns one";

    input->InjectKeyDown(engine::KeyCode::G);
    RunGameSeconds(0.5);
    input->InjectKeyUp(engine::KeyCode::G);
    RunFrames(2);
    // Holding the key for half a second gives 500 once; acting on each frame would give many times
    // that.
    EXPECT_EQ(game.friendlyTeam->gold, gold + 500) << "once per press";

    // With a unit selected the keys are the unit's.
    Unit& swordsman = Friendly(UnitType::RIVOREZURA, Spot(0));
    Select(swordsman);
    input->InjectKeyDown(engine::KeyCode::G);
    RunFrames(3);
    input->InjectKeyUp(engine::KeyCode::G);
    RunFrames(1);
    // A grant in spite of the selection would show as gold + 1000.
    EXPECT_EQ(game.friendlyTeam->gold, gold + 500);
}

TEST_F(UserInterfaceTest, EmptyingASideClearsItsQueueCountsAndPopulationAndKillsAllButTheStatue) {
    Game& game = Start();
    engine::Application::SetEditor(true);
    Team& team = *game.friendlyTeam;
    team.gold = 10000;
    team.QueueUnit(UnitType::RIVOREZURA);
    team.QueueUnit(UnitType::RIVOREZURA);
    team.QueueUnit(UnitType::MINER);
    ASSERT_EQ(team.buildQueue.size(), 3u);
    // Read after the three orders, when their cost is already paid, so any refund would raise it.
    const int32_t gold = team.gold;

    input->InjectKeyDown(engine::KeyCode::K);
    RunFrames(2);
    input->InjectKeyUp(engine::KeyCode::K);
    RunFrames(1);
    EXPECT_TRUE(team.buildQueue.empty());
    // The entries may stay in the map, but each count must be back at zero.
    for (const auto& [kind, count] : team.numberOfUnitsInBuildQueues) EXPECT_EQ(count, 0) << engine::EnumName(kind);
    EXPECT_EQ(team.gold, gold) << "nothing is refunded";
    for (const Unit* unit : team.units)
        EXPECT_TRUE(unit->type == UnitType::STATUE || unit->IsDead()) << engine::EnumName(unit->type);
    // Population is checked a second later, leaving time for the killed units to go.
    RunGameSeconds(1.0);
    EXPECT_EQ(team.GetPopulation(), 0) << "the queued orders' population went with them";
    EXPECT_FALSE(game.enemyTeam->units.empty()) << "the other side is untouched";
}

TEST_F(UserInterfaceTest, TheWinKeyWinsOnlyInTheEditor) {
    Game& game = Start();
    input->InjectKeyDown(engine::KeyCode::N);
    RunFrames(2);
    // The key is released so that the press in the editor below counts as a new one.
    input->InjectKeyUp(engine::KeyCode::N);
    RunFrames(1);
    EXPECT_EQ(game.winningTeam, nullptr);
    engine::Application::SetEditor(true);
    input->InjectKeyDown(engine::KeyCode::N);
    RunFrames(2);
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get());
}

} // namespace
