// The end-of-match screens drawn headless at 16:9 (1280x720) and 4:3 (1024x768): the
// win, defeat and unit-unlocked screens over a real match of the plain level Skirmish, and the scene
// "EndOfGame". Each screen's panel, its title or figure and its buttons must show
// inside the screen. The PNGs are left in the temporary folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Game.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "interface/Hud.h"
#include "progress/AchievementsData.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

// One screen size the tests run at. The name ends up in the PNG's file name and, after a change of
// one letter, in the test's name.
struct Shape {
    const char* name;
    int width, height;
};

class EndOfMatchScreens : public matchtest::MatchFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The base set-up and UseContent come before Open, which needs the engine, the input and the
    // content index they provide. Achievements and loot boxes are static state, so they are reset
    // here as well as in TearDown: no progress leaks in from an earlier test or out to a later
    // one.
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        game::AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, GetParam().width, GetParam().height));
    }
    void TearDown() override {
        // Closed while the engine still stands, before the base fixture takes its own set-up down.
        screen.Close(*engine);
        game::AchievementsData::ResetState();
        game::LootBoxData::ResetForTests();
        MatchFixture::TearDown();
    }

    // Draws one more frame, so the pixels match the widgets as they are now, then keeps the image
    // for Share and saves it as a PNG. A failed size check leaves this helper but not the test,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Snapshot(const std::string& what) {
        RunFrames(1);
        pixels = screen.render->ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(GetParam().width) * static_cast<size_t>(GetParam().height));
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-end-" + what + "-" + GetParam().name + ".png"));
    }
    // A missing object or one without a RectTransform gives an empty box. Share then yields 0 and
    // ExpectInside fails on the width, so neither needs a null check of its own.
    static engine::Rect Box(const engine::GameObject* object) {
        const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
        return rect ? rect->ScreenRect() : engine::Rect{};
    }
    // Widget boxes count y from the bottom, the image counts rows from the top: on a screen 720
    // high, y 0 is row 719. A point off the screen reads as black, which lies outside the
    // tolerance of the colours looked for here, so it counts as a miss.
    uint32_t At(int x, int y) const {
        const int row = GetParam().height - 1 - y;
        if (x < 0 || row < 0 || x >= GetParam().width || row >= GetParam().height) return 0;
        return pixels[static_cast<size_t>(row) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(x)] &
               0xFFFFFF;
    }
    // Compares red, green and blue one by one. For 0xF2E6C8 with a tolerance of 8, red may run
    // from 234 to 250; one channel out of range is enough to refuse the pixel.
    static bool Near(uint32_t got, uint32_t want, int tolerance) {
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > tolerance)
                return false;
        return true;
    }
    /// The share of a widget's pixels near a colour.
    double Share(const engine::GameObject* object, uint32_t colour, int tolerance = 24) const {
        const engine::Rect box = Box(object);
        int hits = 0, all = 0;
        for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
            for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x, ++all)
                hits += Near(At(x, y), colour, tolerance);
        // An empty box gives 0 instead of a division by zero, so a widget without an area fails
        // its threshold.
        return all ? static_cast<double>(hits) / all : 0.0;
    }
    void ExpectInside(const engine::GameObject* object) const {
        ASSERT_NE(object, nullptr);
        const engine::Rect box = Box(object);
        EXPECT_GT(box.width, 0.0f) << object->Path();
        EXPECT_GE(box.x, 0.0f) << object->Path();
        EXPECT_GE(box.y, 0.0f) << object->Path();
        // Half a pixel of leeway on the right and top edges allows for rounding in the layout.
        EXPECT_LE(box.x + box.width, GetParam().width + 0.5f) << object->Path();
        EXPECT_LE(box.y + box.height, GetParam().height + 0.5f) << object->Path();
    }
    /// A parchment panel with its buttons inside the screen, each button's face lit.
    void ExpectPanel(engine::GameObject* screenObject, const char* panel, std::vector<const char*> buttons) {
        ASSERT_NE(screenObject, nullptr);
        engine::GameObject* background = screenObject->FindChild(panel);
        ASSERT_NE(background, nullptr) << panel;
        ExpectInside(background);
        // The tolerance of 8 is tight because the panel is a flat colour. Asking for just over
        // half leaves room for the buttons and text drawn on top of it.
        EXPECT_GT(Share(background, 0xF2E6C8, 8), 0.5) << "a parchment panel: " << panel;
        for (const char* name : buttons) {
            engine::GameObject* button = screenObject->FindChild(name);
            ASSERT_NE(button, nullptr) << name;
            ExpectInside(button);
            EXPECT_GT(Share(button, 0xE0C68A, 8), 0.4) << "the face of " << name;
        }
    }
    // Hands the press straight to the Button component without going through the screen, so a
    // widget lying over the button would not stop it.
    void Press(engine::GameObject* button) {
        ASSERT_NE(button, nullptr);
        auto* press = button->GetComponent<engine::Button>();
        ASSERT_NE(press, nullptr);
        press->PointerDown(0);
        press->PointerUp(0, true);
    }

    testsupport::HeadlessScreen screen;
    // The image of the last Snapshot, one 0xRRGGBB value per pixel once At has masked off the top
    // byte. It must be filled before Share is called.
    std::vector<uint32_t> pixels;
};

