/*
 * Keeps a set of tunable values that start at their defaults, are overlaid with those stored by an
 * earlier run, and then with a fetch from the app backend. OnSingletonCreate restores and hooks
 * the backend's ready signal; LoadRemoteConfig fetches, OnFetched activates, and its callback
 * merges, marks the load done and stores. One field table drives lookup, range checks, storing and
 * restoring, and both fetched and stored text pass through SetField.
 */
#include "services/RemoteConfigController.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <variant>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/AppBackend.h"
#include "engine/platform/Application.h"
#include "engine/store/PreferenceStore.h"
#include "services/AnalyticsController.h"

namespace game {

namespace {

using R = RemoteConfigController;
using Member = std::variant<bool R::*, int32_t R::*, float R::*, std::string R::*>;

constexpr const char* SYNC_PREFERENCE = "enableRemoteSync";
// A key containing this text carries a JSON object with several fields instead of one value.
constexpr std::string_view GROUP_MARK = "Settings";
constexpr double SECONDS_LIMIT = 3600;
constexpr double AMOUNT_LIMIT = 1000000;
constexpr double TEXT_LIMIT = 4096; // characters

// What a fetched key may set. Only the fields marked remote are reachable by name;
// the range bounds a number (inclusive) or the length of a text.
struct Field {
    std::string_view name;
    Member member;
    bool remote;
    // Not used for a bool, which accepts fixed words only. A double holds every int32_t exactly,
    // so whole limits lose nothing.
    double min = 0;
    double max = 0;
};

// Declared order: storing follows it.
const std::vector<Field>& Table() {
    // Built once and never changed, so the pointers FindField returns into it stay valid. A new
    // field needs a row here before it can be fetched, stored or restored.
    static const std::vector<Field> table = {
        {"enableRemoteSync", &R::enableRemoteSync, false},
        {"Ad_DelayBeforeFirstFS", &R::Ad_DelayBeforeFirstFS, true, 0, SECONDS_LIMIT},
        {"default_gem", &R::default_gem, true, 0, AMOUNT_LIMIT},
        {"default_energy", &R::default_energy, true, 0, AMOUNT_LIMIT},
        {"default_food", &R::default_food, true, 0, AMOUNT_LIMIT},
        {"time_delay_fight_free", &R::time_delay_fight_free, true, 0, SECONDS_LIMIT},
        {"time_delay_x2_reward_end_game", &R::time_delay_x2_reward_end_game, true, 0, SECONDS_LIMIT},
        {"enable_new_version_reward", &R::enable_new_version_reward, true},
        {"enable_fight_free", &R::enable_fight_free, true},
        {"enable_x2_reward_end_game", &R::enable_x2_reward_end_game, true},
        {"enable_video_reward_home", &R::enable_video_reward_home, true},
        {"new_version_code", &R::new_version_code, true, 0, std::numeric_limits<int32_t>::max()},
        {"NumberPassLevelShowAds", &R::NumberPassLevelShowAds, true, 0, 1000},
        {"MaxLeaderboardEntries", &R::MaxLeaderboardEntries, true, 1, 10000},
        {"tournament_offer", &R::tournament_offer, true, 0, TEXT_LIMIT},
        {"mountain_gems_offer", &R::mountain_gems_offer, true, 0, TEXT_LIMIT},
        {"percentBuffEnergy", &R::percentBuffEnergy, true, 0, 10},
        {"percentBuffHealth", &R::percentBuffHealth, true, 0, 10},
        {"loaded", &R::loaded, false},
        {"NewUserParams", &R::NewUserParams, true, 0, TEXT_LIMIT},
    };
    return table;
}

const Field* FindField(std::string_view name) {
    for (const Field& field : Table())
        if (field.name == name) return &field;
    return nullptr;
}

std::string Bounds(const Field& field, bool whole) {
    std::ostringstream text;
    // Whole limits are printed as integers, because the stream's default precision would show
    // 2147483647 as 2.14748e+09.
    if (whole) text << static_cast<int64_t>(field.min) << " to " << static_cast<int64_t>(field.max);
    else text << field.min << " to " << field.max;
    return text.str();
}

// Whole means the entire text, not an integer: the double fields use it too.
template <typename Number>
std::optional<Number> ParseWhole(const std::string& text) {
    Number number{};
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, number);
    // The parser must stop exactly at the end, so "12abc" is refused instead of read as 12.
    // from_chars skips no leading space and takes no plus sign, so " 5" and "+5" fail as well.
    if (text.empty() || failure != std::errc() || stop != end) return std::nullopt;
    return number;
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string TextOf(const engine::Json& value) {
    // A string is taken without its quotes; any other value becomes its JSON text, so true gives
    // "true" and 5 gives "5", forms that SetField reads.
    if (value.is_string()) return value.get<std::string>();
    // The replace handler substitutes invalid UTF-8, where the default one would throw.
    return value.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

std::string FloatText(float value) {
    char text[32];
    // Writes the shortest text that reads back as the same float, so a stored 0.1f returns as
    // "0.1" without picking up extra digits.
    auto [end, failure] = std::to_chars(text, text + sizeof text, value);
    return failure == std::errc() ? std::string(text, end) : std::string();
}

} // namespace

void RemoteConfigController::OnSingletonCreate() {
    // Must come before any fetch can start, or older stored values would overwrite fresh ones.
    RestoreStored();
    // The hook goes through ins and captures nothing, so it does nothing while there is no
    // instance.
    AnalyticsController::onBackendReady = [] {
        if (ins) ins->LoadRemoteConfig(true);
    };
    // Made after the backend's check answered: the hook above came too late.
    if (AnalyticsController::backendStatus == AnalyticsController::BackendStatus::READY) LoadRemoteConfig(true);
}

void RemoteConfigController::OnSingletonDestroy() {
    AnalyticsController::onBackendReady = nullptr;
}

void RemoteConfigController::Start() {
    if (IsDuplicate()) return;
    loaded = false;
    if (!engine::Application::IsEditor()) {
        const engine::PreferenceStore* store = engine::PreferenceStore::Current();
        // Outside the editor the stored preference decides; with no store or no such key, the
        // field's present value stands.
        const int32_t fallback = enableRemoteSync ? 1 : 0;
        enableRemoteSync = (store ? store->GetInt(SYNC_PREFERENCE, fallback) : fallback) == 1;
    }
    if (!enableRemoteSync) {
        EndLoad(false);
        engine::Log::Warning("RemoteCfg Sync is disabled");
    }
}

void RemoteConfigController::EndLoad(bool /*isNew*/) { loaded = true; }

void RemoteConfigController::LoadRemoteConfig(bool isBackendReady) {
    if (!isBackendReady) {
        EndLoad(false);
        return;
    }
    if (fetchStarted) return; // once per process
    engine::AppBackend* backend = AnalyticsController::Backend();
    if (!backend) {
        engine::Log::Warning("Remote configuration: no app backend; the values stay as they are");
        return;
    }
    // Set only once a backend has been found, so the return above leaves a later call free to
    // fetch.
    fetchStarted = true;
    // The answer may arrive after this object is gone. The handle then tests false, and the
    // backend is looked up again instead of being captured.
    engine::Handle<RemoteConfigController> self(this);
    backend->Fetch(0, [self](const engine::AppBackend::FetchInfo& outcome) {
        engine::AppBackend* answering = AnalyticsController::Backend();
        if (!self || !answering) return;
        engine::Log::Info(outcome.status == engine::AppBackend::FetchStatus::SUCCESS ? "Fetch completed successfully!"
                                                                                      : "Fetch encountered an error.");
        self->OnFetched(*answering);
    });
}

void RemoteConfigController::OnFetched(engine::AppBackend& backend) {
    using Status = engine::AppBackend::FetchStatus;
    const engine::AppBackend::FetchInfo& info = backend.LastFetch();
    if (info.status == Status::PENDING) {
        engine::Log::Info("Latest Fetch call still pending.");
        return;
    }
    // After a failure nothing is merged or stored; the restored values, or the defaults, stay in
    // use.
    if (info.status == Status::FAILURE) {
        if (info.failureReason == engine::AppBackend::FailureReason::THROTTLED)
            engine::Log::Warning("Fetch throttled until ", engine::AppBackend::FormatUtc(info.throttledEnd));
        else
            engine::Log::Warning("Fetch failed for unknown reason");
        return;
    }
    if (info.status != Status::SUCCESS) return;
    engine::Handle<RemoteConfigController> self(this);
    backend.Activate([self](bool /*activated*/) {
        engine::AppBackend* active = AnalyticsController::Backend();
        if (!self || !active) return;
        std::vector<Entry> entries;
        // Copied into a list first, because MergeAll goes through the entries twice.
        for (const std::string& key : active->Keys()) entries.push_back({key, active->GetValue(key).text});
        self->MergeAll(entries);
        engine::Log::Info("Remote configuration applied: ", entries.size(), " keys");
        // Comes after the merge, so code that waits for loaded finds the new values in place.
        self->EndLoad(true);
        self->StoreAll();
        engine::Log::Info("Remote data loaded and ready (last fetch time ",
                          engine::AppBackend::FormatUtc(active->LastFetch().fetchTime), ").");
    });
}

bool RemoteConfigController::IsListedAsNotToApply(std::string_view key) const {
    // Whole names only: "Ads" listed must not hold back "NumberPassLevelShowAds".
    size_t at = 0;
    while (at < NewUserParams.size()) {
        while (at < NewUserParams.size() && !IsNameCharacter(NewUserParams[at])) ++at;
        size_t end = at;
        while (end < NewUserParams.size() && IsNameCharacter(NewUserParams[end])) ++end;
        // Any character outside letters, digits and underscore separates names:
        // "default_gem;default_food" yields the ranges 0 to 11 and 12 to 24, each compared in full
        // with the key.
        if (end > at && std::string_view(NewUserParams).substr(at, end - at) == key) return true;
        at = end;
    }
    return false;
}

// Parses and checks before it assigns, so a refused value leaves the field unchanged and puts the
// reason in error. On success error is not touched, so only the return value tells the outcome.
bool RemoteConfigController::SetField(std::string_view name, const std::string& text, std::string& error) {
    const Field* field = FindField(name);
    if (!field) {
        error = "no such field";
        return false;
    }
    if (!field->remote) {
        error = "an internal field, not set remotely";
        return false;
    }
    // The variant's alternative carries the field's type, and if constexpr picks that type's
    // parsing rules when compiling.
    return std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(this->*member)>;
            if constexpr (std::is_same_v<T, bool>) {
                if (text == "1" || text == "true") this->*member = true;
                else if (text == "0" || text == "false") this->*member = false;
                else {
                    error = "'" + text + "' is not 0 or 1";
                    return false;
                }
            } else if constexpr (std::is_same_v<T, int32_t>) {
                // Parsed as 64 bits so that a number too big for int32_t is reported as out of
                // range: 3000000000 is a whole number, but above the 2147483647 allowed for
                // new_version_code. The cast below is then lossless.
                const std::optional<int64_t> number = ParseWhole<int64_t>(text);
                if (!number) {
                    error = "'" + text + "' is not a whole number";
                    return false;
                }
                if (*number < field->min || *number > field->max) {
                    error = "'" + text + "' is outside " + Bounds(*field, true);
                    return false;
                }
                this->*member = static_cast<int32_t>(*number);
            } else if constexpr (std::is_same_v<T, float>) {
                const std::optional<double> number = ParseWhole<double>(text);
                // from_chars accepts "inf" and "nan". A nan would also pass the range check below,
                // since both comparisons are false for it.
                if (!number || !std::isfinite(*number)) {
                    error = "'" + text + "' is not a number";
                    return false;
                }
                if (*number < field->min || *number > field->max) {
                    error = "'" + text + "' is outside " + Bounds(*field, false);
                    return false;
                }
                this->*member = static_cast<float>(*number);
            } else {
                if (static_cast<double>(text.size()) > field->max) {
                    error = "a text of " + std::to_string(text.size()) + " characters, longer than " + std::to_string(static_cast<int64_t>(field->max));
                    return false;
                }
                this->*member = text;
            }
            return true;
        },
        field->member);
}

