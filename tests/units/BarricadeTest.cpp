// The neutral barricade: its own bar, and breaking it.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "support/MatchFixture.h"
#include "units/Barricade.h"

namespace {

using game::Barricade;

class BarricadeTest : public matchtest::MatchFixture {
protected:
    Barricade* Place() {
        engine::GameObject* object = templates->Instantiate("Units/Barricade");
        Barricade* barricade = object ? object->GetComponent<Barricade>() : nullptr;
        if (barricade) barricade->Init(nullptr);
        return barricade;
    }
};

TEST_F(BarricadeTest, ItBelongsToNoSideAndShowsItsBarOnlyOnceStruck) {
    UseContent();
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    EXPECT_EQ(barricade->team, nullptr);
    EXPECT_EQ(barricade->type, game::UnitType::BARRICADE);
    EXPECT_EQ(barricade->health, barricade->maxHealth);
    ASSERT_NE(barricade->ai, nullptr);
    ASSERT_TRUE(barricade->healthBar);
    game::HealthBar& bar = *barricade->healthBar;
    RunFrames(3);
    EXPECT_FALSE(bar.Owner().ActiveSelf()) << "hidden at full health";

    barricade->health = barricade->maxHealth * 0.5f;
    RunFrames(1);
    EXPECT_TRUE(bar.Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(bar.BarAmount(), 1.0f) << "shown first, eased from the next frame";
    RunFrames(1);
    EXPECT_NEAR(bar.BarAmount(), 0.95f, 1e-4f);
}

TEST_F(BarricadeTest, BreakingItTakesItOffTheFieldsListAtOnce) {
    game::Game& match = StartMatch("Level1");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    match.barricades.push_back(barricade);
    barricade->Kill(false, 1, false);
    EXPECT_TRUE(barricade->IsDead());
    EXPECT_EQ(std::count(match.barricades.begin(), match.barricades.end(), barricade), 0);
    EXPECT_FALSE(barricade->healthBar->Owner().ActiveSelf());
    RunGameSeconds(0.5);
    EXPECT_FALSE(barricade->Owner().ActiveSelf());
}

} // namespace