TEST_P(EndOfMatchScreens, TheWinScreenThenTheUnlockedArcherOverTheFrozenField) {
    game::Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0);
    match.Win();
    // The wait has a limit, so a screen that does not come up fails the test instead of hanging
    // it.
    ASSERT_TRUE(RunUntil([] { return game::Hud::instance->winScreen->ActiveInHierarchy(); }, 600));
    RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(Snapshot("win"));
    engine::GameObject* win = game::Hud::instance->winScreen.Get();
    ExpectPanel(win, "StandardBackground", {"Continue", "Restart", "MainMenu"});
    // Letters fill little of their box, so small shares are enough for text: 5% for the large
    // title, 1% for the message. A child that is not found scores 0 and fails.
    EXPECT_GT(Share(win->FindChild("Title"), 0xE8B923, 30), 0.05) << "the gold title";
    EXPECT_GT(Share(win->FindChild("WinMessage"), 0x2B2118, 40), 0.01) << "the message";
    EXPECT_GT(Share(win->FindChild("GemLandingPad/Icon"), 0x3FA4CC, 40), 0.05) << "the gem";

    // Continue on the win screen leads to the unlock screen. The second Snapshot replaces the win
    // picture, so the checks on the win screen must stand above this line.
    Press(win->FindChild("Continue"));
    RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(Snapshot("unlock"));
    engine::GameObject* unlocked = game::Hud::instance->unitUnlockedMenu.Get();
    ExpectPanel(unlocked, "Background", {"Close"});
    engine::GameObject* figure = unlocked->FindChild("ARCHER/Figure");
    // An inactive figure could still have a box, so being shown is checked apart from its place.
    ASSERT_TRUE(figure && figure->ActiveInHierarchy());
    ExpectInside(figure);
    EXPECT_GT(Share(figure, 0x1E2228, 30), 0.01) << "the archer's ink figure";
    EXPECT_GT(Share(unlocked->FindChild("ARCHER/Name"), 0x2B2118, 40), 0.01) << "its name";
}

TEST_P(EndOfMatchScreens, TheDefeatScreenWithTheLevelsTip) {
    game::Game& match = StartMatch("Skirmish");
    RunGameSeconds(1.0);
    match.Lose();
    ASSERT_TRUE(RunUntil([] { return game::Hud::instance->defeatScreen->ActiveInHierarchy(); }, 600));
    RunFrames(3);
    ASSERT_NO_FATAL_FAILURE(Snapshot("defeat"));
    engine::GameObject* defeat = game::Hud::instance->defeatScreen.Get();
    ExpectPanel(defeat, "Background", {"Continue", "Restart", "MainMenu"});
    // Proves that something dark is drawn in the tip's box, not which words it holds.
    EXPECT_GT(Share(defeat->FindChild("Tip"), 0x2B2118, 40), 0.01) << "the tip is written";
}

TEST_P(EndOfMatchScreens, TheEndOfTheCampaignWithItsTimesAndReward) {
    // Loaded before the fields are set, so that loading cannot overwrite the values chosen below.
    game::CampaignData::Load();
    game::CampaignData::difficulty = 1;
    game::CampaignData::time = 3725.0f;
    game::CampaignData::isTrackingTotalPlayTime = true;
    game::CampaignData::totalTime = 4000.0f;
    // This scene is opened directly, without a match; it takes its figures from the campaign data
    // set above.
    LoadScene("EndOfGame");
    RunGameSeconds(2.0);
    ASSERT_NO_FATAL_FAILURE(Snapshot("campaign"));
    engine::GameObject* summary = engine::GameObject::Find("EndOfGameCanvas/EndOfGame");
    ExpectPanel(summary, "Panel", {"Panel/MainMenu", "Panel/Map"});
    // The paths start at the summary object, not at the panel, hence the leading "Panel/". Each
    // text is checked for its place and for ink, not for its wording.
    for (const char* row : {"Panel/DifficultyRow/Difficulty", "Panel/CampaignTimeRow/CampaignTime",
                            "Panel/TotalTimeRow/TotalTime", "Panel/Reward/GemLandingPad/Gems"}) {
        engine::GameObject* text = summary->FindChild(row);
        ASSERT_NE(text, nullptr) << row;
        ExpectInside(text);
        EXPECT_GT(Share(text, 0x2B2118, 40), 0.01) << row << " is written";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, EndOfMatchScreens,
                         ::testing::Values(Shape{"1280x720", 1280, 720}, Shape{"1024x768", 1024, 768}),
                         [](const auto& info) {
                             // Turns "1280x720" into "1280_720". A test name may hold only
                             // letters, digits and underscores, and must be unique in the suite.
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), 'x', '_');
                             return name;
                         });

} // namespace
