// The shop's skins tab, opened on the real scene "Shop" (and over a match), and the
// two-step skin menu in the armory, with the skin and gem stores on disk.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/MainStatue.h"
#include "engine/render/Sprite.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Engine.h"
#include "engine/object/SceneManager.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/UnitSkinDisplay.h"
#include "menus/MenuFixture.h"
#include "menus/SelectSkinCard.h"
#include "menus/SelectSkinMenu.h"
#include "menus/SelectedSkinPanel.h"
#include "menus/Shop.h"
#include "menus/SkinCard.h"
#include "menus/SkinItemCard.h"
#include "menus/SkinShop.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"

namespace {

using game::Skin;
using game::SkinData;
using Unit = game::Skin::SkinableUnit;

// Ends in a slash so that part names can be appended; Find is also called with it as it stands.
const std::string TAB = "ShopCanvas/Shop/Frame/Content/SkinMenu/";
// Built from TAB, so it has to stay below it: constants in one source file are initialised in the
// order they are written.
const std::string PANEL = TAB + "SelectedSkin/";

// Helpers for the skins tab, addressed by skin name rather than by card number, since the cards
// are sorted by cost. The screenshot, armory and item card suites below derive from it too.
class SkinShopTest : public menutest::MenuFixture {
protected:
    // The shop keeps static flags that outlive a test. They are reset both before and after, so a
    // test that stops early leaves nothing for the next one.
    void SetUp() override {
        MenuFixture::SetUp();
        game::Shop::ResetProcessState();
    }
    void TearDown() override {
        game::Shop::ResetProcessState();
        MenuFixture::TearDown();
    }

    // Loads first so that saving writes the other stored values back as they were, then sets the
    // balance and the counter's target together so the two agree.
    void SetGems(int gems) {
        game::ShopData::Load();
        game::ShopData::gems = gems;
        game::ShopData::gemsToDisplay = static_cast<float>(gems);
        game::ShopData::Save(); // the shop loads the store when it starts
    }
    // What the shop reads at its start has to be in place before the scene opens: content, gems,
    // the mark that the welcome was seen, and the flag that picks the skins tab. The reference
    // returned belongs to the scene and is valid only while that scene is loaded.
    game::SkinShop& OpenTab(int gems = 0) {
        UseContent();
        SetGems(gems);
        store->SetInt("hasSeenShopWelcome", 1); // the first visit's gift would stand over the tab
        game::Shop::shouldOpenSkinShop = true;
        OpenScene("Shop");
        return *Tab();
    }
    // Null when the scene has no skins tab, which lets a test assert on it before use.
    static game::SkinShop* Tab() {
        engine::GameObject* tab = Find(TAB);
        return tab ? tab->GetComponent<game::SkinShop>() : nullptr;
    }
    /// The shown cards' skins, in card order.
    static std::vector<std::string> CardSkins() {
        std::vector<std::string> names;
        // The argument true includes inactive cards, and the condition then drops them, along with
        // cards that hold no skin. What is left is what the player sees.
        for (game::SkinCard* card : Find(TAB)->GetComponentsInChildren<game::SkinCard>(true))
            if (card->Owner().ActiveSelf() && card->skin) names.push_back(card->skin->name);
        return names;
    }
    // Looks among the shown cards only, so null means the skin isn't offered for the kind selected
    // now, even if another kind has it.
    static game::SkinCard* CardOf(const std::string& skin) {
        for (game::SkinCard* card : Find(TAB)->GetComponentsInChildren<game::SkinCard>(true))
            if (card->Owner().ActiveSelf() && card->skin && card->skin->name == skin) return card;
        return nullptr;
    }
    // Clicks through the card's own object, as its path depends on its place in the sorted order.
    // The function returns void because the ASSERT macros need that.
    void TapCard(const std::string& skin) {
        game::SkinCard* card = CardOf(skin);
        ASSERT_NE(card, nullptr) << skin;
        Click(card->Owner());
    }
    // A part counts as shown only if its parents are active too; a path that leads nowhere counts
    // as hidden. A false result alone therefore doesn't prove that the part exists.
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Works backwards from the rig: a skin is taken as worn when one of its slot mappings has, as
    // its last attachment, the one now in that slot. Empty lists are skipped, since back() needs
    // an element. The first match in catalogue order wins, so skins sharing a last piece would be
    // told apart wrongly; without a match the name is empty.
    static std::string PreviewSkinOf(game::SkinShop& tab, Unit unit) {
        // The preview wears the skin whose pieces its slots show.
        auto display = tab.unitsToDisplays.at(unit);
        engine::Skeleton* rig = display->skeleton->GetSkeleton();
        for (const Skin* skin : *SkinData::GetSkins(unit))
            for (const auto& mapping : skin->GetAllSlotMappings())
                if (!mapping.attachments.empty())
                    if (engine::Slot* slot = rig->FindSlot(mapping.slotName); slot && slot->AttachmentName() == mapping.attachments.back())
                        return skin->name;
        return "";
    }
};

// The tab sorts a copy of the catalogue's list. The catalogue's own order has to stay, because
// other code picks skins by their place in it, as front() and back() do in these tests.
TEST_F(SkinShopTest, CardsRunCheapestFirstOnACopyAndTheCatalogueAndFreeSkinStay) {
    UseContent();
    SkinData::Load();
    // A kind whose catalogue lists 0, 300 and 100, with a second free skin after the first.
    SkinData::SkinList& miners = SkinData::skinsForUnit[Unit::MINER];
    ASSERT_EQ(miners.size(), 3u);
    // The lists hold pointers to const skins, so the cast is what lets the test set prices. The
    // catalogue now reads 0, 300, 100 for default, golden and viking, which sorted gives default,
    // viking, golden.
    const_cast<Skin*>(miners[1])->cost = 300;
    const_cast<Skin*>(miners[2])->cost = 100;
    // A copy of the pointers, while miners is a reference to the live list. Comparing the two
    // later shows a change of order, not of prices.
    const SkinData::SkinList before = miners;
    game::SkinShop& tab = OpenTab();
    tab.SelectUnit(Unit::MINER);
    EXPECT_EQ(CardSkins(), (std::vector<std::string>{"minerDefault", "minerViking", "minerGolden"}));
    EXPECT_EQ(miners, before) << "the catalogue keeps its order";
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::MINER).name, "minerDefault");

    // Equal costs keep the catalogue's order, so the free skin that comes first stays first.
    const_cast<Skin*>(miners[2])->cost = 0;
    const auto sorted = game::SkinShop::SortedSkins(Unit::MINER);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0]->name, "minerDefault");
    EXPECT_EQ(sorted[1]->name, "minerViking");
    EXPECT_EQ(miners, before);
}

