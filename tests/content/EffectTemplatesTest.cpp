// The battle's effect templates, built from the game's own content with every type
// registered: each one loads cleanly, keeps to the field's sorting layers, returns
// itself to its pool when nothing else does, and has the parts its users reach for.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/RegisterGameTypes.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "interface/SetInActiveAfterTime.h"
#include "support/EngineTest.h"

namespace {

// Effects the match asks the template cache for by name.
const std::vector<std::string> REQUESTED = {
    "Arrow",      "ArrowFlame",      "ArrowImpact",     "VolleyArrow",   "Spear",        "Guts",
    "BlockTick",  "HealthTick",      "Blood",           "SnowFlake",     "GoldIncome",   "GoldIncomeSash",
    "Gold Drop Off", "Mine Spark",   "UnitSelect",      "UnitSelectLarge", "GroundSlam", "VeveroroStun",
    "ExplosionGroundScorch", "SpawnMinion", "DizivHeal", "DizivDeath",   "LazerBeam",    "ConversionChannel",
    "Lightning",  "DirtRise"};

// Effects whose users never switch them off: the template's own timer must, or the
// pool could never hand the copy out again.
// (The blood splash switches itself off in its own component.)
const std::vector<std::string> SELF_DEACTIVATING = {
    "ArrowImpact", "BlockTick", "SnowFlake",  "HealthTick",  "GoldIncome",
    "GoldIncomeSash", "Gold Drop Off", "Mine Spark", "UnitSelect", "UnitSelectLarge", "GroundSlam",
    "VeveroroStun", "ExplosionGroundScorch", "SpawnMinion", "DizivHeal", "DizivDeath", "DirtRise"};

// Popups whose first child's text the game sets ("+4", "Block", "Resist").
const std::vector<std::string> FIRST_CHILD_TEXT = {"BlockTick", "GoldIncome", "GoldIncomeSash"};

// Collects the lines logged at warning level or above while it lives; the capture
// keeps them off the test output.
class WarningLines {
public:
    WarningLines() {
        sink = engine::Log::AddSink([this](engine::Log::Level level, std::string_view line) {
            if (level >= engine::Log::Level::WARNING) text.append(line).push_back('\n');
        });
    }
    ~WarningLines() { engine::Log::RemoveSink(sink); }
    WarningLines(const WarningLines&) = delete;
    WarningLines& operator=(const WarningLines&) = delete;
    const std::string& Text() const { return text; }

private:
    engine::LogCapture capture;
    std::string text;
    int sink = 0;
};

class EffectTemplatesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        app::RegisterGameTypes(engine::TypeRegistry::Current());
        previousIndex = engine::ResourceIndex::Current();
        previousTemplates = engine::Templates::Current();
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::ResourceIndex::SetCurrent(index.get());
        templates = std::make_unique<engine::Templates>(*index);
        engine::Templates::SetCurrent(templates.get());
        engine::Time::SetTimeScale(1.0f);
        // The projectiles carry bodies: build them in a world, as a match does.
        physics = std::make_unique<engine::PhysicsWorld>();
        engine->AddSystem(physics.get());
    }
    void TearDown() override {
        engine->Scenes().CloseAll();
        engine::Templates::SetCurrent(previousTemplates);
        engine::ResourceIndex::SetCurrent(previousIndex);
        templates.reset();
        index.reset();
        EngineTest::TearDown();
        physics.reset();
    }

    engine::GameObject* Make(const std::string& name) { return templates->Instantiate("Effects/" + name); }
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame(engine::Engine::HEADLESS_DELTA);
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(std::ceil(seconds / engine::Engine::HEADLESS_DELTA))); }

    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
    std::unique_ptr<engine::PhysicsWorld> physics;

private:
    engine::ResourceIndex* previousIndex = nullptr;
    engine::Templates* previousTemplates = nullptr;
};

TEST_F(EffectTemplatesTest, EveryRequestedEffectExistsUnderItsOwnName) {
    const std::vector<std::string> paths = index->LoadAll("Effects", {"json"});
    for (const std::string& name : REQUESTED) {
        SCOPED_TRACE(name);
        EXPECT_NE(std::find(paths.begin(), paths.end(), "Effects/" + name), paths.end());
        // The tree names itself, so copies keep the name the cache knows it by.
        const engine::Json* tree = templates->Resolve("Effects/" + name);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->value("name", ""), name);
    }
}

TEST_F(EffectTemplatesTest, EveryEffectBuildsAndPlaysWithoutAWarning) {
    const std::vector<std::string> paths = index->LoadAll("Effects", {"json"});
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        WarningLines warnings;
        // A handle: an effect with nothing to show removes itself meanwhile.
        const engine::Handle<engine::GameObject> effect(templates->Instantiate(path));
        ASSERT_TRUE(effect);
        RunFrames(90); // through the bursts, the timers and the particles' lives
        EXPECT_EQ(warnings.Text(), "");
        if (effect) engine::GameObject::Destroy(effect.Get());
        RunFrames(1);
    }
}

