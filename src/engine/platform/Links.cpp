/*
 * Decides whether an outside address may open, then either hands it to SDL or records it. Open
 * asks IsAllowed first, so a refused address reaches neither the journal nor SDL_OpenURL; after
 * that the journalOnly flag picks the path. Failures are logged and reported as false. Log lines
 * carry at most the scheme of an address, while the journal keeps it whole.
 */
#include "engine/platform/Links.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include <SDL.h>
#include <curl/curl.h>

#include "engine/content/Json.h"
#include "engine/loop/Log.h"
#include "engine/platform/Paths.h"

namespace engine {

namespace {

const std::string STORE_PREFIX = "market://details?id=";

// Takes ASCII letters, digits, '.' and '_', at least one of them. Since '&' and '=' fail, no
// further parameter can follow the id: "a.b" passes, "a.b&x=1" does not.
bool IsPackageId(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && c != '.' && c != '_') return false;
    }
    return true;
}

bool IsHttpsAddress(const std::string& url) {
    // The text itself must say https: the opener gets it as written, not as curl reads it.
    if (url.rfind("https://", 0) != 0 || url.find_first_of(" \t\r\n") != std::string::npos) return false;
    CURLU* parsed = curl_url();
    if (!parsed) return false;
    bool allowed = false;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // Both start null because the && chain can stop before curl fills them; curl_free accepts
        // null.
        char* scheme = nullptr;
        char* host = nullptr;
        allowed = curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
                  curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK && scheme && host &&
                  std::string_view(scheme) == "https" && host[0] != '\0';
        curl_free(scheme);
        curl_free(host);
    }
    curl_url_cleanup(parsed);
    return allowed;
}

/// "2024-05-01T12:30:05.123Z"
std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    // The time_t holds whole seconds, so the milliseconds come from the full count: one ending in
    // 605123 gives 123.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

/// The scheme, for logs: an address may carry a query that is nobody's business.
std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    // A first colon beyond index 16 is not taken as the end of a scheme, which keeps a long piece
    // of the address out of the log.
    if (colon == std::string::npos || colon > 16) return "(none)";
    return url.substr(0, colon);
}

bool Journal(const std::string& url) {
    const auto& state = Paths::Current().state;
    if (state.empty()) {
        Log::Error("Link not journaled: no state folder");
        return false;
    }
    Json line;
    line["time"] = UtcNow();
    line["open"] = url;
    std::ofstream out(state / Links::JOURNAL_FILE, std::ios::app | std::ios::binary);
    out << line.dump() << '\n';
    // Buffered output can fail late; flushing here lets a full disk show in the stream state
    // tested next.
    out.flush();
    if (!out) {
        Log::Error("Link not journaled: cannot write ", (state / Links::JOURNAL_FILE).string());
        return false;
    }
    return true;
}

} // namespace

bool Links::IsAllowed(const std::string& url) {
    // A store address is judged by its id alone and never falls through to the https check.
    if (url.rfind(STORE_PREFIX, 0) == 0) return IsPackageId(std::string_view(url).substr(STORE_PREFIX.size()));
    return IsHttpsAddress(url);
}

bool Links::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning("Link refused (", url.empty() ? std::string("empty") : "scheme " + SchemeOf(url),
                     "): only https addresses and store pages open");
        return false;
    }
    if (journalOnly) return Journal(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        Log::Warning("Link (", SchemeOf(url), ") did not open: ", SDL_GetError());
        return false;
    }
    Log::Info("Link opened (", SchemeOf(url), ")");
    return true;
}

} // namespace engine
