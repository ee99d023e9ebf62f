// The skin preview and the two tournament displays of the menus, on the game's
// own content: each skinnable unit previews as its own figure, checked in state
// and in a headless picture of all of them side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AssetCache.h"
#include "core/Unit.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/ProfileDisplayPicture.h"
#include "interface/ResumeBoard.h"
#include "interface/UnitSkinDisplay.h"
#include "progress/CampaignData.h"
#include "progress/SkinData.h"
#include "progress/TournamentData.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

using Unit = game::Skin::SkinableUnit;

// The skins must have been loaded first, which the fixture's SetUp does.
const game::Skin& SkinNamed(Unit unit, const std::string& name) {
    return game::SkinData::GetSkinFromName(game::SkinData::GetSkins(unit), name);
}

class UnitSkinDisplayTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        game::SkinData::Load();
    }
    /// A display whose skeleton was set up as a miner's, with an idle statue picture.
    game::UnitSkinDisplay* MakeDisplay(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* slot = engine::GameObject::Create(name, parent);
        slot->SetActive(false); // built as a template is: fields first, then the creation hooks
        auto* rect = slot->AddComponent<engine::RectTransform>();
        rect->sizeDelta = {220, 360};
        auto* graphic = slot->AddComponent<engine::SkeletonGraphic>();
        // The display begins as a humanoid in plain ink. A unit with another skeleton, such as the
        // giant, therefore passes only if Init swaps the data.
        graphic->skeletonData.path = "Skeletons/Humanoid";
        graphic->initialSkin = "Ink";
        graphic->size = {220, 360};
        engine::GameObject* statue = engine::GameObject::Create("Statue", slot);
        auto* statueRect = statue->AddComponent<engine::RectTransform>();
        // Anchors at the parent's corners with no extra size stretch the picture over the whole
        // 220 x 360 slot.
        statueRect->anchorMin = {0, 0};
        statueRect->anchorMax = {1, 1};
        statueRect->sizeDelta = {0, 0};
        auto* picture = statue->AddComponent<engine::Image>();
        // Off at the start, so a test that finds it on knows that Init did it.
        picture->SetEnabled(false);
        engine::GameObject* star = engine::GameObject::Create("Star", slot);
        star->SetActive(false);
        auto* display = slot->AddComponent<game::UnitSkinDisplay>();
        display->skeleton.target = graphic;
        display->statuePicture.target = picture;
        display->selectedStar.target = star;
        // Activated only after the three references are set. Under an inactive parent the display
        // still stays inactive in the hierarchy, which one test uses to get a skeleton that is not
        // built.
        slot->SetActive(true);
        return display;
    }
};

struct PreviewCase {
    Unit unit;
    const char* skin;
    const char* skeleton; ///< the kind's own skeleton data; "" for the statue's picture
    // Not always the namesake of the unit: the castle archer is previewed with the archer's
    // template.
    game::UnitType kind;  ///< whose template stands for it
    const char* slot;     ///< a slot the skin dresses
    const char* attachment;
};

