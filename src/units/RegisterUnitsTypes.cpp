#include "units/RegisterUnitsTypes.h"

#include "engine/object/TypeRegistry.h"
#include "units/Arrow.h"
#include "units/Barricade.h"

namespace game {

void RegisterUnitsTypes(engine::TypeRegistry& registry) {
    Arrow::Register(registry);
    GutSpinner::Register(registry);
    ArrowEffect::Register(registry);
    Barricade::Register(registry);
}

} // namespace game
