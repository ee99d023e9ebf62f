/*
 * Sets the visibility of contentToShow again on each frame step from the number of owned chests:
 * at 0 it hides, from 1 up it shows.
 */
#include "menus/HideOrShowOpenChest.h"

#include "engine/object/TypeRegistry.h"
#include "menus/ChestMenu.h"
#include "progress/WidgetParts.h"

namespace game {

void HideOrShowOpenChest::FrameStep() { ShowPart(contentToShow, ChestMenu::OwnedChests() > 0); }

void HideOrShowOpenChest::Register(engine::TypeRegistry& registry) {
    registry.Add<HideOrShowOpenChest>("HideOrShowOpenChest")
        .Field("contentToShow", &HideOrShowOpenChest::contentToShow, "shown while a chest is owned");
}

} // namespace game
