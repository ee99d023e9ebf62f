#pragma once
// Starts its animator on the first frame after the object is shown, not in the
// frame that shows it: each enable switches the animator off (which sends it back
// to its first state) and the next frame switches it on again. A panel shown again
// replays its animation from the start.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class AnimateAfterLoad : public engine::Component {
public:
    void OnEnable() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
