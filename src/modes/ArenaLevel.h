#pragma once
// A level with no win rule of its own: neither statue's fall ends the match, only a
// development key or leaving it. No campaign level uses it.
#include "core/Level.h"

namespace engine { class TypeRegistry; }

namespace game {

class ArenaLevel : public Level {
public:
    void UpdateWinCondition() override {}
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
