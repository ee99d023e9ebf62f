#pragma once
// Advances every enabled SkeletonAnimation once per frame, after the frame hooks
// (the engine's AdvanceFrame phase): each by the frame's game-time delta, or by the
// real delta when it asks for unscaled time. Events raised by one skeleton may
// enable, disable or create others during the pass: a skeleton enabled meanwhile is
// first advanced in the next frame, one disabled meanwhile is skipped.
#include <vector>

#include "engine/loop/Engine.h"

namespace engine {

class SkeletonAnimation;

class AnimationSystem : public EngineSystem {
public:
    void AdvanceFrame(float dt) override;

    /// Called by SkeletonAnimation as it is enabled and disabled.
    static void Add(SkeletonAnimation* animation);
    static void Remove(SkeletonAnimation* animation);
    /// The enabled skeletons, in the order they were enabled (nulls during a pass).
    static const std::vector<SkeletonAnimation*>& Enabled();
};

} // namespace engine
