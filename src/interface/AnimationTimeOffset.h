#pragma once
// Replays an animation again and again after waits of game time, each wait r × the
// random period + the constant period (r uniform in [0, 1], drawn anew each time):
// AnimationTimeOffset plays its animator's state `animation` from its start;
// AnimationTimeOffsetForAnimations plays its clip player's default clip.
//
// Each enable starts the chain afresh, dropping the wait already scheduled, so
// however often the object is shown and hidden one chain runs. Like every delayed
// call the chain goes on while the component is disabled.
#include <string>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class AnimationTimeOffset : public engine::Component {
public:
    static constexpr const char* METHOD = "SetAnimation";

    /// The animator state to play (layer 0).
    std::string animation;
    float randomPeriodToWaitFor = 0.0f;
    float constantPeriodToWaitFor = 1.0f;

    /// Ends the animator's recorded playback (the animator keeps running) and starts the chain.
    void OnEnable() override;
    /// Plays the state from its start and schedules the next play.
    void SetAnimation();
    static void Register(engine::TypeRegistry& registry);
};

class AnimationTimeOffsetForAnimations : public engine::Component {
public:
    float randomPeriodToWaitFor = 0.0f;
    float constantPeriodToWaitFor = 1.0f;

    /// Stops every playing clip and starts the chain.
    void OnEnable() override;
    /// Plays the default clip and schedules the next play.
    void SetAnimation();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
