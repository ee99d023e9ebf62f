// The shop through its real scene: buying powers, the gem panel's videos within their
// hourly limit (on a clock the test sets), the welcome gift, the offer wall, the tabs
// and their buttons, the development keys, and the shop over a match.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "interface/HudInventory.h"
#include "menus/OfferCard.h"
#include "menus/OfferWall.h"
#include "menus/ShopFixture.h"
#include "menus/WelcomeToTheShopMessage.h"

namespace {

using game::GemShop;
using game::Shop;
using game::ShopData;
using Item = game::ShopData::Item;

// Shared helpers for the suites below. The paths under GEMS need the gem panel to exist in the
// scene, so tests open the shop before using them.
class ShopTest : public shoptest::ShopFixture {
protected:
    static int Owned(Item item) { return ShopData::GetNumberOfItemInInventory(item); }
    std::string VideoText() const { return TextAt(std::string(GEMS) + "WatchAdCard/WatchAdText"); }
    void TapVideo() { ClickPath(std::string(GEMS) + "WatchAdCard"); }
};

// A starting balance and what must be left and owned after one press of the buy button.
struct BuyCase {
    const char* name;
    int32_t gems;
    int32_t gemsAfter;
    int ownedAfter;
};

class ShopBuying : public ShopTest, public ::testing::WithParamInterface<BuyCase> {};

// The power costs 30, so 100 gems leave 70, exactly 30 leave 0, and 29 are refused with both
// balance and count unchanged. The boundary case of 30 guards against a comparison that demands
// more than the price.
TEST_P(ShopBuying, ACardSelectsItsPowerAndBuyPaysForItWhenTheGemsAllow) {
    const BuyCase& c = GetParam();
    StoreWith(c.gems);
    OpenScene("Shop");
    ClickPath(std::string(ITEMS) + "Cards/Card1"); // the second power in the shop's order
    EXPECT_EQ(game::ItemShop::instance->selectedItem, Item::RIVOREZURA_RAGE);
    EXPECT_EQ(TextAt(std::string(ITEMS) + "Selected/Title"), "Rage");
    EXPECT_EQ(TextAt(std::string(ITEMS) + "Selected/Price/Cost"), "30");
    // Both marks are checked, because selecting a new card must also take the mark off the first
    // one.
    EXPECT_TRUE(Active(std::string(ITEMS) + "Cards/Card1/Selected"));
    EXPECT_FALSE(Active(std::string(ITEMS) + "Cards/Card0/Selected"));

    ClickPath(std::string(ITEMS) + "Selected/BuyButton");
    RunFrames(2);
    EXPECT_EQ(ShopData::gems, c.gemsAfter);
    EXPECT_EQ(Owned(Item::RIVOREZURA_RAGE), c.ownedAfter);
    // The number on the card must follow the inventory, also when the purchase was refused and it
    // stays at 0.
    EXPECT_EQ(TextAt(std::string(ITEMS) + "Cards/Card1/Count/Number"), std::to_string(c.ownedAfter));
}

INSTANTIATE_TEST_SUITE_P(Gems, ShopBuying,
                         ::testing::Values(BuyCase{"Enough", 100, 70, 1}, BuyCase{"Exactly", 30, 0, 1},
                                           BuyCase{"TooFew", 29, 29, 0}),
                         [](const auto& info) { return info.param.name; });

// Walks the shop's own order and expects the numbered cards to follow it without gaps, so a power
// added to shopOrder also needs a card in the scene.
TEST_F(ShopTest, EveryPowerHasACardInTheShopsOrderAndTheChestCardOpensTheChestScreen) {
    StoreWith(0);
    OpenScene("Shop");
    auto* tab = game::ItemShop::instance;
    ASSERT_NE(tab, nullptr);
    int card = 0;
    for (Item item : ShopData::shopOrder) {
        // Skipped before the card number is advanced: the chest has a card of its own name, so
        // counting it would shift the powers after it by one.
        if (item == Item::BASIC_LOOT_BOX) continue;
        const std::string path = std::string(ITEMS) + "Cards/Card" + std::to_string(card++);
        EXPECT_EQ(tab->itemToButtons[item].Get(), Find(path)) << engine::EnumName(item);
        EXPECT_EQ(TextAt(path + "/Title"), ShopData::GetItemData(item)->title);
    }
    EXPECT_EQ(tab->itemToButtons[Item::BASIC_LOOT_BOX].Get(), Find(std::string(ITEMS) + "Cards/ChestCard"));
}

// The hourly limit is a sliding window: what counts is when the oldest of the last five videos
// leaves the hour, not when a fixed hour ends. The test moves the clock by hand, so no real time
// passes.
TEST_F(ShopTest, FiveVideosAnHourThenTheCardCountsDownToTheNext) {
    StoreWith(0);
    UseVideoAds(true);
    OpenScene("Shop");
    ClickPath(std::string(TABS) + "GemsTab");
    RunFrames(1);
    EXPECT_EQ(VideoText(), "Watch a video to earn gems");
    // The first video's time, from which the later clock values are worked out. The loop adds 60
    // after each video, so the five are watched at first + 0, 60, 120, 180 and 240.
    const int64_t first = clock;
    for (int video = 0; video < 5; ++video) {
        // On the first pass the panel is already open from the tab; from the second on, this click
        // brings it back.
        ClickPath(std::string(SHOP) + "GemCounter"); // the panel closes after each reward
        RunFrames(1);
        TapVideo();
        ASSERT_EQ(ads->videoShows, video + 1);
        // Showing a video pays nothing yet; the reward comes when the ad service reports it
        // finished.
        ads->Finish();
        RunFrames(1);
        EXPECT_FALSE(Active(GEMS)) << "the reward closes the panel";
        clock += 60;
    }
    EXPECT_EQ(ShopData::gems, 5 * ShopData::data->gemsForWatchingAd);

    ClickPath(std::string(SHOP) + "GemCounter");
    // The oldest video leaves the hour at first + 3600 and it is now first + 300, so 3300 seconds
    // remain, which reads as 55 minutes.
    clock = first + 5 * 60;
    RunFrames(1);
    TapVideo();
    EXPECT_EQ(ads->videoShows, 5) << "a sixth video inside the hour is refused";
    EXPECT_EQ(VideoText(), "Next video in 55 minutes");
    // With 30 seconds left the text must change from minutes to seconds, without another tap.
    clock = first + 3600 - 30;
    RunFrames(1);
    EXPECT_EQ(VideoText(), "Next video in 30 seconds");
    // One second past the hour, so the test doesn't depend on whether the exact boundary counts as
    // inside.
    clock = first + 3601;
    RunFrames(1);
    EXPECT_EQ(VideoText(), "Watch a video to earn gems");
    TapVideo();
    EXPECT_EQ(ads->videoShows, 6) << "the oldest video left the hour";
}

// Taps made while no video is ready must write no watch time; otherwise six of them would use up
// the hour's videos with nothing seen.
TEST_F(ShopTest, ATapWithNoVideoReadyUsesNoSlot) {
    StoreWith(0);
    UseVideoAds(false);
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    for (int tap = 0; tap < 6; ++tap) TapVideo();
    EXPECT_EQ(ads->videoShows, 0);
    for (int slot = 0; slot < GemShop::SLOTS; ++slot) EXPECT_FALSE(store->HasKey("AdWatch" + std::to_string(slot)));
    ads->videoReady = true; // the card shows from the next visit; its action is ready now
    // Called directly rather than by a tap, because readiness changed after the panel was set up
    // and the card itself isn't up to date.
    Find(GEMS)->GetComponent<GemShop>()->WatchAdToEarnGems();
    EXPECT_EQ(ads->videoShows, 1);
    // The newest time goes into the last slot and slot 0 keeps the oldest. The slots with no
    // stored time are filled as one hour back, which leaves them free to use.
    EXPECT_EQ(store->GetInt("AdWatch4"), clock);
    EXPECT_EQ(store->GetInt("AdWatch0"), clock - GemShop::HOUR) << "the slots not yet used count as an hour old";
}

// Stored times ahead of the clock arise when the device's clock is set back. They must neither
// free a video at once nor block the card until that far time comes: they are pulled back to now,
// so the wait is at most one hour, 3600 / 60 = 60 minutes.
TEST_F(ShopTest, AClockMovedBackNeverGrantsAVideoAtOnce) {
    StoreWith(0);
    for (int slot = 0; slot < GemShop::SLOTS; ++slot)
        store->SetInt("AdWatch" + std::to_string(slot), static_cast<int32_t>(clock + 100000));
    store->Flush();
    UseVideoAds(true);
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    TapVideo();
    EXPECT_EQ(ads->videoShows, 0);
    EXPECT_EQ(VideoText(), "Next video in 60 minutes") << "a time to come counts as a video just watched";
    EXPECT_EQ(store->GetInt("AdWatch0"), clock);
    // One second more than an hour after the corrected times, so the slots are free again.
    clock += GemShop::HOUR + 1;
    TapVideo();
    EXPECT_EQ(ads->videoShows, 1) << "an hour later the video is there";
}

// The reward must not depend on the panel that asked for the video. The panel is destroyed between
// the start and the end of the ad, with a frame in between so that it is really gone when Finish
// runs.
TEST_F(ShopTest, TheVideoRewardStillPaysWhenThePanelIsGone) {
    StoreWith(0);
    UseVideoAds(true);
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    TapVideo();
    engine::GameObject::Destroy(Find(GEMS));
    RunFrames(1);
    ads->Finish();
    RunFrames(1);
    EXPECT_EQ(ShopData::gems, ShopData::data->gemsForWatchingAd);
}

// A remaining time in seconds and the English text expected for it.
struct FormatCase {
    int64_t seconds;
    const char* text;
};

class ShopFormatTime : public ShopTest, public ::testing::WithParamInterface<FormatCase> {};

// Minutes are rounded down: 3599 seconds give 3599 / 60 = 59 minutes, and 60 give 1, with the
// plural word kept. From 59 down to 0 the seconds are shown. English is chosen first because the
// expected texts are in that language.
TEST_P(ShopFormatTime, MinutesFromAMinuteUpAndSecondsBelow) {
    UseEnglish();
    EXPECT_EQ(GemShop::FormatTime(GetParam().seconds), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Times, ShopFormatTime,
                         ::testing::Values(FormatCase{3599, "59 minutes"}, FormatCase{60, "1 minutes"},
                                           FormatCase{59, "59 seconds"}, FormatCase{0, "0 seconds"}));

TEST_F(ShopTest, TheWelcomeGivesItsGemsOnceAcrossRuns) {
    // The second argument says whether the welcome was seen before; false makes the popup appear.
    StoreWith(5, false);
    OpenScene("Shop");
    const std::string welcome = std::string(SHOP) + "Welcome";
    ASSERT_TRUE(Active(welcome));
    ClickPath(welcome + "/Popup/OkButton");
    // The gems are added on the press itself, before the popup's later steps have run.
    EXPECT_EQ(ShopData::gems, 5 + game::WelcomeToTheShopMessage::GIFT);
    EXPECT_FALSE(Active(welcome + "/Popup/OkButton"));
    // The second message must be up one game second after OK, and the whole popup gone after 5.5.
    // Game seconds are used since the steps follow the game's time.
    RunGameSeconds(1.0);
    EXPECT_TRUE(Active(welcome + "/Popup/HereAreSomeGems"));
    RunGameSeconds(4.5);
    EXPECT_FALSE(Active(welcome));

    // Stands for a new run of the game: the menus' state is reset, so the absence of the popup and
    // the gift's gems have to come from what was saved.
    SaveFromEarlierRun({});
    ResetMenus();
    OpenScene("Shop");
    EXPECT_FALSE(Active(welcome)) << "the next run's shop has no welcome";
    EXPECT_EQ(ShopData::gems, 5 + game::WelcomeToTheShopMessage::GIFT);
}

class OfferDeal : public ShopTest, public ::testing::WithParamInterface<uint32_t> {};

// The offers are dealt at random, so the rule of one gem offer among three is tried with several
// seeds.
TEST_P(OfferDeal, AWallHoldsExactlyOneGemOffer) {
    StoreWith(0);
    // Seeded before the scene opens, so the deal made while it opens is the same on each run.
    engine::Random::Seed(GetParam());
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    auto* wall = Find(std::string(GEMS) + "Offers")->GetComponent<game::OfferWall>();
    ASSERT_EQ(wall->offerCards.size(), 3u);
    int gemOffers = 0;
    for (auto& card : wall->offerCards) {
        // Stops the test before the type is read if a card is missing or was dealt no offer.
        ASSERT_TRUE(card.Get() && card->offer);
        if (card->offer->type == ShopData::OfferType::GEMS) ++gemOffers;
    }
    EXPECT_EQ(gemOffers, 1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, OfferDeal, ::testing::Values(1u, 2u, 3u, 17u, 99u, 1234u));

// Follows one offer from the teaser through the reveal to the paid reward. No seed is set here, so
// the offer may be gems or an item, and the checks further down branch on its type.
TEST_F(ShopTest, AWatchedOfferGivesItsRewardAndTheWallGoes) {
    StoreWith(0);
    UseVideoAds(true);
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    const std::string offers = std::string(GEMS) + "Offers/";
    ClickPath(offers + "Teaser/ShowOffers");
    RunFrames(1);
    auto* card = Find(offers + "OfferPanel/Offer0")->GetComponent<game::OfferCard>();
    ASSERT_TRUE(card->offer);
    // A copy, because the card goes away with the wall once the reward is given, while the amounts
    // are still compared after that.
    const ShopData::ItemOffer offer = *card->offer;
    ClickPath(offers + "OfferPanel/Offer0/PreReveal");
    EXPECT_TRUE(Active(offers + "OfferPanel/Offer0/PostReveal"));
    EXPECT_EQ(TextAt(offers + "OfferPanel/Offer0/PostReveal/Amount"), std::to_string(offer.num) + "x");
    ClickPath(offers + "OfferPanel/Offer0/PostReveal/WatchButton");
    ASSERT_EQ(ads->videoShows, 1);
    ads->Finish();
    RunFrames(1);
    if (offer.type == ShopData::OfferType::GEMS) EXPECT_EQ(ShopData::gems, offer.num);
    else EXPECT_EQ(Owned(offer.item), offer.num);
    EXPECT_EQ(Find(std::string(GEMS) + "Offers"), nullptr);

    // The reward of an offer whose wall has already gone is still granted.
    game::OfferCard::Grant(ShopData::ItemOffer{{ShopData::OfferType::GEMS, 7, 1}, Item::MINER_GOLD_RUSH}, nullptr);
    // The 7 gems come on top of what the first offer gave: an offer of 10 gems makes 17, an item
    // offer leaves 0 + 7.
    EXPECT_EQ(ShopData::gems, (offer.type == ShopData::OfferType::GEMS ? offer.num : 0) + 7);
}

// The gem panel is a layer over the current tab, not a tab replacing it: ITEMS stays active
// beneath it, and closing the panel returns to it.
TEST_F(ShopTest, FromTheTournamentTheGemPanelStandsOverTheItemTab) {
    StoreWith(0);
    Shop::shouldOpenGemShop = true;
    OpenScene("Shop");
    EXPECT_FALSE(Shop::shouldOpenGemShop);
    EXPECT_TRUE(Active(GEMS));
    EXPECT_TRUE(Active(ITEMS));
    // A button that can't be pressed marks what is shown. While the gem panel is up that is the
    // gems button, so the items button can be pressed although its tab is still active below.
    for (const char* tab : {"ItemsTab", "SkinsTab", "ChestsTab"}) EXPECT_TRUE(Interactable(std::string(TABS) + tab)) << tab;
    EXPECT_FALSE(Interactable(std::string(TABS) + "GemsTab"));
    EXPECT_FALSE(Interactable(std::string(SHOP) + "GemCounter")) << "both sets of buttons agree";

    ClickPath(std::string(GEMS) + "CloseButton");
    RunFrames(1);
    EXPECT_FALSE(Active(GEMS));
    EXPECT_FALSE(Interactable(std::string(TABS) + "ItemsTab")) << "the tab shown";
    EXPECT_TRUE(Interactable(std::string(TABS) + "GemsTab"));
    // A real change of tab, by contrast, switches the item tab off and moves the disabled state to
    // the skins button.
    ClickPath(std::string(TABS) + "SkinsTab");
    RunFrames(1);
    EXPECT_FALSE(Active(ITEMS));
    EXPECT_TRUE(Interactable(std::string(TABS) + "ItemsTab"));
    EXPECT_FALSE(Interactable(std::string(TABS) + "SkinsTab"));
}

// A build kind and what pressing both development keys must leave in the store.
struct DevCase {
    const char* name;
    bool editor;
    int32_t gemsAfter;
    int chestsAfter;
};

class ShopDevelopmentKeys : public ShopTest, public ::testing::WithParamInterface<DevCase> {};

// Both keys are pressed in one run, starting from no gems and no chests, so in a shipped build a
// zero for each shows that neither key had an effect.
TEST_P(ShopDevelopmentKeys, BAndGGiveOnlyWithDev) {
    const DevCase& c = GetParam();
    engine::Application::SetEditor(c.editor);
    StoreWith(0);
    OpenScene("Shop");
    PressKey(engine::KeyCode::B);
    PressKey(engine::KeyCode::G);
    EXPECT_EQ(ShopData::gems, c.gemsAfter);
    EXPECT_EQ(Owned(Item::BASIC_LOOT_BOX), c.chestsAfter);
}

// The expected amounts are taken from the shop's constants, so changing them there needs no change
// here.
INSTANTIATE_TEST_SUITE_P(Builds, ShopDevelopmentKeys,
                         ::testing::Values(DevCase{"Shipped", false, 0, 0},
                                           DevCase{"Dev", true, Shop::DEVELOPMENT_GEMS, Shop::DEVELOPMENT_CHESTS}),
                         [](const auto& info) { return info.param.name; });

// The match stays loaded under the shop, which is why the button found before the shop opens can
// still be checked after it closes. The power costs 40, so 100 gems become 60.
TEST_F(ShopTest, OverAMatchAPowerBoughtIsOnTheSpellBarWhenTheMatchGoesOn) {
    StoreWith(100);
    StartMatch("Skirmish");
    engine::GameObject* rain = game::HudInventory::instance->itemToButtons[Item::VEVOZAVA_RAIN].Get();
    ASSERT_NE(rain, nullptr);
    ASSERT_FALSE(rain->ActiveSelf()) << "a power none of which is owned is not on the bar";
    ClickPath("HudCanvas/Hud/InventoryHud/Cards/ShopButton");
    ASSERT_TRUE(RunUntil([] { return Shop::instance != nullptr; }, 30));
    RunFrames(2);
    // The match is held by a time scale of 0 while the shop is up, and it has to be back at 1 once
    // the shop is left.
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    ClickPath(std::string(ITEMS) + "Cards/Card2"); // the arrow rain
    ClickPath(std::string(ITEMS) + "Selected/BuyButton");
    EXPECT_EQ(ShopData::gems, 60);
    ClickPath(std::string(SHOP) + "BackButton");
    RunFrames(2);
    EXPECT_EQ(Shop::instance, nullptr);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(rain->ActiveSelf()) << "the bought power is on the spell bar";
}

// These tests fix what the shop does when game time stands still: presses act at once, while
// whatever is driven by game time waits.
class ShopOverAStoppedMatch : public ShopTest {
protected:
    /// The shop made over a plain match by the match's own call, as the spell bar's button does.
    void OpenOverMatch(int32_t gems, bool welcomeSeen) {
        StoreWith(gems, welcomeSeen);
        StartMatch("Skirmish");
        game::Game::instance->OpenShop();
        ASSERT_TRUE(RunUntil([] { return Shop::instance != nullptr; }, 30));
        RunFrames(2);
        ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
    }
    // Gives -1 when no shop is open, which differs from the balances used here, so the comparison
    // fails instead of reading through null.
    static float Counter() { return Shop::instance ? Shop::instance->gems : -1.0f; }
    std::string CounterText() const { return TextAt(std::string(SHOP) + "GemCounter/GemsText"); }
};

// The balance and the counter are separate values. The purchase takes 100 down to 60 at once,
// while the counter needs game time to move and so still reads 100 after 120 frames.
TEST_F(ShopOverAStoppedMatch, APurchaseLowersTheBalanceButTheCounterStandsStill) {
    OpenOverMatch(100, true);
    const std::string shown = CounterText();
    EXPECT_EQ(shown, "100");
    ClickPath(std::string(ITEMS) + "Cards/Card2");
    ClickPath(std::string(ITEMS) + "Selected/BuyButton");
    EXPECT_EQ(ShopData::gems, 60);
    RunFrames(120);
    EXPECT_FLOAT_EQ(Counter(), 100.0f) << "time is stopped, so the counter eases nowhere";
    EXPECT_EQ(CounterText(), shown);
}

// The gift belongs to the press and needs no time, but the second message and the closing do. The
// balance is checked again after the long wait, so a gift paid twice would show.
TEST_F(ShopOverAStoppedMatch, TheWelcomeGivesAtOnceAndStaysUpWithoutItsSecondMessage) {
    OpenOverMatch(5, false);
    const std::string welcome = std::string(SHOP) + "Welcome";
    ASSERT_TRUE(Active(welcome));
    ClickPath(welcome + "/Popup/OkButton");
    EXPECT_EQ(ShopData::gems, 5 + game::WelcomeToTheShopMessage::GIFT) << "the gift is in the balance at once";
    EXPECT_FALSE(Active(welcome + "/Popup/OkButton"));
    // Far longer than the popup's steps take in a running game.
    RunFrames(600);
    EXPECT_TRUE(Active(welcome)) << "the popup waits while time is stopped";
    EXPECT_FALSE(Active(welcome + "/Popup/HereAreSomeGems"));
    EXPECT_EQ(ShopData::gems, 5 + game::WelcomeToTheShopMessage::GIFT) << "one gift for one OK";
}

} // namespace
