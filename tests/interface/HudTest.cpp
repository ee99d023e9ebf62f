#include <gtest/gtest.h>

#include <string>

#include "core/Game.h"
#include "core/Level.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "support/MatchFixture.h"

namespace {

using game::Game;
using game::Hud;
using game::Team;
using game::UnitType;

class HudTest : public matchtest::MatchFixture {
protected:
    /// A click through the pointer path a player uses.
    void Click(engine::GameObject& object) {
        auto* rect = object.GetComponent<engine::RectTransform>();
        ASSERT_NE(rect, nullptr) << object.Path();
        const engine::Vec2 at = rect->ScreenCenter();
        input->InjectMouseMove(at);
        input->InjectMouseDown(0, at);
        RunFrames(1);
        input->InjectMouseUp(0, at);
        RunFrames(1);
    }

    static engine::GameObject* BuildButton(const std::string& kind) {
        for (auto& ref : Hud::instance->unitBuildButtons)
            if (ref && ref->Name() == kind) return ref.Get();
        return nullptr;
    }
};

TEST_F(HudTest, OnlyTheLevelsKindsHaveBuildButtonsWithTheirCosts) {
    StartMatch("Level1", false);
    ASSERT_NE(Hud::instance, nullptr);
    ASSERT_EQ(Hud::instance->unitBuildButtons.size(), 6u);
    for (const char* kind : {"ARCHER", "VUVIVAZU", "VEVERORO", "GIANT"}) {
        ASSERT_NE(BuildButton(kind), nullptr) << kind;
        EXPECT_FALSE(BuildButton(kind)->ActiveSelf()) << kind;
    }
    for (auto [name, kind] : {std::pair{"MINER", UnitType::MINER}, std::pair{"RIVOREZURA", UnitType::RIVOREZURA}}) {
        engine::GameObject* button = BuildButton(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->ActiveSelf()) << name;
        auto* cost = button->FindChild("Cost")->GetComponent<engine::Text>();
        ASSERT_NE(game::Unit::GetUnitData(kind), nullptr);
        EXPECT_EQ(cost->text, std::to_string(game::Unit::GetUnitData(kind)->GetCost(true))) << name;
        EXPECT_FALSE(button->FindChild("Cancel")->ActiveSelf()) << "nothing is queued yet";
    }
}

TEST_F(HudTest, CountersShowGoldAndPopulation) {
    Game& game = StartMatch("Level1");
    RunFrames(1);
    EXPECT_EQ(Hud::instance->goldText->text, std::to_string(game.friendlyTeam->gold));
    EXPECT_EQ(Hud::instance->populationText->text, std::to_string(game.friendlyTeam->GetPopulation()) + "/40");
    game.friendlyTeam->gold = 1234;
    RunFrames(1);
    EXPECT_EQ(Hud::instance->goldText->text, "1234");
}

TEST_F(HudTest, BuildButtonsOrderOnlyAtNormalSpeed) {
    Game& game = StartMatch("Level1");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    team.gold = 1000;
    engine::GameObject* miner = BuildButton("MINER");
    ASSERT_NE(miner, nullptr);

    for (float scale : {0.0f, 0.5f}) {
        engine::Time::SetTimeScale(scale);
        const int32_t population = team.GetPopulation();
        Click(*miner);
        EXPECT_EQ(team.GetPopulation(), population) << "time scale " << scale;
        EXPECT_EQ(team.gold, 1000) << "time scale " << scale;
    }

    engine::Time::SetTimeScale(1.0f);
    const int32_t population = team.GetPopulation();
    Click(*miner);
    EXPECT_EQ(team.GetPopulation(), population + 1);
    EXPECT_LT(team.gold, 1000);
    EXPECT_TRUE(miner->FindChild("Cancel")->ActiveSelf()) << "an order waits";

    Click(*miner->FindChild("Cancel"));
    EXPECT_EQ(team.GetPopulation(), population);
    EXPECT_EQ(team.gold, 1000) << "the order was refunded";
    EXPECT_FALSE(miner->FindChild("Cancel")->ActiveSelf());
}

TEST_F(HudTest, AnOrderWithoutTheGoldFlashesTheGoldCounter) {
    Game& game = StartMatch("Level1");
    RunFrames(1);
    engine::Animator* gold = Hud::instance->goldAnimator.Get();
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->CurrentStateName(), "Idle");
    game.friendlyTeam->gold = 0;
    Click(*BuildButton("MINER"));
    EXPECT_EQ(gold->CurrentStateName(), "NotEnough");
    EXPECT_EQ(Hud::instance->populationAnimator->CurrentStateName(), "Idle");
    RunFrames(60);
    EXPECT_EQ(gold->CurrentStateName(), "Idle") << "the flash ends";
}

TEST_F(HudTest, StanceTogglesSetTheUsersStance) {
    Game& game = StartMatch("Level1");
    RunFrames(1);
    Team& team = *game.friendlyTeam;
    ASSERT_EQ(team.stance, Team::Stance::DEFEND);
    EXPECT_TRUE(Hud::instance->defendButton->isOn);

    Click(Hud::instance->attackButton->Owner());
    EXPECT_EQ(team.stance, Team::Stance::ATTACK);
    EXPECT_TRUE(Hud::instance->attackButton->isOn);
    EXPECT_FALSE(Hud::instance->defendButton->isOn);

    Click(Hud::instance->garrisonButton->Owner());
    EXPECT_EQ(team.stance, Team::Stance::GARRISON);

    // A stance set elsewhere (a level's script) shows on the toggles.
    team.Defend();
    RunFrames(1);
    EXPECT_TRUE(Hud::instance->defendButton->isOn);
    EXPECT_FALSE(Hud::instance->garrisonButton->isOn);
}

TEST_F(HudTest, TheBriefingsCloseButtonStartsTheMatch) {
    Game& game = StartMatch("Level1", false);
    engine::GameObject* close = Hud::instance->startOfGameScroll->Owner().FindChild("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(Hud::instance->startOfGameScroll->titleText->key, game::Level::instance->title);
    Click(*close);
    EXPECT_TRUE(game.hasStarted);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Hud::instance->startOfGameScroll->Owner().ActiveSelf());
}

} // namespace
