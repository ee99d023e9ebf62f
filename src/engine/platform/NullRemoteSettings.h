#pragma once
// Remote settings without a source: every read answers its default, and no update
// ever comes.
#include "engine/platform/RemoteSettings.h"

namespace engine {

class NullRemoteSettings : public RemoteSettings {
public:
    void Refresh() override {}
};

} // namespace engine