TEST_F(EffectTemplatesTest, RenderersDrawOnTheFieldOrOverlayLayers) {
    const std::set<std::string> layers = {"Stage", "Effects"};
    for (const std::string& path : index->LoadAll("Effects", {"json"})) {
        SCOPED_TRACE(path);
        engine::GameObject* effect = templates->Instantiate(path);
        ASSERT_NE(effect, nullptr);
        const auto renderers = effect->GetComponentsInChildren<engine::Renderer>(true);
        // The reward icons fly over the interface on a screen canvas of their own.
        if (const auto* canvas = effect->GetComponent<engine::Canvas>()) {
            EXPECT_EQ(canvas->renderMode, engine::Canvas::RenderMode::SCREEN_OVERLAY);
            EXPECT_FALSE(effect->GetComponentsInChildren<engine::Graphic>(true).empty()) << "an effect that draws nothing";
            EXPECT_TRUE(renderers.empty()) << "world drawables on an interface effect";
            engine::GameObject::Destroy(effect);
            continue;
        }
        EXPECT_FALSE(renderers.empty()) << "an effect that draws nothing";
        for (const engine::Renderer* renderer : renderers)
            EXPECT_TRUE(layers.count(renderer->sortingLayer)) << renderer->Owner().Path() << " on \""
                                                              << renderer->sortingLayer << "\"";
        engine::GameObject::Destroy(effect);
    }
}

TEST_F(EffectTemplatesTest, SelfDeactivatingEffectsSwitchThemselvesOffAfterTheirLife) {
    for (const std::string& name : SELF_DEACTIVATING) {
        SCOPED_TRACE(name);
        engine::GameObject* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        const auto* timer = effect->GetComponent<game::SetInActiveAfterTime>();
        ASSERT_NE(timer, nullptr) << "no SetInActiveAfterTime on the root";
        EXPECT_GT(timer->secondsToWait, 0.1f);
        EXPECT_LE(timer->secondsToWait, 4.0f) << "a copy held this long makes the pool grow";

        RunSeconds(timer->secondsToWait * 0.5);
        EXPECT_TRUE(effect->ActiveSelf()) << "switched off before its life was over";
        RunSeconds(timer->secondsToWait * 0.5 + 0.1);
        EXPECT_FALSE(effect->ActiveSelf());

        // A pooled copy shown again plays again and switches off again.
        effect->SetActive(true);
        RunSeconds(timer->secondsToWait + 0.1);
        EXPECT_FALSE(effect->ActiveSelf());
        engine::GameObject::Destroy(effect);
    }
}

TEST_F(EffectTemplatesTest, EffectsTheirUsersSwitchOffCarryNoTimer) {
    // A timer here would pull a flying arrow or a running channel back into its pool.
    const std::vector<std::string> userDriven = {"Arrow",     "VolleyArrow",       "Spear",    "Guts",
                                                 "ArrowFlame", "LazerBeam", "ConversionChannel", "Lightning"};
    for (const std::string& name : userDriven) {
        SCOPED_TRACE(name);
        engine::GameObject* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->GetComponentsInChildren<game::SetInActiveAfterTime>(true).empty());
        engine::GameObject::Destroy(effect);
    }
}

TEST_F(EffectTemplatesTest, PopupsShowTheirTextOnTheirFirstChild) {
    for (const std::string& name : FIRST_CHILD_TEXT) {
        SCOPED_TRACE(name);
        engine::GameObject* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        ASSERT_GT(effect->GetTransform().ChildCount(), 0);
        EXPECT_NE(effect->GetTransform().Children().front()->GetComponent<engine::TextMesh>(), nullptr);
        // Only that one text, so what the game writes is all that shows.
        EXPECT_EQ(effect->GetComponentsInChildren<engine::TextMesh>(true).size(), 1u);
        engine::GameObject::Destroy(effect);
    }
}

TEST_F(EffectTemplatesTest, TheFlameHasTwoEmittersAndAnOnDemandTimer) {
    engine::GameObject* flame = Make("ArrowFlame");
    ASSERT_NE(flame, nullptr);
    EXPECT_NE(flame->GetComponent<engine::ParticleSystem>(), nullptr);
    ASSERT_GT(flame->GetTransform().ChildCount(), 0);
    EXPECT_NE(flame->GetTransform().Children().front()->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(flame->GetComponent<game::SetInActiveAfterTimeOnDemand>(), nullptr);
}

TEST_F(EffectTemplatesTest, TheReapingChannelHoldsOneSpriteAmongItsChildren) {
    engine::GameObject* channel = Make("ConversionChannel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->GetComponent<engine::SpriteRenderer>(), nullptr);
    EXPECT_EQ(channel->GetComponentsInChildren<engine::SpriteRenderer>(true).size(), 1u);
}

TEST_F(EffectTemplatesTest, PlacedPartsAreChildrenTheBlastsCanMove) {
    // The slam and the scorch move a child onto the field, not the pooled root.
    for (const auto& [name, child] : std::vector<std::pair<std::string, std::string>>{
             {"GroundSlam", "GroundSlam"}, {"ExplosionGroundScorch", "Scorch"}}) {
        SCOPED_TRACE(name);
        engine::GameObject* effect = Make(name);
        ASSERT_NE(effect, nullptr);
        engine::GameObject* part = effect->FindChild(child);
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->GetComponentsInChildren<engine::Renderer>(true).empty());
        engine::GameObject::Destroy(effect);
    }
}

} // namespace
