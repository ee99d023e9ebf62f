#pragma once
// One line of a skin's description in the selected-skin panel. Every frame it lays
// out its parent again, so the boxes follow the sizes of their texts at once.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class SkinDescriptionBox : public engine::Component {
public:
    engine::ObjectRef<engine::Text> description;

    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
