/*
 * Plays a running match through injected keys and fingers and checks both what the selected unit
 * does and what its control panel shows. A typical test calls Start, places and selects a unit
 * with Drive, injects input, runs frames and then reads the unit or Panel(). Injected input is
 * followed by at least one frame before its effect is checked. Touch or desktop mode is set on the
 * application as a whole, so tests that depend on it set it themselves. The last group renders the
 * panel at several screen sizes and checks its layout and one pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Mine.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Controls.h"
#include "interface/DirectControlFixture.h"
#include "support/HeadlessScreen.h"
#include "interface/Hud.h"
#include "interface/UserInterface.h"
#include "progress/AchievementsData.h"
#include "units/Miner.h"
#include "units/MinerAi.h"
#include "units/Rivorezura.h"
#include "units/Veveroro.h"
#include "units/Vuvivazu.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;
using game::Controls;
using game::Unit;
using game::UnitType;

class ControlsTest : public directcontrol::DirectControlFixture {
protected:
    // Dereferences the current panel unchecked, so a unit must be selected and its panel shown
    // first. It is looked up on every call and so follows a change of selection.
    static Controls& Panel() { return *TheHud().currentControls; }
    /// The screen point at a local offset from the current panel's knob rest.
    static Vec2 KnobScreen(Vec2 offset) {
        const auto* ring = Panel().joystick->Parent()->GetComponent<engine::RectTransform>();
        // The offset is added in the local space of the knob's parent and only then mapped to the
        // screen, so callers give panel units, not screen pixels.
        return ring->LocalToScreenPoint(Panel().joystickOrigin.XY() + offset);
    }
    static Vec2 ButtonScreen(const engine::GameObject* button) { return CenterOf(*button); }
    /// How far the unit moved over `frames` with `keys` held.
    Vec2 MoveWithKeys(Unit& unit, std::initializer_list<KeyCode> keys, int frames = 30) {
        const Vec2 start = unit.Owner().GetTransform().Position().XY();
        for (KeyCode key : keys) input->InjectKeyDown(key);
        RunFrames(frames);
        for (KeyCode key : keys) input->InjectKeyUp(key);
        // This frame lets the release take effect. Its movement still counts, since the end
        // position is read after it.
        RunFrames(1);
        const Vec2 end = unit.Owner().GetTransform().Position().XY();
        return {end.x - start.x, end.y - start.y};
    }
    float RunWithKeys(Unit& unit, std::initializer_list<KeyCode> keys, int frames = 30) {
        return MoveWithKeys(unit, keys, frames).x;
    }
    /// A fresh, free unit of the kind, selected, its panel shown.
    Unit& Drive(UnitType kind, Vec3 at) {
        // The last argument keeps Friendly from calling Hold, which would set the run power to
        // zero and leave nothing for the controls to drive.
        Unit& unit = Friendly(kind, at, true);
        Select(unit);
        return unit;
    }
};

TEST_F(ControlsTest, EachKindGetsItsPanelAndKindsWithoutAGuardLoseTheBlockButton) {
    Start();
    struct Case {
        UnitType kind;
        const char* panel;
        bool blockShown;
    };
    // The block button depends on the unit's kind and not on the panel alone: RivorezuraControls
    // shows it for VUVIVAZU_GOLD but hides it for GIANT.
    const Case cases[] = {
        {UnitType::RIVOREZURA, "RivorezuraControls", true}, {UnitType::MINER, "MinerControls", true},
        {UnitType::VUVIVAZU, "VuvivazuControls", true},     {UnitType::VEVERORO, "VeveroroControls", true},
        {UnitType::ARCHER, "ArcherControls", false},        {UnitType::VUVIVAZU_GOLD, "RivorezuraControls", true},
        {UnitType::ARCHER_ELITE, "RivorezuraControls", true}, {UnitType::GIANT, "RivorezuraControls", false},
        {UnitType::GIANT_LEADER, "RivorezuraControls", false}, {UnitType::DIZIV, "RivorezuraControls", false},
    };
    for (const Case& c : cases) {
        Unit& unit = Drive(c.kind, Spot(0));
        ASSERT_NE(TheHud().currentControls, nullptr) << engine::EnumName(c.kind);
        EXPECT_EQ(Panel().Owner().Name(), c.panel) << engine::EnumName(c.kind);
        const engine::GameObject* block = Panel().blockButton.Get();
        // A panel with no block button at all counts the same as one whose button is switched off.
        EXPECT_EQ(block && block->ActiveSelf(), c.blockShown) << engine::EnumName(c.kind);
        game::UserInterface::instance->DeselectUnit();
        RunFrames(2);
        // Parks the finished unit 30 to the left of the camera and holds it there, so it is out of
        // the way when the next kind is placed at Spot(0).
        Hold(unit, Spot(-30));
    }
}

TEST_F(ControlsTest, TheJoystickShowsOnTouchScreensAndTheKeyHintsOnTheDesktop) {
    Start();
    for (bool touch : {false, true}) {
        // Set before the unit is selected, so the panel is already in the right mode when it is
        // shown.
        engine::Application::SetMobilePlatform(touch);
        Drive(UnitType::RIVOREZURA, Spot(0));
        ASSERT_FALSE(Panel().touchOnly.empty());
        ASSERT_FALSE(Panel().keysOnly.empty());
        EXPECT_EQ(Panel().touchOnly[0]->ActiveSelf(), touch);
        EXPECT_EQ(Panel().keysOnly[0]->ActiveSelf(), !touch);
        game::UserInterface::instance->DeselectUnit();
        RunFrames(2);
    }
}

TEST_F(ControlsTest, KeysRunTheUnitAtFullPowerOnEachAxisAndAWinsOverD) {
    Start();
    Unit& unit = Drive(UnitType::RIVOREZURA, Spot(2));
    // This run to the right is the yardstick for the diagonal run below.
    const float right = RunWithKeys(unit, {KeyCode::D});
    EXPECT_GT(right, 0.3f);
    RunFrames(60);
    const float diagonal = RunWithKeys(unit, {KeyCode::D, KeyCode::S});
    // Were the direction scaled to length one, the x part would drop to about 0.71 of the straight
    // run, far outside the 5% allowed here.
    EXPECT_NEAR(diagonal, right, 0.05f * right) << "the diagonal keeps full power on x";
    RunFrames(60);
    EXPECT_LT(RunWithKeys(unit, {KeyCode::A, KeyCode::D}), -0.3f) << "A wins";
    RunFrames(60);
    // The run with S may have changed the height, so the vertical check starts again from a known
    // place on the field.
    unit.SetPosition(Spot(2, 0.2f));
    EXPECT_LT(MoveWithKeys(unit, {KeyCode::W, KeyCode::S}).y, -0.05f) << "S wins";
}

TEST_F(ControlsTest, BehindItsOwnWallTheUnitDoesNotMoveButStillFights) {
    game::Game& game = Start();
    const float wall = game.friendlyTeam->wall->GetTransform().Position().x;
    game.SetCameraPosition(wall, 1.0f);
    const Vec3 behind{wall - 1.0f, game::Game::FieldY(0.5f), 0};
    Unit& unit = Drive(UnitType::RIVOREZURA, behind);
    // The field itself lets a unit out from behind its wall; the keys add nothing to that.
    const auto from = [&](std::initializer_list<KeyCode> keys) {
        // Position and velocity are both reset, so the runs differ in their keys alone and can be
        // compared with the idle run.
        unit.SetPosition(behind);
        unit.rigidbody2d->SetVelocity({0, 0});
        return RunWithKeys(unit, keys, 10);
    };
    // The movement with no key held is the baseline. Comparing with zero would be wrong, because
    // the unit may drift here without any input.
    const float idle = from({});
    EXPECT_NEAR(from({KeyCode::D}), idle, 0.01f);
    EXPECT_NEAR(from({KeyCode::A}), idle, 0.01f);
    // The runs above may have carried the unit out from behind the wall, so it is put back before
    // the attack is tried.
    unit.SetPosition(behind);
    input->InjectKeyDown(KeyCode::SPACE);
    RunFrames(3);
    input->InjectKeyUp(KeyCode::SPACE);
    EXPECT_TRUE(unit.IsAttacking(false)) << "Space attacks behind the wall too";
    // In front of it the keys drive again.
    unit.SetPosition({wall + 1.0f, behind.y, 0});
    // Drops the speed left from before, so that the run below measures what the key does.
    unit.rigidbody2d->SetVelocity({0, 0});
    RunFrames(60);
    EXPECT_GT(RunWithKeys(unit, {KeyCode::D}, 10), 0.1f);
}

TEST_F(ControlsTest, TheKnobDrivesAtFullPowerAndStaysWithinItsRadius) {
    Start();
    engine::Application::SetMobilePlatform(true);
    Unit& unit = Drive(UnitType::RIVOREZURA, Spot(-2));
    struct Case {
        float pixels;
    };
    float moved[2] = {};
    int i = 0;
    // One offset is small and one is large. Both must move the unit equally far, although the knob
    // itself is drawn at different places.
    for (const Case c : {Case{30}, Case{200}}) {
        const Vec3 start = unit.Owner().GetTransform().Position();
        input->InjectFingerDown(0, KnobScreen({c.pixels, 0}));
        RunFrames(30);
        // Read while the finger is still down, because the knob starts back towards its rest once
        // it is lifted.
        const Vec3 knob = Panel().joystick->GetTransform().LocalPosition() - Panel().joystickOrigin;
        // Beyond the radius the knob stops at the edge while the finger is further out. Within it,
        // the knob sits exactly at the finger's offset.
        if (c.pixels > Controls::JOYSTICK_RADIUS) {
            EXPECT_NEAR(knob.x, Controls::JOYSTICK_RADIUS, 0.5f) << "held at the radius";
            EXPECT_NEAR(knob.y, 0.0f, 0.5f);
        } else {
            EXPECT_NEAR(knob.x, c.pixels, 0.5f) << "under the finger";
        }
        input->InjectFingerUp(0, KnobScreen({c.pixels, 0}));
        RunFrames(1);
        // Measured from this row's own start, since the second row begins wherever the first one
        // left the unit.
        moved[i++] = unit.Owner().GetTransform().Position().x - start.x;
        RunFrames(60);
    }
    EXPECT_GT(moved[0], 0.3f);
    // If power grew with the offset, the 30 row would fall well short of the 200 row and miss the
    // 5% tolerance.
    EXPECT_NEAR(moved[0], moved[1], 0.05f * moved[1]) << "any offset drives at full power";
    // Let go, the knob eases back to its rest.
    RunFrames(90);
    EXPECT_NEAR((Panel().joystick->GetTransform().LocalPosition() - Panel().joystickOrigin).Length(), 0.0f, 0.5f);
}

TEST_F(ControlsTest, GestureSectorsRecordOnlyTheirDirections) {
    Start();
    Drive(UnitType::RIVOREZURA, Spot(0));
    Controls& panel = Panel();
    struct Case {
        float degrees;
        const char* recorded; ///< "downRight", "downLeft", "left", "right" or "" for none
    };
    // The sectors are not symmetric about the horizontal. Right takes 0, -10 and -14 but not 1,
    // while left takes both 170 and -170. Steep angles such as -80 record nothing.
    const Case cases[] = {
        {-90, ""},       {-80, ""},      {-45, "downRight"}, {-35, "downRight"}, {-135, "downLeft"},
        {170, "left"},   {-170, "left"}, {180, "left"},      {10, ""},           {45, ""},
        {-10, "right"},  {0, "right"},   {1, ""},            {-14, "right"},     {100, ""},
    };
    for (const Case& c : cases) {
        // Zero means "not recorded" here, so all four times are cleared before each angle;
        // otherwise an earlier row's time would be read as this row's result.
        panel.lastJoystickDownRightTime = panel.lastJoystickRightTime = 0;
        panel.lastJoystickDownLeftTime = panel.lastJoystickLeftTime = 0;
        const float r = c.degrees * 3.14159265f / 180.0f;
        // Passes a point 50 from the centre at the given angle, with negative angles pointing
        // down: -45 gives about (35.4, -35.4). The detector is called directly, so no finger or
        // frame is involved.
        panel.DetectJoystickPositions({std::cos(r) * 50.0f, std::sin(r) * 50.0f, 0});
        const std::string recorded = panel.lastJoystickDownRightTime != 0 ? "downRight"
                                     : panel.lastJoystickDownLeftTime != 0 ? "downLeft"
                                     : panel.lastJoystickLeftTime != 0     ? "left"
                                     : panel.lastJoystickRightTime != 0    ? "right"
                                                                           : "";
        EXPECT_EQ(recorded, c.recorded) << c.degrees << " degrees";
    }
}

// The parameters are the unit's kind and the gap in game seconds between the two joystick
// gestures.
class ControlsGestureTest : public ControlsTest, public ::testing::WithParamInterface<std::tuple<UnitType, double>> {};

TEST_P(ControlsGestureTest, DownRightThenRightWithTheAttackHeldFiresTheSpecialWithinTheWindow) {
    const auto [kind, gap] = GetParam();
    Start();
    engine::Application::SetMobilePlatform(true);
    Unit& unit = Drive(kind, Spot(-3));
    // The cast is valid for this kind alone, so the other kind gets a plain 0 that is never
    // compared.
    const float jumpBefore = kind == UnitType::RIVOREZURA ? static_cast<game::Rivorezura&>(unit).lastJumpAttack : 0;

    // Down-right, then straight down (which records nothing) for the gap, then right.
    input->InjectFingerDown(0, KnobScreen({40, -40}));
    RunFrames(1);
    // The first point, (40, -40), lies at -45 degrees and records down-right. This one lies at -90
    // and records nothing, so the time of the first gesture stands while the gap runs.
    input->InjectFingerMove(0, KnobScreen({0, -60}));
    // Two frames are taken off because the single frames run before and after this wait are part
    // of the gap too.
    RunGameSeconds(gap - 2 * engine::Time::DeltaTime());
    // (50, -4) lies at about -4.6 degrees, inside the right sector.
    input->InjectFingerMove(0, KnobScreen({50, -4}));
    RunFrames(1);
    const engine::GameObject* attack = Panel().attackButton.Get();
    // A second finger presses the button, because finger 0 has to keep holding the knob to the
    // right.
    input->InjectFingerDown(1, ButtonScreen(attack));
    RunFrames(3);
    input->InjectFingerUp(1, ButtonScreen(attack));
    input->InjectFingerUp(0, KnobScreen({50, -4}));
    RunFrames(1);

    // The expectation follows the window constant if that changes. A gap inside the last 0.05
    // seconds of the window would be expected not to fire, so new gaps should keep clear of that
    // strip.
    const bool fired = gap < Controls::GESTURE_WINDOW - 0.05;
    // The jump shows as a changed time stamp. The spear may be either still in the throw or
    // already gone by now, so both states count as fired.
    if (kind == UnitType::RIVOREZURA)
        EXPECT_EQ(static_cast<game::Rivorezura&>(unit).lastJumpAttack != jumpBefore, fired) << gap;
    else
        EXPECT_EQ(static_cast<game::Vuvivazu&>(unit).IsThrowingSpear() ||
                      static_cast<game::Vuvivazu&>(unit).hasThrownSpear,
                  fired)
            << gap;
}

// Combine pairs each kind with each gap, which makes four tests.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlsGestureTest,
                         ::testing::Combine(::testing::Values(UnitType::RIVOREZURA, UnitType::VUVIVAZU),
                                            ::testing::Values(0.6, 0.8)));

TEST_F(ControlsTest, TheMinersButtonsMineAndStrikeAndTheKeysDoTheSame) {
    game::Game& game = Start();
    ASSERT_FALSE(game.mines.empty());
    game::Mine* mine = game.mines.front();
    engine::Application::SetMobilePlatform(true);
    const Vec3 at = mine->Owner().GetTransform().Position();
    game.SetCameraPosition(at.x, 1.0f);
    auto& miner = static_cast<game::Miner&>(Drive(UnitType::MINER, {at.x - 1.0f, at.y, 0}));
    // The miner's own mine is kept by its AI, so the test reaches into it to decide whether the
    // button has a mine to work with.
    auto* ai = dynamic_cast<game::MinerAi*>(miner.ai.get());
    ASSERT_NE(ai, nullptr);

    const auto press = [this](const engine::GameObject* button) {
        input->InjectFingerDown(1, ButtonScreen(button));
        RunFrames(3);
        input->InjectFingerUp(1, ButtonScreen(button));
        RunFrames(1);
    };
    // currentMine is what the button goes by and targetMine is the outcome that is checked, so
    // both start empty.
    ai->currentMine.Reset(nullptr);
    miner.targetMine.Reset(nullptr);
    press(Panel().attackButton.Get());
    EXPECT_EQ(miner.targetMine.Get(), nullptr) << "no mine: the big button blocks";
    // Gives the previous action time to end before the next press. The longer waits below do the
    // same.
    RunFrames(60);

    ai->currentMine.Reset(mine);
    press(Panel().attackButton.Get());
    EXPECT_EQ(miner.targetMine.Get(), mine) << "the big button mines the miner's mine";
    RunFrames(90);

    ai->currentMine.Reset(nullptr);
    // Without this the mine set by the previous press would remain, and the check that a strike
    // picks no mine would fail.
    miner.targetMine.Reset(nullptr);
    // The two buttons swap roles on the miner: the attack button mines and the block button
    // strikes.
    press(Panel().blockButton.Get());
    EXPECT_TRUE(miner.IsAttacking(false)) << "the guard button strikes";
    EXPECT_EQ(miner.targetMine.Get(), nullptr);
    RunFrames(90);

    engine::Application::SetMobilePlatform(false);
    // targetMine was seen to be null after the strike, so finding the mine there below shows that
    // Space put it there.
    ai->currentMine.Reset(mine);
    input->InjectKeyDown(KeyCode::SPACE);
    RunFrames(2);
    input->InjectKeyUp(KeyCode::SPACE);
    RunFrames(1);
    EXPECT_EQ(miner.targetMine.Get(), mine) << "Space mines";
}

TEST_F(ControlsTest, TheMagesFillsShowTheRemainingCooldowns) {
    Start();
    auto& mage = static_cast<game::Veveroro&>(Drive(UnitType::VEVERORO, Spot(0)));
    // The primary fill belongs to the stun and the secondary one to the summon.
    engine::Image* stun = Panel().primaryCooldown.Get();
    engine::Image* summon = Panel().secondaryCooldown.Get();
    ASSERT_NE(stun, nullptr);
    ASSERT_NE(summon, nullptr);
    // Writing the cast time starts the cooldown without casting anything, so no target is needed.
    mage.lastStunCast = static_cast<float>(engine::Time::time());
    RunFrames(1);
    // The fill is the reverse of the cooldown value: that value rises from 0 at the cast to 1 when
    // ready, while the fill falls from 1 to 0.
    EXPECT_NEAR(stun->fillAmount, 1.0f - mage.StunCooldown(), 1e-4f);
    EXPECT_GT(stun->fillAmount, 0.95f) << "full right after the cast";
    RunGameSeconds(game::Veveroro::STUN_COOLDOWN / 2.0);
    EXPECT_NEAR(stun->fillAmount, 0.5f, 0.05f);
    // One and a half cooldowns have now passed since the cast, so an exact 0 also shows that the
    // fill does not run below zero.
    RunGameSeconds(game::Veveroro::STUN_COOLDOWN);
    EXPECT_EQ(stun->fillAmount, 0.0f) << "ready";
    EXPECT_NEAR(summon->fillAmount, 1.0f - mage.SummonCooldown(), 1e-4f);
}

TEST_F(ControlsTest, TheActionKeyGrantsItsAchievementOnlyWhenTheActionHappens) {
    Start();
    // Unlocked achievements are static state, so one left over from before would make the checks
    // below meaningless.
    game::AchievementsData::ResetState();
    using Achievement = game::AchievementsData::AchievementType;
    const auto unlocked = [](Achievement a) {
        return game::AchievementsData::IsUnlocked(game::AchievementsData::TypeName(a));
    };
    auto& swordsman = static_cast<game::Rivorezura&>(Drive(UnitType::RIVOREZURA, Spot(0)));
    swordsman.Stun(5.0f, false); // it cannot attack now
    RunFrames(1);
    input->InjectKeyDown(KeyCode::F);
    RunFrames(3);
    input->InjectKeyUp(KeyCode::F);
    RunFrames(1);
    EXPECT_FALSE(unlocked(Achievement::SWORD_JUMP)) << "no jump, no achievement";
    // Ends the stun at once by moving its deadline into the past, instead of waiting out the five
    // seconds.
    swordsman.timeStunnedTill = 0;
    RunFrames(2);
    input->InjectKeyDown(KeyCode::F);
    RunFrames(2);
    input->InjectKeyUp(KeyCode::F);
    RunFrames(1);
    EXPECT_TRUE(swordsman.IsInJumpAttack());
    EXPECT_TRUE(unlocked(Achievement::SWORD_JUMP));
    game::UserInterface::instance->DeselectUnit();
    RunFrames(2);

    auto& spearman = static_cast<game::Vuvivazu&>(Drive(UnitType::VUVIVAZU, Spot(3)));
    spearman.hasThrownSpear = true; // a spent spear: ThrowSpear answers false
    // The key is pressed with the spear spent, so an achievement granted for the key alone would
    // show up here.
    input->InjectKeyDown(KeyCode::F);
    RunFrames(2);
    input->InjectKeyUp(KeyCode::F);
    RunFrames(1);
    EXPECT_FALSE(unlocked(Achievement::THROW_A_SPEAR));
    // Nothing but this flag differs from the failed try, so the throw and its achievement come
    // from the spear being available again.
    spearman.hasThrownSpear = false;
    input->InjectKeyDown(KeyCode::F);
    RunFrames(2);
    input->InjectKeyUp(KeyCode::F);
    RunFrames(1);
    EXPECT_TRUE(spearman.hasThrownSpear || spearman.IsThrowingSpear());
    EXPECT_TRUE(unlocked(Achievement::THROW_A_SPEAR));
}

// --- The panel as a player sees it ---------------------------------------------------

struct PanelScreen {
    // Names both the saved picture and the test case.
    const char* name;
    int width, height;
    bool touch;
};

class ControlsScreenshotTest : public ControlsTest, public ::testing::WithParamInterface<PanelScreen> {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        UseContent();
        // A failed assertion here skips the test body, but TearDown still runs, so Close is also
        // called after an Open that failed.
        ASSERT_TRUE(screen.Open(*engine, *input, *index, GetParam().width, GetParam().height));
    }
    void TearDown() override {
        // Closed before the base class tears down, because closing still needs the engine.
        screen.Close(*engine);
        ControlsTest::TearDown();
    }
    static engine::Rect Box(const engine::GameObject& object) {
        return object.GetComponent<engine::RectTransform>()->ScreenRect();
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        // The comparisons are strict, so boxes that merely share an edge do not overlap: one
        // ending at x 10 is clear of one starting at x 10.
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    uint32_t Pixel(float x, float y) const {
        // Screen y counts up from the bottom while pixel rows count down from the top: at height
        // 720, y 0 reads row 719. The point must lie on the screen, as nothing here checks it.
        const int px = static_cast<int>(x), py = GetParam().height - 1 - static_cast<int>(y);
        // The mask drops the top byte and leaves the 24-bit colour.
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(px)] & 0xFFFFFF;
    }

    testsupport::HeadlessScreen screen;
    // One value per pixel, row after row. It is empty until the test reads the screen, so Pixel
    // must not be called before that.
    std::vector<uint32_t> pixels;
};

TEST_P(ControlsScreenshotTest, ThePanelStandsInTheCornersClearOfTheDisplay) {
    engine::Application::SetMobilePlatform(GetParam().touch);
    Start();
    Unit& swordsman = Drive(UnitType::RIVOREZURA, Spot(0));
    (void)swordsman;
    // Lets the panel settle before its picture and its boxes are taken.
    RunFrames(20);
    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                           ("statuefall-controls-" + std::string(GetParam().name) + ".png"));

    Controls& panel = Panel();
    const engine::Vec2 size{static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // The order matters, because later checks use the index: 0 is the attack button, 1 the block
    // button and 2 the joystick or the key hints.
    std::vector<const engine::GameObject*> shown = {panel.attackButton.Get(), panel.blockButton.Get()};
    shown.push_back(GetParam().touch ? panel.touchOnly[0].Get() : panel.keysOnly[0].Get());
    for (const engine::GameObject* widget : shown) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->ActiveInHierarchy()) << widget->Path();
        const engine::Rect box = Box(*widget);
        EXPECT_GE(box.x, 0.0f) << widget->Path();
        EXPECT_GE(box.y, 0.0f) << widget->Path();
        // Half a pixel is allowed for rounding at the right edge.
        EXPECT_LE(box.x + box.width, size.x + 0.5f) << widget->Path();
        EXPECT_LT(box.y + box.height, size.y / 2.0f) << widget->Path() << " stays in the lower half";
        for (const auto& build : TheHud().unitBuildButtons) {
            // A build slot may be empty or hidden, and neither can be covered.
            if (!build || !build->ActiveInHierarchy()) continue;
            EXPECT_FALSE(Overlap(box, Box(*build.Get()))) << widget->Path() << " covers " << build->Path();
        }
        for (const engine::Toggle* stance : {TheHud().attackButton.Get(), TheHud().defendButton.Get(),
                                             TheHud().garrisonButton.Get()}) {
            if (!stance) continue;
            EXPECT_FALSE(Overlap(box, Box(stance->Owner()))) << widget->Path() << " covers a stance";
        }
    }
    // The joystick and the movement keys sit left of the middle, the buttons right.
    EXPECT_LT(Box(*shown[2]).x + Box(*shown[2]).width, size.x / 2.0f);
    EXPECT_GT(Box(*shown[0]).x, size.x / 2.0f);
    // The attack button's face is drawn in the button colour (#E0C68A) beside its icon.
    const engine::Rect attack = Box(*shown[0]);
    // Samples the middle of the button 12% up from its lower edge, where the face is not hidden by
    // the icon.
    EXPECT_EQ(Pixel(attack.x + attack.width * 0.5f, attack.y + attack.height * 0.12f), 0xE0C68Au);
}

INSTANTIATE_TEST_SUITE_P(Screens, ControlsScreenshotTest,
                         ::testing::Values(PanelScreen{"touch-16x9", 1280, 720, true},
                                           PanelScreen{"keys-16x9", 1280, 720, false},
                                           PanelScreen{"touch-21x9", 1680, 720, true},
                                           PanelScreen{"touch-4x3", 960, 720, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so
                             // "touch-16x9" becomes "touch_16x9".
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

} // namespace
