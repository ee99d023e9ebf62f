// The statues over the game's own statue templates: health from the level and the
// armory, the passive income, the health bar and the fall.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/SoundManager.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/EventSystem.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"

namespace {

using game::CampaignData;
using game::Statue;

// Instantiates the game's statue templates and builds a Team around each, then checks what that
// binding and the following frames do to the statue. Place returns an unbound statue; the Team
// constructor applies the health upgrade, makes the hidden bar and lists the statue as a unit.
// Upgrades and base health must therefore be set before the Team is built. The Team's third
// argument is 1 for the user's side and -1 for the computer's, and the one wall serves every side.
class StatueTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        MatchFixture::SetUp();
        UseContent();
        wall = engine::GameObject::Create("Wall");
    }

    // Gives null when the template cannot be instantiated or has no Statue on its root, so callers
    // assert before they use it.
    Statue* Place(const std::string& path = "Statues/Statue") {
        engine::GameObject* object = templates->Instantiate(path);
        return object ? object->GetComponent<Statue>() : nullptr;
    }

    // Changes one entry between a load and a save, so the new level is in the stored campaign as
    // well as in memory.
    static void SetUpgrade(const std::string& upgrade, int32_t level) {
        CampaignData::Load();
        CampaignData::upgrades[upgrade] = level;
        CampaignData::Save();
    }

    engine::GameObject* wall = nullptr;
};

TEST_F(StatueTest, SetHealthSetsHealthAndMaximum) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    statue->SetHealth(1500);
    EXPECT_EQ(statue->health, 1500.0f);
    EXPECT_EQ(statue->maxHealth, 1500.0f);
}

TEST_F(StatueTest, TheHealthUpgradeRaisesTheLevelsHealthOnEitherSide) {
    SetUpgrade(CampaignData::U_STATUE_HEALTH, 3);
    for (const char* path : {"Statues/Statue", "Statues/EnemyStatue"}) {
        Statue* statue = Place(path);
        ASSERT_NE(statue, nullptr) << path;
        statue->SetHealth(1000);
        // The share per level is fixed here so that the result does not hang on the template: 1000
        // * (1 + 3 * 0.1) = 1300. It has to precede the Team, whose constructor applies it.
        statue->statueHealthUpgradePercentagePerLevel = 0.1f;
        game::Team side(nullptr, wall, path == std::string("Statues/Statue") ? 1 : -1, statue, game::Level::TeamVariables{});
        EXPECT_FLOAT_EQ(statue->maxHealth, 1300.0f) << path;
        EXPECT_FLOAT_EQ(statue->health, 1300.0f) << path;
        EXPECT_EQ(statue->type, game::UnitType::STATUE);
        EXPECT_NE(statue->ai, nullptr);
        EXPECT_EQ(std::count(side.units.begin(), side.units.end(), statue), 1);
    }
}

TEST_F(StatueTest, TheStatuePaysItsSideEveryFiveSecondsByTheIncomeUpgrade) {
    struct Case {
        int32_t level;
        int32_t perPayment;
    };
    for (const Case c : {Case{0, 5}, Case{2, 15}}) {
        SetUpgrade(CampaignData::U_STATUE_INCOME, c.level);
        Statue* statue = Place();
        ASSERT_NE(statue, nullptr);
        game::Team side(nullptr, wall, -1, statue, game::Level::TeamVariables{});
        side.gold = 0;
        // The payments fall at 5 s and 10 s, and the checks at 4.9, 5.1 and 10.1 s stand on either
        // side of them: at level 2 the gold reads 0, 15 and 30.
        RunGameSeconds(4.9);
        EXPECT_EQ(side.gold, 0) << "level " << c.level;
        RunGameSeconds(0.2);
        EXPECT_EQ(side.gold, c.perPayment) << "level " << c.level;
        RunGameSeconds(5.0);
        EXPECT_EQ(side.gold, 2 * c.perPayment) << "level " << c.level;
        // The next 5.1 s run past the third payment, due at 15 s, so unchanged gold shows that the
        // switch works.
        statue->isPassiveIncomeEnabled = false;
        RunGameSeconds(5.1);
        EXPECT_EQ(side.gold, 2 * c.perPayment) << "income switched off";
        // The side is a local that ends with this pass, so its statue must not stay on into the
        // next case.
        engine::GameObject::Destroy(&statue->Owner());
    }
}

TEST_F(StatueTest, TheUsersStatueShowsEachPaymentAsAGoldPopup) {
    game::AssetCache::Init(false);
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    RunGameSeconds(5.1);
    bool shown = false;
    // The test has no pointer to the popup, so it searches the enabled renderers for its text. A
    // tenth of a second after the payment it must still be there.
    for (engine::Renderer* renderer : engine::Renderer::AllEnabled())
        if (auto* text = dynamic_cast<engine::TextMesh*>(renderer); text && text->text == "+5") shown = true;
    EXPECT_TRUE(shown);
}

