#include "modes/RegisterModesTypes.h"

#include "engine/object/TypeRegistry.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsBarricadeUpgrade.h"
#include "modes/GiantBossLevel.h"
#include "modes/Personality.h"
#include "modes/TournamentLevel.h"
#include "modes/TutorialArrow.h"

namespace game {

void RegisterModesTypes(engine::TypeRegistry& registry) {
    Personality::Register(registry);
    TournamentLevel::Register(registry);
    EndlessDeads::Register(registry);
    EndlessDeadsBarricadeUpgrade::Register(registry);
    TutorialArrow::Register(registry);
    GiantBossLevel::Register(registry);
}

} // namespace game
