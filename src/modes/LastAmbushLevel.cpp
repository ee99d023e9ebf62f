/*
 * Each frame runs the sun's clock and orders the enemy to attack until a winner is set. The win
 * check tests the friendly statue first, so its fall counts as a loss even when the last enemy is
 * gone too.
 */
#include "modes/LastAmbushLevel.h"

#include "core/Game.h"
#include "core/Team.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void LastAmbushLevel::FrameStep() {
    Level::FrameStep();
    Game* game = Game::instance;
    if (!game || game->winningTeam) return;
    AdvanceSun(engine::Time::DeltaTime());
    if (game->enemyTeam) game->enemyTeam->Attack();
}

void LastAmbushLevel::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game) return;
    if (FriendlyStatueFell()) game->Lose();
    else if (HasSunSet() && EnemyArmyGone()) game->Win();
}

void LastAmbushLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<LastAmbushLevel>("LastAmbushLevel").Base<SunsetLevel>();
}

} // namespace game
