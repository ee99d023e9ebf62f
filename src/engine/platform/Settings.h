#pragma once
// The game's settings: service identifiers, keys, hosts, tokens, links and a few
// switches. Defaults come from content/settings.json, where every setting is
// declared with its default, a help line and whether it is secret; the user's
// settings file (a flat JSON object of key → value) overrides them, and the
// environment overrides both (STATUEFALL_ followed by the key in upper case with
// every '.' and '-' turned into '_': "store.secureKey" → STATUEFALL_STORE_SECUREKEY).
// A key the defaults do not declare is logged and ignored. A secret's value is
// never logged: Describe answers "(secret)" for it.
//
// content/settings.json declares each setting as
//   "store.fileName": {"default": "preferences.sqlite", "help": "one line"},
//   "store.secureKey": {"default": "…", "secret": true, "help": "one line"},
//   "app.windowWidth": {"default": 1280, "min": 320, "max": 8192, "help": "one line"},
//   "log.level": {"default": "info", "choices": ["debug", "info"], "help": "one line"}
// where the default is a string, a number or a boolean and fixes the setting's type.
// A default written without a fraction or exponent (1280) makes a whole-number
// setting; one written with them (3.0) a number that may have a fraction. "min" and
// "max" bound a number (inclusive); "choices" lists every value the setting takes.
// A declaration whose default breaks its own bounds or choices is skipped.
// A user value or environment value of another type, a fraction or a number beyond
// 64 bits for a whole-number setting, or a value outside the bounds or choices is
// logged (without the value) and ignored: the earlier layer stays. Files nesting
// deeper than 64 levels count as malformed.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Json.h"

#include "engine/platform/Paths.h"

namespace engine {

class Settings {
public:
    Settings() = default;

    /// Missing or malformed files are logged and leave the earlier layer in place.
    static Settings Load(const std::filesystem::path& defaultsFile,
                         const std::filesystem::path& userFile,
                         const EnvironmentLookup& environment);

    bool Has(std::string_view key) const;
    bool IsSecret(std::string_view key) const;
    /// Typed reads; a missing key or a value of another type answers the fallback.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    int64_t GetInt(std::string_view key, int64_t fallback = 0) const;
    double GetFloat(std::string_view key, double fallback = 0.0) const;
    bool GetBool(std::string_view key, bool fallback = false) const;
    /// The value as text for logs and screens; "(secret)" for a secret.
    std::string Describe(std::string_view key) const;

    /// The help line declared with the setting ("" when none or missing).
    std::string Help(std::string_view key) const;
    /// Every declared key, sorted.
    std::vector<std::string> Keys() const;
    /// The environment variable that overrides `key`: "store.secureKey" → "STATUEFALL_STORE_SECUREKEY".
    static std::string EnvironmentName(std::string_view key);

    /// Declares or replaces a setting (tests), without bounds or choices; replacing
    /// keeps those declared. Once secret, a key stays secret: replacing its value
    /// never makes it loggable.
    void Set(std::string_view key, nlohmann::ordered_json value, bool secret = false,
             std::string_view help = "");

    /// Takes a value the player chose while playing (the window's mode or size) for a
    /// declared key, checked like a value of the player's file; false (logged, without
    /// the value) when the key is unknown or does not take it.
    bool Change(std::string_view key, const nlohmann::ordered_json& value);

    /// Writes `values` (an object of key → value) into the player's settings file,
    /// keeping every other key it holds. The text goes to a temporary file beside it,
    /// made durable and then renamed over it, so a crash leaves the old file or the new
    /// one, never half of one. A file that is no JSON object is kept aside as
    /// "<file>.damaged" (one log line) and a new one written. false (logged) on failure.
    static bool SaveUserValues(const std::filesystem::path& userFile, const nlohmann::ordered_json& values);

    /// The process's settings, set by the application at start (empty before).
    static const Settings& Current();
    /// The same, for the few values the player changes while playing.
    static Settings& CurrentForChange();
    static void SetCurrent(Settings settings);

private:
    struct Entry {
        nlohmann::ordered_json value;
        bool secret = false;
        std::string help;
        bool whole = false; ///< a whole-number setting: every value is stored as an integer
        std::optional<double> min;
        std::optional<double> max;
        std::vector<nlohmann::ordered_json> choices; ///< empty: any value of the type
    };

    /// `value` as the entry stores it, or nullopt when the entry does not take it.
    static std::optional<nlohmann::ordered_json> Accept(const Entry& entry, const nlohmann::ordered_json& value);
    /// What the entry takes, for log lines: "a whole number from 320 to 8192".
    static std::string Expected(const Entry& entry);

    const Entry* Find(std::string_view key) const;
    void LoadDefaults(const std::filesystem::path& file);
    void ApplyUserFile(const std::filesystem::path& file);
    void ApplyEnvironment(const EnvironmentLookup& environment);

    std::map<std::string, Entry, std::less<>> entries;
};

} // namespace engine
