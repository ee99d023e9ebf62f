/*
 * Watches one source, a file or an address, and passes each readable JSON object to Apply.
 * Schedule drives both kinds: a file look books the next one at once, while a fetch books it only
 * when its reply has come, so fetches do not overlap. Take accepts a text and Fail reports a
 * problem without touching the values. An empty source schedules nothing.
 */
#include "engine/platform/LocalRemoteSettings.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/ServiceProvider.h"

namespace engine {

namespace {
namespace fs = std::filesystem;
} // namespace

LocalRemoteSettings::LocalRemoteSettings(Options options, const fs::path& configFolder)
    : options(std::move(options)) {
    // The parameter of the same name has been moved from, so the member must be read.
    const std::string& source = this->options.source;
    if (source.empty()) {
        Log::Info("Remote settings: no source set (services.remoteSettings.source); defaults only");
        return;
    }
    web = ServiceProvider::IsAddress(source);
    if (!web) {
        file = fs::path(source);
        if (file.is_relative()) file = configFolder / file;
    }
    Schedule(0);
}

LocalRemoteSettings::~LocalRemoteSettings() { *alive = false; }

void LocalRemoteSettings::Schedule(double seconds) {
    // A look runs only while its number is the newest. If look 4 is waiting and Refresh books 5,
    // look 4 returns without booking another; otherwise each Refresh would add one more endless
    // chain.
    const uint64_t serial = ++chain;
    later.After(seconds, [this, serial] {
        if (serial != chain) return;
        if (web) {
            Fetch();
        } else {
            CheckFile();
            Schedule(options.checkSeconds);
        }
    });
}

void LocalRemoteSettings::Refresh() {
    if (options.source.empty()) return;
    // A fetch in flight already brings the freshest values and schedules the next.
    if (web && fetching) return;
    // For a file this only brings the look forward: CheckFile still skips a file whose stamp is
    // unchanged.
    Schedule(0);
}

void LocalRemoteSettings::CheckFile() {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    const uintmax_t size = error ? 0 : fs::file_size(file, error);
    if (error) {
        // Reported once per absence, not at every look; the flag is cleared as soon as the file
        // can be examined again.
        if (!missingReported) Fail("cannot read " + file.string() + ": " + error.message());
        missingReported = true;
        seen.reset(); // read it again whenever it comes back
        return;
    }
    missingReported = false;
    const Stamp stamp{time, size};
    if (seen && *seen == stamp) return;
    // Kept before the content is read, so a malformed file is reported once and left alone until
    // its time or size changes.
    seen = stamp;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        Fail("cannot read " + file.string());
        return;
    }
    Take(text.str(), file.string().c_str());
}

void LocalRemoteSettings::Fetch() {
    if (fetching) return;
    fetching = true;
    HttpRequest request;
    request.method = "GET";
    request.url = options.source;
    request.headers.emplace_back("Accept", "application/json");
    std::weak_ptr<bool> token = alive;
    HttpClient::Send(std::move(request), [this, token](const HttpReply& reply) {
        const std::shared_ptr<bool> living = token.lock();
        if (!living || !*living) return;
        fetching = false;
        if (reply.ok) Take(reply.body, "the remote-settings address");
        else Fail("fetch failed: " + (reply.error.empty() ? "status " + std::to_string(reply.status) : reply.error));
        // Booked after a failure as well, so an address that is down is tried again.
        Schedule(options.refreshSeconds);
    });
}

bool LocalRemoteSettings::Take(const std::string& text, const char* from) {
    std::string error;
    std::optional<Json> document = ParseJson(text, JSON_MAX_DEPTH, &error);
    if (!document) {
        Fail(std::string(from) + ": " + error);
        return false;
    }
    if (!document->is_object()) {
        Fail(std::string(from) + ": not a JSON object");
        return false;
    }
    Json line = Json::object();
    line["event"] = "updated";
    line["source"] = web ? "address" : "file";
    line["keys"] = document->size();
    journal.Append(line);
    Log::Info("Remote settings: ", document->size(), " values from ", web ? "the address" : "the file");
    // Moved only now, because the journal and log lines above still need the document's size.
    Apply(std::move(*document));
    return true;
}

void LocalRemoteSettings::Fail(const std::string& reason) {
    Log::Warning("Remote settings: ", reason, "; the values stay as they were");
    Json line = Json::object();
    line["event"] = "failed";
    line["source"] = web ? "address" : "file";
    line["reason"] = reason;
    journal.Append(line);
}

} // namespace engine
