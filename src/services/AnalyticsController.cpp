/*
 * Passes named events to the app backend, holding them in a static queue until the dependency
 * check has answered. The controller owns the backend and starts the check on creation;
 * OnDependencies turns the answer into the status that the log calls read. The first LogEvent
 * after readiness sends what was queued before it. The typed loggers test the status themselves
 * and so add nothing to the queue early.
 */
#include "services/AnalyticsController.h"

#include <exception>

#include "engine/loop/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"

namespace game {

namespace {

// Holds a backend for the next controller. OnSingletonCreate moves it out and leaves null behind,
// so one injected backend serves one controller.
std::unique_ptr<engine::AppBackend>& Injected() {
    static std::unique_ptr<engine::AppBackend> backend;
    return backend;
}

// 3.0 goes as a double and 3 as a 64-bit integer, while true becomes the text "true". Strings have
// their own case because dump would put quotes around them.
engine::AppBackend::Parameter ToParameter(const std::string& name, const engine::Json& value) {
    if (value.is_number_float()) return {name, value.get<double>()};
    if (value.is_number_integer()) return {name, value.get<int64_t>()};
    if (value.is_string()) return {name, value.get<std::string>()};
    return {name, value.dump()};
}

} // namespace

void AnalyticsController::LogScene(const std::string& label) {
    if (backendStatus == BackendStatus::READY) LogEvent("Load_Scene", {{"scene", label}});
}

void AnalyticsController::LogButtonClick(const std::string& label) {
    if (backendStatus == BackendStatus::READY) LogEvent("Click_Btn", {{"button", label}});
}

void AnalyticsController::LogLoadLevel(const std::string& levelName) {
    if (backendStatus == BackendStatus::READY) LogEvent("Load_level", {{"level", levelName}});
}

void AnalyticsController::LogEvent(const std::string& name, const Parameters& parameters) {
    if (backendStatus == BackendStatus::FAILED) return;
    try {
        // The event is built completely before it joins the queue, so a throw during conversion
        // leaves the queue unchanged.
        QueuedEvent event{name, {}};
        for (const auto& [key, value] : parameters) {
            if (key.empty() || value.is_null()) continue;
            event.parameters.push_back(ToParameter(key, value));
        }
        queueData.push_back(std::move(event));
        if (backendStatus != BackendStatus::READY) return;
        engine::AppBackend* backend = Backend();
        if (!backend) return; // no controller, so no backend: the queue waits
        for (const QueuedEvent& queued : queueData) backend->LogEvent(queued.name, queued.parameters);
        // Emptied only after a complete send, so nothing is lost to a throw midway.
        queueData.clear();
    } catch (const std::exception& error) {
        engine::Log::Debug("AnalyticsController: ", error.what());
    }
}

void AnalyticsController::UseBackend(std::unique_ptr<engine::AppBackend> backend) {
    Injected() = std::move(backend);
}

engine::AppBackend* AnalyticsController::Backend() {
    return instance ? instance->backend.get() : nullptr;
}

// Clears the static state only; a running controller keeps its own backend.
void AnalyticsController::ResetState() {
    backendStatus = BackendStatus::INIT;
    queueData.clear();
    onBackendReady = nullptr;
    Injected().reset();
}

void AnalyticsController::OnSingletonCreate() {
    backend = Injected() ? std::move(Injected()) : engine::AppBackend::Create(engine::Settings::Current());
    // The answer comes on the main thread at the start of a later frame; the backend
    // dies with this controller, which cancels an answer still pending.
    backend->CheckDependencies([this](engine::AppBackend::DependencyStatus status) { OnDependencies(status); });
}

void AnalyticsController::OnSingletonDestroy() {
    backend.reset();
}

void AnalyticsController::OnDependencies(engine::AppBackend::DependencyStatus status) {
    if (backendStatus != BackendStatus::INIT) return; // the status is set once per process
    if (status != engine::AppBackend::DependencyStatus::AVAILABLE) {
        engine::Log::Error("AnalyticsController: app backend dependencies ",
                           engine::AppBackend::DependencyStatusName(status));
        backendStatus = BackendStatus::FAILED;
        return;
    }
    // Set before the hook runs, so events the hook logs are sent and not dropped by the typed
    // loggers.
    backendStatus = BackendStatus::READY;
    if (onBackendReady) onBackendReady();
    // This call also empties the start-up queue: with two events waiting and none logged by the
    // hook, three go out, this one last.
    LogEvent("fist_install", {{"version", engine::Application::Version()}});
}

} // namespace game
