#pragma once
// One card of the achievements screen: its title, description, picture and the
// check mark shown while the achievement is unlocked. A view record: the screen
// fills it. A part left unset is its child of the same name ("Title",
// "Description", "Picture", "Check"), so every copy of a template card finds its own.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Image; class Text; class TypeRegistry; }

namespace game {

class AchievementCard : public engine::Component {
public:
    engine::ObjectRef<engine::Text> title;
    engine::ObjectRef<engine::Text> description;
    engine::ObjectRef<engine::Image> image;
    engine::ObjectRef<engine::Image> check;

    /// Fills the unset parts from the children (also before the card is first shown).
    void FindParts();
    void OnCreate() override { FindParts(); }
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
