#pragma once
// The engine's analytics service: custom events with a name and an ordered
// dictionary of values. Unlike the other outside services it answers at once: the
// result code says whether the event was taken, which is a verdict on the call,
// not an answer from outside (delivery itself is never reported back).
//
// Providers, chosen by Create from the settings ("services.analytics.provider", or
// "services.provider" when that is empty):
//   null   the default and CI's: takes nothing, answers NOT_INITIALIZED;
//   local  desktop stand-in (LocalAnalytics.h): checks the event and appends it to
//          "analytics.jsonl" in the state folder; "services.analytics.enabled" false
//          turns it off (ANALYTICS_DISABLED).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Settings;

class Analytics {
public:
    enum class Result {
        OK,                 ///< the event was taken
        NOT_INITIALIZED,    ///< no analytics in this build (null provider)
        ANALYTICS_DISABLED, ///< turned off in the settings
        TOO_MANY_ITEMS,     ///< more than MAX_VALUES values
        SIZE_LIMIT_REACHED, ///< name, keys and texts above MAX_EVENT_BYTES together
        INVALID_DATA,       ///< empty name or key, a repeated key, a number that is not finite
    };

    /// A value is a text, a 64-bit integer, a double or a boolean. (A string literal
    /// becomes a text, an int an integer.)
    using Value = std::variant<std::string, int64_t, double, bool>;
    /// Key → value, in the caller's order.
    using Values = std::vector<std::pair<std::string, Value>>;

    static constexpr size_t MAX_VALUES = 10;
    static constexpr size_t MAX_EVENT_BYTES = 500;

    virtual ~Analytics() = default;

    /// The provider the settings ask for; an unknown name is logged and gives null.
    static std::unique_ptr<Analytics> Create(const Settings& settings);

    /// Sends a custom event; main thread.
    virtual Result CustomEvent(std::string_view name, const Values& values = {}) = 0;

    /// "OK", "NOT_INITIALIZED" …, for logs.
    static const char* ResultName(Result result);
};

} // namespace engine
