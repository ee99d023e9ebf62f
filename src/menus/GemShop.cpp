/*
 * Limits rewarded videos by treating five stored times as a queue with the oldest in front. The
 * label in FrameStep and the tap in WatchAdToEarnGems both measure the age of that oldest time,
 * after future times have been pulled back, so they agree on whether a video is allowed. A tap
 * that passes shifts the queue and then asks for the ad, whose callback gives the gems.
 */
#include "menus/GemShop.h"

#include <chrono>

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Links.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "progress/ShopData.h"
#include "services/AdsManager.h"
#include "services/KorrathAnalytics.h"
#include "services/RemoteTuningVariables.h"

namespace game {

namespace {
constexpr const char* SLOT_KEY = "AdWatch";
constexpr const char* GEMS_EVENT = "Gems";

std::string SlotKey(int slot) { return SLOT_KEY + std::to_string(slot); }

std::string Translate(const char* key) {
    engine::Localization* localization = engine::Localization::Current();
    return localization ? localization->Translate(key) : std::string(key);
}

bool VideoReady() { return AdsManager::adcontrol && AdsManager::adcontrol->IsLoadedVideo(); }

// Both ends count as inside the hour: ages 0 and 3600 still block, 3601 is free. A negative age
// would be free as well, which is why future times have to be corrected before the age is taken.
bool WithinLimit(int64_t seconds) { return seconds >= 0 && seconds <= GemShop::HOUR; }
} // namespace

int64_t GemShop::Now() {
    if (now) return now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// With the clock at 1000, a stored 1500 becomes 1000, giving an age of 0 and a full hour's wait.
// This runs as often as the label is refreshed, so the store is flushed only when a slot really
// changed.
void GemShop::BringFutureTimesBack() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) return;
    const int64_t current = Now();
    bool changed = false;
    for (int slot = 0; slot < SLOTS; ++slot) {
        const std::string key = SlotKey(slot);
        if (store->HasKey(key) && store->GetInt(key) > current) {
            store->SetInt(key, static_cast<int32_t>(current));
            changed = true;
        }
    }
    if (changed) {
        engine::Log::Info("GemShop: video times later than now were brought back to now");
        store->Flush();
    }
}

int64_t GemShop::SecondsSinceOldestVideo() {
    BringFutureTimesBack();
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    // A slot never written reads as 0, so the age is the whole time since 1970 and the limit
    // doesn't hold.
    const int64_t oldest = store ? store->GetInt(SlotKey(0), 0) : 0;
    return Now() - oldest;
}

void GemShop::RecordVideo() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) return;
    const int64_t current = Now();
    // Fills slots not yet written while the queue shifts; such a time passes the limit one second
    // later.
    const auto hourAgo = static_cast<int32_t>(current - HOUR);
    // Going upward reads each slot before it is overwritten: 10, 20, 30, 40, 50 recorded at 60
    // becomes 20, 30, 40, 50, 60. Going downward would copy the newest time into every slot.
    for (int slot = 0; slot + 1 < SLOTS; ++slot) store->SetInt(SlotKey(slot), store->GetInt(SlotKey(slot + 1), hourAgo));
    store->SetInt(SlotKey(SLOTS - 1), static_cast<int32_t>(current));
    store->Flush();
}

std::string GemShop::FormatTime(int64_t seconds) {
    // The division drops the rest, so 119 seconds reads as 1 minute's count and the seconds appear
    // from 59 down.
    if (seconds >= 60) return std::to_string(seconds / 60) + " " + Translate("minutes");
    return std::to_string(seconds) + " " + Translate("seconds");
}

void GemShop::Start() {
    if (engine::GameObject* card = watchAdCard.Get()) card->SetActive(VideoReady());
}

void GemShop::OnEnable() {
    if (engine::GameObject* card = amazonStore.Get(); card && RemoteTuningVariables::instance) card->SetActive(false);
}

void GemShop::FrameStep() {
    engine::Text* text = watchAdText.Get();
    if (!text) return;
    const int64_t seconds = SecondsSinceOldestVideo();
    const std::string shown = WithinLimit(seconds)
                                  ? Translate("Next ad available in") + " " + FormatTime(HOUR - seconds)
                                  : Translate("Watch An Ad To Earn Gems");
    // The wording changes far less often than the frame, so the text is set only when it differs.
    if (text->text != shown) text->SetText(shown);
}

void GemShop::WatchAdToEarnGems() {
    // The label merely informs, so the tap checks the limit again itself.
    if (WithinLimit(SecondsSinceOldestVideo())) return;
    if (!VideoReady()) return;
    // The slot is taken when the video is asked for, not when the reward arrives. VideoReady has
    // already made sure that adcontrol exists for the call below.
    RecordVideo();
    engine::Handle<GemShop> panel(this);
    AdsManager::adcontrol->ShowRewardedAd([panel] {
        engine::Log::Debug("Ad finished so give gems");
        // If the panel is gone, the gems are given with an empty event name. Without shop data
        // there is no amount to give.
        if (ShopData::data)
            ShopData::GiveGems(ShopData::data->gemsForWatchingAd, panel ? panel->gameServicesEvent : "", true,
                               GEMS_EVENT);
        if (panel) panel->Owner().SetActive(false);
    });
}

void GemShop::OpenMerchandiseShop() {
    KorrathAnalytics::ReportEvent("Open Merchandise Shop");
    if (RemoteTuningVariables::instance) engine::Links::Open(RemoteTuningVariables::instance->amazonLink);
}

void GemShop::Register(engine::TypeRegistry& registry) {
    registry.Add<GemShop>("GemShop")
        .Field("watchAdCard", &GemShop::watchAdCard, "the rewarded-video card, shown while a video is ready")
        .Field("watchAdText", &GemShop::watchAdText, "the video card's text")
        .Field("amazonStore", &GemShop::amazonStore, "the merchandise card")
        .Field("gameServicesEvent", &GemShop::gameServicesEvent, "the game-services event given with the gems")
        .Method("WatchAdToEarnGems", &GemShop::WatchAdToEarnGems)
        .Method("OpenMerchandiseShop", &GemShop::OpenMerchandiseShop);
}

} // namespace game
