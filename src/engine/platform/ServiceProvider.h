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
};

} // namespace engine
