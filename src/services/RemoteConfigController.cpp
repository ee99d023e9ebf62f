#include "services/RemoteConfigController.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void RemoteConfigController::Register(engine::TypeRegistry& registry) {
    using R = RemoteConfigController;
    registry.Add<R>("RemoteConfigController")
        .Field("enableRemoteSync", &R::enableRemoteSync)
        .Field("Ad_DelayBeforeFirstFS", &R::Ad_DelayBeforeFirstFS)
        .Field("default_gem", &R::default_gem)
        .Field("default_energy", &R::default_energy)
        .Field("default_food", &R::default_food)
        .Field("time_delay_fight_free", &R::time_delay_fight_free)
        .Field("time_delay_x2_reward_end_game", &R::time_delay_x2_reward_end_game)
        .Field("enable_new_version_reward", &R::enable_new_version_reward)
        .Field("enable_fight_free", &R::enable_fight_free)
        .Field("enable_x2_reward_end_game", &R::enable_x2_reward_end_game)
        .Field("enable_video_reward_home", &R::enable_video_reward_home)
        .Field("new_version_code", &R::new_version_code)
        .Field("NumberPassLevelShowAds", &R::NumberPassLevelShowAds, "paced interstitials: requests skipped after each shown")
        .Field("MaxLeaderboardEntries", &R::MaxLeaderboardEntries)
        .Field("tournament_offer", &R::tournament_offer)
        .Field("mountain_gems_offer", &R::mountain_gems_offer)
        .Field("percentBuffEnergy", &R::percentBuffEnergy)
        .Field("percentBuffHealth", &R::percentBuffHealth)
        .Field("NewUserParams", &R::NewUserParams);
}

} // namespace game
