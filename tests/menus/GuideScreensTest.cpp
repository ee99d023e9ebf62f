// The game guide, the debug scene and the intro comic through the real scenes: the
// guide's panels, figures and prices, its way back and to the credits; the debug scene's
// level buttons, its development-only gifts and test opponent; the comic's skip, its end
// and its camera; and headless screenshots of the three at a wide and a 4:3 shape.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/anim/Slot.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "menus/DebugController.h"
#include "menus/GameGuide.h"
#include "menus/GameGuideFigure.h"
#include "menus/HackGems.h"
#include "menus/Intro.h"
#include "menus/MenuFixture.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"

namespace {

using engine::LogCapture;

// Ends with a slash so that a panel's name can be appended as it is, as in
// "Canvas/Pages/Panel_Miner".
const char* const PAGES = "Canvas/Pages/";

// The level, the personality and the editor flag live in statics that outlive a test, so this
// fixture puts them back to known values on both sides of each one.
class GuideScreensTest : public menutest::MenuFixture {
protected:
    // Forget comes after the base set-up, so its values are the ones a test body starts from.
    void SetUp() override {
        MenuFixture::SetUp();
        Forget();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        Forget();
    }
    // Several tests lean on these values without setting them: the refused test opponent must
    // leave "Level1" in place, and the skipped intro must start it.
    static void Forget() {
        engine::Application::SetEditor(false);
        game::Game::levelToLoad = "Level1";
        game::Game::personalityToLoad.clear();
    }
    // A scene whose load failed counts as well, so a test can check where a control leads without
    // needing the target scene to load.
    static bool SceneAsked(const std::string& scene) {
        return ActiveScene() == scene || engine::Engine::Require().Scenes().FailedLoad() == scene;
    }
    // The key is held for exactly one frame. The release is injected without a frame of its own,
    // so callers run further frames themselves.
    void PressKey(engine::KeyCode key) {
        input->InjectKeyDown(key);
        RunFrames(1);
        input->InjectKeyUp(key);
    }
    /// The names of the guide's panels that show now.
    static std::vector<std::string> ShownPanels() {
        // Callers compare the whole list with a one-element vector, so a second visible panel
        // fails a test just as a wrong one does.
        std::vector<std::string> names;
        for (engine::GameObject* panel : engine::GameObject::FindAllWithTag(game::GameGuide::PANEL_TAG))
            names.push_back(panel->Name());
        return names;
    }
    /// The price in a unit template, as the battle reads it.
    int32_t TemplateCost(const std::string& unit) {
        // The first component with a "cost" decides. An unknown unit or one without a cost gives
        // -1, which then shows up as "-1" in the price comparison.
        const engine::Json* tree = templates->Resolve("Units/" + unit);
        if (!tree) return -1;
        for (const engine::Json& component : (*tree)["components"])
            if (component.contains("cost")) return component["cost"].get<int32_t>();
        return -1;
    }
};

// --- The guide -----------------------------------------------------------------

struct PanelCase {
    // Completes both object names: "Miner" stands for the button Tab_Miner and the page
    // Panel_Miner. It can differ from the template's name, as Vevozava does from Archer.
    const char* tab;
    const char* unit; ///< the kind's template, or "" for a page without a figure
};

// The fixture already derives from the test base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class GuidePanelTest : public GuideScreensTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(GuidePanelTest, ItsTabShowsThatPanelAloneWithTheKindPosedAndPriced) {
    const PanelCase& c = GetParam();
    OpenScene("GameGuide");
    ASSERT_EQ(ShownPanels(), std::vector<std::string>{"Panel_Miner"}) << "the guide opens on the miner";

    // In the Miner case this clicks the tab of the panel that is already open, so it also checks
    // that a repeated click leaves the panel showing.
    ClickPath(std::string("Canvas/Tabs/Tab_") + c.tab);
    RunFrames(2);
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{std::string("Panel_") + c.tab});
    // Stances, Powers and Control end here, because they have no figure or price to look up.
    if (*c.unit == '\0') return;

    const std::string page = std::string(PAGES) + "Panel_" + c.tab + "/";
    auto* figure = Find(page + "Figure")->GetComponent<game::GameGuideFigure>();
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->Dressed()) << "the figure took on the kind's template";
    auto* graphic = figure->Owner().GetComponent<engine::SkeletonGraphic>();
    // An assertion rather than an expectation, since the skeleton is read straight after it.
    ASSERT_TRUE(graphic->IsReady());
    // The kind's own weapon is in its hand, not the bare interface skeleton.
    const engine::Slot* weapon = graphic->GetSkeleton()->FindSlot("weapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_FALSE(weapon->AttachmentName().empty()) << c.unit;
    const std::string price = Find(page + "Cost/Value")->GetComponent<engine::Text>()->text;
    // The shown text is compared with the number from the template's JSON, so a price changed in
    // only one of the two places fails here.
    EXPECT_EQ(price, std::to_string(TemplateCost(c.unit))) << c.unit;
}

