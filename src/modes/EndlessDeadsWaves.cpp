// The endless night's wave generator: the night's rating, the kinds it may bring,
// the budget shared among them, and the dead brought out over the night.
#include "modes/EndlessDeads.h"

namespace game {

void EndlessDeads::SpawnWave(float, float, bool) {}
EndlessDeads::Wave EndlessDeads::PickWaveToSpawn(int32_t) { return {}; }
int32_t EndlessDeads::GetWaveRating(int32_t) { return 0; }
EndlessDeads::Wave EndlessDeads::StandardWave(int32_t, int32_t) { return {}; }
EndlessDeads::Wave EndlessDeads::BuildWave(int32_t, const std::vector<UnitType>&, bool) { return {}; }
std::vector<UnitType> EndlessDeads::PickN(const std::vector<UnitType>&, int32_t) { return {}; }
std::vector<UnitType> EndlessDeads::PickUnseen(const std::vector<UnitType>&) { return {}; }
std::vector<EndlessDeads::WaveUnit> EndlessDeads::GetWaveUnitsFromTypes(const std::vector<UnitType>&) const { return {}; }
void EndlessDeads::BuildUnitDelayed(UnitType, float) {}
Unit* EndlessDeads::BuildUnit(UnitType) { return nullptr; }
Unit* EndlessDeads::SpawnUnit(UnitType) { return nullptr; }
float EndlessDeads::NightScaling() const { return 1.0f; }
Unit* EndlessDeads::RiserSpawn(bool) { return nullptr; }
void EndlessDeads::HookRiserSpawner() {}
void EndlessDeads::UnhookRiserSpawner() {}

} // namespace game
