/*
 * Finds the card's mark by child name when none is set; a mark already set is kept, so OnCreate
 * and LanguageSelectMenu::Load can both call FindParts on the same card.
 */
#include "menus/LanguageCard.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void LanguageCard::FindParts() {
    if (!selectedImage.Get())
        if (engine::GameObject* mark = Owner().FindChild("Selected")) selectedImage.target = mark;
}

void LanguageCard::Register(engine::TypeRegistry& registry) {
    registry.Add<LanguageCard>("LanguageCard")
        .Field("selectedImage", &LanguageCard::selectedImage, "shown while its language is the current one")
        .Field("languageIdentifier", &LanguageCard::languageIdentifier, "the language code it chooses");
}

} // namespace game