// The viking skin costs 300, so 1000 gems become 700. One press both pays and equips, with no
// separate step.
TEST_F(SkinShopTest, BuyingWithEnoughGemsWearsTheSkinAtOnce) {
    game::SkinShop& tab = OpenTab(1000);
    tab.SelectUnit(Unit::MINER);
    TapCard("minerViking");
    // The preview changes on the tap, before anything is bought, and line by line the purchase
    // below must not undo it.
    EXPECT_EQ(PreviewSkinOf(tab, Unit::MINER), "minerViking") << "a tapped card shows on its preview";
    ASSERT_TRUE(Shown(PANEL + "BuyButton"));
    EXPECT_FALSE(Shown(PANEL + "EquipButton"));
    ClickPath(PANEL + "BuyButton");

    EXPECT_EQ(game::ShopData::gems, 700);
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::MINER).name, "minerViking");
    // Looked up again by name after the purchase, not kept from before it, so the check holds even
    // if the tab fills its cards anew.
    game::SkinCard* card = CardOf("minerViking");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->checkBox->ActiveSelf());
    EXPECT_FALSE(card->costDisplay->ActiveSelf());
    EXPECT_FALSE(CardOf("minerDefault")->checkBox->ActiveSelf());
    EXPECT_FALSE(Shown(PANEL + "BuyButton"));
    EXPECT_FALSE(Shown(PANEL + "EquipButton")) << "the skin worn shows neither button";
    EXPECT_EQ(PreviewSkinOf(tab, Unit::MINER), "minerViking");
}

// The golden archer costs 900, so 100 gems are too few. The balance, the skin worn, the price on
// the card and the buy button must stay as they were.
TEST_F(SkinShopTest, TooFewGemsChangeNothing) {
    game::SkinShop& tab = OpenTab(100);
    tab.SelectUnit(Unit::ARCHER);
    TapCard("archerGolden");
    ClickPath(PANEL + "BuyButton");
    EXPECT_EQ(game::ShopData::gems, 100);
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::ARCHER).name, "archerDefault");
    EXPECT_TRUE(Shown(PANEL + "BuyButton"));
    EXPECT_TRUE(CardOf("archerGolden")->costDisplay->ActiveSelf());
    EXPECT_TRUE(CardOf("archerDefault")->checkBox->ActiveSelf());
}