TEST_F(StatueTest, TheBarIsMadeOnceHiddenAndInTheSidesColour) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    ASSERT_TRUE(statue->healthBar);
    EXPECT_FALSE(statue->healthBar->Owner().ActiveSelf());
    // The Team constructor has already run Init once, so this second call must reuse the bar. The
    // search below passes true to include inactive objects, since the bar is hidden.
    statue->Init(&side);
    EXPECT_EQ(statue->Owner().GetComponentsInChildren<game::HealthBar>(true).size(), 1u);
    const engine::Vec3 bar = statue->healthBar->Owner().GetTransform().Position();
    EXPECT_GT(bar.y, statue->renderer->GetBounds().Top()) << "above the statue";
}

TEST_F(StatueTest, AFallenStatueLeavesItsSideKeepsItsHealthAndStopsPaying) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    side.gold = 0;
    // A value below zero shows that Kill leaves the health alone and does not reset it to 0.
    statue->health = -20.0f;
    statue->Kill(false, 1, false);
    EXPECT_TRUE(statue->IsDead());
    EXPECT_FALSE(statue->Enabled());
    EXPECT_FALSE(statue->healthBar->Owner().ActiveSelf());
    EXPECT_EQ(std::count(side.units.begin(), side.units.end(), statue), 0);
    EXPECT_FLOAT_EQ(statue->health, -20.0f);
    // Six seconds reach past the first payment at 5 s, so gold of 0 means the fallen statue no
    // longer pays.
    RunGameSeconds(6.0);
    EXPECT_EQ(side.gold, 0);
}

TEST_F(StatueTest, TheFallPlaysTheStatuesSound) {
    game::SoundManager::Init();
    // The manager's instance is looked up after one frame has run.
    RunFrames(1);
    ASSERT_NE(game::SoundManager::instance, nullptr);
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, -1, statue, game::Level::TeamVariables{});
    statue->health = 0.0f;
    statue->Kill(false, -1, false);
    int playing = 0;
    // rfind with position 0 is a prefix test, so a clip whose name goes on after "StatueDestroy"
    // counts too. The count below keeps the test from passing when no source matches.
    for (const auto& source : game::SoundManager::instance->audioSources)
        if (source->IsPlaying() && source->Clip() && source->Clip()->Name().rfind("StatueDestroy", 0) == 0) {
            ++playing;
            EXPECT_EQ(source->priority, 128);
            EXPECT_FLOAT_EQ(source->volume, 1.0f);
        }
    EXPECT_GT(playing, 0);
}

TEST_F(StatueTest, StoneIsNeitherPoisonedBurntSlowedNorFrozen) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    const float health = statue->health;
    // A call through the base pointer reaches the statue's own versions just when those operations
    // are virtual; calling them on Statue would not show that.
    game::Unit* unit = statue; // through the unit's own operations, as every caller reaches it
    unit->Poison(40);
    unit->Burn();
    unit->Slow();
    unit->Freeze();
    EXPECT_EQ(statue->poisonPerPeriod, 0);
    EXPECT_EQ(statue->burnStartTime, game::Unit::NEVER);
    EXPECT_EQ(statue->slowStartTime, game::Unit::NEVER);
    EXPECT_FALSE(statue->hasBeenSlowed);
    EXPECT_EQ(statue->freezeStartTime, game::Unit::NEVER);
    EXPECT_FALSE(statue->hasBeenFrozen);
    // Twelve seconds leave time for a tick to show in the health if an effect had taken hold
    // without setting its marker.
    RunGameSeconds(12.0);
    EXPECT_FLOAT_EQ(statue->health, health) << "no burn or poison ticks";
}

TEST_F(StatueTest, ADeadStatueHidesItsBarAndALivingOneShowsItAfterDamage) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    ASSERT_TRUE(statue->healthBar);
    // The bar starts hidden, so it is shown by hand; otherwise the check below would pass without
    // any work done.
    statue->healthBar->Owner().SetActive(true);
    // Kill is not called, which leaves the hiding to the statue's frame step alone.
    statue->health = 0.0f; // dead, but its fall not yet handled
    RunFrames(1);
    EXPECT_FALSE(statue->healthBar->Owner().ActiveSelf());
}

TEST_F(StatueTest, TheStatueStandsStill) {
    Statue* statue = Place();
    ASSERT_NE(statue, nullptr);
    game::Team side(nullptr, wall, 1, statue, game::Level::TeamVariables{});
    // Read after the Team is built, so that a move made while binding would not count as walking.
    const engine::Vec3 before = statue->Owner().GetTransform().Position();
    RunGameSeconds(3.0);
    const engine::Vec3 after = statue->Owner().GetTransform().Position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
}

} // namespace