class UnitSkinPreviewTest : public UnitSkinDisplayTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(UnitSkinPreviewTest, ShowsTheKindsOwnFigure) {
    const PreviewCase& c = GetParam();
    // Init looks up the unit's template in this cache, so it has to be built first; without it
    // Init only logs and stops.
    game::AssetCache::Init(true);
    game::UnitSkinDisplay* display = MakeDisplay("Preview");
    RunFrames(1);
    engine::LogCapture log;
    display->Init(SkinNamed(c.unit, c.skin));
    EXPECT_EQ(log.Count(std::string("Setup: ") + c.skin), 1u);
    EXPECT_FALSE(log.Contains("Couldn't load prefab"));
    EXPECT_EQ(display->unitType, c.unit);
    engine::SkeletonGraphic* graphic = display->skeleton.Get();
    engine::Image* picture = display->statuePicture.Get();
    if (c.unit == Unit::STATUE) {
        EXPECT_FALSE(graphic->Enabled());
        ASSERT_TRUE(picture->Enabled());
        ASSERT_FALSE(picture->shapes.empty());
        // Looks for at least one shape in the stone's colour, by red and green only. The colours
        // run from 0 to 1, so 0.01 allows about two and a half steps of 255.
        const auto stone = std::count_if(picture->shapes.begin(), picture->shapes.end(), [](const engine::VectorShape& s) {
            return std::abs(s.color.r - 0x8D / 255.0f) < 0.01f && std::abs(s.color.g - 0x8A / 255.0f) < 0.01f;
        });
        EXPECT_GT(stone, 0) << "the statue's stone";
        // The checks below read the skeleton, which is switched off for a statue.
        return;
    }
    EXPECT_TRUE(graphic->Enabled());
    EXPECT_FALSE(picture->Enabled());
    EXPECT_EQ(graphic->skeletonData.path, c.skeleton);
    // The slot and track checks that follow read through the built skeleton, so the test stops
    // here if there is none.
    ASSERT_TRUE(graphic->IsReady());
    EXPECT_EQ(graphic->GetSkeleton()->FindSlot(c.slot)->AttachmentName(), c.attachment);
    const game::Unit* own = game::AssetCache::GetUnitPrefab(c.kind);
    ASSERT_NE(own, nullptr);
    const engine::TrackEntry* stand = graphic->State()->GetCurrent(0);
    ASSERT_NE(stand, nullptr);
    // The expected animation comes from the unit's own template and not from a fixed name, so the
    // preview must follow the first entry of its stand list.
    EXPECT_EQ(stand->AnimationName(), own->StandAnimations().front());
    EXPECT_TRUE(stand->loop);
    // No frame has run since Init, so the track time is still the random starting point itself.
    EXPECT_LE(stand->TrackTime(), 1.0f + 1e-4f) << "from a random moment in the first second";
}

// The attachments are the skins' last looks (the preview level is past every list).
INSTANTIATE_TEST_SUITE_P(
    SkinnableUnits, UnitSkinPreviewTest,
    ::testing::Values(
        PreviewCase{Unit::MINER, "minerGolden", "Skeletons/Humanoid", game::UnitType::MINER, "bag", "miner_bag_golden_3"},
        PreviewCase{Unit::RIVOREZURA, "rivorezuraViking", "Skeletons/Humanoid", game::UnitType::RIVOREZURA, "helm",
                    "rivorezura_helm_viking_3"},
        PreviewCase{Unit::ARCHER, "archerGolden", "Skeletons/Humanoid", game::UnitType::ARCHER, "Quiver1",
                    "archer_quiver_golden_3"},
        PreviewCase{Unit::VUVIVAZU, "vuvivazuViking", "Skeletons/Humanoid", game::UnitType::VUVIVAZU, "helm",
                    "vuvivazu_helm_viking_3"},
        PreviewCase{Unit::VEVERORO, "veveroroGolden", "Skeletons/Humanoid", game::UnitType::VEVERORO, "weapon",
                    "veveroro_staff_golden_3"},
        PreviewCase{Unit::CASTLE_ARCHER, "castleArcherGolden", "Skeletons/Humanoid", game::UnitType::ARCHER, "helm",
                    "castle_helm_golden_3"},
        PreviewCase{Unit::GIANT, "giantViking", "Skeletons/Giant", game::UnitType::GIANT, "weapon", "giant_club_viking_3"},
        PreviewCase{Unit::STATUE, "statueGolden", "", game::UnitType::STATUE, "", ""}),
    [](const auto& info) { return std::string(engine::EnumName(info.param.unit)); });

TEST_F(UnitSkinDisplayTest, InitWithoutTemplatesOrSkeletonLogsAndStops) {
    game::UnitSkinDisplay* display = MakeDisplay("Preview");
    RunFrames(1);
    engine::LogCapture log;
    display->Init(SkinNamed(Unit::ARCHER, "archerGolden")); // the template cache is not built
    EXPECT_EQ(log.Count("Couldn't load prefab for: archerGolden"), 1u);

    // With the cache built, the next Init gets past the template lookup and reaches the skeleton
    // check, the second way to stop.
    game::AssetCache::Init(true);
    // Activating a child of an inactive parent does not make it active in the hierarchy, so the
    // skeleton's creation hooks don't run.
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->SetActive(false);
    game::UnitSkinDisplay* unbuilt = MakeDisplay("Unbuilt", hidden); // its skeleton is never built
    unbuilt->Init(SkinNamed(Unit::ARCHER, "archerGolden"));
    EXPECT_EQ(log.Count("Skeleton is not ready"), 1u);
}

