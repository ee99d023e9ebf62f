#pragma once
// A level held until sunset against an enemy that always attacks: won once the sun
// has set and no enemy fighter is left; the enemy statue's fall ends nothing.
#include "modes/SunsetLevel.h"

namespace game {

class LastAmbushLevel : public SunsetLevel {
public:
    void FrameStep() override;
    void UpdateWinCondition() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
