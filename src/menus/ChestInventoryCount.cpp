/*
 * Polls ChestMenu::OwnedChests each frame, so the count follows purchases and openings without any
 * event; the number is written even at zero, while the part is hidden.
 */
#include "menus/ChestInventoryCount.h"

#include <string>

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "menus/ChestMenu.h"
#include "progress/WidgetParts.h"

namespace game {

void ChestInventoryCount::FrameStep() {
    const int32_t owned = ChestMenu::OwnedChests();
    ShowPart(partToHide, owned > 0);
    ShowText(inventory.Get(), std::to_string(owned));
}

void ChestInventoryCount::Register(engine::TypeRegistry& registry) {
    registry.Add<ChestInventoryCount>("ChestInventoryCount")
        .Field("partToHide", &ChestInventoryCount::partToHide, "shown while a chest is owned")
        .Field("inventory", &ChestInventoryCount::inventory, "owned chests");
}

} // namespace game
