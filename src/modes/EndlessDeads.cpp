#include "modes/EndlessDeads.h"

#include "engine/object/TypeRegistry.h"

namespace game {

void EndlessDeads::WaveUnit::Describe(engine::FieldTable<WaveUnit>& t) {
    t.Field("unitType", &WaveUnit::unitType)
        .Field("value", &WaveUnit::value)
        .Field("levelBeforeCanBeSeen", &WaveUnit::levelBeforeCanBeSeen)
        .Field("maxNumber", &WaveUnit::maxNumber);
}

void EndlessDeads::LoadBackground() { Level::LoadBackground(); }
void EndlessDeads::DestroyBackground() { Level::DestroyBackground(); }
void EndlessDeads::UpdateWinCondition() {}
void EndlessDeads::Start() {}
void EndlessDeads::FrameStep() { Level::FrameStep(); }
void EndlessDeads::OnDestroy() { Level::OnDestroy(); }
void EndlessDeads::Win() {}
void EndlessDeads::LightningStrike() {}
void EndlessDeads::Begin() {}
void EndlessDeads::SpawnWaves() {}
void EndlessDeads::Night() {}
void EndlessDeads::WaitForWin() {}
void EndlessDeads::Sunrise() {}
void EndlessDeads::End() {}
void EndlessDeads::GoTo(State next) {
    state = next;
    timeInState = 0.0f;
}
void EndlessDeads::RestoreRun() {}
void EndlessDeads::NightStep() {}
void EndlessDeads::SunriseStep() {}
void EndlessDeads::LightningStep() {}

void EndlessDeads::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeads>("EndlessDeads")
        .Base<Level>()
        .Field("nightTime", &EndlessDeads::nightTime, "seconds of game time a night lasts")
        .Field("scalingFactor", &EndlessDeads::scalingFactor, "the growth of the dead's strength")
        .Field("scalingPeriod", &EndlessDeads::scalingPeriod, "nights between two growths")
        .Field("waveUnits", &EndlessDeads::waveUnits, "the kinds the rating buys and their costs");
}

void EndlessDeadsNightBackground::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadsNightBackground>("EndlessDeadsNightBackground")
        .Field("stars", &EndlessDeadsNightBackground::stars, "the star sprites the night fades");
}

} // namespace game
