/*
 * Passes one registry to the Register functions of the game's modes and their helpers, so a single
 * call makes them known to the engine. A type added to this group needs both its include and its
 * call here.
 */
#include "modes/RegisterModesTypes.h"

#include "engine/object/TypeRegistry.h"
#include "modes/AmbushLevel.h"
#include "modes/ArenaLevel.h"
#include "modes/EndlessDeadAlert.h"
#include "modes/EndlessDeadAlertManager.h"
#include "modes/EndlessDeadSurvivingUnit.h"
#include "modes/EndlessDeadSurvivorsDisplay.h"
#include "modes/EndlessDeads.h"
#include "modes/EndlessDeadsBarricadeUpgrade.h"
#include "modes/EndlessDeadsNewUnitMenu.h"
#include "modes/GiantBossLevel.h"
#include "modes/LastAmbushLevel.h"
#include "modes/Personality.h"
#include "modes/PersonalityMessage.h"
#include "modes/RivorezuraCounterLevel.h"
#include "modes/SunsetLevel.h"
#include "modes/SuperDeathMatchLevel.h"
#include "modes/TournamentLevel.h"
#include "modes/Tutorial.h"
#include "modes/TutorialArrow.h"

namespace game {

void RegisterModesTypes(engine::TypeRegistry& registry) {
    Personality::Register(registry);
    TournamentLevel::Register(registry);
    SuperDeathMatchLevel::Register(registry);
    PersonalityMessage::Register(registry);
    EndlessDeads::Register(registry);
    // This type has no include of its own name; its declaration arrives through one of the headers
    // above.
    EndlessDeadsNightBackground::Register(registry);
    EndlessDeadsBarricadeUpgrade::Register(registry);
    TutorialArrow::Register(registry);
    Tutorial::Register(registry);
    // Stands ahead of LastAmbushLevel and RivorezuraCounterLevel, which name SunsetLevel as their
    // base, so the base is already registered when they are added.
    SunsetLevel::Register(registry);
    AmbushLevel::Register(registry);
    LastAmbushLevel::Register(registry);
    RivorezuraCounterLevel::Register(registry);
    ArenaLevel::Register(registry);
    GiantBossLevel::Register(registry);
    EndlessDeadAlert::Register(registry);
    EndlessDeadAlertManager::Register(registry);
    EndlessDeadsNewUnitMenu::Register(registry);
    EndlessDeadSurvivorsDisplay::Register(registry);
    EndlessDeadSurvivingUnit::Register(registry);
}

} // namespace game
