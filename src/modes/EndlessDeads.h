#pragma once
// The endless night-survival level.
#include <cstdint>

#include "core/Level.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndlessDeads : public Level {
public:
    static inline int32_t zombiesKilledBefore = 0; ///< the run's kills when this night began
    GAME_TYPE GetGameType() const override { return GAME_TYPE::ENDLESS_DEADS; }
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
