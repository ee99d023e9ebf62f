/*
 * Shows the name of the current language and brings up the language menu. The label does not
 * follow a switch on its own: Start sets it once, and LanguageSelectMenu::Choose calls UpdateFlag
 * after a change.
 */
#include "menus/LanguageButton.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/text/Localization.h"
#include "engine/ui/Text.h"
#include "menus/LanguageSelectMenu.h"

namespace game {

void LanguageButton::Start() { UpdateFlag(); }

void LanguageButton::UpdateFlag() {
    engine::Text* text = languageName.Get();
    engine::Localization* localization = engine::Localization::Current();
    if (!text || !localization) return;
    // The current code is looked up in the list to get its display name, so "de" gives "Deutsch";
    // a code missing from the list leaves the label as it was.
    for (const engine::Localization::Language& language : localization->Languages())
        if (language.code == localization->CurrentLanguage()) text->SetText(language.name);
}

void LanguageButton::Open() {
    if (LanguageSelectMenu* menu = languageSelectMenu.Get()) menu->Owner().SetActive(true);
}

void LanguageButton::Register(engine::TypeRegistry& registry) {
    registry.Add<LanguageButton>("LanguageButton")
        .Field("languageSelectMenu", &LanguageButton::languageSelectMenu, "the language menu it opens")
        .Field("languageName", &LanguageButton::languageName, "the current language's name")
        .Method("UpdateFlag", &LanguageButton::UpdateFlag)
        .Method("Open", &LanguageButton::Open);
}

} // namespace game
