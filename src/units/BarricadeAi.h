#pragma once
// The barricade decides nothing; it has a behaviour object only because every unit has one.
#include "core/Ai.h"

namespace game {

class BarricadeAi : public Ai {
public:
    using Ai::Ai;
    void Update() override;
};

} // namespace game