// Works in two passes, because the second asks NewUserParams about each key and it may stand
// anywhere in the list. With default_gem=50 followed by NewUserParams=default_gem, default_gem
// keeps the value it had.
void RemoteConfigController::MergeAll(const std::vector<Entry>& entries) {
    std::string error;
    for (const Entry& entry : entries)
        if (entry.key == "NewUserParams" && !SetField(entry.key, entry.text, error))
            engine::Log::Warning("Invalid key: ", entry.key, "--", error);
    for (const Entry& entry : entries) {
        // This applies to a group key too: listing its full name holds back the whole group before
        // its JSON is read.
        if (entry.key == "NewUserParams" || IsListedAsNotToApply(entry.key)) continue;
        if (entry.key.find(GROUP_MARK) != std::string::npos) {
            MergeGroup(entry.key, entry.text);
            continue;
        }
        if (!FindField(entry.key)) continue; // keys of other builds are no fault
        if (!SetField(entry.key, entry.text, error)) engine::Log::Warning("Invalid key: ", entry.key, "--", error);
    }
}

void RemoteConfigController::MergeGroup(std::string_view groupKey, const std::string& text) {
    std::string prefix(groupKey);
    // What remains is put before each member's name: "Ad_Settings" leaves "Ad_", so its member
    // "DelayBeforeFirstFS" sets Ad_DelayBeforeFirstFS. A key that is just "Settings" leaves
    // nothing, and its members need their full names.
    for (size_t at; (at = prefix.find(GROUP_MARK)) != std::string::npos;) prefix.erase(at, GROUP_MARK.size());
    std::string error;
    const std::optional<engine::Json> group = engine::ParseJson(text, engine::JSON_MAX_DEPTH, &error);
    if (!group || !group->is_object()) {
        // The reason is the parser's own when parsing failed, and a fixed text when the JSON is
        // valid but, say, an array.
        engine::Log::Warning("Invalid key: ", groupKey, "--", group ? std::string("not a JSON object") : error);
        return;
    }
    // Members are applied one by one: a bad one is logged and skipped, and the rest still take
    // effect.
    for (auto it = group->begin(); it != group->end(); ++it) {
        const std::string name = prefix + it.key();
        if (IsListedAsNotToApply(name)) continue;
        // Unlike an unknown key at the top level, an unknown member of a group is logged.
        if (!FindField(name)) {
            engine::Log::Warning(name, ": Remote Key not found!");
            continue;
        }
        if (!SetField(name, TextOf(it.value()), error)) engine::Log::Warning("Invalid key: ", name, "--", error);
    }
}

