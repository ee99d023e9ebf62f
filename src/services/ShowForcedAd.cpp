/*
 * Decides at scene start whether to show a video unasked. Start first asks IsDue, which applies
 * the rule of the current mode and uses up the skip flag, then CanShowForcedVideo, and hands over
 * to the ads manager when both agree.
 */
#include "services/ShowForcedAd.h"

#include "core/LoadingScreen.h"
#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "modes/EndlessDeadsData.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/RemoteTuningVariables.h"

namespace game {

// With a frequency of 3, day 3 gives 4 % 3 = 1 and is due, while days 4 and 5 give 2 and 0 and are
// not. Day 0 is due as well, since 1 % 3 is 1. The early return also keeps a zero out of the
// modulo.
bool ShowForcedAd::IsEndlessAdDue(int32_t currentDay, int32_t frequency) {
    if (frequency <= 0) return false;
    // Wide: a damaged day count near the limit must not overflow the sum.
    return (static_cast<int64_t>(currentDay) + 1) % frequency == 1;
}

// Not a pure query: it clears the skip flag, so a second call in the same visit can answer
// differently.
bool ShowForcedAd::IsDue() {
    bool due = false;
    if (CampaignData::IsInEndlessDeadsMode()) {
        due = true;
        if (RemoteTuningVariables::instance) {
            const int32_t frequency = RemoteTuningVariables::instance->endessDeadsAdFrequency;
            engine::Log::Debug("Remote tuning variable endessDeadsAdFrequency: ", frequency);
            due = IsEndlessAdDue(EndlessDeadsData::GetCurrentDay(), frequency);
        }
        engine::Log::Debug("Endless deads determine should show: ", due ? "True" : "False");
    } else {
        due = CampaignData::level >= FIRST_CAMPAIGN_LEVEL_WITH_ADS;
        engine::Log::Debug("Campaign determine should show: ", due ? "True" : "False", " ", CampaignData::level);
    }
    // The flag is cleared even when no ad was due, so it covers one decision and does not carry
    // over to a later scene.
    if (justDoubledGemsSoProbablyShouldNotShowAForcedAd) {
        justDoubledGemsSoProbablyShouldNotShowAForcedAd = false;
        due = false;
    }
    return due;
}

bool ShowForcedAd::CanShowForcedVideo() {
    return !ShopData::hasDisabledAds && AdsManager::adcontrol && AdsManager::adcontrol->IsLoadedVideo() &&
           LoadingScreen::previousLevel == FROM_SCENE;
}

void ShowForcedAd::Start() {
    engine::Log::Debug("Try to show ad");
    // IsDue stands first so that the skip flag is used up even when no video could be shown.
    if (!IsDue() || !CanShowForcedVideo()) return;
    engine::Log::Debug("Show ad: ", CampaignData::IsInEndlessDeadsMode() ? "endlessDeads" : "iapPromoDefault");
    AdsManager::adcontrol->ShowRewardedAd([] { engine::Log::Debug("Ad finished"); });
}

void ShowForcedAd::Register(engine::TypeRegistry& registry) { registry.Add<ShowForcedAd>("ShowForcedAd"); }

} // namespace game
