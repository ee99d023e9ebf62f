// The armory drawn headless at a wide (1280 x 720) and a 4:3 (1024 x 768) shape, at
// campaign level 1 and late in a campaign with upgrades bought: the parts stand
// apart inside the screen, the cards and the ready button show their faces, the
// army shows the kinds of the level, the statue stands in stone and a full upgrade
// wears its gold badge. The PNGs are left in the temporary folder for a person to
// look at; a 21:9 shape is checked too, and the endless run's screen in German.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/Font.h"
#include "engine/text/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/ArmoryFixture.h"
#include "support/HeadlessScreen.h"
// The fixture's systems are held by value-owning pointers: their types must be complete.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace armorytest {
namespace {

// These are 24-bit colours, to match what At returns once it has masked off the top byte. The
// tests compare them through Near, never for exact equality.
constexpr uint32_t CARD_FACE = 0xE0C68A, GOLD = 0xE8B923, INK = 0x1E2228, STONE = 0x8D8A84;

// One run of the screenshot test. The level and lateUpgrades are independent: the last case below
// reaches level 12 with nothing bought. The defaults let the plain campaign cases leave out slot
// and language.
struct ShotCase {
    int width, height;
    int level;
    bool lateUpgrades;
    bool savePicture;
    int slot = 0;
    const char* language = "en";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShotCase. Without it a failing case would be reported as raw bytes.
std::ostream& operator<<(std::ostream& out, const ShotCase& c) {
    return out << c.width << "x" << c.height << " level " << c.level << " slot " << c.slot << " " << c.language;
}

// WithParamInterface is mixed in, rather than TestWithParam inherited, because ArmoryFixture
// already brings the test base class.
class ArmoryScreenshotTest : public ArmoryFixture, public testing::WithParamInterface<ShotCase> {
protected:
    // Rects count y upwards from the bottom while the pixel rows start at the top, so y is
    // flipped: at height 720, y = 0 reads row 719 and y = 719.5 reads row 0. A point on or past
    // the edge is clamped to the nearest pixel, as y = 720 would otherwise give row -1.
    uint32_t At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, width - 1);
        const int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        return pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] & 0xFFFFFF;
    }
    /// How many pixels of the rect (sampled every 2 pixels) are near the colour.
    int CountNear(const engine::Rect& r, uint32_t colour) const {
        // With a step of 2 both ways each hit stands for about four pixels, so the "more than 20"
        // asked for below means at least 21 hits, or roughly 84 pixels of that colour.
        int count = 0;
        for (float y = r.y; y < r.y + r.height; y += 2)
            for (float x = r.x; x < r.x + r.width; x += 2)
                if (Near(At(x, y), colour, 10)) ++count;
        return count;
    }
    // Neighbours may touch or cross by up to half a pixel, which absorbs rounding in the layout.
    // If a ends at x = 100, a b starting at 99.5 is still apart, but one starting at 99 overlaps.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        const float slack = 0.5f;
        return a.x + slack < b.x + b.width && b.x + slack < a.x + a.width && a.y + slack < b.y + b.height &&
               b.y + slack < a.y + a.height;
    }

    // The test must set the size and fill pixels before it calls At: the size gives both the clamp
    // limits and the row length of the index.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