// The tab's name becomes the test's suffix, so it must be unique in this list and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tabs, GuidePanelTest,
                         ::testing::Values(PanelCase{"Miner", "Miner"}, PanelCase{"Rivorezura", "Rivorezura"},
                                           PanelCase{"Vevozava", "Archer"}, PanelCase{"Vuvivazu", "Vuvivazu"},
                                           PanelCase{"Veveroro", "Veveroro"}, PanelCase{"Giant", "Giant"},
                                           PanelCase{"Stances", ""}, PanelCase{"Powers", ""},
                                           PanelCase{"Control", ""}),
                         [](const auto& info) { return std::string(info.param.tab); });

struct SceneCase {
    const char* scene;
};

class SceneTextsTest : public GuideScreensTest, public ::testing::WithParamInterface<SceneCase> {};

TEST_P(SceneTextsTest, EveryKeyHasItsTranslationInBothLanguages) {
    OpenScene(GetParam().scene);
    for (const char* language : {"texts/en", "texts/de"}) {
        const engine::Json* table = index->LoadJson(language);
        // A language table that is missing ends the whole test, so the German texts go unchecked
        // when the English table cannot be loaded.
        ASSERT_NE(table, nullptr) << language;
        for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
            for (engine::Text* text : root->GetComponentsInChildren<engine::Text>(true))
                if (!text->key.empty()) {
                    // Texts with an empty key are passed over. This is an expectation, so one run
                    // lists all the missing keys of a scene, each with its language.
                    EXPECT_TRUE(table->contains(text->key)) << language << " " << text->key;
                }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTextsTest,
                         ::testing::Values(SceneCase{"GameGuide"}, SceneCase{"Debug"}, SceneCase{"Intro"}),
                         [](const auto& info) { return std::string(info.param.scene); });

struct WayOutCase {
    const char* name;
    const char* button; ///< "" for the back key
    const char* scene;
};

class GuideWayOutTest : public GuideScreensTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(GuideWayOutTest, LeadsToItsScene) {
    const WayOutCase& c = GetParam();
    OpenScene("GameGuide");
    if (*c.button == '\0') PressKey(engine::KeyCode::ESCAPE);
    else ClickPath(c.button);
    // Waits on SceneAsked instead of RunUntilScene, so a target that was requested but failed to
    // load still passes.
    EXPECT_TRUE(RunUntil([&] { return SceneAsked(c.scene); })) << c.scene;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, GuideWayOutTest,
    ::testing::Values(WayOutCase{"BackKey", "", "MainMenu"},
                      WayOutCase{"BackButton", "Canvas/TopBar/BackButton", "MainMenu"},
                      WayOutCase{"Credits", "Canvas/TopBar/CreditsButton", "Credits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GuideScreensTest, TheMainMenusGuideButtonOpensTheGuide) {
    OpenScene("MainMenu");
    ClickPath("Canvas/Menu/Guide");
    // The panels can be read only once the guide is the active scene, hence the assertion before
    // the lookup.
    ASSERT_TRUE(RunUntilScene("GameGuide"));
    EXPECT_EQ(ShownPanels(), std::vector<std::string>{"Panel_Miner"});
    PressKey(engine::KeyCode::ESCAPE);
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

// --- The debug scene -------------------------------------------------------------

TEST_F(GuideScreensTest, WithDevTheMainMenusBackKeyOpensDebugAndALevelButtonStartsIt) {
    // Set before the menu opens; the same key in the guide leads to the main menu, while here it
    // must lead to the debug scene.
    engine::Application::SetEditor(true);
    OpenScene("MainMenu");
    PressKey(engine::KeyCode::ESCAPE);
    ASSERT_TRUE(RunUntilScene("Debug"));

    // The authored list offers every level of the content (but the tests' own), and a button each.
    const engine::Json* scene = index->LoadJson("scenes/Debug");
    ASSERT_NE(scene, nullptr);
    // Read from the raw scene file, not from the live controller. It stays empty if no
    // DebugController component is found, and the comparison below then fails.
    std::vector<std::string> authored;
    for (const engine::Json& root : (*scene)["objects"])
        for (const engine::Json& component : root.value("components", engine::Json::array()))
            if (component.value("type", "") == "DebugController")
                authored = component["levelNames"].get<std::vector<std::string>>();
    std::vector<std::string> content = game::DebugController::AllLevelNames();
    // remove keeps the order of the remaining names, which matters because this list is compared
    // without being sorted here.
    content.erase(std::remove(content.begin(), content.end(), "Skirmish"), content.end());
    // Sorting a copy leaves the author free to list the levels in any order; only a missing, extra
    // or doubled name makes the comparison fail.
    std::vector<std::string> sorted = authored;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, content);
    for (const std::string& name : authored)
        EXPECT_NE(Find("Canvas/Levels/" + game::DebugController::ButtonName(name)), nullptr) << name;
    EXPECT_FALSE(Find("Canvas/Levels/LevelButton")->ActiveSelf()) << "the template hides";

    ClickPath("Canvas/Levels/Level Level7");
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(game::Game::levelToLoad, "Level7");
    // The static above shows only which level was asked for; the tagged object shows which one was
    // really built.
    engine::GameObject* level = engine::GameObject::FindWithTag("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "Level7");
}

struct GiftCase {
    const char* button;
    bool dev;
    int32_t gems; ///< gained
};

class DebugGiftTest : public GuideScreensTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(DebugGiftTest, FreeGemsComeOnlyWithDev) {
    const GiftCase& c = GetParam();
    // The flag is set before the scene opens, so it already holds for everything the scene does on
    // starting.
    engine::Application::SetEditor(c.dev);
    OpenScene("Debug");
    // Loaded before the balance is noted, so that the gain is measured from the stored gems and
    // not from whatever the static held.
    game::ShopData::Load();
    const int32_t before = game::ShopData::gems;
    // Capturing starts after the scene has opened, so just the messages from the click onwards are
    // counted.
    LogCapture log;
    ClickPath(std::string("Canvas/") + c.button);
    RunFrames(2);
    EXPECT_EQ(game::ShopData::gems - before, c.gems);
    // A refusal must be logged exactly once, and a granted gift must not log it at all.
    EXPECT_EQ(log.Count("for development runs only"), c.dev ? 0 : 1);
    // What was given is saved: a fresh read finds it.
    game::ShopData::Unload();
    // With the unload before it, this brings the balance back from storage: HackGemsButton with
    // dev must still be 10000 above the noted value, and a refused gift still 0.
    game::ShopData::Load();
    EXPECT_EQ(game::ShopData::gems - before, c.gems);
}

INSTANTIATE_TEST_SUITE_P(Gifts, DebugGiftTest,
                         ::testing::Values(GiftCase{"GemsButton", true, 200}, GiftCase{"HackGemsButton", true, 10000},
                                           GiftCase{"GemsButton", false, 0}, GiftCase{"HackGemsButton", false, 0}),
                         [](const auto& info) {
                             // Each button appears twice in the list, so its name alone would give
                             // duplicate test names. The suffix tells them apart, as in
                             // GemsButtonWithDev and GemsButtonWithoutDev.
                             return std::string(info.param.button) + (info.param.dev ? "WithDev" : "WithoutDev");
                         });

TEST_F(GuideScreensTest, TheTestOpponentPlaysOnlyWithDev) {
    OpenScene("Debug");
    LogCapture log;
    ClickPath("Canvas/TestOpponentButton");
    // Thirty frames give a wrongly started scene load time to show itself before the scene is
    // checked.
    RunFrames(30);
    EXPECT_EQ(ActiveScene(), "Debug");
    EXPECT_EQ(game::Game::levelToLoad, "Level1");
    EXPECT_TRUE(game::Game::personalityToLoad.empty());
    EXPECT_EQ(log.Count("for development runs only"), 1);

    // The flag changes while the scene stays open, so this half also checks that permission is
    // looked up at the click and not remembered from the opening.
    engine::Application::SetEditor(true);
    ClickPath("Canvas/TestOpponentButton");
    // Both choices are checked right after the click, before the match is waited for, because they
    // have to be in place when the Game scene loads.
    EXPECT_EQ(game::Game::levelToLoad, game::DebugController::TEST_LEVEL);
    EXPECT_EQ(game::Game::personalityToLoad, game::DebugController::TEST_PERSONALITY);
    EXPECT_TRUE(RunUntilScene("Game"));
}

TEST_F(GuideScreensTest, AMissingTestOpponentIsLoggedAndTheLevelsOwnPlays) {
    engine::Application::SetEditor(true);
    OpenScene("Debug");
    auto* debug = Find("Debug")->GetComponent<game::DebugController>();
    game::Game::personalityToLoad = "Personalities/Pro"; // a left-over choice must not play instead
    // Content without the personality.
    engine::ResourceIndex empty;
    // Built on the empty index, so no template resolves through it. The index is declared first
    // and therefore outlives it.
    engine::Templates bare(empty);
    engine::Templates* real = engine::Templates::Current();
    engine::Templates::SetCurrent(&bare);
    LogCapture log;
    // Called directly instead of through the button, so no frame runs while the empty templates
    // are in place.
    debug->TestGamerPersonality();
    // The real templates must be back before the Game scene loads below. The empty set is also a
    // local, and must not stay current after this test returns.
    engine::Templates::SetCurrent(real);
    EXPECT_EQ(log.Count("no personality \"Personalities/Gamer\""), 1);
    // The left-over "Personalities/Pro" has to be cleared, not just left unreplaced; otherwise it
    // would play in place of the level's own opponent.
    EXPECT_TRUE(game::Game::personalityToLoad.empty());
    EXPECT_EQ(game::Game::levelToLoad, game::DebugController::TEST_LEVEL);
    EXPECT_TRUE(RunUntilScene("Game"));
}

TEST_F(GuideScreensTest, TheCampaignButtonsResetAndStepTheCurrentSlot) {
    OpenScene("Debug");
    ClickPath("Canvas/NextLevelButton");
    ClickPath("Canvas/NextLevelButton");
    RunFrames(1);
    // The slot starts at level 1, so two steps give 3. The reset below must lead back to 1, not
    // merely one step down.
    EXPECT_EQ(game::CampaignData::level, 3);
    ClickPath("Canvas/ResetButton");
    RunFrames(1);
    EXPECT_EQ(game::CampaignData::level, 1);
    ClickPath("Canvas/MainMenuButton");
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

// --- The intro -----------------------------------------------------------------

TEST_F(GuideScreensTest, SkippingTheIntroInANewProcessStartsLevel1) {
    OpenScene("Intro");
    engine::GameObject* skip = Find("Canvas/Skip");
    ASSERT_TRUE(skip->ActiveInHierarchy()) << "the skip control shows";
    Click(*skip);
    // Checked straight after the click, while the intro is still there: both the control and the
    // comic hide without waiting for the match to load.
    EXPECT_FALSE(skip->ActiveSelf());
    EXPECT_FALSE(Find("Canvas/IntroAnimation")->ActiveSelf());
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(game::Game::levelToLoad, "Level1");
    engine::GameObject* level = engine::GameObject::FindWithTag("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Name(), "Level1");
}

TEST_F(GuideScreensTest, TheComicPlaysItsScenesThenStartsTheLevelAsItStands) {
    // Differs from the default "Level1", so the test can tell a comic that keeps the chosen level
    // from one that resets it.
    game::Game::levelToLoad = "Level3";
    OpenScene("Intro");
    auto* comic = Find("Canvas/IntroAnimation")->GetComponent<engine::Animator>();
    auto* canvas = Find("Canvas")->GetComponent<engine::Canvas>();
    auto* ownCamera = Find("Main Camera")->GetComponent<engine::Camera>();
    std::vector<std::string> seen;
    // ownCamera is the one on the "Main Camera" object, and the canvas should use it in Scene7 and
    // Scene8 only. The second flag, despite its name, means that the canvas had some other camera
    // during those two.
    bool ownCameraOutsideItsScenes = false, mainCameraInItsScenes = false;
    // The switcher looks before the comic steps, so it follows the state a frame later.
    std::string before;
    // Runs as a probe after each frame, with a limit of 60 * 30 = 1800 frames. It only gathers
    // what it sees; the judging comes after the run.
    const bool reached = RunUntil([&] {
        // This has to come first: the comic, canvas and camera pointers belong to the intro and
        // must not be used once another scene is active.
        if (ActiveScene() != "Intro") return true;
        if (!comic->Owner().ActiveInHierarchy()) return false;
        const std::string state = comic->CurrentStateName(0);
        // A state is noted only when it changes, so a scene lasting many frames gives one entry,
        // while a return to an earlier scene adds another and fails the comparison.
        if (seen.empty() || seen.back() != state) seen.push_back(state);
        const bool own = canvas->camera.Get() == ownCamera;
        // Judged by the previous frame's state. On the first frame of Scene7, before is still
        // "Scene6", so the other camera is expected; one frame later ownCamera is.
        const bool itsScene = before == "Scene7" || before == "Scene8";
        if (own && !itsScene) ownCameraOutsideItsScenes = true;
        if (!own && itsScene) mainCameraInItsScenes = true;
        // Must follow the checks; set any earlier, before would equal the current state and the
        // one-frame delay would be lost.
        before = state;
        return false;
    }, 60 * 30);
    ASSERT_TRUE(reached) << "the comic's end starts the match";
    EXPECT_EQ(seen, (std::vector<std::string>{"Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6", "Scene7",
                                              "Scene8"}));
    EXPECT_FALSE(ownCameraOutsideItsScenes);
    EXPECT_FALSE(mainCameraInItsScenes);
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(game::Game::levelToLoad, "Level3");
}

TEST_F(GuideScreensTest, TheSkipAndTheComicsEndTogetherLoadOnce) {
    OpenScene("Intro");
    auto* intro = Find("Intro")->GetComponent<game::Intro>();
    LogCapture log;
    // Two calls with no frame between them stand for a skip that falls together with the comic's
    // end.
    intro->Skip();
    intro->Skip();
    EXPECT_TRUE(RunUntilScene("Game"));
    // Only an upper bound; that the scene was reached at all is proved by the line above.
    EXPECT_LE(log.Count("Scene loaded: Game"), 1);
}

// --- Screenshots -----------------------------------------------------------------

struct ShotCase {
    int width, height;
};

// The checks read a copy of the screen, not the live one, so pixels must be filled again after a
// click or further frames before At or Holds is used.
class GuideScreenshotTest : public GuideScreensTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    uint32_t At(engine::Vec2 p) const { return testsupport::PixelAt(pixels, GetParam().width, GetParam().height, p); }
    /// Whether some pixel of `box` is near `colour`.
    bool Holds(const engine::Rect& box, uint32_t colour, int tolerance = 14) const {
        // Samples every second pixel and stays 1 inside the edge: a box at y 100 with height 10 is
        // read at 101, 103, 105 and 107. A box of size 2 or less has no samples, so the answer is
        // false.
        for (float y = box.y + 1; y < box.y + box.height - 1; y += 2)
            for (float x = box.x + 1; x < box.x + box.width - 1; x += 2)
                if (Near(At({x, y}), colour, tolerance)) return true;
        return false;
    }
    // Besides saving the picture it refreshes pixels, so colour checks can follow directly. The
    // size is part of the file name, which keeps the two shapes from overwriting each other, as in
    // statuefall-Debug-1280x720.png.
    void Shoot(const std::string& label) {
        pixels = screen.render->ReadPixels();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + label + "-" + std::to_string(GetParam().width) + "x" +
                                       std::to_string(GetParam().height) + ".png"));
    }
    void ExpectOnScreen(const engine::Rect& box, const std::string& what) const {
        // Half a pixel of slack on every side absorbs rounding in the layout; at a width of 1280 a
        // right edge of up to 1280.5 passes.
        EXPECT_GE(box.x, -0.5f) << what;
        EXPECT_GE(box.y, -0.5f) << what;
        EXPECT_LE(box.x + box.width, GetParam().width + 0.5f) << what;
        EXPECT_LE(box.y + box.height, GetParam().height + 0.5f) << what;
    }
    std::vector<uint32_t> pixels;
};

TEST_P(GuideScreenshotTest, TheGuidesPanelsDrawBesideTheirTabs) {
    // The screen gets its size before the scene opens, so the layout is made for the shape under
    // test.
    OpenScreen(GetParam().width, GetParam().height);
    OpenScene("GameGuide", 20);
    for (const char* page : {"Miner", "Powers"}) {
        ClickPath(std::string("Canvas/Tabs/Tab_") + page);
        RunFrames(10);
        Shoot(std::string("GameGuide-") + page);
        const engine::Rect panel = Box(std::string(PAGES) + "Panel_" + page);
        ExpectOnScreen(panel, page);
        // Parchment just inside the panel's upper left corner.
        EXPECT_TRUE(Near(At({panel.x + 10, panel.y + panel.height - 30}), 0xF2E6C8)) << page;
        for (engine::GameObject* tab : Find("Canvas/Tabs")->GetTransform().Children()) {
            const engine::Rect box = Box(tab->Path());
            ExpectOnScreen(box, tab->Name());
            EXPECT_FALSE(Overlap(box, panel)) << tab->Name();
            // Sampled 8 in from the left edge at half height; a miss means the tab is not drawn
            // there or something covers it.
            EXPECT_TRUE(Near(At({box.x + 8, box.y + box.height * 0.5f}), 0xE0C68A)) << tab->Name();
        }
    }
    // Back on the miner: the figure is drawn in ink, the price in its gold badge.
    ClickPath("Canvas/Tabs/Tab_Miner");
    RunFrames(10);
    // Read without saving, since the loop has already stored a picture of the miner's page. The
    // loop ended on Powers, so the old pixels would show the wrong panel.
    pixels = screen.render->ReadPixels();
    const std::string miner = std::string(PAGES) + "Panel_Miner/";
    // Holds searches the whole box because the figure fills only part of it, and no single point
    // is sure to lie on the drawing.
    EXPECT_TRUE(Holds(Box(miner + "Figure"), 0x1E2228)) << "the miner stands in ink";
    EXPECT_TRUE(Holds(Box(miner + "Cost/Coin"), 0xE8B923)) << "a gold coin by the price";
    EXPECT_FALSE(Overlap(Box(miner + "Figure"), Box(miner + "Description")));
}

TEST_P(GuideScreenshotTest, TheDebugButtonsStandApartOnScreen) {
    engine::Application::SetEditor(true);
    OpenScreen(GetParam().width, GetParam().height);
    OpenScene("Debug", 20);
    Shoot("Debug");
    std::vector<engine::Rect> boxes;
    // Only direct children are visited, so the level buttons need their holder listed as a root of
    // its own.
    for (engine::GameObject* root : {Find("Canvas/Levels"), Find("Canvas")})
        for (engine::GameObject* child : root->GetTransform().Children()) {
            // Leaves out the hidden LevelButton template and children that are not buttons,
            // neither of which has to keep clear of the rest.
            if (!child->ActiveSelf() || !child->GetComponent<engine::Button>()) continue;
            const engine::Rect box = Box(child->Path());
            ExpectOnScreen(box, child->Name());
            // Each box is compared with those gathered before it, so every pair is checked once,
            // including a level button against one from the canvas itself.
            for (const engine::Rect& other : boxes) EXPECT_FALSE(Overlap(box, other)) << child->Name();
            boxes.push_back(box);
            EXPECT_TRUE(Near(At({box.x + 8, box.y + box.height * 0.5f}), 0xE0C68A)) << child->Name();
        }
    // Guards against a pass on too few buttons: at least 21 must have gone through the checks
    // above.
    EXPECT_GT(boxes.size(), 20u);
}

TEST_P(GuideScreenshotTest, TheComicsPanelsAndItsSkipControlShow) {
    OpenScreen(GetParam().width, GetParam().height);
    OpenScene("Intro", 60 * 7); // all four panels are out
    Shoot("Intro");
    const engine::Rect skip = Box("Canvas/Skip");
    ExpectOnScreen(skip, "skip");
    EXPECT_TRUE(Near(At({skip.x + 8, skip.y + skip.height * 0.5f}), 0xE0C68A));
    for (const char* name : {"Panel1", "Panel2", "Panel3", "Panel4"}) {
        const engine::Rect panel = Box(std::string("Canvas/IntroAnimation/") + name);
        ExpectOnScreen(panel, name);
        EXPECT_FALSE(Overlap(panel, skip)) << name;
        // Looks for the parchment colour in the caption's own box, so a panel whose caption is not
        // drawn fails even if the panel itself is in place.
        EXPECT_TRUE(Holds(Box(std::string("Canvas/IntroAnimation/") + name + "/Caption"), 0xF2E6C8)) << name;
    }
}

// One wide 16:9 shape and one 4:3 shape; each screenshot test runs once for both, so a layout that
// fits only one of them is caught.
INSTANTIATE_TEST_SUITE_P(Shapes, GuideScreenshotTest, ::testing::Values(ShotCase{1280, 720}, ShotCase{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
