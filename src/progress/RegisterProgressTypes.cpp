#include "progress/RegisterProgressTypes.h"

#include "engine/object/TypeRegistry.h"
#include "progress/DailyChest.h"
#include "progress/SaveSlot.h"

namespace game {

void RegisterProgressTypes(engine::TypeRegistry& registry) {
    SaveSlot::Register(registry);
    DailyChest::Register(registry);
}

} // namespace game
