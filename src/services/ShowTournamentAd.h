#pragma once
// A rewarded video shown unasked when the tournament screen is reached from a
// tournament match that is still running or was won.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class ShowTournamentAd : public engine::Component {
public:
    /// Whether the start hook would show the video now.
    static bool IsDue();
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