// Writes each row of the table, internal ones included; RestoreStored reads back only the remote
// ones.
void RemoteConfigController::StoreAll() const {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) return;
    for (const Field& field : Table()) {
        const std::string key = prefix + std::string(field.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                // A bool is kept as 1 or 0, which RestoreStored turns into the "1" or "0" that
                // SetField accepts.
                if constexpr (std::is_same_v<T, bool>) store->SetInt(key, this->*member ? 1 : 0);
                else if constexpr (std::is_same_v<T, int32_t>) store->SetInt(key, this->*member);
                else if constexpr (std::is_same_v<T, float>) store->SetFloat(key, this->*member);
                else store->SetString(key, this->*member);
            },
            field.member);
    }
    // Kept at once, so the next start has these values even after a crash.
    store->Flush();
}

// Turns each stored value back into text and sends it through SetField, so the present limits
// apply to old data too: a stored NumberPassLevelShowAds of 2000 is outside 0 to 1000 and is
// ignored with a warning.
void RemoteConfigController::RestoreStored() {
    const engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) return;
    std::string error;
    for (const Field& field : Table()) {
        const std::string key = prefix + std::string(field.name);
        // Skipping absent keys leaves their defaults untouched, as on a first run when nothing has
        // been stored.
        if (!field.remote || !store->HasKey(key)) continue;
        const std::string text = std::visit(
            [&](auto member) -> std::string {
                using T = std::remove_cvref_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, bool>) return std::to_string(store->GetInt(key, this->*member ? 1 : 0));
                else if constexpr (std::is_same_v<T, int32_t>) return std::to_string(store->GetInt(key, this->*member));
                else if constexpr (std::is_same_v<T, float>) return FloatText(store->GetFloat(key, this->*member));
                else return store->GetString(key, this->*member);
            },
            field.member);
        if (!SetField(field.name, text, error))
            engine::Log::Warning("Stored remote value ", key, " ignored: ", error, "; the default stays");
    }
}

// Follows the table's order and includes the internal fields, which the remote flag tells apart.
std::vector<RemoteConfigController::FieldName> RemoteConfigController::FieldNames() {
    std::vector<FieldName> names;
    for (const Field& field : Table()) names.push_back({field.name, field.remote});
    return names;
}

// Only allows another fetch; field values and the ready hook stay as they are.
void RemoteConfigController::ResetProcessState() { fetchStarted = false; }

// This list is kept by hand beside Table(), so a new field has to be added to both. Of the table's
// fields only loaded is absent here, since it is set while running.
void RemoteConfigController::Register(engine::TypeRegistry& registry) {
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
