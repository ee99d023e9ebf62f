// The screens around the main menu through the real scenes: the achievements list
// (cards, check marks, translations with the stored text as fallback, pictures), the
// language menu (a choice switches every text at once and is kept across a restart),
// the info pager, the credits (back to the guide, the privacy-policy link), and
// headless screenshots of each at a wide and a 4:3 shape.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/platform/Links.h"
#include "engine/platform/Settings.h"
#include "engine/render/Sprite.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "menus/AchievementCard.h"
#include "menus/InfoPages.h"
#include "menus/LanguageCard.h"
#include "menus/LanguageSelectMenu.h"
#include "menus/MenuFixture.h"
#include "progress/AchievementsData.h"

namespace {

using engine::LogCapture;
using game::AchievementsData;

// Scene path of the object whose children are the achievement cards. Tests append "/Card" for the
// template, or an achievement's type name for a made card, such as "/PHALANX".
constexpr const char* LIST = "Canvas/Panel/View/List";
constexpr const char* LANGUAGE_MENU = "Canvas/LanguageSelectMenu";
constexpr const char* CARDS = "Canvas/LanguageSelectMenu/Panel/Cards";

class InfoScreensTest : public menutest::MenuFixture {
protected:
    // The achievement state and the sprite cache are static, so both are cleared before a test as
    // well as after it; an unlock or a cached picture from an earlier test would otherwise show up
    // on the cards.
    void SetUp() override {
        MenuFixture::SetUp();
        AchievementsData::ResetState();
        engine::Sprite::ClearCache(); // pictures, found or missing, of earlier content folders
    }
    // The current-localization pointer is cleared before `texts` is destroyed. In the other order
    // it would point at a freed object for a moment, and any text lookup in between would read it.
    void TearDown() override {
        MenuFixture::TearDown();
        engine::Localization::SetCurrent(nullptr);
        texts.reset();
        AchievementsData::ResetState();
        engine::Sprite::ClearCache();
    }

