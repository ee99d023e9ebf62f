#pragma once
// Keeps a figure moving while the game is paused (a menu's mascot over a stopped
// match): each frame at time scale 0 it advances its world skeleton by the real
// frame time. At any other scale, or when the skeleton already runs on real time,
// it leaves the skeleton to its own update, so no skeleton advances twice a frame.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine {
class SkeletonAnimation;
class TypeRegistry;
} // namespace engine

namespace game {

class RigAnimatorWhenGamePaused : public engine::Component {
public:
    void Start() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Handle<engine::SkeletonAnimation> skeleton;
};

} // namespace game
