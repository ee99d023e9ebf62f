// A tournament round headless at a wide and a 4:3 screen: the opponent's first line
// stands in its bubble at the top right, its portrait beside it. The PNGs are left
// in the temporary folder for a person to look at.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Level.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "menus/MenuFixture.h"
#include "modes/Personality.h"

namespace {

// The bubble's line and the portraits are found as children below this path, so renaming an object
// in the HUD's hierarchy breaks the lookups.
constexpr const char* BUBBLE = "HudCanvas/Hud/PersonalityMessage";

struct ScreenSize {
    int width, height;
};

// Each run opens one screen size, starts a tournament match against a fixed opponent, and checks
// the bubble first by its objects and text, then by single pixels of the finished picture.
class OpponentBubbleScreenshot : public menutest::MenuFixture, public ::testing::WithParamInterface<ScreenSize> {
protected:
    void TearDown() override {
        // The chosen opponent is a static of the game, and left in place it would also be loaded
        // by the next test's match.
        game::Game::personalityToLoad.clear();
        MenuFixture::TearDown();
    }
    // Takes a point with y counted from the bottom, as the layout boxes give it, and flips it for
    // rows stored from the top. The pixels must have been read first, and the point must lie on
    // the screen, as there is no range check.
    uint32_t At(float x, float y) const {
        const int px = static_cast<int>(x), py = GetParam().height - 1 - static_cast<int>(y);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(GetParam().width) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    std::vector<uint32_t> pixels;
};

TEST_P(OpponentBubbleScreenshot, TheOpponentsLineAndPortraitStandInTheBubble) {
    const ScreenSize size = GetParam();
    OpenScreen(size.width, size.height);
    // This has to be set before the match starts, because the opponent is taken from it while the
    // match loads.
    game::Game::personalityToLoad = "Personalities/Grandma";
    StartMatch("Tournament/Meadow");
    RunGameSeconds(1.0);
    engine::GameObject* bubble = Find(BUBBLE);
    ASSERT_NE(bubble, nullptr);
    ASSERT_TRUE(bubble->ActiveInHierarchy());
    const auto* text = Find(std::string(BUBBLE) + "/Contents/Bubble/Text")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    const game::Personality* opponent = game::Level::instance->personality;
    ASSERT_NE(opponent, nullptr);
    bool known = false;
    // The opening line is one of several, so the shown text is compared with each of them after
    // its key has been turned into words.
    for (const std::string& key : opponent->startOfBattle) known = known || text->text == game::Personality::Line(key);
    EXPECT_TRUE(known) << text->text;
    EXPECT_EQ(text->text.find("OPPONENT_"), std::string::npos) << "a line, never its key";

    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-opponent-bubble-" + std::to_string(size.width) + "x" +
                                   std::to_string(size.height) + ".png"));
    const engine::Rect speech = Box(std::string(BUBBLE) + "/Contents/Bubble");
    const engine::Rect portrait = Box(std::string(BUBBLE) + "/Contents/Portraits");
    for (const engine::Rect& r : {speech, portrait}) {
        EXPECT_GE(r.x, 0.0f);
        EXPECT_LE(r.x + r.width, static_cast<float>(size.width));
        // Since y grows upwards, a lower edge at or above half the height puts the whole box in
        // the upper half.
        EXPECT_GE(r.y, static_cast<float>(size.height) * 0.5f) << "in the upper half";
        EXPECT_LE(r.y + r.height, static_cast<float>(size.height));
    }
    EXPECT_FALSE(Overlap(speech, portrait));
    EXPECT_LT(portrait.x, speech.x) << "the portrait stands left of the line";
    // The bubble is white inside its outline, just right of the portrait.
    EXPECT_TRUE(Near(At(speech.x + 12.0f, speech.y + speech.height * 0.5f), 0xFFFFFF));
    // Grandma's badge is stone, inside its ring and beside her head.
    const float cx = portrait.x + portrait.width * 0.5f, cy = portrait.y + portrait.height * 0.5f;
    // A third of the width left of the centre misses the head but is still inside the ring.
    EXPECT_TRUE(Near(At(cx - portrait.width * 0.33f, cy), 0x8D8A84)) << std::hex << At(cx - portrait.width * 0.33f, cy);
    // Her head is ink.
    EXPECT_TRUE(Near(At(cx, cy + portrait.height * 0.06f), 0x1E2228)) << std::hex << At(cx, cy + portrait.height * 0.06f);
}

INSTANTIATE_TEST_SUITE_P(Screens, OpponentBubbleScreenshot,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1024, 768}),
                         [](const auto& info) {
                             // The size becomes part of the test's name, such as 1280x720.
                             // GoogleTest wants such names unique and made of plain letters and
                             // digits.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
