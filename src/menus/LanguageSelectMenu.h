#pragma once
// The language menu of the main menu's scene: its cards, one a language, let the
// user choose the language of the texts.
// Known limit: there are no cards to build yet, so Load builds nothing and the
// menu shows no choice; the texts keep the language the game started with.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class LanguageSelectMenu : public engine::Component {
public:
    /// Builds the language cards; called by the main menu when it starts.
    void Load();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
