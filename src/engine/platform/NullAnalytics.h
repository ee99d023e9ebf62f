#pragma once
// Analytics that takes nothing: every event answers NOT_INITIALIZED.
#include "engine/platform/Analytics.h"

namespace engine {

class NullAnalytics : public Analytics {
public:
    Result CustomEvent(std::string_view, const Values& = {}) override { return Result::NOT_INITIALIZED; }
};

} // namespace engine
