#pragma once
// The campaign's defeat screen: when it is shown it writes its description, one of
// the tournament opponent's winning lines (as stored) while the tournament save slot
// is in use, else the level's tip (translated). With the tournament slot in use but
// no opponent, or an opponent without lines, the tip stands in.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class DefeatMenu : public engine::Component {
public:
    /// Unset in the scene: the text of the child "Tip".
    engine::ObjectRef<engine::Text> description;

    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
