#pragma once
// A leaderboard button that hides itself at start: the main menu's own button does
// the work.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class AndroidLeaderboardButton : public engine::Component {
public:
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
