#pragma once
// Shows a part of a menu only while a chest is owned, with the owned count.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class ChestInventoryCount : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> partToHide;
    engine::ObjectRef<engine::Text> inventory;

    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
