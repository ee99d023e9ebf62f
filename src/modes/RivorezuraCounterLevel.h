#pragma once
// A counter-attack level: the enemy waits in defence until one of its units is hurt
// (by anything) or the sun has set, then attacks for good. The user wins by wiping
// out the enemy's army once every timed reinforcement has come; the desperation
// group does not count, and the enemy statue's fall ends nothing.
#include "modes/SunsetLevel.h"

namespace game {

class RivorezuraCounterLevel : public SunsetLevel {
public:
    bool hasBeenAgroed = false;

    void Start() override;
    void FrameStep() override;
    void UpdateWinCondition() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