// The sash needs all five kinds in one style. The test buys the viking skin for five, dresses
// four, and equips the last through the panel, so the sash must appear with that press.
TEST_F(SkinShopTest, AnOwnedSkinNotWornShowsEquipAndTheSashFollowsOneStyle) {
    UseContent();
    SkinData::Load();
    for (Unit unit : {Unit::MINER, Unit::RIVOREZURA, Unit::ARCHER, Unit::VUVIVAZU, Unit::VEVERORO}) {
        for (const Skin* skin : *SkinData::GetSkins(unit))
            if (skin->GetType() == "viking") {
                ASSERT_TRUE(SkinData::Purchase(*skin, true));
            }
    }
    // Takes the last skin of each kind's list and relies on that being the viking one bought
    // above. VEVERORO is left out on purpose: its skin is owned but not worn, which is the state
    // that shows the equip button.
    for (Unit unit : {Unit::MINER, Unit::RIVOREZURA, Unit::ARCHER, Unit::VUVIVAZU})
        ASSERT_TRUE(SkinData::SetSkin(unit, SkinData::GetSkins(unit)->back()->name, false));
    game::SkinShop& tab = OpenTab();
    EXPECT_FALSE(Shown(TAB + "Statue/SashBadge")) << "four of five in one style earn no sash";

    tab.SelectUnit(Unit::VEVERORO);
    TapCard("veveroroViking");
    EXPECT_TRUE(Shown(PANEL + "EquipButton"));
    EXPECT_FALSE(Shown(PANEL + "BuyButton"));
    EXPECT_FALSE(Shown(PANEL + "Cost"));
    // The fifth kind joins the style here, and the statue must notice it without the tab being
    // opened again.
    ClickPath(PANEL + "EquipButton");
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::VEVERORO).name, "veveroroViking");
    EXPECT_FALSE(Shown(PANEL + "EquipButton"));
    EXPECT_TRUE(Shown(TAB + "Statue/SashBadge"));
    ASSERT_NE(tab.mainStatue.Get(), nullptr);
    EXPECT_TRUE(tab.mainStatue->isAllSameSkin);
}

// Each line of the description goes into its own box. There are four boxes, so three lines must
// fill the first three and hide the fourth, not leave it empty on the screen.
TEST_F(SkinShopTest, ADescriptionOfThreeLinesFillsThreeBoxes) {
    game::SkinShop& tab = OpenTab();
    // A copy, so the new description doesn't reach the catalogue.
    Skin skin = *SkinData::GetSkins(Unit::MINER)->front();
    skin.description = "one\ntwo\nthree";
    auto* panel = Find(PANEL)->GetComponent<game::SelectedSkinPanel>();
    panel->SelectSkin(skin);
    std::vector<std::string> shown;
    int hidden = 0;
    for (int k = 0; k < 4; ++k) {
        engine::GameObject* box = Find(PANEL + "Descriptions/Line" + std::to_string(k));
        if (box->ActiveSelf()) shown.push_back(box->FindChild("Text")->GetComponent<engine::Text>()->text);
        else ++hidden;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(hidden, 1);
    (void)tab;
}

// The icon is the last look in the first non-empty list among those that count for the kind. The
// skins are made by hand, so each list can be filled or left empty as the rule needs.
TEST_F(SkinShopTest, TheIconRuleAndAKindWithoutSkins) {
    UseContent();
    // The icons are looked up by name among these sprites, so they have to be loaded before the
    // first lookup.
    game::AssetCache::InitWeaponsAndArmorSprites();
    Skin archer;
    archer.quiverAttachments = {"archer_quiver_viking_0", "archer_quiver_viking_3"};
    auto icon = game::SkinShop::GetSpriteForSkin(game::UnitType::ARCHER, archer);
    ASSERT_NE(icon, nullptr);
    // The quiver has two looks, ending in 0 and 3; the later one is the icon.
    EXPECT_EQ(icon->name, "archer_quiver_viking_3");
    // A list holding one empty name is still a non-empty list. It is picked before the quiver, and
    // its empty last look gives no sprite, so the search doesn't go on to the quiver.
    archer.helmetAttachments = {""};
    EXPECT_EQ(game::SkinShop::GetSpriteForSkin(game::UnitType::ARCHER, archer), nullptr)
        << "the first non-empty list is the helmet's, whose last look is empty";
    Skin miner;
    miner.bagAttachments = {"miner_bag_3"};
    EXPECT_EQ(game::SkinShop::GetSpriteForSkin(game::UnitType::MINER, miner), nullptr) << "the miner's icon is his weapon";

    // A kind with no catalogue shows no cards and an empty panel.
    game::SkinShop& tab = OpenTab();
    // Removed after the tab has opened, so the tab starts on a full catalogue and it is the call
    // to SelectUnit that meets the kind with no list.
    SkinData::skinsForUnit.erase(Unit::VEVERORO);
    tab.SelectUnit(Unit::VEVERORO);
    EXPECT_TRUE(CardSkins().empty());
    EXPECT_FALSE(Shown(PANEL + "BuyButton"));
    EXPECT_FALSE(Shown(PANEL + "EquipButton"));
}

// Over a match the panel replaces the equip button by a notice for skins already owned. Buying
// isn't held back and still puts the skin on, so the two paths are checked side by side.
TEST_F(SkinShopTest, OverAMatchAnOwnedSkinShowsTheNoticeAndBuyingStillEquips) {
    StartQuietMatch();
    SkinData::Load();
    ASSERT_TRUE(SkinData::Purchase(Unit::ARCHER, "archerViking", true));
    SetGems(1000);
    // Repeats the preparation from OpenTab, which can't be used here because it opens the shop as
    // a scene of its own and would take the match away.
    store->SetInt("hasSeenShopWelcome", 1);
    game::Shop::shouldOpenSkinShop = true;
    game::Game::instance->OpenShop();
    RunFrames(3);
    game::SkinShop* tab = Tab();
    ASSERT_NE(tab, nullptr);
    tab->SelectUnit(Unit::ARCHER);
    TapCard("archerViking");
    EXPECT_FALSE(Shown(PANEL + "EquipButton"));
    EXPECT_TRUE(Shown(PANEL + "NoEquipNotice"));
    // This skin isn't owned, so the notice must go and the buy button take its place. It costs
    // 900, which leaves 100 of the 1000 gems.
    TapCard("archerGolden");
    EXPECT_FALSE(Shown(PANEL + "NoEquipNotice"));
    ClickPath(PANEL + "BuyButton");
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::ARCHER).name, "archerGolden");
    EXPECT_EQ(game::ShopData::gems, 100);
}

