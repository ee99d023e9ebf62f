#pragma once
// Shows its content (a badge, an open-chest hint) only while a chest is owned.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class HideOrShowOpenChest : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> contentToShow;

    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
