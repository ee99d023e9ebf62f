/*
 * Append looks up the state folder anew, stamps the fields with two times and adds them to the
 * file as one line. Both kinds of failure share one flag, so a journal warns once in its life.
 */
#include "engine/platform/ServiceJournal.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    // The remainder is the part below a second: 1234567 ms leaves 567, and 7 is printed as "007".
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    char withMillis[64];
    std::snprintf(withMillis, sizeof withMillis, "%.*s.%03dZ", static_cast<int>(length), text, static_cast<int>(millis));
    return withMillis;
}
} // namespace

std::filesystem::path ServiceJournal::File() const {
    const std::filesystem::path& state = Paths::Current().state;
    if (state.empty()) return {};
    return state / fileName;
}

void ServiceJournal::Append(const Json& fields) {
    const std::filesystem::path file = File();
    if (file.empty()) {
        if (!warned) Log::Warning("No state folder: the journal ", fileName, " is not written");
        warned = true;
        return;
    }
    Json line = Json::object();
    line["utc"] = UtcNow();
    line["realTime"] = Time::UnscaledTime();
    // A value that is not an object leaves a line with the times alone; a field named "utc" would
    // replace the stamp.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    std::ofstream out(file, std::ios::app | std::ios::binary);
    // Invalid UTF-8 is replaced, because dump would otherwise throw on it.
    if (out) out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    if (!out) {
        if (!warned) Log::Warning("Cannot write the journal ", file.string());
        warned = true;
    }
}

} // namespace engine
