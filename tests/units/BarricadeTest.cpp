// The neutral barricade: its own bar, and breaking it.
#include <algorithm>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/EventSystem.h"
#include "support/MatchFixture.h"
#include "engine/render/ParticleSystem.h"
#include "units/Barricade.h"
#include "units/StoneParticleSystem.h"

namespace {

using game::Barricade;

// Fixture for a single barricade built from its template and then read, struck or broken. Each
// test first loads content or starts a match, because Place takes the object from the fixture's
// templates. Place gives back a barricade that stands on no match list; tests about breaking push
// it onto match.barricades themselves and then look for its removal.
class BarricadeTest : public matchtest::MatchFixture {
protected:
    // Returns null when the template cannot be built or carries no Barricade, so callers assert on
    // the result before using it. Init gets a null team, which is what makes the barricade
    // neutral.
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

    // Health is written directly, past Damage, so what the test sees is the bar reacting to the
    // health ratio and not to a blow.
    barricade->health = barricade->maxHealth * 0.5f;
    RunFrames(1);
    EXPECT_TRUE(bar.Owner().ActiveSelf());
    EXPECT_FLOAT_EQ(bar.BarAmount(), 1.0f) << "shown first, eased from the next frame";
    RunFrames(1);
    // The target is 0.5 and the bar showed 1.0, so one eased frame covers 0.05 of the 0.5 still to
    // go.
    EXPECT_NEAR(bar.BarAmount(), 0.95f, 1e-4f);
}

TEST_F(BarricadeTest, ItsBarStandsAboveThePictureAtTheColliderCentre) {
    UseContent();
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    ASSERT_TRUE(barricade->healthBar);
    ASSERT_TRUE(barricade->renderer);
    ASSERT_TRUE(barricade->collider2d);
    const engine::Vec3 bar = barricade->healthBar->Owner().GetTransform().Position();
    // The two axes have different sources: x follows the collider, y the top edge of the picture
    // plus 2.5. A change to either one alone moves the bar along its own axis.
    EXPECT_NEAR(bar.x, barricade->collider2d->GetBounds().center.x, 1e-4f);
    EXPECT_NEAR(bar.y, barricade->renderer->GetBounds().Top() + 2.5f, 1e-4f);
}

TEST_F(BarricadeTest, BreakingItTakesItOffTheFieldsListAtOnce) {
    game::Game& match = StartMatch("Skirmish");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    // Registered by hand, so that a count of 0 after Kill proves a removal and not merely that it
    // was never listed.
    match.barricades.push_back(barricade);
    barricade->Kill(false, 1, false);
    EXPECT_TRUE(barricade->IsDead());
    // No frame runs between Kill and this check: the entry has to go within the call, or code
    // walking the list in the same frame would meet a dead barricade.
    EXPECT_EQ(std::count(match.barricades.begin(), match.barricades.end(), barricade), 0);
    EXPECT_FALSE(barricade->healthBar->Owner().ActiveSelf());
    RunGameSeconds(0.5);
    EXPECT_FALSE(barricade->Owner().ActiveSelf());
}

TEST_F(BarricadeTest, StatusEffectsLeaveNoTrace) {
    StartMatch("Skirmish");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    barricade->Poison(25);
    barricade->Burn();
    barricade->Slow();
    barricade->Freeze();
    // Three seconds pass so that an effect working over time, such as the poison of 25, would have
    // shown in the health.
    RunGameSeconds(3.0);
    EXPECT_EQ(barricade->poisonPerPeriod, 0);
    EXPECT_FALSE(barricade->IsBurnt());
    EXPECT_FALSE(barricade->IsSlowed());
    EXPECT_FALSE(barricade->IsFrozen());
    EXPECT_EQ(barricade->health, barricade->maxHealth) << "only Damage lowers its health";
}

TEST_F(BarricadeTest, ItsBarIsEverybodysEnemy) {
    StartMatch("Skirmish");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    ASSERT_TRUE(barricade->healthBar);
    game::HealthBar& bar = *barricade->healthBar;
    ASSERT_TRUE(bar.bar);
    const engine::Image* image = bar.bar->GetComponent<engine::Image>();
    ASSERT_NE(image, nullptr);
    // With a null team there is no friendly side to compare with, and the bar takes badColor.
    EXPECT_EQ(image->color, bar.badColor);
}

TEST_F(BarricadeTest, BreakingThrowsFiftyBurstsOfChipsAtMidDepthAroundIt) {
    game::Game& match = StartMatch("Skirmish");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    match.barricades.push_back(barricade);
    // Read after Place, since the emitter arrives with the barricade.
    game::StoneParticleSystem* chips = game::StoneParticleSystem::instance;
    ASSERT_NE(chips, nullptr) << "the barricade brings the match's stone-chip emitter";
    ASSERT_TRUE(chips->particleSystem);
    engine::ParticleSystem& particles = *chips->particleSystem;
    // Empties the emitter, so the counts below hold chips from this break alone.
    particles.Clear();
    const float x = barricade->Owner().GetTransform().Position().x;

    // Broken through the damage pipeline, by a blow of either side.
    barricade->Damage(barricade->maxHealth * 10.0f, 1.0f, nullptr, false, false,
                      game::Unit::DAMAGE_TYPE::NORMAL);
    EXPECT_TRUE(barricade->IsDead());
    EXPECT_FALSE(barricade->Owner().ActiveSelf()) << "gone at once";
    EXPECT_TRUE(match.barricades.empty());
    // Each burst throws between BREAK_CHIPS_MIN and BREAK_CHIPS_MAX chips, so the total lies
    // between those values times BREAK_BURSTS.
    EXPECT_GE(particles.ParticleCount(), Barricade::BREAK_BURSTS * Barricade::BREAK_CHIPS_MIN);
    EXPECT_LE(particles.ParticleCount(), Barricade::BREAK_BURSTS * Barricade::BREAK_CHIPS_MAX);
    // More chips than bursts can come about only if at least one burst threw more than one.
    EXPECT_GT(particles.ParticleCount(), Barricade::BREAK_BURSTS) << "some bursts throw two";
    // Halfway between the field's bottom and top edges. Chips spread along x but share this one
    // depth, so y is compared with a single value.
    const float middle = game::Game::BATTLEFIELD_BOTTOM + (game::Game::BATTLEFIELD_TOP - game::Game::BATTLEFIELD_BOTTOM) * 0.5f;
    for (const engine::ParticleSystem::Particle& p : particles.Particles()) {
        // Chips start within half a unit to either side of the barricade; the extra 1e-4 allows
        // for float rounding.
        EXPECT_GE(p.position.x, x - 0.5f - 1e-4f);
        EXPECT_LE(p.position.x, x + 0.5f + 1e-4f);
        EXPECT_NEAR(p.position.y, middle, 1e-4f);
    }
}

TEST_F(BarricadeTest, WithoutAStoneChipEmitterItStillBreaks) {
    game::Game& match = StartMatch("Skirmish");
    Barricade* barricade = Place();
    ASSERT_NE(barricade, nullptr);
    match.barricades.push_back(barricade);
    // Switching the emitter's object off clears the static instance, as the next line confirms, so
    // the break below runs with a null emitter.
    if (game::StoneParticleSystem* chips = game::StoneParticleSystem::instance) chips->Owner().SetActive(false);
    ASSERT_EQ(game::StoneParticleSystem::instance, nullptr);
    barricade->Kill(false, 1, false);
    EXPECT_FALSE(barricade->Owner().ActiveSelf());
    EXPECT_TRUE(match.barricades.empty());
    // Two further frames show that the match keeps running after a break without chips.
    RunFrames(2);
}

} // namespace
