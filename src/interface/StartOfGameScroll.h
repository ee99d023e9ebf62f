#pragma once
// The briefing scroll shown at the start of a match: the level's title, description
// and objective over stopped time; its button starts the match.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class GameObject; class Text; class TypeRegistry; }

namespace game {

class StartOfGameScroll : public engine::Component {
public:
    engine::ObjectRef<engine::Text> title, description, objective;
    /// The survivors carried into an endless night; shown only in that mode.
    engine::ObjectRef<engine::GameObject> endlessDeadSurvivorsDisplay;
    /// Filled by the endless night.
    engine::ObjectRef<engine::Text> endlessDeadGold;

    /// Time stops while the briefing is read.
    void Start() override;
    /// Fills the texts from the level and plays "ScrollOpen".
    void Load();
    /// The scroll's button: hides the scroll, time runs, the match starts.
    void Close();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
