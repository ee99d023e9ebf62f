#pragma once
// A button that gives a developer a pile of gems, in development runs (--dev) only.
#include <cstdint>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class HackGems : public engine::Component {
public:
    static constexpr int32_t GEMS_PER_PRESS = 10000;

    void Give();

    /// True in development runs; otherwise logs that `what` is refused.
    static bool InDevelopment(const char* what);
    /// Adds `amount` gems and saves them, in development runs only.
    static void GiveInDevelopment(int32_t amount, const char* what);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
