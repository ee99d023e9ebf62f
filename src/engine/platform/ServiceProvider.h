#pragma once
// Which provider an outside service uses: "services.<service>.provider" when it is
// set, else the shared "services.provider". "null" is the default (and CI's);
// "local" picks the desktop stand-in. Anything else is logged and counts as null.
#include <string_view>

namespace engine {

class Settings;

class ServiceProvider {
public:
    enum class Kind {
        NONE,  ///< the null provider: never ready, never signed in, answers fail
        LOCAL, ///< the desktop stand-in with its journal
    };

    /// `service` is the settings' middle name: "analytics", "remoteSettings", "social".
    static Kind Choose(const Settings& settings, std::string_view service);

    /// Whether a source setting names an address rather than a file: any scheme
    /// counts, so the HTTP client refuses all but https (and loopback http) in so
    /// many words instead of the source passing for a file name.
    static bool IsAddress(std::string_view source) { return source.find("://") != std::string_view::npos; }
};

} // namespace engine
