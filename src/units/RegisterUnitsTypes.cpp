/*
 * Passes one registry through the static Register of each type listed, so a single call makes them
 * all known to it. The work is done by the types themselves, each adding its own name, base and
 * fields; this function holds only the list.
 */
#include "units/RegisterUnitsTypes.h"

#include "engine/object/TypeRegistry.h"
#include "units/Archer.h"
#include "units/Arrow.h"
#include "units/ArrowVolley.h"
#include "units/Barricade.h"
#include "units/Blood.h"
#include "units/ConversionChannel.h"
#include "units/Diziv.h"
#include "units/ExplosionScorch.h"
#include "units/Giant.h"
#include "units/GiantBoss.h"
#include "units/GroundSlam.h"
#include "units/LazerBeam.h"
#include "units/Lightning.h"
#include "units/Miner.h"
#include "units/MinerGoldRush.h"
#include "units/Minion.h"
#include "units/Rivorezura.h"
#include "units/RivorezuraRage.h"
#include "units/SpawnDiziv.h"
#include "units/SpearUpgradePicker.h"
#include "units/StoneParticleSystem.h"
#include "units/SummonElite.h"
#include "units/SummonGiant.h"
#include "units/SummonGoldenVuvivazu.h"
#include "units/TurretPower.h"
#include "units/Veveroro.h"
#include "units/Vuvivazu.h"
#include "units/VuvivazuMadness.h"
#include "units/Zombie.h"

namespace game {

// A new type needs both its include above and a call here; without the call its Register is not
// reached from this function. Minion and Rivorezura name Unit as their base, the rage and gold
// rush powers name Spell, and neither base has a call in this list.
void RegisterUnitsTypes(engine::TypeRegistry& registry) {
    Archer::Register(registry);
    Arrow::Register(registry);
    // GutSpinner and ArrowEffect have no include under their own names; their declarations come in
    // through another header above.
    GutSpinner::Register(registry);
    ArrowEffect::Register(registry);
    ArrowVolley::Register(registry);
    Barricade::Register(registry);
    Miner::Register(registry);
    MinerGoldRush::Register(registry);
    Rivorezura::Register(registry);
    RivorezuraRage::Register(registry);
    StoneParticleSystem::Register(registry);
    Vuvivazu::Register(registry);
    VuvivazuMadness::Register(registry);
    SpearUpgradePicker::Register(registry);
    Zombie::Register(registry);
    ConversionChannel::Register(registry);
    Lightning::Register(registry);
    // LineSubLightning likewise has no include of its own name.
    LineSubLightning::Register(registry);
    Blood::Register(registry);
    Diziv::Register(registry);
    ExplosionScorch::Register(registry);
    Minion::Register(registry);
    SpawnDiziv::Register(registry);
    Veveroro::Register(registry);
    Giant::Register(registry);
    GiantBoss::Register(registry);
    GroundSlam::Register(registry);
    LazerBeam::Register(registry);
    SummonElite::Register(registry);
    SummonGiant::Register(registry);
    SummonGoldenVuvivazu::Register(registry);
    TurretPower::Register(registry);
}

} // namespace game
