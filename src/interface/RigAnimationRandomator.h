#pragma once
// Picks the next animation of a figure by weight each time the current one
// completes (a loop completes at the end of every cycle), at a slightly random
// speed, so a crowd of one template idles unevenly. It listens to the object's
// interface skeleton and its world skeleton, whichever are there when it starts.
// With every weight 0 (or no entries) the animation never changes.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldTable.h"

namespace engine {
class AnimationState;
class TypeRegistry;
} // namespace engine

namespace game {

class RigAnimationRandomator : public engine::Component {
public:
    struct WeightedAnimation {
        std::string animation;
        float weight = 1.0f;
        static void Describe(engine::FieldTable<WeightedAnimation>& t);
    };

    // Speed ranges of the two kinds of skeleton.
    static constexpr float UI_SPEED_MIN = 0.9f, UI_SPEED_MAX = 1.05f;
    static constexpr float WORLD_SPEED_MIN = 0.8f, WORLD_SPEED_MAX = 1.05f;

    std::vector<WeightedAnimation> animations;

    void Start() override;
    /// The entry a draw v in [0, 1] picks, or null when none qualifies.
    const WeightedAnimation* Pick(float v) const;
    static void Register(engine::TypeRegistry& registry);

private:
    void Next(engine::AnimationState& state, float minSpeed, float maxSpeed);
    float total = 0.0f;
};

} // namespace game
