#pragma once
// Swaps a piece of English-only artwork for its alternative each time it is
// enabled: `english` goes off, `alternate` comes on. It does so in every language,
// English included, as the screens that carry it were laid out for.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class ShowOrHideEnglish : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> english;
    engine::ObjectRef<engine::GameObject> alternate;

    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