TEST_F(UnitSkinDisplayTest, SelectedShowsTheStarExactlyWhenTrue) {
    game::UnitSkinDisplay* display = MakeDisplay("Preview");
    // The repeated true tells setting from toggling: a toggle would switch the star off at the
    // second step.
    for (bool value : {true, true, false, true, false}) {
        display->SetSelected(value);
        EXPECT_EQ(display->selectedStar->ActiveSelf(), value);
    }
}

TEST_F(UnitSkinDisplayTest, ProfilePictureFollowsTheStoredAvatar) {
    game::TournamentData::Load();
    game::TournamentData::avatar = "GIANT";
    game::TournamentData::Save();
    engine::GameObject* holder = engine::GameObject::Create("Profile");
    holder->SetActive(false);
    holder->AddComponent<engine::RectTransform>();
    auto* image = holder->AddComponent<engine::Image>();
    image->sprite.path = "Tournament/Avatars/Start";
    auto* profile = holder->AddComponent<game::ProfileDisplayPicture>();
    profile->profile.target = image;
    // GIANT appears twice on purpose, to settle which entry counts when a name is repeated.
    profile->avatars = {{"MINER", {"Tournament/Avatars/Miner"}},
                        {"GIANT", {"Tournament/Avatars/GiantOld"}},
                        {"GIANT", {"Tournament/Avatars/Giant"}}};
    holder->SetActive(true);
    EXPECT_EQ(image->sprite.path, "Tournament/Avatars/Giant") << "the last entry of that name wins";

    game::TournamentData::avatar = "VEVERORO";
    game::TournamentData::Save();
    // The picture is chosen when the object is enabled, so it is switched off and on again to read
    // the changed avatar.
    holder->SetActive(false);
    holder->SetActive(true);
    EXPECT_EQ(image->sprite.path, "Tournament/Avatars/Giant") << "no entry for it: the picture stays";
}

TEST_F(UnitSkinDisplayTest, ResumeBoardShowsRoundAndDifficulty) {
    game::TournamentData::Load();
    // Set in memory and not saved; the board has to read the live value when it is switched on.
    game::TournamentData::difficulty = 1;
    engine::GameObject* board = engine::GameObject::Create("Board");
    board->SetActive(false);
    auto* round = engine::GameObject::Create("Round", board)->AddComponent<engine::Text>();
    auto* difficulty = engine::GameObject::Create("Difficulty", board)->AddComponent<engine::Text>();
    auto* resume = board->AddComponent<game::ResumeBoard>();
    resume->round.target = round;
    resume->difficulty.target = difficulty;
    board->SetActive(true);
    EXPECT_EQ(round->text, game::TournamentData::GetTournamentRound());
    EXPECT_EQ(difficulty->text, game::CampaignData::DifficultyToString(1));
    // Two empty texts would also be equal, so the comparison above alone would not prove that
    // anything is shown.
    EXPECT_FALSE(difficulty->text.empty());
}

