#pragma once
// What the campaign menu's and the shop shell's scenario tests share: the real
// scenes with stand-ins for the scenes they lead to, English texts, campaign records
// as an earlier run left them, and an ads service that counts interstitials.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Json.h"
#include "engine/platform/AdsMediation.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "menus/CampaignMenu.h"
#include "menus/MenuFixture.h"
#include "menus/Shop.h"
#include "progress/CampaignData.h"
#include "progress/SaveSlot.h"
#include "services/AdsManager.h"

namespace menutest {

/// Interstitials always ready, and counted.
class CountingAds : public engine::AdsMediation {
public:
    int* interstitials = nullptr;
    void Init(const std::string&, const std::string&, const std::string&) override {}
    void ValidateIntegration() override {}
    bool IsInterstitialReady() const override { return true; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override { ++*interstitials; }
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo(const std::string&) override {}
};

class CampaignMenuFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        ResetMenus();
        // Stand-ins for the scenes the menus lead to, so leaving really leaves.
        for (const char* scene : {"Map", "PlayMenu", "MainMenu"})
            Content(std::string("scenes/") + scene + ".json",
                    std::string(R"({"objects": [{"name": ")") + scene + R"(StandIn"}]})");
    }
    void TearDown() override {
        if (!screen.render && engine::Localization::Current() == &localization) engine::Localization::SetCurrent(nullptr);
        MenuFixture::TearDown();
        ResetMenus();
    }
    static void ResetMenus() {
        game::CampaignMenu::ResetProcessState();
        game::SaveSlot::ResetProcessState();
        game::Shop::ResetProcessState();
    }

    /// English texts without a screen (a screen brings its own).
    void UseEnglish() {
        if (!index) UseContent();
        if (screen.render) return;
        localization.LoadTables(*index);
        localization.Restore("en");
        engine::Localization::SetCurrent(&localization);
    }

    /// The persistent ads manager, counting the interstitials it shows.
    void UseCountingAds() {
        auto* manager = engine::GameObject::Create("Ads")->AddComponent<game::AdsManager>();
        auto service = std::make_unique<CountingAds>();
        service->interstitials = &interstitials;
        manager->UseService(std::move(service));
    }

    /// A campaign record as the store writes it.
    static engine::Json Record(int level, int difficulty, float time = 0, bool finished = false) {
        return {{"level", level},
                {"difficulty", difficulty},
                {"upgradePoints", 0},
                {"time", time},
                {"hasShownAttackTip", false},
                {"hasShownDefendTip", false},
                {"isCampaignFinished", finished},
                {"finishedCampaignLevelSelected", 13},
                {"isTrackingTotalPlayTime", false},
                {"totalTime", 0},
                {"upgrades", engine::Json::object()}};
    }
    /// Records by slot, saved by an earlier run (texts as they stand).
    void SlotsOnDisk(const std::map<int, std::string>& texts) {
        std::vector<std::pair<std::string, std::string>> records;
        for (const auto& [slot, text] : texts) records.emplace_back(game::CampaignData::SaveSlotKey(slot), text);
        SaveFromEarlierRun(records);
        ResetMenus();
    }
    std::string SlotText(int slot) const { return store->GetString(game::CampaignData::SaveSlotKey(slot), ""); }
    bool SlotSaved(int slot) const { return store->HasKey(game::CampaignData::SaveSlotKey(slot)); }

    static engine::GameObject* Slot(int index) {
        return Find("CampaignMenuCanvas/CampaignMenu/PickSaveSlots/Slots/Slot" + std::to_string(index));
    }
    static engine::GameObject* SlotPart(int index, const std::string& part) {
        engine::GameObject* slot = Slot(index);
        return slot ? slot->FindChild(part) : nullptr;
    }
    static std::string SlotTextOf(int index, const std::string& part) {
        engine::GameObject* object = SlotPart(index, part);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    static engine::GameObject* SlotList() { return Find("CampaignMenuCanvas/CampaignMenu/PickSaveSlots"); }
    static engine::GameObject* DifficultyChoice() { return Find("CampaignMenuCanvas/CampaignMenu/StartNewGame"); }
    static engine::GameObject* DifficultyButton(const std::string& name) {
        return Find("CampaignMenuCanvas/CampaignMenu/StartNewGame/Panel/Difficulties/" + name);
    }

    void PressEscape() {
        input->InjectKeyDown(engine::KeyCode::ESCAPE);
        RunFrames(1);
        input->InjectKeyUp(engine::KeyCode::ESCAPE);
        RunFrames(1);
    }

    engine::Localization localization;
    int interstitials = 0;
};

} // namespace menutest
