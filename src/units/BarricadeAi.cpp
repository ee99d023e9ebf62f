#include "units/BarricadeAi.h"

namespace game {

void BarricadeAi::Update() {}

} // namespace game
