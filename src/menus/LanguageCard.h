#pragma once
// One card of the language menu: the language it stands for and the mark shown
// while that language is the current one (when unset, its child "Selected", so every
// copy of a template card finds its own).
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class LanguageCard : public engine::Component {
public:
    engine::ObjectRef<engine::GameObject> selectedImage;
    /// The localization's language code ("en", "de").
    std::string languageIdentifier;

    /// Fills the unset parts from the children (also before the card is first shown).
    void FindParts();
    void OnCreate() override { FindParts(); }
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