TEST_P(ArmoryScreenshotTest, PartsStandApartAndShowTheirFaces) {
    const ShotCase& c = GetParam();
    width = c.width;
    height = c.height;
    OpenScreen(width, height);
    const engine::Json upgrades = c.lateUpgrades ? engine::Json{{"miner_bag", 3},        {"miner_pickaxe", 2},
                                                                {"statue_health", 3},    {"statue_income", 2},
                                                                {"giant_health", 2},     {"castle_archer", 2},
                                                                {"rivorezura_sword", 2}, {"vuvivazu_spear", 1},
                                                                {"veveroro_stun", 3}}
                                                 : engine::Json::object();
    OpenArmory(c.slot, c.level, 2, upgrades);
    // The language can only be switched once a current Localization exists, and it is switched
    // before the frames below so that the picture is drawn with the chosen texts.
    ASSERT_NE(engine::Localization::Current(), nullptr);
    ASSERT_TRUE(engine::Localization::Current()->SetLanguage(c.language));
    ClickPath(CARDS + "miner_pickaxe");
    RunFrames(20);
    // One readback serves all the colour checks. No frame runs after it, so the boxes asked for
    // later still belong to this picture.
    pixels = screen.render->ReadPixels();
    // Language, slot, level and size are all in the name, so the cases do not overwrite each
    // other's pictures. lateUpgrades is not, so two cases that differ only in that would share a
    // file.
    if (c.savePicture)
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-armory-" + std::string(c.language) + "-slot" +
                                       std::to_string(c.slot) + "-level" +
                                       std::to_string(c.level) + "-" +
                                       std::to_string(width) + "x" + std::to_string(height) + ".png"));

    // The parts a player uses, all inside the screen and none over another.
    std::vector<std::string> parts = {"ArmoryCanvas/TopBar/BackButton", "ArmoryCanvas/TopBar/Title",
                                      "ArmoryCanvas/TopBar/ShopButton", "ArmoryCanvas/TopBar/SkinButton",
                                      "ArmoryCanvas/TopBar/Points",     "ArmoryCanvas/InfoPanel",
                                      "ArmoryCanvas/Army",              READY_BUTTON};
    for (const ArmoryMenu::UpgradeButton& card : Menu()->upgradeButtons)
        if (card.button->Owner().ActiveInHierarchy()) parts.push_back(CARDS + card.upgrade);
    const bool endless = c.slot == CampaignData::ENDLESS_DEADS_SAVE_SLOT;
    // The barricade card is added by hand, apart from the upgradeButtons loop. No path may be
    // listed twice, since a box compared with itself counts as an overlap.
    if (endless) parts.push_back(CARDS + "endless_barricade");
    for (size_t i = 0; i < parts.size(); ++i) {
        const engine::Rect a = Box(parts[i]);
        EXPECT_GE(a.x, -0.5f) << parts[i];
        EXPECT_GE(a.y, -0.5f) << parts[i];
        EXPECT_LE(a.x + a.width, width + 0.5f) << parts[i];
        EXPECT_LE(a.y + a.height, height + 0.5f) << parts[i];
        // Starting at i + 1 checks each pair once and never a part against itself.
        for (size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(Overlap(a, Box(parts[j]))) << parts[i] << " / " << parts[j];
    }

    const engine::Rect ready = Box(READY_BUTTON);
    // The sample lies near the left edge at mid height: on a button 200 pixels wide it is 12
    // pixels in.
    EXPECT_TRUE(Near(At(ready.x + ready.width * 0.06f, ready.y + ready.height * 0.5f), GOLD)) << "the ready button";
    const engine::Rect bag = Box(CARDS + "miner_bag");
    EXPECT_TRUE(Near(At(bag.x + bag.width * 0.06f, bag.y + bag.height * 0.55f), CARD_FACE)) << "a card's face";
    EXPECT_GT(CountNear(Box(ARMY + "Miner"), INK), 20) << "the miner stands";
    EXPECT_GT(CountNear(Box(ARMY + "Statue"), STONE), 20) << "the statue in stone";

    const engine::Rect giantCard = Box(CARDS + "giant_health");
    const bool late = c.level > 9;
    // Comparing with late tests both directions: at level 12 the card's face must show, and at
    // level 1 it must not. The giant's figure below is held to the same rule.
    EXPECT_EQ(Near(At(giantCard.x + giantCard.width * 0.06f, giantCard.y + giantCard.height * 0.55f), CARD_FACE), late)
        << "the giant's card from level 10 on";
    EXPECT_EQ(CountNear(Box(ARMY + "Giant"), INK) > 20, late) << "the giant from level 10 on";
    const engine::Rect barricade = Box(CARDS + "endless_barricade");
    EXPECT_EQ(Near(At(barricade.x + barricade.width * 0.06f, barricade.y + barricade.height * 0.55f), CARD_FACE), endless)
        << "the barricade's card in the endless run only";
    if (c.lateUpgrades) {
        EXPECT_GT(CountNear(Box(CARDS + "miner_bag/MaxBadge"), GOLD), 20) << "the max badge";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ArmoryScreenshotTest,
                         testing::Values(ShotCase{1280, 720, 1, false, true}, ShotCase{1024, 768, 1, false, true},
                                         ShotCase{1280, 720, 12, true, true}, ShotCase{1024, 768, 12, true, true},
                                         ShotCase{2520, 1080, 12, true, true},
                                         ShotCase{1280, 720, 12, true, true, CampaignData::ENDLESS_DEADS_SAVE_SLOT, "de"},
                                         ShotCase{1280, 720, 12, false, true, CampaignData::TOURNAMENT_SAVE_SLOT}),
                         [](const testing::TestParamInfo<ShotCase>& info) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, so a language code with a hyphen would not work here
                             // as it stands.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "Level" + std::to_string(info.param.level) + "Slot" + std::to_string(info.param.slot) +
                                    info.param.language;
                         });

TEST_F(ArmoryFixture, EveryCardTitleFitsItsCardInEachLanguage) {
    // At this size the widths from ScreenRect and those measured with the font at its own fontSize
    // are on the same scale and can be compared directly.
    OpenScreen(1920, 1080); // one pixel per canvas unit
    OpenArmory(CampaignData::ENDLESS_DEADS_SAVE_SLOT, 12, 0);
    std::vector<engine::Text*> titles;
    for (engine::GameObject* card : Find("ArmoryCanvas/Cards")->GetTransform().Children())
        if (engine::GameObject* title = card->FindChild("Title")) titles.push_back(title->GetComponent<engine::Text>());
    // The exact count keeps the loops below from passing on an empty or partial list. It has to
    // change whenever a titled card is added or removed.
    ASSERT_EQ(titles.size(), 15u);
    for (const char* language : {"en", "de"}) {
        ASSERT_TRUE(engine::Localization::Current()->SetLanguage(language));
        // A frame has to pass after the switch before the titles are read, so that they can take
        // up the new language.
        RunFrames(1);
        for (engine::Text* title : titles) {
            const auto font = engine::Font::Get(static_cast<int>(title->fontSize), title->bold);
            ASSERT_NE(font, nullptr);
            const float width = title->Owner().GetComponent<engine::RectTransform>()->ScreenRect().width;
            EXPECT_LE(title->BreakLines(*font, width).size(), 2u) << language << ": " << title->text;
            // The line count alone does not show whether a single long word sticks out, so each
            // word split off at white space is measured by itself too.
            std::istringstream words(title->text);
            for (std::string word; words >> word;)
                EXPECT_LE(font->MeasureWidth(word), width) << language << ": \"" << word << "\" is wider than its card";
        }
    }
}

} // namespace
} // namespace armorytest
