#include "units/CastleArchers.h"

namespace game {

CastleArchers::CastleArchers(Team* team) : team(team) {}
void CastleArchers::Update() {}

} // namespace game
