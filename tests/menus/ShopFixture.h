#pragma once
// What the shop's scenario tests share: the real scene "Shop" with a store on disk,
// an ads service the test drives (a video ready or not, shows counted, the reward
// raised by the test) and a clock the test sets.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/AdsMediation.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "menus/CampaignMenuFixture.h"
#include "menus/GemShop.h"
#include "menus/ItemShop.h"
#include "menus/Shop.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"

namespace shoptest {

class VideoAds : public engine::AdsMediation {
public:
    bool videoReady = false;
    int videoShows = 0;
    void Init(const std::string&, const std::string&, const std::string&) override {}
    void ValidateIntegration() override {}
    bool IsInterstitialReady() const override { return false; }
    void LoadInterstitial() override {}
    void ShowInterstitial(const std::string&) override {}
    bool IsRewardedVideoAvailable() const override { return videoReady; }
    void ShowRewardedVideo(const std::string&) override { ++videoShows; }
    /// The viewer watched to the end.
    void Finish() {
        rewardedVideoEnded.Invoke();
        rewardedVideoRewarded.Invoke(1, "reward");
        rewardedVideoClosed.Invoke();
    }
};

class ShopFixture : public menutest::CampaignMenuFixture {
protected:
    static constexpr const char* SHOP = "ShopCanvas/Shop/";
    static constexpr const char* ITEMS = "ShopCanvas/Shop/Frame/Content/ItemMenu/";
    static constexpr const char* GEMS = "ShopCanvas/Shop/Frame/Content/GemShop/";
    static constexpr const char* TABS = "ShopCanvas/Shop/Frame/TabsRow/";

    void SetUp() override {
        CampaignMenuFixture::SetUp();
        Reset();
        clock = 1'700'000'000;
        game::GemShop::now = [this] { return clock; };
    }
    void TearDown() override {
        CampaignMenuFixture::TearDown();
        Reset();
    }
    static void Reset() {
        game::ItemShop::ResetProcessState();
        game::GemShop::ResetProcessState();
        engine::Application::SetEditor(false);
    }

    /// A store on disk with this many gems; the welcome already seen unless asked.
    void StoreWith(int32_t gems, bool welcomeSeen = true) {
        if (!index) UseContent();
        UseEnglish();
        game::ShopData::Load();
        game::ShopData::gems = gems;
        game::ShopData::gemsToDisplay = static_cast<float>(gems);
        game::ShopData::Save();
        if (welcomeSeen) {
            store->SetInt("hasSeenShopWelcome", 1);
            store->Flush();
        }
    }
    /// The persistent ads manager over the scripted service.
    void UseVideoAds(bool ready) {
        auto* manager = engine::GameObject::Create("Ads")->AddComponent<game::AdsManager>();
        auto service = std::make_unique<VideoAds>();
        ads = service.get();
        ads->videoReady = ready;
        manager->UseService(std::move(service));
    }
    static bool Interactable(const std::string& path) {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object && object->GetComponent<engine::Button>()->interactable;
    }
    static std::string TextAt(const std::string& path) {
        engine::GameObject* object = Find(path);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : "<none>";
    }
    static bool Active(const std::string& path) {
        engine::GameObject* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    void PressKey(engine::KeyCode key) {
        input->InjectKeyDown(key);
        RunFrames(1);
        input->InjectKeyUp(key);
        RunFrames(1);
    }

    int64_t clock = 0;
    VideoAds* ads = nullptr;
};

} // namespace shoptest
