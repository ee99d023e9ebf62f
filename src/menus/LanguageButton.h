#pragma once
// The main menu's language button: it names the current language in that language
// ("English", "Deutsch") and opens the language menu.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class LanguageSelectMenu;

class LanguageButton : public engine::Component {
public:
    engine::ObjectRef<LanguageSelectMenu> languageSelectMenu;
    /// Shows the current language's name; may be absent.
    engine::ObjectRef<engine::Text> languageName;

    void Start() override;
    /// Shows the current language.
    void UpdateFlag();
    /// Shows the language menu.
    void Open();

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
