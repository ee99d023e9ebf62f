/*
 * Casting the gold rush only starts the base spell and plays a sound; the two increases are plain
 * data for the miners to read.
 */
#include "units/MinerGoldRush.h"

#include "core/SoundManager.h"
#include "core/Team.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"

namespace game {

namespace {
constexpr const char* CAST_SOUND = "MinerGoldRush";
} // namespace

MinerGoldRush::MinerGoldRush() { item = ShopData::Item::MINER_GOLD_RUSH; }

void MinerGoldRush::Start() {
    Spell::Start();
    const engine::Camera* camera = engine::Camera::Main();
    // The sound is placed at the main camera, or at the spell's own object when there is no
    // camera.
    const engine::Vec3 at = camera ? camera->Owner().GetTransform().Position() : Owner().GetTransform().Position();
    SoundManager::PlayRandomSound(CAST_SOUND, at, 0.7f, false, 1, SoundManager::MIXER_GROUP::UI);
}

void MinerGoldRush::FrameStep() { Spell::FrameStep(); }

// A missing side answers false before its stance is read.
bool MinerGoldRush::AiShouldCast(Team* side) {
    return side && side->stance != Team::Stance::GARRISON && side->NumberOfUnitsOfType(UnitType::MINER) >= 1;
}

// The strings are the registered names, separate from the C++ member names.
void MinerGoldRush::Register(engine::TypeRegistry& registry) {
    registry.Add<MinerGoldRush>("MinerGoldRush")
        .Base<Spell>()
        .Field("miningSpeedIncrease", &MinerGoldRush::miningSpeedIncrease, "added share of the miners' strike speed")
        .Field("miningBagCapacityIncrease", &MinerGoldRush::miningBagCapacityIncrease,
               "added share of the miners' bag capacity");
}

} // namespace game
