#pragma once
// The neutral barricade in the middle of the field: a unit of neither side that both
// sides strike and that stands in their way (Game::barricades) until it breaks. It
// has no skeleton, movement or status effects and no death animation: broken, it
// vanishes at once in a burst of stone chips. Its bar stays hidden until it is first
// struck and always shows the bar's "bad" colour, since it is everybody's enemy.
#include "core/Unit.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Renderer; class TypeRegistry; }

namespace game {

class Barricade : public Unit {
public:
    engine::ObjectRef<engine::Renderer> renderer; ///< the drawn stones

    /// With no team it belongs to neither side.
    /// Chip bursts of a breaking barricade, and chips per burst (either, evenly).
    static constexpr int32_t BREAK_BURSTS = 50;
    static constexpr int32_t BREAK_CHIPS_MIN = 1;
    static constexpr int32_t BREAK_CHIPS_MAX = 2;

    /// With no team it belongs to neither side. Prepares itself without the base Init.
    void Init(Team* team) override;
    void CreateHealthBar() override;
    /// Nothing: the barricade does none of a unit's physics-step work.
    void PhysicsStep() override;
    void Poison(int32_t amount) override;
    /// Hidden at full health, shown on the frame after the first damage, then eased.
    void FrameStep() override;
    void Freeze() override;
    void Slow() override;
    void Burn() override;
    /// Off the field at once: out of Game::barricades, deactivated, chips thrown.
    /// Without a stone-chip emitter it breaks without chips.
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
