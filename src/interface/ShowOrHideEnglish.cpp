/*
 * Flips two linked objects on each enable; the references are checked separately, so an unset one
 * skips only its own half of the swap and the other half still happens.
 */
#include "interface/ShowOrHideEnglish.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void ShowOrHideEnglish::OnEnable() {
    if (engine::GameObject* shown = english.Get()) shown->SetActive(false);
    if (engine::GameObject* other = alternate.Get()) other->SetActive(true);
}

void ShowOrHideEnglish::Register(engine::TypeRegistry& registry) {
    registry.Add<ShowOrHideEnglish>("ShowOrHideEnglish")
        .Field("english", &ShowOrHideEnglish::english, "the English artwork, hidden when enabled")
        .Field("alternate", &ShowOrHideEnglish::alternate, "its alternative, shown when enabled");
}

} // namespace game
