#pragma once
// Every component type of the engine and the game, registered once at start (and by
// the scenario tests, which build real scenes).
#include "core/RegisterCoreTypes.h"
#include "engine/EngineTypes.h"
#include "engine/object/TypeRegistry.h"
#include "interface/RegisterInterfaceTypes.h"
#include "menus/RegisterMenusTypes.h"
#include "modes/RegisterModesTypes.h"
#include "progress/RegisterProgressTypes.h"
#include "services/RegisterServicesTypes.h"
#include "units/RegisterUnitsTypes.h"

namespace app {

inline void RegisterGameTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineTypes(registry);
    game::RegisterCoreTypes(registry);
    game::RegisterUnitsTypes(registry);
    game::RegisterInterfaceTypes(registry);
    game::RegisterProgressTypes(registry);
    game::RegisterModesTypes(registry);
    game::RegisterMenusTypes(registry);
    game::RegisterServicesTypes(registry);
}

} // namespace app
