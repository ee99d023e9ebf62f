#pragma once
// The engine's remote-settings service: values by key that can change without a new
// build, read with a default, and an update notice after each new set of values.
// Values arrive later on the main thread (at the start of a frame), never inside a
// call; until the first update every read answers its default.
//
// Providers, chosen by Create from the settings ("services.remoteSettings.provider",
// or "services.provider" when that is empty):
//   null   the default and CI's: no values, never updated;
//   local  desktop stand-in (LocalRemoteSettings.h): values from a JSON file or an
//          https address named by "services.remoteSettings.source".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"
#include "engine/object/Event.h"

namespace engine {

class Settings;

class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;

    /// The provider the settings ask for; an unknown name is logged and gives null.
    /// The local one starts checking its source in the next frame, so it needs a
    /// running Engine.
    static std::unique_ptr<RemoteSettings> Create(const Settings& settings);

    /// Typed reads: a missing key or a value of another type answers the fallback.
    /// An integer read takes a whole-numbered float too; a boolean read takes only
    /// true and false.
    int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    double GetFloat(std::string_view key, double fallback = 0.0) const;
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    bool HasKey(std::string_view key) const;
    /// Every key of the current values, in the source's order.
    std::vector<std::string> Keys() const;

    /// Asks for a fresh look at the source; an update (if anything changed) follows
    /// in a later frame.
    virtual void Refresh() = 0;

    /// Raised on the main thread after new values took over.
    Event<> updated;

protected:
    /// Replaces every value with `object` (a JSON object) and raises `updated`.
    void Apply(Json object);

private:
    const Json* Find(std::string_view key) const;

    Json values = Json::object();
};

} // namespace engine
