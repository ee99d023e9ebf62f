#include "menus/LanguageSelectMenu.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void LanguageSelectMenu::Load() {}

void LanguageSelectMenu::Register(engine::TypeRegistry& registry) {
    registry.Add<LanguageSelectMenu>("LanguageSelectMenu");
}

} // namespace game
