#include "core/TeamAi.h"

namespace game {

TeamAi::TeamAi(Team* team) : team(team) {}

void TeamAi::Update() {}

} // namespace game
