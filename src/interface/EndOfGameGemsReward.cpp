/*
 * Pays the gem reward once per difficulty, remembered by a flag in the preference store. Start
 * schedules the payment, DelayedGemReward makes it with the flight, and OnDisable or OnDestroy
 * makes it at once if the screen goes away earlier. They share `pending`, which Grant clears, so
 * only the first of them pays. Meanwhile FrameStep keeps the counter text in step with ShopData's
 * displayed amount.
 */
#include "interface/EndOfGameGemsReward.h"

#include <cmath>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Settings.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "progress/CampaignData.h"
#include "progress/ShopData.h"

namespace game {

namespace {
constexpr const char* EVENT_SETTING = "gameServices.finishedCampaignGemReward";
constexpr const char* EVENT_DEFAULT = "finishedCampaignGemReward";
constexpr const char* ANALYTICS_NAME = "Gems";
constexpr const char* COUNTER_TAG = "gemsText";
} // namespace

int32_t EndOfGameGemsReward::RewardFor(int32_t difficulty) {
    switch (difficulty) {
    case 0: return 500;
    case 1: return 1000;
    case 2: return 1500;
    default: return 0;
    }
}

std::string EndOfGameGemsReward::FlagKey(int32_t difficulty) { return FLAG_KEY_PREFIX + std::to_string(difficulty); }

void EndOfGameGemsReward::OnCreate() {
    // The scene has no match display to install the reward effects.
    ShopData::SetRewardEffects(&rewardEffects);
    installed = true;
}

void EndOfGameGemsReward::Start() {
    // Copied once, so that flag and amount belong to the same difficulty even if CampaignData
    // changes before the payment.
    difficulty = CampaignData::difficulty;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("EndOfGameGemsReward: no preference store; no reward is given");
        Owner().SetActive(false);
        return;
    }
    // Already paid: `pending` is still false, so the disabling that follows grants nothing.
    if (store->GetInt(FlagKey(difficulty), 0) != 0) {
        Owner().SetActive(false);
        return;
    }
    ShopData::Load();
    pending = true;
    Invoke("DelayedGemReward", DELAY);
    ShowCounter();
}

void EndOfGameGemsReward::FrameStep() { ShowCounter(); }

void EndOfGameGemsReward::ShowCounter() {
    const auto gems = static_cast<int32_t>(std::lround(ShopData::gemsToDisplay));
    // The tree is searched only when the rounded number changes; 1249.6 and 1250.2 both show 1250.
    if (gems == shownGems) return;
    shownGems = gems;
    Owner().VisitTree(false, [&](const engine::GameObject& object) {
        if (object.Tag() != COUNTER_TAG) return true;
        if (auto* text = object.GetComponent<engine::Text>()) text->SetText(std::to_string(gems));
        return false;
    });
}

void EndOfGameGemsReward::OnDisable() {
    if (pending) Grant(false);
}

void EndOfGameGemsReward::OnDestroy() {
    // Covers a destruction with the payment still open, and must precede the removal of the
    // effects.
    if (pending) Grant(false);
    if (installed) ShopData::SetRewardEffects(nullptr);
    installed = false;
}

void EndOfGameGemsReward::DelayedGemReward() {
    if (pending) Grant(true);
}

void EndOfGameGemsReward::Grant(bool withFlight) {
    // Cleared before anything else, so that a disable or destroy during the payment cannot enter
    // here again; the cancelled call cannot come later either.
    pending = false;
    CancelInvoke("DelayedGemReward");
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) return;
    const std::string key = FlagKey(difficulty);
    // Another copy of the screen, or an earlier run, may have paid it meanwhile.
    if (store->GetInt(key, 0) != 0) return;
    // The gems and the paid flag are written within one scope and committed together, since one
    // without the other would mean a repeated or a lost reward.
    engine::PreferenceStore::CommitScope commit(store);
    ShopData::Load();
    const int32_t amount = RewardFor(difficulty);
    const std::string eventId = engine::Settings::Current().GetString(EVENT_SETTING, EVENT_DEFAULT);
    // With the flight the installed reward effects move the counter from the balance
    // before to the balance after; without it the counter jumps.
    ShopData::GiveGems(amount, eventId, withFlight, ANALYTICS_NAME, nullptr);
    // Set for an amount of 0 as well, so an unknown difficulty is also settled after one pass.
    store->SetInt(key, 1);
    store->Flush();
    if (!commit.Commit()) engine::Log::Error("EndOfGameGemsReward: the reward could not be saved");
}

void EndOfGameGemsReward::Register(engine::TypeRegistry& registry) {
    registry.Add<EndOfGameGemsReward>("EndOfGameGemsReward").Method("DelayedGemReward", &EndOfGameGemsReward::DelayedGemReward);
}

} // namespace game
