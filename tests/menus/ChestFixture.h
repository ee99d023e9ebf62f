#pragma once
// What the chest screens' tests share: the real shop and chest templates, a store on
// disk, a fixed daily-chest clock, and the chest store's process state forgotten
// before and after each test.
#include <chrono>
#include <string>
#include <vector>

#include "engine/loop/Random.h"
#include "interface/AwardStarsPopup.h"
#include "menus/CampaignMenuFixture.h"
#include "menus/ChestItemCard.h"
#include "menus/OpenLootBoxScreen.h"
#include "menus/Shop.h"
#include "progress/LootBoxData.h"
#include "progress/ShopData.h"
#include "progress/SkinData.h"

namespace menutest {

class ChestFixture : public CampaignMenuFixture {
protected:
    using Clock = game::DailyChestData::Clock;

    void SetUp() override {
        CampaignMenuFixture::SetUp();
        UseContent(); // the stores read their catalogues from it
        Forget();
        engine::Random::Seed(22);
        now = Clock::time_point(std::chrono::hours(24 * 365 * 54));
        game::DailyChestData::SetClock([this] { return now; });
    }
    void TearDown() override {
        CampaignMenuFixture::TearDown();
        Forget();
    }
    static void Forget() {
        game::LootBoxData::ResetForTests();
        game::OpenLootBoxScreen::ResetProcessState();
        game::OpenLootBoxScreen::InstallPresentation();
        game::AwardStarsPopup::InstallPresentation();
    }

    /// The shop on its chests tab, as a returning visitor sees it (the first visit's
    /// gift would stand over it).
    void OpenChestsTab() {
        store->SetInt("hasSeenShopWelcome", 1);
        game::Shop::shouldOpenChestsShop = true;
        OpenScene("Shop");
    }

    static constexpr const char* TAB = "ShopCanvas/Shop/Frame/Content/ChestsMenu";
    static std::string Tab(const std::string& part) { return std::string(TAB) + "/" + part; }

    static int32_t Chests() { return game::ShopData::GetNumberOfItemInInventory(game::ShopData::Item::BASIC_LOOT_BOX); }
    static void GiveChests(int32_t count) {
        game::ShopData::Load();
        game::ShopData::GiveItem(game::ShopData::Item::BASIC_LOOT_BOX, count, false);
    }
    static game::OpenLootBoxScreen* Screen() { return game::OpenLootBoxScreen::Active(); }
    static std::vector<game::ChestItemCard*> Cards() {
        game::OpenLootBoxScreen* screen = Screen();
        return screen ? screen->Owner().GetComponentsInChildren<game::ChestItemCard>(true)
                      : std::vector<game::ChestItemCard*>{};
    }
    /// Frames of the reveal (unscaled, 1/60 s each) for `seconds`.
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    Clock::time_point now;
};

} // namespace menutest
