#pragma once
// The neutral barricade in the middle of the field: a unit of neither side.
#include "core/Ai.h"
#include "core/Unit.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Renderer; class TypeRegistry; }

namespace game {

class Barricade : public Unit {
public:
    engine::ObjectRef<engine::Renderer> renderer; ///< the drawn stones

    /// With no team it belongs to neither side.
    void Init(Team* team) override;
    void CreateHealthBar() override;
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;
    void FrameStep() override;
    void PhysicsStep() override;
    static void Register(engine::TypeRegistry& registry);
};

/// The barricade decides nothing; it has a behaviour object like every unit.
class BarricadeAi : public Ai {
public:
    using Ai::Ai;
    void Update() override {}
};

} // namespace game