// Adds nothing; it gives the armory's menu a suite name of its own while sharing the helpers.
class SkinMenuTest : public SkinShopTest {};

const std::string MENU = "ArmoryCanvas/SkinMenuPanel/";

// The menu has two steps on one panel: first the kind of unit, then its skins. The scene holds a
// single skin card, and the menu copies it until there is one for each skin.
TEST_F(SkinMenuTest, TheArmoryOpensTheTwoStepMenuWhichGrowsItsCardsByCopyingTheFirst) {
    UseContent();
    SetGems(2000);
    OpenScene("Armory");
    EXPECT_FALSE(Shown(MENU + "Shade"));
    ClickPath("ArmoryCanvas/TopBar/DressButton");
    ASSERT_TRUE(Shown(MENU + "Shade/Panel/SelectUnit"));
    RunFrames(2);
    // Every skinnable unit has its card; the statue shows as a picture.
    for (const char* name : {"Miner", "Rivorezura", "Archer", "Vuvivazu", "Veveroro", "CastleArcher", "Giant", "Statue"})
        EXPECT_TRUE(Shown(MENU + "Shade/Panel/SelectUnit/Cards/" + name)) << name;
    EXPECT_FALSE(Find(MENU + "Shade/Panel/SelectUnit/Cards/Statue/Preview/Picture")->GetComponent<engine::Image>()->shapes.empty());

    ClickPath(MENU + "Shade/Panel/SelectUnit/Cards/Vuvivazu");
    ASSERT_TRUE(Shown(MENU + "Shade/Panel/SelectSkin"));
    // Collected with inactive cards included, so the count of 3 would also show a copy left over
    // and hidden.
    auto cards = Find(MENU + "Shade/Panel/SelectSkin/Cards")->GetComponentsInChildren<game::SelectSkinCard>(true);
    ASSERT_EQ(cards.size(), 3u) << "one card in the scene, two copies";
    for (game::SelectSkinCard* card : cards) {
        EXPECT_TRUE(card->Owner().ActiveSelf());
        // A copy must point at its own title and preview. If it kept the first card's parts,
        // filling the copies would overwrite the first card.
        EXPECT_NE(card->title.Get(), nullptr) << "a copy finds its own parts";
        EXPECT_NE(card->preview.Get(), nullptr);
    }
    EXPECT_EQ(cards[1]->title->text, cards[1]->skin->title);

    // Buying from a card wears it; the menu shows the same unit again.
    game::SelectSkinCard* golden = cards[1]->skin->name == "vuvivazuGolden" ? cards[1] : cards[2];
    ASSERT_TRUE(golden->buySkinButton->Owner().ActiveSelf());
    RunFrames(1);
    Click(golden->buySkinButton->Owner());
    EXPECT_EQ(SkinData::GetCurrentSkin(Unit::VUVIVAZU).name, "vuvivazuGolden");
    // The skin costs 1000, which halves the 2000 gems set at the start.
    EXPECT_EQ(game::ShopData::gems, 1000);
    EXPECT_FALSE(golden->buySkinButton->Owner().ActiveSelf());
    // A skin that is worn leaves nothing to do on its card: the buy button goes and the card
    // itself can't be pressed.
    EXPECT_FALSE(golden->Owner().GetComponent<engine::Button>()->interactable);

    // Back goes one step at a time: from the skins to the units, and with the second press out of
    // the menu.
    ClickPath(MENU + "Shade/Panel/BackButton");
    EXPECT_TRUE(Shown(MENU + "Shade/Panel/SelectUnit"));
    ClickPath(MENU + "Shade/Panel/BackButton");
    EXPECT_FALSE(Shown(MENU + "Shade"));
}

