#pragma once
// The swordsman's behaviour: the base decisions, preceded by the jump trigger. A
// front-column swordsman running fast at its target leaps when its position one
// second ahead meets the target's attack spot (led by the target's own motion).
#include "core/Ai.h"
#include "engine/object/Handle.h"

namespace engine { class Rigidbody2D; }

namespace game {

class RivorezuraAi : public Ai {
public:
    /// Slowest run in x (units a second) at which a leap is considered.
    static constexpr float JUMP_MIN_SPEED = 2.0f;
    /// The leap starts when the predicted x is this close to the aim point ...
    static constexpr float JUMP_X_TOLERANCE = 0.05f;
    /// ... and the target stands within this much depth.
    static constexpr float JUMP_Y_TOLERANCE = 0.3f;
    /// Share of the target's x velocity the aim leads by.
    static constexpr float TARGET_LEAD = 0.8f;

    explicit RivorezuraAi(Unit* unit);

    engine::Handle<engine::Rigidbody2D> rigidbody2d; ///< the unit's body, taken at construction

    void Update() override;
    /// Whether the jump trigger fires now (the unit's cooldown not considered).
    bool ShouldJump();
};

} // namespace game
