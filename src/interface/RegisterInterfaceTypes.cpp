#include "interface/RegisterInterfaceTypes.h"

#include "engine/object/TypeRegistry.h"
#include "interface/ArcherControls.h"
#include "interface/ButtonCall.h"
#include "interface/Controls.h"
#include "interface/DifficultyDisplay.h"
#include "interface/GemRewardEffect.h"
#include "interface/GemRewardEffectGem.h"
#include "interface/Hud.h"
#include "interface/HudInventory.h"
#include "interface/HudUnitButton.h"
#include "interface/InventoryCard.h"
#include "interface/ItemRewardEffect.h"
#include "interface/PauseMenu.h"
#include "interface/PointerUpCall.h"
#include "interface/SetInActiveAfterTime.h"
#include "interface/StartOfGameScroll.h"
#include "interface/UnitUnlocked.h"
#include "interface/UserInterface.h"
#include "interface/WinMenu.h"

namespace game {

void RegisterInterfaceTypes(engine::TypeRegistry& registry) {
    ButtonCall::Register(registry);
    PointerUpCall::Register(registry);
    Controls::Register(registry);
    ArcherControls::Register(registry);
    Hud::Register(registry);
    HudUnitButton::Register(registry);
    HudInventory::Register(registry);
    InventoryCard::Register(registry);
    DifficultyDisplay::Register(registry);
    PauseMenu::Register(registry);
    StartOfGameScroll::Register(registry);
    UserInterface::Register(registry);
    UnitUnlocked::Register(registry);
    WinMenu::Register(registry);
    SetInActiveAfterTime::Register(registry);
    SetInActiveAfterTimeOnDemand::Register(registry);
    GemRewardEffect::Register(registry);
    GemRewardEffectGem::Register(registry);
    ItemRewardEffect::Register(registry);
}

} // namespace game