// Every skinnable unit's preview side by side on a plain canvas, as a person checks them.
class UnitSkinDisplayScreenshotTest : public UnitSkinDisplayTest {
protected:
    static constexpr int WIDTH = 1280, HEIGHT = 720;
    void SetUp() override {
        UnitSkinDisplayTest::SetUp();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
    }
    void TearDown() override {
        screen.Close(*engine);
        UnitSkinDisplayTest::TearDown();
    }
    /// Pixels inside a screen box (origin bottom-left) for which `match` holds.
    template <typename F> int Count(const engine::Rect& box, F match) const {
        int n = 0;
        // The box is cut to the picture, so a slot that reaches over the edge, say from x = -20,
        // is counted from 0 and not read out of range. Rows are flipped as y counts from the
        // bottom: y = 0 is row 719.
        for (int y = std::max(0, static_cast<int>(box.y)); y < std::min(HEIGHT, static_cast<int>(box.y + box.height)); ++y)
            for (int x = std::max(0, static_cast<int>(box.x)); x < std::min(WIDTH, static_cast<int>(box.x + box.width)); ++x) {
                const uint32_t p = pixels[static_cast<size_t>(HEIGHT - 1 - y) * WIDTH + static_cast<size_t>(x)];
                if (match(static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255))) ++n;
            }
        return n;
    }
    testsupport::HeadlessScreen screen;
    std::vector<uint32_t> pixels;
};

TEST_F(UnitSkinDisplayScreenshotTest, EachPreviewShowsItsOwnFigure) {
    game::AssetCache::Init(true);
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    // Far from both colours counted below, so the bare background adds to neither the ink nor the
    // stone.
    camera->backgroundColor = {0xF2 / 255.0f, 0xE6 / 255.0f, 0xC8 / 255.0f, 1}; // parchment
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::CanvasScaler>();
    canvas->AddComponent<engine::Canvas>();
    const std::vector<std::pair<Unit, const char*>> previews = {
        {Unit::MINER, "minerGolden"},     {Unit::RIVOREZURA, "rivorezuraViking"}, {Unit::ARCHER, "archerGolden"},
        {Unit::VUVIVAZU, "vuvivazuViking"}, {Unit::VEVERORO, "veveroroGolden"},   {Unit::CASTLE_ARCHER, "castleArcherGolden"},
        {Unit::GIANT, "giantViking"},     {Unit::STATUE, "statueGolden"}};
    std::vector<game::UnitSkinDisplay*> displays;
    for (size_t i = 0; i < previews.size(); ++i) {
        game::UnitSkinDisplay* display = MakeDisplay(std::string(engine::EnumName(previews[i].first)), canvas);
        // Eight slots, 236 apart and 220 wide, leave gaps of 16 and run from -826 to -826 + 7 *
        // 236 = 826, even about the middle. The boxes don't overlap, so the pixels counted in one
        // belong to one unit.
        display->Owner().GetComponent<engine::RectTransform>()->anchoredPosition = {-826.0f + 236.0f * static_cast<float>(i), 0};
        displays.push_back(display);
    }
    RunFrames(1);
    // All displays have been through a frame before Init, and two more frames pass after it before
    // the picture is read.
    for (size_t i = 0; i < previews.size(); ++i) displays[i]->Init(SkinNamed(previews[i].first, previews[i].second));
    RunFrames(2);
    pixels = screen.render->ReadPixels();
    // Count indexes by width and height without looking at the size of the buffer, so a short one
    // must stop the test here.
    ASSERT_EQ(pixels.size(), static_cast<size_t>(WIDTH) * HEIGHT);
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() / "statuefall-skin-previews.png");

    auto ink = [](int r, int g, int b) { return r < 70 && g < 70 && b < 80; };
    // Stone is matched within 12 steps on all three channels, while ink is simply anything dark.
    // No colour can be both: stone's red is at least 130, ink's below 70.
    auto stone = [](int r, int g, int b) { return std::abs(r - 0x8D) < 12 && std::abs(g - 0x8A) < 12 && std::abs(b - 0x84) < 12; };
    for (size_t i = 0; i < previews.size(); ++i) {
        const engine::Rect box = displays[i]->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
        const std::string name(engine::EnumName(previews[i].first));
        if (previews[i].first == Unit::STATUE) {
            EXPECT_GT(Count(box, stone), 2000) << "the statue stands in its slot";
        } else {
            EXPECT_GT(Count(box, ink), 300) << name << ": a figure in its slot";
            // An upper limit and not zero, because some figures carry a little grey of their own.
            // It lies well under the 2000 pixels a statue must exceed, so a statue shown in the
            // wrong slot stands out.
            EXPECT_LT(Count(box, stone), 600) << name << ": no statue here (grey helms aside)";
        }
    }
}

} // namespace
