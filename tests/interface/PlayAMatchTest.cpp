// A plain match played through the player's own input path only:
// mouse clicks on the briefing, the build buttons, the stance toggles and a unit,
// keys to drive it, the release button, and then the army wins the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/Game.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/HudTestSupport.h"
#include "interface/StartOfGameScroll.h"
#include "interface/UserInterface.h"

namespace {

using game::Game;
using game::Hud;
using game::Team;
using game::Unit;
using game::UnitType;

class PlayAMatchTest : public hudtest::HudFixture {
protected:
    static int Living(const Team& team, UnitType kind) {
        int count = 0;
        for (const Unit* unit : team.units)
            if (unit->type == kind && !unit->IsDead()) ++count;
        return count;
    }
    static Unit* FirstLiving(const Team& team, UnitType kind) {
        for (Unit* unit : team.units)
            if (unit->type == kind && !unit->IsDead()) return unit;
        return nullptr;
    }
};

TEST_F(PlayAMatchTest, APlayerWinsAPlainLevelWithTheMouseAndKeysAlone) {
    Game& game = StartMatch("Skirmish", false);
    Hud& hud = *Hud::instance;
    Team& user = *game.friendlyTeam;

    engine::GameObject* close = hud.startOfGameScroll->Owner().FindChild("Close");
    ASSERT_NE(close, nullptr);
    Click(*close);
    ASSERT_TRUE(game.hasStarted) << "the briefing's button starts the match";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    engine::GameObject* minerButton = BuildButton(UnitType::MINER);
    engine::GameObject* swordButton = BuildButton(UnitType::RIVOREZURA);
    ASSERT_TRUE(minerButton && minerButton->ActiveInHierarchy());
    ASSERT_TRUE(swordButton && swordButton->ActiveInHierarchy());

    bool drove = false;
    bool attacking = false;
    for (int second = 0; second < 900 && !game.winningTeam; ++second) {
        // One more miner first, then swordsmen whenever the gold allows: the computer
        // comes early, and an army raised sooner holds it off.
        const bool wantMiner = Living(user, UnitType::MINER) + user.numberOfUnitsInBuildQueues[UnitType::MINER] < 3;
        const int before = user.GetPopulation();
        std::vector<std::pair<const Unit*, int>> fielded;
        for (const Unit* unit : user.units) fielded.emplace_back(unit, unit->population);
        if (user.GetPopulation() < Game::POPULATION_LIMIT) Click(wantMiner ? *minerButton : *swordButton);
        // The fight goes on during the click: only the fallen may lower the count.
        int fallen = 0;
        for (const auto& [unit, population] : fielded) {
            const auto still = std::find(user.units.begin(), user.units.end(), unit);
            if (still == user.units.end() || (*still)->IsDead()) fallen += population;
        }
        EXPECT_GE(user.GetPopulation() + fallen, before);

        // Once there is an army: take one swordsman, drive it forward, swing, hand it back.
        if (!drove && Living(user, UnitType::RIVOREZURA) >= 3) {
            Unit* sword = FirstLiving(user, UnitType::RIVOREZURA);
            ASSERT_NE(sword, nullptr);
            game.SetCameraPosition(sword->Owner().GetTransform().Position().x, 1.0f);
            RunFrames(1);
            ClickAt(engine::Camera::Main()->WorldToScreenPoint(sword->Owner().GetTransform().Position()).XY());
            Unit* taken = game::UserInterface::Selected();
            ASSERT_NE(taken, nullptr) << "a click on a unit takes it";
            const float startX = taken->Owner().GetTransform().Position().x;
            HoldKey(engine::KeyCode::D, 1.5);
            HoldKey(engine::KeyCode::SPACE, 0.5);
            if (!taken->IsDead()) {
                EXPECT_GT(taken->Owner().GetTransform().Position().x, startX + 1.0f) << "D drives it";
            }
            ASSERT_TRUE(hud.deselectButton);
            Click(hud.deselectButton->Owner());
            EXPECT_EQ(game::UserInterface::Selected(), nullptr) << "the release button hands it back";
            drove = true;
        }
        if (!attacking && Living(user, UnitType::RIVOREZURA) >= 10) {
            Click(hud.attackButton->Owner());
            EXPECT_EQ(user.stance, Team::Stance::ATTACK);
            attacking = true;
        }
        RunGameSeconds(1.0);
    }
    EXPECT_TRUE(drove);
    EXPECT_TRUE(attacking);
    ASSERT_NE(game.winningTeam, nullptr) << "the match is decided";
    EXPECT_EQ(game.winningTeam, game.friendlyTeam.get()) << "the player's army wins";
}

} // namespace