    /// The texts as the game loads them at start: the saved language, else English.
    /// A screen brings its own texts; without one the test's are made here.
    engine::Localization& UseTexts() {
        // `LoadTables` below dereferences `index`, so the content has to be set up first. Tests
        // that have already called `UseContent` keep what they have.
        if (!index) UseContent();
        // An open screen owns its localization, so it only needs the language restored. This makes
        // the order of calls matter: a test that wants a screen calls `OpenScreen` before
        // `UseTexts`.
        if (screen.render) {
            screen.localization.Restore("en");
            return screen.localization;
        }
        // A second call in the same test replaces `texts`, which destroys the object the current
        // pointer may still name. The pointer is therefore dropped first and set again once the
        // new tables are loaded.
        engine::Localization::SetCurrent(nullptr);
        texts = std::make_unique<engine::Localization>();
        texts->LoadTables(*index);
        texts->Restore("en");
        engine::Localization::SetCurrent(texts.get());
        return *texts;
    }
    // The search includes child objects, so a button's path is enough to read its label. When
    // nothing is found, the result is a marker holding the path, which turns a wrong path into a
    // readable mismatch instead of a null access.
    static std::string Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    // A hidden parent also makes an object count as not visible, because the whole hierarchy is
    // asked and not just the object's own flag. A path that finds nothing gives false too.
    static bool Visible(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    /// The achievement cards made by the screen, in list order (the template left out).
    static std::vector<game::AchievementCard*> Cards() {
        // The template is left out by its inactive flag, not by its name, so this relies on the
        // screen having hidden it. Without a list the result is empty, and the callers' size
        // checks fail cleanly.
        std::vector<game::AchievementCard*> cards;
        if (engine::GameObject* list = Find(LIST))
            for (engine::GameObject* child : list->GetTransform().Children())
                if (child->ActiveSelf())
                    if (auto* card = child->GetComponent<game::AchievementCard>()) cards.push_back(card);
        return cards;
    }
    // A failed load of the scene counts as reaching it. The tests that use this ask where a
    // control leads, and that is answered even when the target scene itself cannot be loaded.
    bool Reached(const std::string& scene) {
        return RunUntil([&] {
            return ActiveScene() == scene || engine::Engine::Require().Scenes().FailedLoad() == scene;
        }, 600);
    }

    // Owned by the test and null while a screen supplies the localization.
    // `Localization::SetCurrent` is given the raw pointer, so this must outlive that registration.
    std::unique_ptr<engine::Localization> texts;
};

// --- Achievements ---------------------------------------------------------------

struct UnlockCase {
    // Becomes the suffix of the generated test name, so it must be unique within the suite and
    // made of characters GoogleTest accepts, without spaces or dashes.
    const char* name;
    std::vector<AchievementsData::AchievementType> unlocked;
};

class AchievementListTest : public InfoScreensTest, public ::testing::WithParamInterface<UnlockCase> {};

// Compares the cards with the enumeration by position: the card at index n must carry the type
// name, stored title and picture path of the achievement with value n, and its check mark must be
// active exactly when the case unlocked that type.
TEST_P(AchievementListTest, EveryAchievementHasACardCheckedExactlyWhenUnlocked) {
    UseTexts();
    // Unlocking comes before the scene opens, so the cards are built from the state under test.
    for (AchievementsData::AchievementType type : GetParam().unlocked) AchievementsData::Unlock(type);
    OpenScene("Achievements");
    const std::vector<game::AchievementCard*> cards = Cards();
    // A fatal check, because the loop below indexes `cards` by enumeration value and would read
    // past the end if a card were missing.
    ASSERT_EQ(cards.size(), static_cast<size_t>(AchievementsData::ACHIEVEMENT_COUNT));
    EXPECT_FALSE(Find(std::string(LIST) + "/Card")->ActiveSelf()) << "the template is hidden";
    for (int32_t value = 0; value < AchievementsData::ACHIEVEMENT_COUNT; ++value) {
        const auto type = static_cast<AchievementsData::AchievementType>(value);
        const std::string name = AchievementsData::TypeName(type);
        game::AchievementCard& card = *cards[static_cast<size_t>(value)];
        EXPECT_EQ(card.Owner().Name(), name) << "in the enumeration's order";
        // Membership in the case's list. With two types listed, the check mark is expected on
        // those two cards and must be inactive on the others, so a screen that checks too many
        // cards fails as well.
        const bool unlocked = std::count(GetParam().unlocked.begin(), GetParam().unlocked.end(), type) > 0;
        ASSERT_NE(card.check.Get(), nullptr) << name;
        EXPECT_EQ(card.check->Owner().ActiveSelf(), unlocked) << name;
        EXPECT_EQ(card.title->text, AchievementsData::Find(name)->name) << "English reads as stored: " << name;
        EXPECT_EQ(card.image->sprite.path, "Achievements/" + name);
    }
}

// The empty list covers a screen with no check marks at all, the single entry shows that one
// unlock does not spill over to other cards, and the pair shows that several unlocks appear
// together.
INSTANTIATE_TEST_SUITE_P(
    ByProgress, AchievementListTest,
    ::testing::Values(UnlockCase{"FreshInstallation", {}},
                      UnlockCase{"SwordJump", {AchievementsData::AchievementType::SWORD_JUMP}},
                      UnlockCase{"FirstAndLast",
                                 {AchievementsData::AchievementType::ENDLESS_DEAD_VAROZID_LIVES,
                                  AchievementsData::AchievementType::FINISH_NORMAL}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InfoScreensTest, CardsAreTranslatedAndFallBackToTheStoredTextWhenATranslationIsMissingOrEmpty) {
    engine::Localization& localization = UseTexts();
    // A German table that lacks one title and leaves one description empty, over an
    // English one that lacks the same title.
    engine::Json german = engine::Json::object();
    german["SWORD_JUMP_DESCRIPTION"] = "Führe den Sprungangriff eines Rivorezura aus";
    german["PHALANX_TITLE"] = "Phalanx!";
    german["PHALANX_DESCRIPTION"] = "";
    localization.AddTable("de", german);
    // With nothing in the English table either, no second language can supply the missing title,
    // and the card has to take the text stored with the achievement.
    localization.AddTable("en", engine::Json::object());
    ASSERT_TRUE(localization.SetLanguage("de"));
    // Capturing starts after the tables and the language are set and before the scene opens, so
    // the count at the end covers the lookups made while the cards are filled in.
    LogCapture log;
    OpenScene("Achievements");
    const auto card = [](const std::string& name) { return Find(std::string(LIST) + "/" + name); };
    ASSERT_NE(card("SWORD_JUMP"), nullptr);
    auto* sword = card("SWORD_JUMP")->GetComponent<game::AchievementCard>();
    auto* phalanx = card("PHALANX")->GetComponent<game::AchievementCard>();
    EXPECT_EQ(sword->title->text, "Sword Jump") << "no translation: the stored title, not the key";
    EXPECT_EQ(sword->description->text, "Führe den Sprungangriff eines Rivorezura aus");
    EXPECT_EQ(phalanx->title->text, "Phalanx!");
    EXPECT_EQ(phalanx->description->text, "Have 8 Vuvivazus stand together in a formation") << "empty translation";
    // The key is matched with its quotation marks, so messages about other keys do not add to the
    // count.
    EXPECT_EQ(log.Count("\"SWORD_JUMP_TITLE\""), 1) << "the missing key is logged once";
}

TEST_F(InfoScreensTest, AnAchievementWithoutItsPictureKeepsTheTemplatesPicture) {
    // The file is removed before `UseTexts`, which may set up the content, and before the scene
    // asks for pictures. The sprite cache was emptied in `SetUp`, so a picture loaded by an
    // earlier test cannot stand in for the removed one.
    std::filesystem::remove(contentRoot / "Achievements" / "PHALANX.json");
    UseTexts();
    OpenScene("Achievements");
    auto* phalanx = Find(std::string(LIST) + "/PHALANX")->GetComponent<game::AchievementCard>();
    auto* template_ = Find(std::string(LIST) + "/Card")->GetComponent<game::AchievementCard>();
    // An empty sprite path together with remaining shapes means the card still draws what it took
    // over from the template. The shape count is compared with the template's to show that nothing
    // was dropped or added.
    EXPECT_TRUE(phalanx->image->sprite.path.empty());
    EXPECT_FALSE(phalanx->image->shapes.empty()) << "the template's medal";
    EXPECT_EQ(phalanx->image->shapes.size(), template_->image->shapes.size());
    // The counter-check: a neighbouring card whose file is still there gets its own picture, so
    // one missing file does not affect the rest of the list.
    auto* archers = Find(std::string(LIST) + "/ARCHER_CLAN")->GetComponent<game::AchievementCard>();
    EXPECT_EQ(archers->image->sprite.path, "Achievements/ARCHER_CLAN");
}

struct WayBackCase {
    const char* name;
    // True leaves the screen with the Escape key, false with the Back button.
    bool escape;
};

class AchievementsWayBackTest : public InfoScreensTest, public ::testing::WithParamInterface<WayBackCase> {};

TEST_P(AchievementsWayBackTest, TheMainMenuOpensTheScreenAndBackReturns) {
    UseTexts();
    OpenScene("MainMenu");
    ClickPath("Canvas/Menu/Achievements");
    ASSERT_TRUE(RunUntilScene("Achievements"));
    EXPECT_EQ(Cards().size(), static_cast<size_t>(AchievementsData::ACHIEVEMENT_COUNT));
    if (GetParam().escape) {
        input->InjectKeyDown(engine::KeyCode::ESCAPE);
        // One frame runs between key down and key up, so the screen sees the key held in a frame
        // of its own.
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::ESCAPE);
    } else {
        ClickPath("Canvas/Back");
    }
    EXPECT_TRUE(RunUntilScene("MainMenu"));
}

INSTANTIATE_TEST_SUITE_P(Ways, AchievementsWayBackTest,
                         ::testing::Values(WayBackCase{"BackButton", false}, WayBackCase{"Escape", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Language --------------------------------------------------------------------

TEST_F(InfoScreensTest, ChoosingALanguageSwitchesEveryTextAtOnceAndTheChoiceSurvivesARestart) {
    // Nothing has been chosen yet, so the "en" passed to `Restore` decides, and the first group of
    // checks expects English.
    UseTexts();
    OpenScene("MainMenu");
    EXPECT_FALSE(Visible(LANGUAGE_MENU));
    EXPECT_EQ(Shown("Canvas/Menu/Language"), "English");
    EXPECT_EQ(Shown("Canvas/Menu/Play"), "Play");
    ClickPath("Canvas/Menu/Language");
    RunFrames(1); // the menu's cards are laid out as it shows
    ASSERT_TRUE(Visible(LANGUAGE_MENU));
    EXPECT_EQ(Shown(std::string(CARDS) + "/en"), "English");
    EXPECT_EQ(Shown(std::string(CARDS) + "/de"), "Deutsch");
    EXPECT_TRUE(Visible(std::string(CARDS) + "/en/Selected"));
    EXPECT_FALSE(Visible(std::string(CARDS) + "/de/Selected"));
    EXPECT_FALSE(Visible(std::string(CARDS) + "/Card")) << "the template is hidden";

    // The checks that follow run no further frames themselves. They cover the main menu behind,
    // the language menu's own title and the selection marks, so a text that refreshed only when
    // its scene opened again would fail here.
    ClickPath(std::string(CARDS) + "/de");
    EXPECT_EQ(Shown("Canvas/Menu/Play"), "Spielen") << "the texts behind the menu switch at once";
    EXPECT_EQ(Shown("Canvas/LanguageSelectMenu/Panel/Title"), "Sprache");
    EXPECT_EQ(Shown("Canvas/Menu/Language"), "Deutsch");
    EXPECT_FALSE(Visible(std::string(CARDS) + "/en/Selected"));
    EXPECT_TRUE(Visible(std::string(CARDS) + "/de/Selected"));
    // The store keeps the table's code, "de", and not the displayed name "Deutsch".
    EXPECT_EQ(store->GetString(engine::Localization::STORE_KEY), "de");

    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    RunFrames(1);
    EXPECT_FALSE(Visible(LANGUAGE_MENU)) << "the back key closes the menu";

    // A new run reads the store from disk: the game starts in German.
    SaveFromEarlierRun({});
    // `Restore` is given "en" again, yet German is expected below: the saved choice wins over the
    // argument, which is just the fallback.
    UseTexts();
    OpenScene("MainMenu");
    EXPECT_EQ(Shown("Canvas/Menu/Play"), "Spielen");
    EXPECT_EQ(Shown("Canvas/Menu/Language"), "Deutsch");
    ClickPath("Canvas/Menu/Language");
    RunFrames(1);
    EXPECT_TRUE(Visible(std::string(CARDS) + "/de/Selected"));
    // Switching back from a run that started in German shows that the change works in both
    // directions and overwrites the saved "de".
    ClickPath(std::string(CARDS) + "/en");
    EXPECT_EQ(Shown("Canvas/Menu/Play"), "Play");
    EXPECT_EQ(store->GetString(engine::Localization::STORE_KEY), "en");
}

// --- Info pages ------------------------------------------------------------------

struct PagerCase {
    const char* name;
    int pages;
    std::vector<const char*> steps; ///< "next", "previous" or a page index to ask for
    int page;                       ///< the page shown at the end; -1: none
    // The expected page text, counted from 1 while `page` counts from 0: page 1 of 3 reads "Seite
    // 2/3". Empty when there are no pages.
    const char* number;
    // Whether the left and right arrows are expected to be active at the end.
    bool left, right;
};

class InfoPagesTest : public InfoScreensTest, public ::testing::WithParamInterface<PagerCase> {};

// The pager is assembled by hand in an otherwise unrelated scene, so the number of pages can vary
// freely, down to none. German is used so that the number text has to come from the translation
// table.
TEST_P(InfoPagesTest, OnePageShowsWithItsNumberAndTheArrowsThatLeadSomewhere) {
    const PagerCase& c = GetParam();
    UseTexts().SetLanguage("de");
    LoadScene("Placeholder");
    engine::GameObject* root = engine::GameObject::Create("Pager");
    engine::GameObject* left = engine::GameObject::Create("Left");
    engine::GameObject* right = engine::GameObject::Create("Right");
    engine::GameObject* number = engine::GameObject::Create("Number");
    auto* numberText = number->AddComponent<engine::Text>();
    // A leftover text to be replaced. In the case without pages the expected text is empty, which
    // proves that the pager clears the label instead of leaving it alone.
    numberText->SetText("stale");
    engine::GameObject* holder = engine::GameObject::Create("Pages", root);
    std::vector<engine::GameObject*> pages;
    // The pages are created as children of the holder before the pager is added to it, and the
    // arrows and label are assigned before any frame runs. The pager therefore finds everything in
    // place when it starts.
    for (int i = 0; i < c.pages; ++i) pages.push_back(engine::GameObject::Create("Page" + std::to_string(i), holder));
    auto* pager = holder->AddComponent<game::InfoPages>();
    pager->leftArrow.target = left;
    pager->rightArrow.target = right;
    pager->pageNumber.target = numberText;
    RunFrames(2);
    // Copying each step into a `std::string` makes the comparisons below compare characters;
    // comparing the `const char*` values directly would compare addresses.
    for (const std::string step : c.steps) {
        if (step == "next") pager->NextPage();
        else if (step == "previous") pager->PreviousPage();
        else pager->SetPageActive(std::stoi(step));
    }
    for (int i = 0; i < c.pages; ++i) EXPECT_EQ(pages[static_cast<size_t>(i)]->ActiveSelf(), i == c.page) << i;
    // Without pages there is no valid index to expect, so `currentPage` is left unchecked in that
    // case.
    if (c.page >= 0) {
        EXPECT_EQ(pager->currentPage, c.page);
    }
    EXPECT_EQ(numberText->text, c.number);
    EXPECT_EQ(left->ActiveSelf(), c.left);
    EXPECT_EQ(right->ActiveSelf(), c.right);
}

// The cases walk both ends of the range. "NextStopsAtTheLast" goes 0, 1, 2 and stays at 2;
// "PreviousStopsAtTheFirst" goes 0, 1, 0 and stays at 0; "OutsideChangesNoPage" moves to 1 and
// then ignores both 7 and -1. With one page neither arrow leads anywhere, so both are hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, InfoPagesTest,
    ::testing::Values(PagerCase{"ThreeAtTheStart", 3, {}, 0, "Seite 1/3", false, true},
                      PagerCase{"ThreeOnTheLast", 3, {"next", "next"}, 2, "Seite 3/3", true, false},
                      PagerCase{"NextStopsAtTheLast", 3, {"next", "next", "next"}, 2, "Seite 3/3", true, false},
                      PagerCase{"PreviousStopsAtTheFirst", 3, {"next", "previous", "previous"}, 0, "Seite 1/3", false,
                                true},
                      PagerCase{"InTheMiddle", 3, {"1"}, 1, "Seite 2/3", true, true},
                      PagerCase{"OutsideChangesNoPage", 3, {"1", "7", "-1"}, 1, "Seite 2/3", true, true},
                      PagerCase{"OnePage", 1, {}, 0, "Seite 1/1", false, false},
                      PagerCase{"NoPagesShowNothing", 0, {"next", "previous", "0"}, -1, "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Credits ---------------------------------------------------------------------

TEST_F(InfoScreensTest, TheCreditsPageThroughTheirPagesAndLeadBackToTheGuide) {
    UseTexts();
    OpenScene("MainMenu");
    ClickPath("Canvas/Menu/Credits");
    ASSERT_TRUE(RunUntilScene("Credits"));
    EXPECT_EQ(Shown("Canvas/Panel/PageNumber"), "Page 1/3");
    EXPECT_TRUE(Visible("Canvas/Panel/Pages/Makers"));
    EXPECT_FALSE(Visible("Canvas/Panel/LeftArrow"));
    // Two steps right go from page 1 to page 3 of 3, where the right arrow disappears. The single
    // step left afterwards lands on the middle page, "Libraries".
    ClickPath("Canvas/Panel/RightArrow");
    ClickPath("Canvas/Panel/RightArrow");
    EXPECT_TRUE(Visible("Canvas/Panel/Pages/Fonts"));
    EXPECT_EQ(Shown("Canvas/Panel/PageNumber"), "Page 3/3");
    EXPECT_FALSE(Visible("Canvas/Panel/RightArrow"));
    ClickPath("Canvas/Panel/LeftArrow");
    EXPECT_TRUE(Visible("Canvas/Panel/Pages/Libraries"));

    input->InjectKeyDown(engine::KeyCode::ESCAPE);
    RunFrames(1);
    input->InjectKeyUp(engine::KeyCode::ESCAPE);
    ASSERT_TRUE(Reached("GameGuide")) << "the back key leads to the guide";
    // The first way out has left the scene, so it is opened again to try the Back button
    // separately.
    OpenScene("Credits");
    ClickPath("Canvas/Back");
    EXPECT_TRUE(Reached("GameGuide"));
}

struct PolicyCase {
    const char* name;
    const char* address;
    bool opened;
};

class PrivacyPolicyTest : public InfoScreensTest, public ::testing::WithParamInterface<PolicyCase> {};

TEST_P(PrivacyPolicyTest, OnlyAnHttpsAddressFromTheSettingsOpens) {
    const PolicyCase& c = GetParam();
    // The address is set and the settings are made current before the scene opens, so the link
    // reads the case's value whether it looks at start or on the click.
    settings.Set("links.privacyPolicy", c.address);
    engine::Settings::SetCurrent(settings);
    UseTexts();
    OpenScene("Credits");
    LogCapture log;
    ClickPath("Canvas/Panel/PrivacyPolicy");
    // What was opened is read back from the journal file of `Links`. An accepted address leaves
    // exactly one entry holding it unchanged; a refused one leaves none, and a single log message
    // naming the setting.
    const std::vector<engine::Json> opened = JournalLines(engine::Links::JOURNAL_FILE);
    if (c.opened) {
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].value("open", ""), c.address);
    } else {
        EXPECT_TRUE(opened.empty());
        EXPECT_EQ(log.Count("links.privacyPolicy"), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, PrivacyPolicyTest,
    ::testing::Values(PolicyCase{"Https", "https://statuefall.example/privacy", true},
                      PolicyCase{"Unset", "", false}, PolicyCase{"PlainHttp", "http://statuefall.example/privacy", false},
                      PolicyCase{"StoreLink", "market://details?id=org.statuefall.game", false},
                      PolicyCase{"SchemeAlone", "https://", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Screenshots -----------------------------------------------------------------

struct ShotCase {
    const char* name;
    const char* scene;
    int width, height;
    const char* language;
    std::vector<std::string> faces; ///< controls whose face is button gold below their label
    const char* panel;              ///< a parchment panel that must be on screen
};

class InfoScreenshotTest : public InfoScreensTest, public ::testing::WithParamInterface<ShotCase> {
protected:
    // Reads from the snapshot in `pixels`, so that has to be filled first, from a screen of the
    // size given by the parameter.
    uint32_t At(engine::Vec2 p) const { return testsupport::PixelAt(pixels, GetParam().width, GetParam().height, p); }
    std::vector<uint32_t> pixels;
};

TEST_P(InfoScreenshotTest, TheScreenIsDrawnWithEveryControlOnScreenAndApart) {
    const ShotCase& c = GetParam();
    // The screen is opened before `UseTexts`, which then returns the screen's localization. In the
    // other order the language would be set on the test's own texts.
    OpenScreen(c.width, c.height);
    UseTexts().SetLanguage(c.language);
    AchievementsData::Unlock(AchievementsData::AchievementType::FINISH_NORMAL);
    OpenScene(c.scene, 10);
    // The language menu has no scene of its own. It is opened from the main menu and given ten
    // frames to lay out and draw before the pixels are read.
    if (std::string(c.scene) == "MainMenu") {
        ClickPath("Canvas/Menu/Language");
        RunFrames(10);
    }
    pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-" + std::string(c.name) + "-" + std::to_string(c.width) + "x" +
                                   std::to_string(c.height) + ".png"));
    std::vector<engine::Rect> boxes;
    for (const std::string& path : c.faces) {
        const engine::Rect box = Box(path);
        EXPECT_GE(box.x, 0.0f) << path;
        EXPECT_GE(box.y, 0.0f) << path;
        EXPECT_LE(box.x + box.width, c.width + 0.5f) << path;
        // Half a pixel of slack allows for fractional layout positions at the right and upper
        // edges.
        EXPECT_LE(box.y + box.height, c.height + 0.5f) << path;
        // `boxes` grows in the order of `faces`, so index i names the same control in both.
        // Comparing with the earlier boxes tests each pair once: three controls give 0 + 1 + 2 = 3
        // comparisons.
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_FALSE(Overlap(box, boxes[i])) << path << " and " << c.faces[i];
        boxes.push_back(box);
        // The y axis points up here, so 12 % of the height lies near the lower edge: in a box 100
        // high the sample sits 12 above the bottom, clear of the label's glyphs.
        const uint32_t face = At({box.x + box.width * 0.5f, box.y + box.height * 0.12f}); // below its label
        EXPECT_TRUE(Near(face, 0xE0C68A)) << path << " " << std::hex << face;
    }
    const engine::Rect panel = Box(c.panel);
    EXPECT_GE(panel.x, 0.0f);
    EXPECT_LE(panel.x + panel.width, c.width + 0.5f);
    // Sampled 6 above the panel's lower edge, halfway across.
    EXPECT_TRUE(Near(At({panel.x + panel.width * 0.5f, panel.y + 6}), 0xF2E6C8)) << std::hex
        << At({panel.x + panel.width * 0.5f, panel.y + 6});
    // The main menu keeps its title inside the menu object, while the other scenes have it
    // directly under the canvas.
    const engine::Rect title = Box(std::string(c.scene) == "MainMenu" ? "Canvas/Menu/Title" : "Canvas/Title");
    EXPECT_LE(title.y + title.height, c.height + 0.5f) << "the title stays on screen";
    for (const engine::Rect& box : boxes) EXPECT_FALSE(Overlap(title, box));
    if (std::string(c.scene) == "Achievements") {
        // The first card is unlocked: its check mark's green shows at its centre.
        const engine::Rect check = Box(std::string(LIST) + "/FINISH_NORMAL/Check");
        // The sample lies halfway across the box and four fifths of the way up, with a tolerance
        // of 30 for the colour. `FINISH_HARD` was not unlocked above, so its mark must be hidden.
        EXPECT_TRUE(Near(At({check.x + check.width * 0.5f, check.y + check.height * 0.8f}), 0x3FBF5F, 30));
        EXPECT_FALSE(Visible(std::string(LIST) + "/FINISH_HARD/Check"));
    }
}

// Each screen appears once in English at 1280x720 and once in German at 1024x768, so longer words
// meet the narrower shape. The credits list no left arrow because it is hidden on their first
// page.
INSTANTIATE_TEST_SUITE_P(
    Shapes, InfoScreenshotTest,
    ::testing::Values(
        ShotCase{"Achievements", "Achievements", 1280, 720, "en", {"Canvas/Back"}, "Canvas/Panel"},
        ShotCase{"AchievementsGerman", "Achievements", 1024, 768, "de", {"Canvas/Back"}, "Canvas/Panel"},
        ShotCase{"Credits", "Credits", 1280, 720, "en",
                 {"Canvas/Back", "Canvas/Panel/RightArrow", "Canvas/Panel/PrivacyPolicy"}, "Canvas/Panel"},
        ShotCase{"CreditsGerman", "Credits", 1024, 768, "de",
                 {"Canvas/Back", "Canvas/Panel/RightArrow", "Canvas/Panel/PrivacyPolicy"}, "Canvas/Panel"},
        ShotCase{"Language", "MainMenu", 1280, 720, "en",
                 {"Canvas/LanguageSelectMenu/Panel/Cards/en", "Canvas/LanguageSelectMenu/Panel/Cards/de"},
                 "Canvas/LanguageSelectMenu/Panel"},
        ShotCase{"LanguageGerman", "MainMenu", 1024, 768, "de",
                 {"Canvas/LanguageSelectMenu/Panel/Cards/en", "Canvas/LanguageSelectMenu/Panel/Cards/de"},
                 "Canvas/LanguageSelectMenu/Panel"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
