#pragma once
// The remote configuration of the mobile app backend: its public fields are the
// configuration keys with their defaults (the services' template may store other
// starting values). The first copy is `ins` and lives for the whole process; a second
// copy removes its object and does nothing else.
//
// Once the backend's start-up check answered READY, LoadRemoteConfig(true) fetches
// once per process; the fetched keys reach the fields only through the table in
// RemoteConfigController.cpp, which names each remotely settable field with its type
// and range. A value of the wrong type or outside its range is logged and skipped and
// the later keys still apply; internal fields (`loaded`, `enableRemoteSync`) are never
// set by a key. After a merge every field is written as "rc_" + name and flushed; the
// next process starts from those values, so a run without a fetch keeps the last
// known configuration. Main thread only: the backend answers there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/PersistentSingleton.h"

namespace engine { class TypeRegistry; class AppBackend; }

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
    /// Names of keys not to apply, separated by anything that cannot be in a name.
    std::string NewUserParams;

    /// True starts the fetch (once per process, and only with a backend); false only ends loading.
    void LoadRemoteConfig(bool isBackendReady);
    /// Marks loading as ended; nothing else reacts.
    virtual void EndLoad(bool isNew);

    /// One fetched key and its value as text, in the backend's order.
    struct Entry {
        std::string key;
        std::string text;
    };
    /// Copies `entries` onto the fields through the table (see the class comment).
    void MergeAll(const std::vector<Entry>& entries);
    /// Writes every field as "rc_" + its name, in declared order, and flushes the store.
    void StoreAll() const;
    /// Takes the "rc_" values the store holds, each checked like a fetched one.
    void RestoreStored();

    /// Every field's name in declared order, and whether a fetched key may set it.
    struct FieldName {
        std::string_view name;
        bool remote;
    };
    static std::vector<FieldName> FieldNames();

    /// Back to the process-start state (tests): no fetch made yet.
    static void ResetProcessState();

    static void Register(engine::TypeRegistry& registry);

protected:
    void OnSingletonCreate() override;
    void OnSingletonDestroy() override;
    void Start() override;

private:
    void OnFetched(engine::AppBackend& backend);
    void MergeGroup(std::string_view groupKey, const std::string& text);
    /// Sets the field `name` from `text`; false with `error` when it may not.
    bool SetField(std::string_view name, const std::string& text, std::string& error);
    bool IsListedAsNotToApply(std::string_view key) const;

    static inline bool fetchStarted = false;
};

} // namespace game
