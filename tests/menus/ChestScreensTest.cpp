// The chests tab, the chest-opening screen and the daily chest through the real
// shop scene: what the player owns never depends on how far a reveal got.
#include <algorithm>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "interface/AwardedChestPopup.h"
#include "menus/ChestFixture.h"
#include "menus/ChestMenu.h"
#include "progress/DailyChest.h"

namespace {

using game::LootBoxData;
using game::ShopData;
using game::SkinData;
using Item = LootBoxData::LootBoxItem;
using LootType = Item::LootType;

/// What the player owns, read back from the store on disk.
struct Owned {
    int32_t gems = 0;
    std::map<std::string, int32_t> inventory;
    std::map<std::string, bool> skins;
    // Compares member by member, maps included, so an inventory entry of 0 and an absent entry are
    // not equal. A prediction has to end with the same keys as the store, not just the same
    // counts.
    bool operator==(const Owned&) const = default;
};

// Works by prediction: FromDisk takes a snapshot, After works out what a box should turn it into,
// and a second FromDisk must equal the result. TakeChest is for tests that need known prizes
// rather than drawn ones.
class ChestScreens : public menutest::ChestFixture {
protected:
    // Unloads both stores before loading them, so the snapshot comes from what was saved and not
    // from values still held in the static fields. As a side effect the tests' later reads of
    // ShopData and SkinData also see the reloaded state.
    static Owned FromDisk() {
        ShopData::Unload();
        SkinData::Unload();
        ShopData::Load();
        SkinData::Load();
        Owned owned;
        owned.gems = ShopData::gems;
        owned.inventory = ShopData::inventory;
        // Looks up just the skins that a chest can hold, keyed by the skin's name alone. The unit
        // is needed for the lookup but is not part of the key.
        for (const Item& prize : Item::Pool())
            if (prize.lootType == LootType::SKIN) owned.skins[prize.skin] = SkinData::IsPurchased(prize.skinUnit, prize.skin);
        return owned;
    }
    /// What `before` becomes once `box` is the player's.
    static Owned After(Owned before, const LootBoxData::LootBox& box) {
        // The chest itself is spent. With one chest left this leaves an entry of 0 rather than
        // removing the key, and the comparison relies on the store doing the same.
        before.inventory[std::string(engine::EnumName(ShopData::Item::BASIC_LOOT_BOX))] -= 1;
        for (const Item& prize : box.items) {
            if (prize.lootType == LootType::GEM) before.gems += prize.amount;
            // An item prize counts as one piece, whatever its amount field says.
            if (prize.lootType == LootType::ITEM) before.inventory[std::string(engine::EnumName(prize.itemType))] += 1;
            if (prize.lootType == LootType::SKIN) {
                // The ownership test must come before the skin is marked as owned. A box holding
                // the same new skin twice then predicts the skin for the first copy and skinCost
                // gems for the second; the other order would pay gems for the first copy too.
                if (before.skins[prize.skin]) before.gems += prize.skinCost;
                before.skins[prize.skin] = true;
            }
        }
        return before;
    }
    // Finds a prize by type; the gems argument matters for GEM prizes alone. The skip counter
    // stands last in the condition, so short-circuiting lowers it for matching prizes and not for
    // others: skip 0 gives the first match, skip 1 the second. Asking for GEM without an amount
    // looks for a prize of 0 gems.
    static const Item& Prize(LootType type, int32_t gems = 0, int skip = 0) {
        for (const Item& prize : Item::Pool())
            if (prize.lootType == type && (type != LootType::GEM || prize.amount == gems) && skip-- == 0) return prize;
        // ADD_FAILURE marks the test as failed but does not leave the function, so a reference
        // still has to be returned. The pool must not be empty for that.
        ADD_FAILURE() << "no such prize in the pool";
        return Item::Pool().front();
    }
    /// Takes a chest of these prizes the way the store does (one commit) and shows it.
    static void TakeChest(std::vector<Item> prizes) {
        LootBoxData::LootBox box(std::move(prizes));
        {
            // The grants and the spent chest share one commit, so the store can't keep the prizes
            // without the chest being used up, or the reverse. The result of ConsumeItem is not
            // looked at, so each test gives a chest before calling this.
            engine::PreferenceStore::CommitScope commit(engine::PreferenceStore::Current());
            // Fills granted in the order of items, so the two lists match index by index when the
            // screen gets the box.
            for (const Item& prize : box.items) box.granted.push_back(prize.GrantWithoutSaving());
            ShopData::ConsumeItem(ShopData::Item::BASIC_LOOT_BOX);
            commit.Commit();
        }
        game::OpenLootBoxScreen::OpenLootBox(box);
    }
    // Asks for the whole chain of parents to be active, not just the object. A path that doesn't
    // exist also counts as not shown, so a check for false says nothing about whether the object
    // is there.
    static bool Shown(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
};

TEST_F(ChestScreens, OpeningFromTheTabShowsTheOpeningPanelAndTheBuyPanel) {
    GiveChests(1);
    OpenChestsTab();
    EXPECT_FALSE(Shown(Tab("Owned/BuyChests")));
    EXPECT_TRUE(Find(Tab("Owned/OpenButton"))->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(Find(Tab("Owned/Count/Number"))->GetComponent<engine::Text>()->text, "1");

    // From here the count goes from 1 to 0, which should flip each of the three things checked
    // above: the buy panel, the open button and the number.
    ClickPath(Tab("Owned/OpenButton"));
    EXPECT_EQ(Chests(), 0) << "the chest is taken at once";
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->openMenu->ActiveInHierarchy());
    RunFrames(2);
    // ActiveSelf reads the button's own switch. ActiveInHierarchy would also be false merely
    // because a parent is still hidden, and would prove nothing about the missing second chest.
    EXPECT_FALSE(Screen()->openNext->ActiveSelf());
    EXPECT_FALSE(Screen()->openNextOnOpenScreen->ActiveSelf());
    EXPECT_TRUE(Shown(Tab("Owned/BuyChests")));
    EXPECT_FALSE(Find(Tab("Owned/OpenButton"))->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(Find(Tab("Owned/Count/Number"))->GetComponent<engine::Text>()->text, "0");
}

// Closed (or the next chest opened) at each moment of the reveal, the store on disk
// holds every prize exactly once.
struct Step {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters, digits or underscores.
    const char* name;
    double seconds; ///< of the reveal before leaving it
    bool openNext;  ///< leave by opening the next chest rather than closing
};

class ChestLeftEarly : public ChestScreens, public ::testing::WithParamInterface<Step> {};

TEST_P(ChestLeftEarly, EveryPrizeIsThePlayersOnce) {
    const Step& step = GetParam();
    // One chest to open and one more for the steps that leave through the next chest.
    GiveChests(2);
    OpenChestsTab();
    // An owned skin in the pool, so a chest may turn it into gems.
    const Item& owned = Prize(LootType::SKIN);
    SkinData::Purchase(owned.skinUnit, owned.skin, true);
    // Taken after the chests and the skin were given, so the prediction starts from a player who
    // has both.
    const Owned before = FromDisk();

    ASSERT_TRUE(LootBoxData::OpenLootBox());
    // A copy, because opening the next chest replaces what LastOpened returns. The contents are
    // drawn at random, so the expectation is built from the box itself and not from fixed prizes.
    const LootBoxData::LootBox first = LootBoxData::LastOpened();
    ASSERT_EQ(first.items.size(), 4u);
    // RunSeconds turns this into whole frames: 2.1 s is 126 frames, and 0 s is none at all. For
    // the steps at 0 the screen must therefore already exist when OpenLootBox returns, as it is
    // used on the next lines without a frame in between.
    RunSeconds(step.seconds);
    Owned expected = After(before, first);
    if (step.openNext) {
        Screen()->OpenLootBox();
        // Builds on the first prediction rather than on the snapshot, so a skin won in the first
        // chest and drawn again in the second is expected as gems.
        expected = After(expected, LootBoxData::LastOpened());
        RunSeconds(0.5);
    } else {
        Screen()->Close();
    }
    RunFrames(3);
    EXPECT_EQ(Screen() != nullptr, step.openNext);
    // Neither path waited for the reveal to finish in the early steps, so a prize granted by its
    // card's appearance would be missing here, and one granted by both would count twice.
    EXPECT_EQ(FromDisk(), expected);
}

// Six steps close the screen and two open the next chest. The times fall before, between and after
// the appearance of the cards, so changing the pace of the reveal moves what each step covers.
INSTANTIATE_TEST_SUITE_P(Steps, ChestLeftEarly,
                         ::testing::Values(Step{"AtOnce", 0, false}, Step{"WhileShaking", 1.0, false},
                                           Step{"AfterTheFirstCard", 2.1, false},
                                           Step{"AfterTheThirdCard", 2.8, false},
                                           Step{"AllRevealed", 3.4, false}, Step{"LongAfter", 6.0, false},
                                           Step{"NextAtOnce", 0, true}, Step{"NextMidReveal", 2.4, true}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ChestScreens, TheCardsShowTheChestAndTheRevealGrantsNothingMore) {
    GiveChests(1);
    OpenChestsTab();
    const Item& skin = Prize(LootType::SKIN);
    const Item& item = Prize(LootType::ITEM);
    ShopData::Load();
    const int32_t gems = ShopData::gems;
    const int32_t items = ShopData::GetNumberOfItemInInventory(item.itemType);
    // Fixed prizes give each card a known index: 0 and 1 are gems, 2 the item and 3 the skin. The
    // skin must not be owned yet, or its skinCost would be added to the 110 gems expected below.
    TakeChest({Prize(LootType::GEM, 10), Prize(LootType::GEM, 100), item, skin});
    // Checked before a single frame has run: 10 + 100 gems are there before any card is.
    EXPECT_EQ(ShopData::gems, gems + 110);
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(item.itemType), items + 1);
    EXPECT_TRUE(SkinData::IsPurchased(skin.skinUnit, skin.skin));

    // The search includes inactive objects, without which the hidden cards would not be found.
    // Their order is taken to be the order of the prizes.
    std::vector<game::ChestItemCard*> cards = Cards();
    ASSERT_EQ(cards.size(), 4u);
    for (game::ChestItemCard* card : cards) EXPECT_FALSE(card->Owner().ActiveSelf()) << "hidden until revealed";
    EXPECT_EQ(cards[0]->gemAmount->text, "10");
    EXPECT_EQ(cards[1]->gemAmount->text, "100");
    EXPECT_TRUE(cards[0]->gemPanel->ActiveSelf());
    EXPECT_TRUE(cards[2]->skinOrItemPanel->ActiveSelf());
    EXPECT_EQ(cards[2]->amount->text, "1");
    EXPECT_EQ(cards[2]->mainImage->sprite.path, ShopData::GetItemData(item.itemType)->image.path);
    EXPECT_TRUE(cards[3]->skinPanel->ActiveSelf());
    // The previews are named after the unit in lower case, while the enum's name is in capitals:
    // STATUE needs the preview "statue".
    const std::string unit = [&] {
        std::string name(engine::EnumName(skin.skinUnit));
        std::transform(name.begin(), name.end(), name.begin(), ::tolower);
        return name;
    }();
    // Checks both directions, so that the matching preview is on and each of the others is off.
    for (engine::GameObject* preview : cards[3]->skinParentTransform->GetTransform().Children())
        EXPECT_EQ(preview->ActiveSelf(), preview->Name() == unit) << preview->Name();

    // One by one: the first card alone, then all four.
    RunSeconds(2.1);
    EXPECT_TRUE(cards[0]->Owner().ActiveInHierarchy());
    EXPECT_FALSE(cards[3]->Owner().ActiveInHierarchy());
    // Brings the total to 3.7 s, or 222 frames, past the fourth card and the buttons.
    RunSeconds(1.6);
    for (game::ChestItemCard* card : cards) EXPECT_TRUE(card->Owner().ActiveInHierarchy());
    EXPECT_TRUE(Screen()->openMenu->FindChild("Controls")->ActiveSelf()) << "then the buttons";
    EXPECT_FALSE(cards[3]->alreadyOwnedText->ActiveSelf());
    EXPECT_EQ(ShopData::gems, gems + 110) << "revealing grants nothing twice";
    EXPECT_EQ(ShopData::GetNumberOfItemInInventory(item.itemType), items + 1);
}

TEST_F(ChestScreens, AnOwnedSkinShowsItsGemsASecondAfterItsCardAndFewerPrizesLeaveCardsHidden) {
    GiveChests(1);
    OpenChestsTab();
    const Item& skin = Prize(LootType::SKIN);
    SkinData::Purchase(skin.skinUnit, skin.skin, true);
    ShopData::Load();
    // Read after the skin was bought, so anything the purchase did to the gems stays out of the
    // comparison.
    const int32_t gems = ShopData::gems;
    TakeChest({skin});
    EXPECT_EQ(ShopData::gems, gems + skin.skinCost) << "the gems come with the chest";

    std::vector<game::ChestItemCard*> cards = Cards();
    // One prize still comes with four cards in the screen; the unused three stay hidden, as the
    // loop at the end checks.
    ASSERT_EQ(cards.size(), 4u);
    RunSeconds(2.1);
    EXPECT_TRUE(cards[0]->Owner().ActiveInHierarchy());
    EXPECT_FALSE(cards[0]->alreadyOwnedText->ActiveSelf());
    // 3.6 s in total. The first card was already visible at 2.1 s without the notice, so the
    // change to gems is a later step of its own.
    RunSeconds(1.5);
    EXPECT_TRUE(cards[0]->alreadyOwnedText->ActiveSelf());
    EXPECT_TRUE(cards[0]->gemPanel->ActiveSelf());
    EXPECT_EQ(cards[0]->gemAmount->text, std::to_string(skin.skinCost));
    EXPECT_FLOAT_EQ(cards[0]->skinOrItemPanel->GetComponent<engine::CanvasGroup>()->alpha,
                    game::ChestItemCard::ALREADY_OWNED_ALPHA);
    for (size_t i = 1; i < cards.size(); ++i) EXPECT_FALSE(cards[i]->Owner().ActiveInHierarchy()) << i;
    EXPECT_EQ(ShopData::gems, gems + skin.skinCost) << "shown, not given again";
}

TEST_F(ChestScreens, ASkinPreviewThatIsNotReadyIsLoggedAndTheSkinIsOwned) {
    GiveChests(1);
    OpenChestsTab();
    // Puts the screen up before a chest is taken, so that its cards exist and their previews can
    // be spoilt first. TakeChest then fills the screen that is already showing.
    game::OpenLootBoxScreen::Show(false);
    RunFrames(1);
    const Item& skin = Prize(LootType::SKIN);
    std::string unit(engine::EnumName(skin.skinUnit));
    std::transform(unit.begin(), unit.end(), unit.begin(), ::tolower);
    for (game::ChestItemCard* card : Cards()) {
        engine::GameObject* preview = card->Owner().FindChild("SkinPanel/Previews/" + unit);
        ASSERT_NE(preview, nullptr);
        // A preview may have no skeleton graphic, in which case there is nothing to spoil. For the
        // others, the second Initialize makes the graphic take up the path that doesn't exist.
        if (auto* graphic = preview->GetComponent<engine::SkeletonGraphic>()) {
            graphic->skeletonData.path = "Skeletons/Missing";
            graphic->Initialize(true);
        }
    }
    // Starts after the previews were spoilt, so messages from that step can't satisfy the check
    // below.
    engine::LogCapture log;
    TakeChest({skin});
    if (skin.skinUnit != game::Skin::SkinableUnit::STATUE) {
        EXPECT_TRUE(log.Contains("Skeleton is not ready"));
    }
    // 240 frames, longer than the full reveal, so the card with the unusable preview gets its turn
    // as well.
    RunSeconds(4);
    EXPECT_TRUE(SkinData::IsPurchased(skin.skinUnit, skin.skin));
}

TEST_F(ChestScreens, ShowWhileShowingChangesNothing) {
    OpenChestsTab();
    game::OpenLootBoxScreen::Show(false);
    RunFrames(1);
    game::OpenLootBoxScreen* first = Screen();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->openMenu->ActiveSelf()) << "a shown screen starts on its main panel";
    // Asks for the other panel than the first call did, so a second screen or a restart would be
    // noticeable. The pointer and the number of roots are both compared: the pointer alone would
    // miss a second screen standing beside the first.
    game::OpenLootBoxScreen::Show(true);
    RunFrames(1);
    EXPECT_EQ(Screen(), first);
    int screens = 0;
    for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
        if (root->Name() == game::OpenLootBoxScreen::TEMPLATE) ++screens;
    EXPECT_EQ(screens, 1);
    ClickPath("OpenLootBox/MainPanel/Close");
    RunFrames(2);
    EXPECT_FALSE(game::OpenLootBoxScreen::IsShowing());
}

TEST_F(ChestScreens, TwoStarChestsAreCollectedFromTheTab) {
    LootBoxData::Load();
    // Set and saved before the shop opens, so the tab finds the two chests when it is first built.
    LootBoxData::lootBoxSaveData.lootBoxesToCollect = 2;
    LootBoxData::Save();
    OpenChestsTab();
    ASSERT_TRUE(Shown(Tab("Owned/CollectStarChests")));
    EXPECT_EQ(Find(Tab("Owned/CollectStarChests/Number"))->GetComponent<engine::Text>()->text, "2 x");
    // Chests waiting to be collected don't count as owned, so the offer to buy stays until they
    // are collected.
    EXPECT_TRUE(Shown(Tab("Owned/BuyChests")));
    ClickPath(Tab("Owned/CollectStarChests/Collect"));
    RunFrames(2);
    EXPECT_EQ(Chests(), 2);
    EXPECT_EQ(LootBoxData::GetNumberOfStarChestsToCollect(), 0);
    EXPECT_FALSE(Shown(Tab("Owned/CollectStarChests")));
    EXPECT_FALSE(Shown(Tab("Owned/BuyChests")));
    EXPECT_EQ(Find(Tab("Owned/Count/Number"))->GetComponent<engine::Text>()->text, "2");
}

TEST_F(ChestScreens, TheDailyChestCountsDownUnlocksAndIsSkippedWithGems) {
    using namespace std::chrono;
    OpenChestsTab();
    const std::string daily = Tab("DailyChest");
    // Looks the object up anew at each call, so it reads the current text. The part must exist,
    // since the result of Find is not checked.
    const auto text = [&](const std::string& part) { return Find(daily + "/" + part)->GetComponent<engine::Text>()->text; };
    ASSERT_TRUE(Shown(daily + "/Ready")) << "a new player's chest is ready at once";
    EXPECT_FALSE(Shown(daily + "/Waiting"));

    ClickPath(daily + "/Ready/Start");
    // Running frames does not move this clock; it changes only where the test changes now. The
    // numbers fit a six-hour unlock at ten seconds a gem: 21599 s left gives 2160 gems, and 5 h 59
    // min 59 s is shown as 5 hours.
    now += seconds(1);
    RunFrames(2);
    ASSERT_TRUE(Shown(daily + "/Unlocking"));
    EXPECT_EQ(text("Unlocking/Skip/Cost"), "2160");
    EXPECT_EQ(text("Unlocking/Time"), "5 Hours until Chest unlocked");
    // The bar shows the time that is left, so it is almost full one second after the start.
    EXPECT_NEAR(Find(daily + "/Unlocking/Bar/Fill")->GetComponent<engine::Image>()->fillAmount, 1.0f, 1e-3f);

    // 5 h 59 min 51 s have passed since the start. The 9 s left still cost 1 gem, while the text,
    // which drops the started minute, already says 0.
    now += hours(5) + minutes(59) + seconds(50);
    RunFrames(1);
    EXPECT_EQ(text("Unlocking/Skip/Cost"), "1");
    EXPECT_EQ(text("Unlocking/Time"), "0 Minutes until Chest unlocked");
    // Turning the clock back leaves 3 h and 9 s, or 10809 s. A tenth of that is 1080.9, hence the
    // 1081 gems below.
    now -= hours(3);
    RunFrames(1);
    ShopData::Load();
    ShopData::GiveGems(5000, "", false, "");
    const int32_t gems = ShopData::gems;
    const int32_t cost = game::DailyChestData::Shared().GetGemCostToSkip();
    EXPECT_EQ(cost, 1081);
    ClickPath(daily + "/Unlocking/Skip");
    RunFrames(2);
    EXPECT_EQ(ShopData::gems, gems - cost);
    ASSERT_TRUE(Shown(daily + "/Collect"));

    ClickPath(daily + "/Collect/Collect");
    RunFrames(2);
    EXPECT_EQ(Chests(), 1);
    // The chest's popup stands over the shop (and under the chest-opening screen).
    const auto orderOf = [](auto* part) {
        const engine::Canvas* canvas = part ? part->Owner().template GetComponentInParent<engine::Canvas>() : nullptr;
        return canvas ? canvas->sortingOrder : -1;
    };
    const game::AwardedChestPopup* popup = nullptr;
    for (engine::GameObject* root : engine::Engine::Require().Scenes().ActiveScene().Roots())
        if (auto* found = root->GetComponentInChildren<game::AwardedChestPopup>(true)) popup = found;
    ASSERT_NE(popup, nullptr) << "the collected chest is announced";
    EXPECT_GT(orderOf(popup), orderOf(game::Shop::instance));
    ASSERT_TRUE(Shown(daily + "/Waiting"));
    EXPECT_EQ(text("Waiting/Time"), "12 Hours until next Chest available");
    // Leaves 45 minutes of the twelve hours, which switches the text from hours to minutes. The
    // next step of 46 minutes ends one minute past the limit.
    now += hours(11) + minutes(15);
    RunFrames(1);
    EXPECT_EQ(text("Waiting/Time"), "45 Minutes until next Chest available");
    now += minutes(46);
    RunFrames(1);
    EXPECT_TRUE(Shown(daily + "/Ready"));
}

TEST_F(ChestScreens, SkippingWithoutEnoughGemsChangesNothing) {
    OpenChestsTab();
    const std::string daily = Tab("DailyChest");
    ClickPath(daily + "/Ready/Start");
    RunFrames(2);
    ShopData::Load();
    // Spending the whole balance and then giving 100 makes the amount exact, whatever a new player
    // starts with. The full wait costs over two thousand gems, so 100 is far too few.
    ShopData::SpendGems(ShopData::gems);
    ShopData::GiveGems(100, "", false, "");
    ClickPath(daily + "/Unlocking/Skip");
    RunFrames(2);
    EXPECT_EQ(ShopData::gems, 100);
    EXPECT_TRUE(Shown(daily + "/Unlocking"));
}

TEST_F(ChestScreens, FreeChestsOnlyInDevelopment) {
    OpenChestsTab();
    game::OpenLootBoxScreen::Show(false);
    RunFrames(1);
    ASSERT_NE(Screen(), nullptr);
    {
        engine::LogCapture log;
        Screen()->BuyLootBoxes();
        EXPECT_EQ(Chests(), 0);
        EXPECT_EQ(log.Count("BuyLootBoxes is a development action"), 1);
    }
    // The same call on the same screen now gives ten chests, so the switch is read at each call
    // and not when the screen is made.
    engine::Application::SetEditor(true);
    Screen()->BuyLootBoxes();
    EXPECT_EQ(Chests(), 10);
}

// Needs the main menu and not the shop, so it builds on the plain menu fixture and forgets the
// chest store itself, before and after each test.
class ChestBadge : public menutest::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        UseContent();
        LootBoxData::ResetForTests();
    }
    void TearDown() override {
        MenuFixture::TearDown();
        LootBoxData::ResetForTests();
    }
};

TEST_F(ChestBadge, TheMainMenuBadgeShowsOnlyWithAChest) {
    OpenScene("MainMenu");
    ShopData::Load();
    // Takes chests until ConsumeItem reports that none was left, so the test doesn't depend on the
    // size of the gift.
    while (ShopData::ConsumeItem(ShopData::Item::BASIC_LOOT_BOX)) {
    } // the menu's first-start gift
    RunFrames(2);
    const std::string badge = "Canvas/Menu/Chests/Badge";
    ASSERT_NE(Find(badge), nullptr);
    EXPECT_FALSE(Find(badge)->ActiveSelf());
    ShopData::GiveItem(ShopData::Item::BASIC_LOOT_BOX, 3, false);
    RunFrames(2);
    EXPECT_TRUE(Find(badge)->ActiveSelf());
    EXPECT_EQ(Find(badge + "/Count")->GetComponent<engine::Text>()->text, "3");
}

} // namespace
