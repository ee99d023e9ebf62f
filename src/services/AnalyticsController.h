#pragma once
// Screen, button and level events for the mobile app backend, and the backend's
// start-up check. The persistent controller (one per process) asks the backend to
// check its dependencies when it is created; the answer sets the static status
// once: READY (then the remote configuration fetch is started and "fist_install"
// is sent with the version) or FAILED (backend events are dropped from then on).
//
// The log operations are static and use only static state, so callers may use them
// while no controller exists: the typed ones (LogScene, LogButtonClick,
// LogLoadLevel) drop their event unless READY; LogEvent queues it until READY.
// Failures are logged and never reach the caller. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/Json.h"
#include "engine/object/PersistentSingleton.h"
#include "engine/platform/AppBackend.h"

namespace game {

class AnalyticsController : public engine::PersistentSingleton<AnalyticsController> {
public:
    enum class BackendStatus { INIT, READY, FAILED };

    /// Name → value in the caller's order. A null value or an empty name is skipped;
    /// integers go as 64-bit integers, floating numbers as doubles, anything else as its text.
    using Parameters = std::vector<std::pair<std::string, engine::Json>>;

    struct QueuedEvent {
        std::string name;
        std::vector<engine::AppBackend::Parameter> parameters;
    };

    static inline BackendStatus backendStatus = BackendStatus::INIT;
    static inline std::vector<QueuedEvent> queueData;

    /// "Load_Scene" with "scene" = `label` when READY.
    static void LogScene(const std::string& label);
    /// "Click_Btn" with "button" = `label` when READY.
    static void LogButtonClick(const std::string& label);
    /// "Load_level" with "level" = `levelName` when READY.
    static void LogLoadLevel(const std::string& levelName);
    /// Queues the event (unless FAILED) and, when READY, sends the whole queue in order.
    static void LogEvent(const std::string& name, const Parameters& parameters = {});

    /// Called once when the backend becomes READY, before "fist_install": starts the
    /// remote configuration fetch (set by the remote configuration controller).
    static inline std::function<void()> onBackendReady;

    /// Used instead of one made from the settings by the next controller created (tests).
    static void UseBackend(std::unique_ptr<engine::AppBackend> backend);
    /// The running controller's backend, or null.
    static engine::AppBackend* Backend();
    /// Back to the process-start state (tests): INIT, empty queue, no hook.
    static void ResetState();

protected:
    void OnSingletonCreate() override;
    void OnSingletonDestroy() override;

private:
    void OnDependencies(engine::AppBackend::DependencyStatus status);

    std::unique_ptr<engine::AppBackend> backend;
};

} // namespace game