// Follows the choice from the shop into a match: the skin is saved by the purchase, and units
// created later have to read it from there.
TEST_F(SkinShopTest, ASkinBoughtHereIsWornInTheNextMatch) {
    game::SkinShop& tab = OpenTab(1000);
    tab.SelectUnit(Unit::MINER);
    TapCard("minerViking");
    ClickPath(PANEL + "BuyButton");
    ASSERT_EQ(SkinData::GetCurrentSkin(Unit::MINER).name, "minerViking");

    StartMatch("Level2");
    RunGameSeconds(1);
    // The user's starting miners wear the skin's pieces.
    int dressed = 0;
    // Searches the whole match from its root objects, keeps the miners whose team has direction 1,
    // and reads the piece in the weapon slot of each figure. Miners without a team or a figure are
    // passed over.
    for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
        for (game::Unit* unit : root->GetComponentsInChildren<game::Unit>())
            if (unit->type == game::UnitType::MINER && unit->team && unit->team->direction == 1)
                if (auto* figure = unit->Owner().GetComponentInChildren<engine::SkeletonAnimation>()) {
                    const std::string worn = figure->GetSkeleton()->FindSlot("weapon")->AttachmentName();
                    EXPECT_NE(worn.find("viking"), std::string::npos) << worn;
                    ++dressed;
                }
    // Without this the test would pass when the search finds no miner at all.
    EXPECT_GT(dressed, 0);
}

class SkinScreenshotTest : public SkinShopTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Checks the layout by rectangles: each part must fit the width of the screen, and parts that
// stand side by side must not cover each other.
TEST_P(SkinScreenshotTest, TheSkinsTabAndTheTwoStepMenuShowTheirParts) {
    const auto [width, height] = GetParam();
    // The size is set before the tab opens, so the scene is laid out for this shape from its first
    // frame.
    OpenScreen(width, height);
    OpenTab(500);
    RunFrames(3);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const auto dir = std::filesystem::temp_directory_path();
    ASSERT_TRUE(screen.render->SaveScreenshot((dir / ("skins_tab_" + size + ".png")).string()));
    for (const char* part : {"Units", "Chosen", "Statue", "Skins/Card0", "SelectedSkin"}) {
        const engine::Rect box = Box(TAB + part);
        EXPECT_GE(box.x, 0) << part;
        EXPECT_LE(box.x + box.width, width + 0.5f) << part;
        for (const char* other : {"Units", "Chosen", "Statue", "Skins", "SelectedSkin"})
            if (std::string(part).rfind(other, 0) != 0 && std::string(part) != "Units" && std::string(other) != "Units") {
                EXPECT_FALSE(Overlap(Box(TAB + part), Box(TAB + other))) << part << " and " << other;
            }
    }
}

// No name function is given, so GoogleTest numbers the two shapes /0 and /1.
INSTANTIATE_TEST_SUITE_P(Shapes, SkinScreenshotTest, ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}));


