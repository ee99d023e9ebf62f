#pragma once
// The desktop stand-in of the engine's analytics: checks each custom event as the
// real service would (see Analytics::Result) and appends one line per event to
// "analytics.jsonl" in the state folder: the name, the values, the result. Refused
// events are journalled with their result; nothing is journalled while analytics is
// turned off. Any text of a secret setting that a caller put in a name, key or value
// is written as "(secret)".
#include <string>
#include <vector>

#include "engine/content/Json.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/ServiceJournal.h"

namespace engine {

class LocalAnalytics : public Analytics {
public:
    static constexpr const char* JOURNAL = "analytics.jsonl";

    /// `settings` supplies the secrets to keep out of the journal.
    LocalAnalytics(bool enabled, const Settings& settings);

    Result CustomEvent(std::string_view name, const Values& values = {}) override;

private:
    Result Check(std::string_view name, const Values& values) const;
    std::string Scrub(std::string text) const;

    bool enabled;
    std::vector<std::string> secrets;
    ServiceJournal journal{JOURNAL};
};

} // namespace engine
