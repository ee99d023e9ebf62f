/*
 * Passes the caller's type registry to the Register function of five player-progress components in
 * turn, leaving each class to describe itself, as SaveSlot does with its fields and methods.
 */
#include "progress/RegisterProgressTypes.h"

#include "engine/object/TypeRegistry.h"
#include "progress/DailyChest.h"
#include "progress/IntensifyPanel.h"
#include "progress/SaveSlot.h"
#include "progress/TournamentCard.h"
#include "progress/TournamentLadder.h"

namespace game {

void RegisterProgressTypes(engine::TypeRegistry& registry) {
    SaveSlot::Register(registry);
    DailyChest::Register(registry);
    TournamentCard::Register(registry);
    TournamentLadder::Register(registry);
    IntensifyPanel::Register(registry);
}

} // namespace game
