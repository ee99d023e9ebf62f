#pragma once
// The tuning values of the engine's remote-settings service, with their defaults.
// The first copy becomes `instance` and lives for the whole process;
// callers test `instance` before use and take the default without it.
//
// When it is created, and after every update of the remote settings, it reads its six
// keys (a missing key, one of another type or a number outside its range takes the
// fixed default, the last two logged), then calls every listener in order and tells
// every RemotelyTuned component (see RemotelyTuned.h). A listener added after the
// first update is called at once, so it never waits for values that already came.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/PersistentSingleton.h"
#include "engine/platform/RemoteSettings.h"

namespace engine { class TypeRegistry; }

namespace game {

class RemoteTuningVariables : public engine::PersistentSingleton<RemoteTuningVariables> {
public:
    /// A listener: `call` runs after each update; removal matches `target` and `operation`.
    struct RemoveVariableUpdate {
        const void* target = nullptr;
        std::string operation;
        std::function<void()> call;
    };

    static inline std::vector<RemoveVariableUpdate> listeners;

    /// Nights between forced ads after endless nights; 0 or less: never due.
    int32_t endessDeadsAdFrequency = 2;
    bool isChristmas = false;
    bool deadsThemeOnMainMenu = false;
    bool isShowingPindrelFullScreenAd = false;
    bool isShowingPindrelPopupAd = false;
    /// The campaign's way from the armory to the map leads through the shop.
    bool isForcingsUsersThroughShopInCampaign = true;
    std::string amazonLink = "None";

    /// The value of isForcingsUsersThroughShopInCampaign, its default without an instance.
    static bool IsForcingUsersThroughShopInCampaign();

    static void AddListener(RemoveVariableUpdate callback);
    static void RemoveListener(const RemoveVariableUpdate& callback);

    /// How many updates have run in this process (0: none yet).
    static uint64_t Updates() { return updates; }

    /// Reads the keys, then tells the listeners and the RemotelyTuned components.
    void UpdateVariables();

    /// Used instead of one made from the settings by the next instance created (tests).
    static void UseRemoteSettings(std::unique_ptr<engine::RemoteSettings> settings);
    /// The running instance's remote settings, or null.
    static engine::RemoteSettings* Settings();
    /// Back to the process-start state (tests): no listeners, no update, nothing injected.
    static void ResetProcessState();

    static void Register(engine::TypeRegistry& registry);

protected:
    void OnSingletonCreate() override;
    void OnSingletonDestroy() override;

private:
    std::unique_ptr<engine::RemoteSettings> remote;
    static inline uint64_t updates = 0;
};

} // namespace game
