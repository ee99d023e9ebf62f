/*
 * Turns the remote settings into plain fields and announces each new set of values. Creation
 * obtains the settings object, hooks its update event and the scene-loaded event, and runs the
 * first update itself. An update reads the keys into the fields, raises the process-wide count,
 * then calls the plain listeners and after them the RemotelyTuned components. The listener list
 * and the count are static, so listeners can be added before an instance exists and stay when it
 * ends.
 */
#include "services/RemoteTuningVariables.h"

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/Settings.h"
#include "services/RemotelyTuned.h"

namespace game {

namespace {

constexpr int32_t FREQUENCY_LIMIT = 1000; // nights

// Holds the settings handed over for the next instance. Being a static inside a function, it is
// built on first use and so does not depend on the initialisation order of other files.
std::unique_ptr<engine::RemoteSettings>& Injected() {
    static std::unique_ptr<engine::RemoteSettings> settings;
    return settings;
}

// A value that is there but cannot be taken is logged; a missing one is no fault.
bool ReadBool(const engine::RemoteSettings* remote, const char* key, bool fallback) {
    if (!remote || !remote->HasKey(key)) return fallback;
    // GetBool answers the fallback for anything but true or false: tell the two apart.
    const bool value = remote->GetBool(key, fallback);
    // Asking twice with opposite fallbacks exposes an unusable value. For a text such as "maybe"
    // and a fallback of true, the first answer is true and the second false; they differ, so the
    // warning follows. A real true or false gives the same answer both times.
    if (value == remote->GetBool(key, !fallback)) return value;
    engine::Log::Warning("Remote tuning key ", key, " is not true or false; using ", fallback ? "true" : "false");
    return fallback;
}

// Accepts -1000 to 1000, both ends included, which also keeps the narrowing to int32_t lossless.
// With a fallback of 2, a stored 5000 is logged and gives 2, while -5 is taken as it is and later
// means that no endless ad is due.
int32_t ReadFrequency(const engine::RemoteSettings* remote, const char* key, int32_t fallback) {
    if (!remote || !remote->HasKey(key)) return fallback;
    // Marks a value that could not be read as a number; it lies far outside the accepted range, so
    // it cannot be mistaken for a usable setting.
    constexpr int64_t MISSING = INT64_MIN;
    const int64_t value = remote->GetInt(key, MISSING);
    if (value != MISSING && value >= -FREQUENCY_LIMIT && value <= FREQUENCY_LIMIT) return static_cast<int32_t>(value);
    engine::Log::Warning("Remote tuning key ", key, " is not a whole number from ", -FREQUENCY_LIMIT, " to ",
                         FREQUENCY_LIMIT, "; using ", fallback);
    return fallback;
}

const char* Text(bool value) { return value ? "True" : "False"; }

} // namespace

// Without an instance a temporary object supplies the default, so the member initialiser in the
// header stays the only place where it is written.
bool RemoteTuningVariables::IsForcingUsersThroughShopInCampaign() {
    return instance ? instance->isForcingsUsersThroughShopInCampaign : RemoteTuningVariables().isForcingsUsersThroughShopInCampaign;
}

// The list keeps its own copy, which leaves `callback` intact for the immediate call below.
// Nothing checks for duplicates: a listener added twice runs twice per update.
void RemoteTuningVariables::AddListener(RemoveVariableUpdate callback) {
    listeners.push_back(callback);
    engine::Log::Debug("ADDED remote variable listener now we have ", listeners.size(), " listeners");
    // Late comers get the values that already came.
    if (instance && updates > 0 && callback.call) callback.call();
}

// Drops every entry with the same target and operation, so one call also clears duplicates. The
// functions are not compared because std::function has no equality between two callables.
void RemoteTuningVariables::RemoveListener(const RemoveVariableUpdate& callback) {
    std::erase_if(listeners, [&](const RemoveVariableUpdate& listener) {
        return listener.target == callback.target && listener.operation == callback.operation;
    });
    engine::Log::Debug("REMOVED remote variable listener now we have ", listeners.size(), " listeners");
}

void RemoteTuningVariables::UseRemoteSettings(std::unique_ptr<engine::RemoteSettings> settings) {
    Injected() = std::move(settings);
}

engine::RemoteSettings* RemoteTuningVariables::Settings() { return instance ? instance->remote.get() : nullptr; }

void RemoteTuningVariables::ResetProcessState() {
    listeners.clear();
    updates = 0;
    Injected().reset();
}

// Set up at creation rather than at the first frame: a scene's components that
// start in that frame already find the first values.
void RemoteTuningVariables::OnSingletonCreate() {
    // Moving the injected settings out leaves the holder null, so they serve one instance and a
    // later one makes its own from the current settings.
    remote = Injected() ? std::move(Injected()) : engine::RemoteSettings::Create(engine::Settings::Current());
    engine::Log::Info("Setup remote tuning variables");
    // Both listeners end with this object.
    remote->updated.AddListener(this, [this] { UpdateVariables(); });
    // Components of a scene loaded after an update are reached here. Without a running engine
    // there is no scene manager to hook, and the values are still read below.
    if (engine::Engine* running = engine::Engine::Current())
        running->Scenes().sceneLoaded.AddListener(this, [](engine::Scene& scene) {
            if (updates > 0) RemotelyTuned::NotifyScene(scene);
        });
    // Runs last because it reads through `remote`, which must be set by then.
    UpdateVariables();
}

void RemoteTuningVariables::OnSingletonDestroy() { remote.reset(); }

// May run any number of times; with `remote` null every key falls back to its default.
void RemoteTuningVariables::UpdateVariables() {
    engine::Log::Info("Tuning variables update");
    const engine::RemoteSettings* values = remote.get();
    // A fresh object carries the fixed defaults. Falling back to the current fields instead would
    // let a key that has since been removed keep its old value.
    const RemoteTuningVariables defaults;
    endessDeadsAdFrequency = ReadFrequency(values, "endessDeadsAdFrequency", defaults.endessDeadsAdFrequency);
    isChristmas = ReadBool(values, "isChristmas", defaults.isChristmas);
    deadsThemeOnMainMenu = ReadBool(values, "deadsThemeOnMainMenu", defaults.deadsThemeOnMainMenu);
    isShowingPindrelFullScreenAd = ReadBool(values, "isShowingPindrelFullScreenAd", defaults.isShowingPindrelFullScreenAd);
    isShowingPindrelPopupAd = ReadBool(values, "isShowingPindrelPopupAd", defaults.isShowingPindrelPopupAd);
    isForcingsUsersThroughShopInCampaign =
        ReadBool(values, "isForcingsUsersThroughShopInCampaign", defaults.isForcingsUsersThroughShopInCampaign);
    engine::Log::Info("endessDeadsAdFrequency: ", endessDeadsAdFrequency);
    engine::Log::Info("isChristmas: ", Text(isChristmas));
    engine::Log::Info("deadsThemeOnMainMenu: ", Text(deadsThemeOnMainMenu));
    engine::Log::Info("isShowingPindrelFullScreenAd: ", Text(isShowingPindrelFullScreenAd));
    engine::Log::Info("isShowingPindrelPopupAd: ", Text(isShowingPindrelPopupAd));
    engine::Log::Info("isForcingsUsersThroughShopInCampaign: ", Text(isForcingsUsersThroughShopInCampaign));
    engine::Log::Info("amazonLink: ", amazonLink);
    // Must rise before anyone is told: RemotelyTuned::Deliver compares against this count and
    // would ignore the first update at 0. A listener added during the calls below also sees a
    // count above 0 and is called at once by AddListener.
    ++updates;
    // A listener may add or remove listeners: call the list as it stood.
    const std::vector<RemoveVariableUpdate> calling = listeners;
    for (const RemoveVariableUpdate& listener : calling)
        if (listener.call) listener.call();
    RemotelyTuned::NotifyAll();
}

void RemoteTuningVariables::Register(engine::TypeRegistry& registry) {
    using R = RemoteTuningVariables;
    registry.Add<R>("RemoteTuningVariables")
        .Field("endessDeadsAdFrequency", &R::endessDeadsAdFrequency)
        .Field("isChristmas", &R::isChristmas)
        .Field("deadsThemeOnMainMenu", &R::deadsThemeOnMainMenu)
        .Field("isShowingPindrelFullScreenAd", &R::isShowingPindrelFullScreenAd)
        .Field("isShowingPindrelPopupAd", &R::isShowingPindrelPopupAd)
        .Field("isForcingsUsersThroughShopInCampaign", &R::isForcingsUsersThroughShopInCampaign,
               "the campaign's way from the armory to the map leads through the shop")
        .Field("amazonLink", &R::amazonLink);
}

} // namespace game
