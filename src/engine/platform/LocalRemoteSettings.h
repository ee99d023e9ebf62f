#pragma once
// The desktop stand-in of the remote-settings service. Its source is a flat JSON
// object of key → value, read from
//   a file: an absolute path, or one relative to the config folder. It is read in the
//           first frame and again whenever its modification time or size changes,
//           checked every `checkSeconds` of real time;
//   an https address (or plain http to 127.0.0.1 or localhost, for tests): fetched
//           with the engine's HTTP client in the first frame and every
//           `refreshSeconds` of real time after the last answer.
// Each new set of values replaces the old one and raises `updated`. A missing file,
// an HTTP failure, malformed JSON or a document that is not an object is logged
// (once per change of the source) and keeps the values in place. Each update and
// failure is one line of "remote_settings.jsonl" in the state folder; reads are not
// journalled. The address may carry a key, so it is not journalled or logged here
// (the HTTP client logs its host only).
// Real time drives the checks, so they go on while the game is paused.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/DeferredCalls.h"
#include "engine/platform/RemoteSettings.h"
#include "engine/platform/ServiceJournal.h"

namespace engine {

class LocalRemoteSettings : public RemoteSettings {
public:
    static constexpr const char* JOURNAL = "remote_settings.jsonl";

    struct Options {
        std::string source;          ///< file path or address; empty: none (like null)
        double checkSeconds = 2;     ///< between looks at a file's modification time
        double refreshSeconds = 300; ///< between fetches of an address
    };

    /// A relative file path is taken under `configFolder`. Schedules the first look
    /// at the source for the next frame (needs a running Engine).
    LocalRemoteSettings(Options options, const std::filesystem::path& configFolder);
    ~LocalRemoteSettings() override;

    void Refresh() override;

    bool IsWebSource() const { return web; }
    /// The file read (empty for an address or no source).
    const std::filesystem::path& SourceFile() const { return file; }

private:
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size;
        bool operator==(const Stamp&) const = default;
    };

    void CheckFile();
    void Fetch();
    /// Takes `text` from the source as the new values; false (logged, journalled) when unusable.
    bool Take(const std::string& text, const char* from);
    void Fail(const std::string& reason);
    void Schedule(double seconds);

    Options options;
    bool web = false;
    std::filesystem::path file;
    std::optional<Stamp> seen;      // the file as last read (or found unreadable)
    bool missingReported = false;
    bool fetching = false;
    uint64_t chain = 0;             // the scheduled look that is current; older ones stand down
    std::shared_ptr<bool> alive = std::make_shared<bool>(true); // HTTP replies check it
    DeferredCalls later;
    ServiceJournal journal{JOURNAL};
};

} // namespace engine
