#pragma once
// Keeps its object's drawing depth at another object's y every frame, so a piece
// that rides on a unit (a banner, a shadow) draws among the figures by that unit's
// place on the field.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class CorrectDepth : public engine::Component {
public:
    /// Whose y sets the depth; none: the object's own y.
    engine::ObjectRef<engine::GameObject> target;

    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
