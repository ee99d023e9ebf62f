#include "units/RegisterUnitsTypes.h"

#include "engine/object/TypeRegistry.h"
#include "units/Barricade.h"

namespace game {

void RegisterUnitsTypes(engine::TypeRegistry& registry) {
    Barricade::Register(registry);
}

} // namespace game
