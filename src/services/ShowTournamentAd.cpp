/*
 * Asks the ad service for a rewarded video from the start hook when the tournament state and the
 * forced-ad rule both allow it.
 */
#include "services/ShowTournamentAd.h"

#include "engine/loop/Log.h"
#include "engine/object/TypeRegistry.h"
#include "progress/TournamentData.h"
#include "services/AdsManager.h"
#include "services/ShowForcedAd.h"

namespace game {

bool ShowTournamentAd::IsDue() {
    const bool running = TournamentData::GetTournamentState() == TournamentData::STATE::IN_PROGRESS ||
                         TournamentData::HasWonTournament();
    return running && ShowForcedAd::CanShowForcedVideo();
}

void ShowTournamentAd::Start() {
    if (!IsDue()) return;
    // The callback only logs, so watching the video to its end grants nothing here.
    AdsManager::adcontrol->ShowRewardedAd([] { engine::Log::Debug("Ad finished"); });
}

void ShowTournamentAd::Register(engine::TypeRegistry& registry) { registry.Add<ShowTournamentAd>("ShowTournamentAd"); }

} // namespace game
