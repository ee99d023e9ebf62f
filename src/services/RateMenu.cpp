/*
 * Counts app openings once per process and decides whether the rating prompt appears. Init weighs
 * the stored count, the stored asked mark and the best campaign progress, then saves the new
 * count; a static flag makes later calls return at once.
 */
#include "services/RateMenu.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Links.h"
#include "engine/platform/Settings.h"
#include "engine/store/PreferenceStore.h"
#include "progress/CampaignData.h"

namespace game {

namespace {
constexpr int32_t CAMPAIGN_SLOTS = 3;
} // namespace

void RateMenu::Init() {
    if (!isFirstTimeThroughMenu) return;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // The flag stays true here, so a later visit can still count this opening once a store exists.
    if (!store) return;
    const int32_t timesOpened = store->GetInt(TIMES_OPENED_KEY, 0);
    engine::Log::Info("Number of times opened app: ", timesOpened);
    int32_t bestProgress = -1;
    for (int32_t slot = 0; slot < CAMPAIGN_SLOTS; ++slot)
        bestProgress = std::max(bestProgress, CampaignData::GetSaveSlotProgress(slot));
    const int32_t hasAsked = store->GetInt(HAS_ASKED_KEY, 0);
    engine::Log::Info("Has already asked to rate: ", hasAsked);
    // The count is the one from before this opening: with 4 stored, the fifth opening is the first
    // that can show the prompt.
    if (timesOpened >= TIMES_OPENED_TO_ASK && bestProgress >= PROGRESS_TO_ASK && hasAsked == 0) {
        Owner().SetActive(true);
        // Marked when shown, not when answered, so hiding the prompt with the back key also ends
        // the asking.
        store->SetInt(HAS_ASKED_KEY, 1);
    }
    store->SetInt(TIMES_OPENED_KEY, timesOpened + 1);
    store->Flush();
    isFirstTimeThroughMenu = false;
}

std::string RateMenu::StorePage() {
    return STORE_PAGE_PREFIX + engine::Settings::Current().GetString(PACKAGE_SETTING);
}

void RateMenu::Rate() {
    // The link service refuses (and logs) a page whose package setting is empty or odd.
    engine::Links::Open(StorePage());
    Owner().SetActive(false);
}

void RateMenu::FrameStep() {
    if (engine::Input::BackKeyDown()) Owner().SetActive(false);
}

void RateMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<RateMenu>("RateMenu").Method("Rate", &RateMenu::Rate);
}

void RateMenu::ResetProcessState() { isFirstTimeThroughMenu = true; }

} // namespace game
