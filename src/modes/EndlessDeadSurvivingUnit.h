#pragma once
// One card of the endless briefing's survivors display: a kind's picture and its count.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Image; class Text; class TypeRegistry; }

namespace game {

class EndlessDeadSurvivingUnit : public engine::Component {
public:
    engine::ObjectRef<engine::Image> image;
    engine::ObjectRef<engine::Text> text;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
