#pragma once
// The briefing scroll shown behind stopped time at the start of a match.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class StartOfGameScroll : public engine::Component {
public:
    engine::ObjectRef<engine::Text> titleText, descriptionText, objectiveText;
    engine::ObjectRef<engine::GameObject> survivorsDisplay;

    /// Fills the texts from the level and plays "ScrollOpen".
    void Load();
    /// The close button: hides the scroll, time runs, the match starts.
    void Close();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