/// The armory's two-step menu drawn headless: its panel inside the screen, its cards
/// inside the panel and apart, and each card's figure drawn in its preview.
class SkinMenuScreenshotTest : public SkinShopTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // INK is the colour looked for in a unit's figure, STONE the one for the statue, which is a
    // picture instead of a rig.
    static constexpr uint32_t INK = 0x1E2228, STONE = 0x8D8A84;

    // Stores the picture that CountNear reads, so it has to be called again after each change of
    // the menu; otherwise the counts would describe the step before. Three frames pass first to
    // let the new step settle.
    void Shoot(const std::string& name) {
        RunFrames(3);
        pixels = screen.render->ReadPixels();
        const auto [w, h] = GetParam();
        screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                      ("statuefall-" + name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png"));
    }
    /// Pixels of the rect near the colour, sampled every other pixel.
    int CountNear(const engine::Rect& r, uint32_t colour) const {
        const auto [w, h] = GetParam();
        int count = 0;
        // The rectangle is cut to the screen first, so a preview reaching past the edge can't
        // index outside the picture. A step of 2 in both directions looks at one pixel in four: a
        // 100 by 60 box gives 50 * 30 = 1500 samples.
        for (float y = std::max(0.0f, r.y); y < std::min<float>(h, r.y + r.height); y += 2)
            for (float x = std::max(0.0f, r.x); x < std::min<float>(w, r.x + r.width); x += 2) {
                // Turns the upward y into a row counted from the top: with a height of 720, y 0 is
                // row 719 and y 719 is row 0.
                const size_t row = static_cast<size_t>(h - 1 - static_cast<int>(y));
                if (Near(pixels[row * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFF, colour, 12)) ++count;
            }
        return count;
    }
    // Allows half a unit of rounding on each side, so boxes that share an edge with their
    // container pass.
    static bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
        return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
               inner.x + inner.width <= outer.x + outer.width + 0.5f &&
               inner.y + inner.height <= outer.y + outer.height + 0.5f;
    }
    /// The active cards under `path`: each inside the panel, none over another.
    std::vector<engine::GameObject*> CardsApartInside(const std::string& path, const engine::Rect& panel) {
        std::vector<engine::GameObject*> cards;
        // Direct children only, and the inactive ones are left out, so the result is what stands
        // on the panel now. The tests use it both to count the cards and to look into each.
        for (engine::GameObject* card : Find(path)->GetTransform().Children())
            if (card->ActiveSelf()) cards.push_back(card);
        for (size_t i = 0; i < cards.size(); ++i) {
            const engine::Rect a = cards[i]->GetComponent<engine::RectTransform>()->ScreenRect();
            EXPECT_TRUE(Inside(a, panel)) << cards[i]->Name();
            // Starting at i + 1 compares each pair once and never a card with itself; eight cards
            // make 28 comparisons.
            for (size_t j = i + 1; j < cards.size(); ++j)
                EXPECT_FALSE(Overlap(a, cards[j]->GetComponent<engine::RectTransform>()->ScreenRect()))
                    << cards[i]->Name() << " / " << cards[j]->Name();
        }
        return cards;
    }
    // The picture from the latest Shoot, one value per pixel, row after row from the top.
    std::vector<uint32_t> pixels;
};

