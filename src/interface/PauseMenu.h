#pragma once
// The pause screen of a match: while it is shown the match is paused (time scale 0,
// set again every frame in case something else lifts it); hiding it resumes.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class PauseMenu : public engine::Component {
public:
    void OnEnable() override;
    void FrameStep() override;
    void OnDisable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
