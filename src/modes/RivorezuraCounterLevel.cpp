/*
 * Holds the enemy in defence and then switches it to attack for good. FrameStep sets hasBeenAgroed
 * once the enemy team has a damage time above zero, and no code here clears it; the order is given
 * anew each frame until there is a winner.
 */
#include "modes/RivorezuraCounterLevel.h"

#include <algorithm>

#include "core/Game.h"
#include "core/Team.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RivorezuraCounterLevel::Start() {
    Level::Start();
    timeElapsed = 0.0f;
    // With looping off, the background track plays through once instead of starting over.
    if (Game* game = Game::instance)
        if (engine::AudioSource* music = game->backgroundMusic.Get()) music->loop = false;
}

void RivorezuraCounterLevel::FrameStep() {
    Level::FrameStep();
    Game* game = Game::instance;
    if (!game || game->winningTeam) return;
    AdvanceSun(engine::Time::DeltaTime());
    Team* enemy = game->enemyTeam.get();
    if (!enemy) return;
    if (enemy->lastTeamDamagedTime > 0.0f) hasBeenAgroed = true;
    if (HasSunSet() || hasBeenAgroed) enemy->Attack();
    else enemy->Defend();
}

void RivorezuraCounterLevel::UpdateWinCondition() {
    Game* game = Game::instance;
    if (!game) return;
    if (FriendlyStatueFell()) {
        game->Lose();
        return;
    }
    // Before the briefing closes neither army stands yet.
    if (!game->hasStarted) return;
    // An empty list of groups counts as all come, so a level without timed reinforcements is won
    // as soon as the army is gone.
    const bool allCame = std::all_of(enemyTeam.spawnGroups.begin(), enemyTeam.spawnGroups.end(),
                                     [](const SpawnGroup& group) { return group.hasSpawned; });
    if (allCame && EnemyArmyGone()) game->Win();
}

void RivorezuraCounterLevel::Register(engine::TypeRegistry& registry) {
    registry.Add<RivorezuraCounterLevel>("RivorezuraCounterLevel")
        .Base<SunsetLevel>()
        .Field("hasBeenAgroed", &RivorezuraCounterLevel::hasBeenAgroed, "the enemy was hurt and attacks for good");
}

} // namespace game