TEST_P(SkinMenuScreenshotTest, BothStepsStandInsideTheScreenWithEachFigureInItsCard) {
    const auto [width, height] = GetParam();
    OpenScreen(width, height);
    UseContent();
    SetGems(2000);
    OpenScene("Armory");
    ClickPath("ArmoryCanvas/TopBar/DressButton");
    Shoot("skin-menu-units");
    const engine::Rect screenRect{0, 0, static_cast<float>(width), static_cast<float>(height)};
    // Measured once in the first step and used for the second too, as both are shown on the same
    // panel.
    const engine::Rect panel = Box(MENU + "Shade/Panel");
    EXPECT_TRUE(Inside(panel, screenRect));
    const engine::Rect back = Box(MENU + "Shade/Panel/BackButton");
    EXPECT_TRUE(Inside(back, panel));
    EXPECT_FALSE(Overlap(back, Box(MENU + "Shade/Panel/SelectUnit/Heading")));
    const auto units = CardsApartInside(MENU + "Shade/Panel/SelectUnit/Cards", panel);
    EXPECT_EQ(units.size(), 8u);
    for (engine::GameObject* card : units) {
        EXPECT_FALSE(Overlap(back, card->GetComponent<engine::RectTransform>()->ScreenRect())) << card->Name();
        const engine::Rect preview = Box(MENU + "Shade/Panel/SelectUnit/Cards/" + card->Name() + "/Preview");
        const bool statue = card->Name() == "Statue";
        // More than 20 samples, so a few stray pixels at an edge don't pass for a figure. As one
        // pixel in four is sampled, this stands for about 80 pixels.
        EXPECT_GT(CountNear(preview, statue ? STONE : INK), 20) << card->Name() << " is drawn in its card";
    }

    ClickPath(MENU + "Shade/Panel/SelectUnit/Cards/Archer");
    // A new picture is needed here, since the click has replaced the unit cards by the skin cards.
    Shoot("skin-menu-skins");
    const auto skins = CardsApartInside(MENU + "Shade/Panel/SelectSkin/Cards", panel);
    // One card for each skin in the archer's list, so neither a missing copy nor one too many goes
    // unnoticed.
    ASSERT_EQ(skins.size(), SkinData::GetSkins(Unit::ARCHER)->size());
    for (engine::GameObject* card : skins) {
        const engine::Rect box = card->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_FALSE(Overlap(back, box)) << card->Name();
        EXPECT_GT(CountNear(card->FindChild("Preview")->GetComponent<engine::RectTransform>()->ScreenRect(), INK), 20)
            << card->Name() << "'s archer";
        // Each card, copies too, carries its own piece and worn mark.
        const bool worn = &SkinData::GetCurrentSkin(Unit::ARCHER) == card->GetComponent<game::SelectSkinCard>()->skin;
        EXPECT_EQ(card->FindChild("Item/Equipped")->ActiveSelf(), worn) << card->Name();
        const engine::Rect check = card->FindChild("Item/Equipped")->GetComponent<engine::RectTransform>()->ScreenRect();
        // Works both ways: the worn card must show the green, and the other cards must have no
        // more than 20 such samples, so a mark that is drawn while its object is off fails too.
        EXPECT_EQ(CountNear(check, 0x3FBF5F) > 20, worn)
            << card->Name() << "'s green check";
        EXPECT_FALSE(card->FindChild("Item/Frame/Icon")->GetComponent<engine::Image>()->shapes.empty()) << card->Name();
        // Checked by rectangle whether or not the part is active, so a button hidden in this state
        // must also fit for the state in which it appears.
        for (const char* part : {"Title", "Description", "BuyButton", "SelectButton", "Item/Frame"})
            EXPECT_TRUE(Inside(card->FindChild(part)->GetComponent<engine::RectTransform>()->ScreenRect(), box))
                << card->Name() << "/" << part;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, SkinMenuScreenshotTest, ::testing::Values(std::pair{1280, 720}, std::pair{1024, 768}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });


/// A skin item card built as a scene would: its icon in a masked frame, the price
/// area with its cost, the worn and the selection marks, all found by name.
class SkinItemCardTest : public SkinShopTest {
protected:
    // The object names matter, because the card finds its parts by them. The card component is
    // added last, when its parts are already there to be found.
    void SetUp() override {
        SkinShopTest::SetUp();
        UseContent();
        SkinData::Load();
        game::AssetCache::InitWeaponsAndArmorSprites();
        engine::GameObject* root = engine::GameObject::Create("Card");
        root->AddComponent<engine::RectTransform>();
        button = root->AddComponent<engine::Button>();
        // Starts as not pressable, so a case that expects true can only pass if Init turned it on.
        button->interactable = false;
        engine::GameObject* frame = engine::GameObject::Create("Frame", root);
        frame->AddComponent<engine::RectTransform>();
        frameImage = frame->AddComponent<engine::Image>();
        frameMask = frame->AddComponent<engine::Mask>();
        engine::GameObject* icon = engine::GameObject::Create("Icon", frame);
        // A frame of 3 to 2, which lets the aspect test notice an icon stretched to fill it.
        icon->AddComponent<engine::RectTransform>()->sizeDelta = {120, 80};
        iconImage = icon->AddComponent<engine::Image>();
        price = engine::GameObject::Create("PriceArea", root);
        engine::GameObject::Create("Cost", price)->AddComponent<engine::Text>();
        equipped = engine::GameObject::Create("Equipped", root);
        selected = engine::GameObject::Create("Selected", root);
        // Left active here, so the check that it is hidden shows the card's own doing.
        figure = engine::GameObject::Create("Figure", root);
        figure->AddComponent<engine::SkeletonGraphic>();
        card = root->AddComponent<game::SkinItemCard>();
    }
    // Null for a name the miner doesn't have, which the state tests assert on before using it.
    static const Skin* MinerSkin(const std::string& name) {
        for (const Skin* skin : *SkinData::GetSkins(Unit::MINER))
            if (skin->name == name) return skin;
        return nullptr;
    }
    // The smallest box around the points of the shapes. The limits start the wrong way round at
    // 1e9 and -1e9, so the first point replaces them: points (2, 3) and (10, 7) give {2, 3, 8, 4}.
    // It needs at least one point, as an empty list would give a negative size.
    static engine::Rect PointBounds(const std::vector<engine::VectorShape>& shapes) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& shape : shapes)
            for (const engine::Vec2& p : shape.points) {
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Plain pointers to parts owned by the scene; the fixture doesn't delete them.
    game::SkinItemCard* card = nullptr;
    engine::Button* button = nullptr;
    engine::Image* frameImage = nullptr;
    engine::Mask* frameMask = nullptr;
    engine::Image* iconImage = nullptr;
    engine::GameObject *price = nullptr, *equipped = nullptr, *selected = nullptr, *figure = nullptr;
};

// A miner's skin, whether it is to be owned, and what the card must then show.
struct ItemCardCase {
    const char* skin;
    bool owned;
    bool wornMark, priceShown, interactable;
};

class SkinItemCardStates : public SkinItemCardTest, public ::testing::WithParamInterface<ItemCardCase> {};

// Each skin is brought into its state before Init, which reads ownership and the skin worn and
// sets the card from them.
TEST_P(SkinItemCardStates, TheWornSkinIsMarkedAndThePriceShowsOnlyWhileNotOwned) {
    const ItemCardCase& c = GetParam();
    const Skin* skin = MinerSkin(c.skin);
    ASSERT_NE(skin, nullptr) << c.skin;
    // A skin that is already owned, as the default one may be, isn't bought a second time, so the
    // assert concerns real purchases only.
    if (c.owned && !SkinData::IsPurchased(*skin)) {
        ASSERT_TRUE(SkinData::Purchase(*skin, true));
    }
    card->Init(game::UnitType::MINER, *skin);
    EXPECT_EQ(equipped->ActiveSelf(), c.wornMark);
    EXPECT_EQ(price->ActiveSelf(), c.priceShown);
    EXPECT_EQ(button->interactable, c.interactable);
    // The cost is written in each state, also when the price area around it is hidden.
    EXPECT_EQ(price->FindChild("Cost")->GetComponent<engine::Text>()->text, std::to_string(skin->cost));
    EXPECT_FALSE(figure->ActiveSelf()) << "the card hides its figure";
}

// The three states a card can have: worn, with the mark and nothing to press; owned but not worn,
// without mark or price but pressable; and not owned, with its price and pressable.
INSTANTIATE_TEST_SUITE_P(Skins, SkinItemCardStates,
                         ::testing::Values(ItemCardCase{"minerDefault", true, true, false, false},
                                           ItemCardCase{"minerViking", true, false, false, true},
                                           ItemCardCase{"minerGolden", false, false, true, true}),
                         [](const auto& info) { return std::string(info.param.skin); });

TEST_F(SkinItemCardTest, TheIconKeepsItsAspectAndTheFrameStandsInWithoutOne) {
    const Skin& golden = *MinerSkin("minerGolden");
    auto sprite = game::SkinShop::GetSpriteForSkin(game::UnitType::MINER, golden);
    ASSERT_NE(sprite, nullptr);
    card->Init(game::UnitType::MINER, golden);
    ASSERT_TRUE(iconImage->Owner().ActiveSelf());
    ASSERT_FALSE(iconImage->shapes.empty());
    // The drawn shapes are compared with the sprite's own by the ratio of width to height, so
    // their size and place may differ but not their proportions.
    const engine::Rect drawn = PointBounds(iconImage->shapes), own = PointBounds(sprite->shapes);
    EXPECT_NEAR(drawn.width / drawn.height, own.width / own.height, 0.01f) << "the icon is scaled, not stretched";
    EXPECT_FALSE(frameImage->Enabled());
    EXPECT_FALSE(frameMask->Enabled());

    // A changed copy, so the catalogue keeps its weapon. The miner's icon comes from the weapon
    // list, and clearing that list leaves the card without an icon.
    Skin bare = golden;
    bare.weaponAttachments.clear();
    // The first Init switched both off because there was an icon. They are put back by hand, so
    // the checks below show that Init without an icon leaves them on.
    frameImage->SetEnabled(true);
    frameMask->SetEnabled(true);
    card->Init(game::UnitType::MINER, bare);
    EXPECT_FALSE(iconImage->Owner().ActiveSelf()) << "no piece, no icon";
    EXPECT_TRUE(frameImage->Enabled()) << "the empty frame stays";
    EXPECT_TRUE(frameMask->Enabled());
}

TEST_F(SkinItemCardTest, TheCostIsAPlainWholeNumberAndSetSelectedTogglesTheMark) {
    Skin priced = *MinerSkin("minerGolden");
    // No separators are put into large numbers, and zero and negative costs are written as they
    // are. The first pair is spelled out to give the list its element type; the other two follow
    // it.
    for (auto [cost, shown] : {std::pair{1234567, "1234567"}, {0, "0"}, {-40, "-40"}}) {
        priced.cost = cost;
        card->Init(game::UnitType::MINER, priced);
        EXPECT_EQ(card->cost->text, shown);
    }
    // Called after Init and switched both ways, so the mark must follow the argument and not
    // merely toggle.
    card->SetSelected(true);
    EXPECT_TRUE(selected->ActiveSelf());
    card->SetSelected(false);
    EXPECT_FALSE(selected->ActiveSelf());
}

} // namespace
