#pragma once
// The journal of a local outside-service stand-in: one JSON object per line, appended
// to a file in the state folder (Paths::Current().state), one line per call or event.
// Each line starts with "utc" (wall-clock time, ISO 8601) and "realTime" (seconds of
// real time since start), then the given members in their order. Callers must never
// put a secret in a line. A journal that cannot be written is logged once and the
// service goes on without it.
#include <filesystem>
#include <string>

#include "engine/content/Json.h"

namespace engine {

class ServiceJournal {
public:
    /// `fileName` in the state folder current at each write ("ads.jsonl").
    explicit ServiceJournal(std::string fileName) : fileName(std::move(fileName)) {}

    /// Appends `fields` (a JSON object) as one line.
    void Append(const Json& fields);
    /// The file written to now (empty when no state folder is set).
    std::filesystem::path File() const;

private:
    std::string fileName;
    bool warned = false;
};

} // namespace engine
