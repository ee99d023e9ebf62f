#pragma once
// The remote configuration of the mobile app backend: its public fields are the
// configuration keys with their defaults (the services' template may store other
// starting values). The first copy is `ins` and lives for the whole process; a second
// copy removes its object and does nothing else.
//
// Known limit: the fetch from the backend, the copy of fetched keys onto the fields
// and their storing are not built yet; until then the fields keep their defaults.
#include <cstdint>
#include <string>

#include "engine/object/PersistentSingleton.h"

namespace engine { class TypeRegistry; }

namespace game {

class RemoteConfigController : public engine::PersistentSingleton<RemoteConfigController> {
public:
    static inline RemoteConfigController*& ins = instance;
    inline static const std::string prefix = "rc_";

    bool enableRemoteSync = true;
    int32_t Ad_DelayBeforeFirstFS = 30;
    int32_t default_gem = 0;
    int32_t default_energy = 20;
    int32_t default_food = 1000;
    int32_t time_delay_fight_free = 5;
    int32_t time_delay_x2_reward_end_game = 3;
    bool enable_new_version_reward = true;
    bool enable_fight_free = true;
    bool enable_x2_reward_end_game = true;
    bool enable_video_reward_home = true;
    int32_t new_version_code = 1;
    /// Interstitial pacing: one paced request in this many plus one shows an ad.
    int32_t NumberPassLevelShowAds = 3;
    int32_t MaxLeaderboardEntries = 100;
    std::string tournament_offer = R"({"showPerDay":5,"delayAutoShow":2,"endTime":"2021-06-28 23:58"})";
    std::string mountain_gems_offer = R"({"showPerDay":5,"delayAutoShow":2,"endTime":"2021-06-28 23:58"})";
    float percentBuffEnergy = 0.2f;
    float percentBuffHealth = 0.2f;
    bool loaded = false;
    std::string NewUserParams;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
