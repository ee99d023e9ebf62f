/*
 * Validates custom events and journals them with secret texts masked. The constructor copies the
 * non-empty secret values once, so a secret that changes later in the settings is not picked up.
 * CustomEvent runs Check on the raw event, builds a scrubbed JSON line whatever the verdict, and
 * answers that verdict.
 */
#include "engine/platform/LocalAnalytics.h"

#include <cmath>
#include <set>

#include "engine/platform/Settings.h"

namespace engine {

namespace {
constexpr const char* SECRET_MARK = "(secret)";
} // namespace

LocalAnalytics::LocalAnalytics(bool enabled, const Settings& settings) : enabled(enabled) {
    for (const std::string& key : settings.Keys())
        if (settings.IsSecret(key)) {
            std::string value = settings.GetString(key);
            // An empty secret must stay out: it would match at every position, and the loop in
            // Scrub would insert marks without end.
            if (!value.empty()) secrets.push_back(std::move(value));
        }
}

Analytics::Result LocalAnalytics::Check(std::string_view name, const Values& values) const {
    if (name.empty()) return Result::INVALID_DATA;
    if (values.size() > MAX_VALUES) return Result::TOO_MANY_ITEMS;
    size_t bytes = name.size();
    std::set<std::string_view> keys;
    for (const auto& [key, value] : values) {
        if (key.empty() || !keys.insert(key).second) return Result::INVALID_DATA;
        if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number))
            return Result::INVALID_DATA;
        bytes += key.size();
        if (const std::string* text = std::get_if<std::string>(&value)) bytes += text->size();
    }
    // Name, keys and string values count towards the size; numbers add only their key. Exactly
    // MAX_EVENT_BYTES still passes.
    return bytes > MAX_EVENT_BYTES ? Result::SIZE_LIMIT_REACHED : Result::OK;
}

std::string LocalAnalytics::Scrub(std::string text) const {
    for (const std::string& secret : secrets)
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), SECRET_MARK);
    return text;
}

Analytics::Result LocalAnalytics::CustomEvent(std::string_view name, const Values& values) {
    if (!enabled) return Result::ANALYTICS_DISABLED;
    const Result result = Check(name, values);
    Json data = Json::object();
    for (const auto& [key, value] : values) {
        Json& slot = data[Scrub(key)];
        std::visit([&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // JSON has no NaN or infinity. Check has refused such an event, but it is still
            // journalled, so the number becomes null.
            if constexpr (std::is_same_v<V, std::string>) slot = Scrub(v);
            else if constexpr (std::is_same_v<V, double>) slot = std::isfinite(v) ? Json(v) : Json(nullptr);
            else slot = v;
        }, value);
    }
    Json line = Json::object();
    line["event"] = "CustomEvent";
    line["name"] = Scrub(std::string(name));
    line["values"] = std::move(data);
    line["result"] = ResultName(result);
    journal.Append(line);
    return result;
}

} // namespace engine
