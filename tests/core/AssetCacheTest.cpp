// The template cache: what a full and a light build hold, lookups of keys it does
// not hold, building once, and emptying with the scene's cache component.
#include "core/AssetCache.h"

#include <set>

#include <gtest/gtest.h>

#include "core/CacheTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"
#include "support/MatchFixture.h"

using game::AssetCache;
using game::UnitType;
using testsupport::HookLog;
using testsupport::HooksOf;

namespace {

class AssetCacheTest : public cachetest::CacheTest {
protected:
    // Only writes the files. Each test calls UseContent itself, which leaves room to add more
    // templates before the content is taken into use.
    void SetUp() override {
        CacheTest::SetUp();
        WriteUnit("Miner", "MINER");
        // Lies in a subfolder, so the unit is found only if the search goes below the top of
        // Units.
        WriteUnit("Elite/Archer", "ARCHER_ELITE");
        // Data files beside the templates are not templates.
        Write("Units/Skeletons/Miner.json", R"({"bones": [{"name": "root"}], "slots": []})");
        WriteEffect("Blood");
        WriteEffect("BlockTick");
        Write("Spells/Rage.json", R"({"components": [{"type": "Spell", "item": "RIVOREZURA_RAGE", "cooldown": 20}]})");
        Write("Spells/Rain.json", R"({"components": [{"type": "Spell", "item": "VEVOZAVA_RAIN", "cooldown": 8}]})");
        // Shares its item with Rain but has cooldown 99 instead of 8, so a test can tell which of
        // the two answered.
        Write("Spells/RainAgain.json", R"({"components": [{"type": "Spell", "item": "VEVOZAVA_RAIN", "cooldown": 99}]})");
    }

    // Gives 0 both for a missing pool and for an empty one. Tests that need to know the pool is
    // absent compare GetEffectPool with nullptr instead.
    static size_t UnitCopies(UnitType type) {
        const game::ObjectPool* pool = AssetCache::GetUnitPool(type);
        return pool ? pool->Copies().size() : 0;
    }
    static size_t EffectCopies(std::string_view name) {
        const game::ObjectPool* pool = AssetCache::GetEffectPool(name);
        return pool ? pool->Copies().size() : 0;
    }
};

// The argument false asks for the full build. A known effect gives its resource path, an unknown
// one an empty string rather than an error.
TEST_F(AssetCacheTest, AFullBuildHoldsTenCopiesOfEveryUnitKindAndEffect) {
    UseContent();
    AssetCache::Init(false);
    EXPECT_TRUE(AssetCache::DidInit());
    EXPECT_EQ(UnitCopies(UnitType::MINER), 10u);
    EXPECT_EQ(UnitCopies(UnitType::ARCHER_ELITE), 10u);
    EXPECT_EQ(EffectCopies("Blood"), 10u);
    EXPECT_EQ(EffectCopies("BlockTick"), 10u);
    EXPECT_EQ(AssetCache::GetEffectPrefab("Blood"), "Effects/Blood");
    EXPECT_EQ(AssetCache::GetEffectPrefab("Arrow"), "");
    // No copy, and no template kept for reading, has woken.
    engine->Frame();
    // The frame before this gives any live object the chance to run its hooks, so an empty log
    // means that all the copies were still asleep.
    EXPECT_TRUE(HookLog().empty());
}

// The template can be read like any unit, but its object stays inactive, so it takes no part in
// the scene. GIANT has no template among the files written in SetUp and gives null.
TEST_F(AssetCacheTest, TemplateUnitsAreReadableWithoutBeingLive) {
    UseContent();
    AssetCache::Init(false);
    game::Unit* miner = AssetCache::GetUnitPrefab(UnitType::MINER);
    ASSERT_NE(miner, nullptr);
    EXPECT_EQ(miner->prefabType, UnitType::MINER);
    EXPECT_FALSE(miner->Owner().ActiveInHierarchy());
    EXPECT_EQ(AssetCache::GetUnitPrefab(UnitType::ARCHER_ELITE)->prefabType, UnitType::ARCHER_ELITE);
    EXPECT_EQ(AssetCache::GetUnitPrefab(UnitType::GIANT), nullptr);
}

// Path and template must come from the same file: Rain answers both times, with its cooldown of 8
// and not the 99 of RainAgain. An item without a template gives an empty path and a null template.
TEST_F(AssetCacheTest, PowersAreFoundByItemInResourceOrder) {
    UseContent();
    AssetCache::Init(false);
    EXPECT_EQ(AssetCache::GetSpellPrefab(game::ShopData::Item::RIVOREZURA_RAGE), "Spells/Rage");
    // Two templates of one item: the first in resource order answers.
    EXPECT_EQ(AssetCache::GetSpellPrefab(game::ShopData::Item::VEVOZAVA_RAIN), "Spells/Rain");
    game::Spell* rain = AssetCache::GetSpellTemplate(game::ShopData::Item::VEVOZAVA_RAIN);
    ASSERT_NE(rain, nullptr);
    EXPECT_FLOAT_EQ(rain->cooldown, 8.0f);
    EXPECT_FALSE(rain->Owner().ActiveInHierarchy());
    EXPECT_EQ(AssetCache::GetSpellPrefab(game::ShopData::Item::MINER_GOLD_RUSH), "");
    EXPECT_EQ(AssetCache::GetSpellTemplate(game::ShopData::Item::MINER_GOLD_RUSH), nullptr);
}

// The pool starts with ten copies and none is given back, so the eleventh request has to create
// one. The extra copy stays in the pool after a frame.
TEST_F(AssetCacheTest, ElevenSimultaneousEffectRequestsGrowThePoolToEleven) {
    UseContent();
    AssetCache::Init(false);
    // A set drops repeats, so size 11 proves that no copy was handed out twice. A null would count
    // as one member, hence the separate check for it.
    std::set<engine::GameObject*> taken;
    for (int i = 0; i < 11; ++i) taken.insert(AssetCache::GetEffect("Blood"));
    EXPECT_EQ(taken.size(), 11u);
    EXPECT_FALSE(taken.contains(nullptr));
    EXPECT_EQ(EffectCopies("Blood"), 11u);
    engine->Frame();
    EXPECT_EQ(EffectCopies("Blood"), 11u);
}

// Eight of the ten copies have not been used at this point, yet the one just switched off is
// handed out first. Switching an effect off is all it takes to give it back.
TEST_F(AssetCacheTest, ADeactivatedEffectIsTheNextHandedOut) {
    UseContent();
    AssetCache::Init(false);
    AssetCache::GetEffect("Blood");
    engine::GameObject* second = AssetCache::GetEffect("Blood");
    second->SetActive(false);
    EXPECT_EQ(AssetCache::GetEffect("Blood"), second);
}

// All ten copies are taken first, so after one is destroyed the nine others are still in use. The
// next request cannot reuse any of them and must build a new one, which brings the pool back to
// ten.
TEST_F(AssetCacheTest, AnEffectDestroyedByItsOwnCodeIsDroppedAndLaterRequestsStillWork) {
    UseContent();
    AssetCache::Init(false);
    std::vector<engine::GameObject*> taken;
    for (int i = 0; i < 10; ++i) taken.push_back(AssetCache::GetEffect("BlockTick"));
    engine::GameObject::Destroy(taken[0]);
    // The count is read after a frame, by which time the destroyed object is gone and the pool has
    // dropped it.
    engine->Frame();
    EXPECT_EQ(EffectCopies("BlockTick"), 9u);
    engine::GameObject* more = AssetCache::GetEffect("BlockTick");
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->ActiveInHierarchy());
    EXPECT_EQ(EffectCopies("BlockTick"), 10u);
}

// The first build wins whatever the later argument is: after Init(true) the pool still has its ten
// copies and does not shrink to the one of a light build. Equal pointers show that nothing was
// rebuilt in between.
TEST_F(AssetCacheTest, InitTwiceDoesNothingTheSecondTime) {
    UseContent();
    AssetCache::Init(false);
    game::Unit* miner = AssetCache::GetUnitPrefab(UnitType::MINER);
    const std::vector<engine::GameObject*> blood = AssetCache::GetEffectPool("Blood")->Copies();
    AssetCache::Init(false);
    AssetCache::Init(true); // a shop opened over the match
    EXPECT_EQ(AssetCache::GetUnitPrefab(UnitType::MINER), miner);
    EXPECT_EQ(AssetCache::GetEffectPool("Blood")->Copies(), blood);
    EXPECT_EQ(UnitCopies(UnitType::MINER), 10u);
}

// One copy per kind is enough to read a unit's values. Effects and powers are left out entirely,
// so asking for Blood gives null and a log line even though its file exists.
TEST_F(AssetCacheTest, TheLightBuildHoldsOneCopyPerUnitKindAndNoEffectsOrPowers) {
    UseContent();
    AssetCache::Init(true);
    EXPECT_EQ(UnitCopies(UnitType::MINER), 1u);
    EXPECT_EQ(UnitCopies(UnitType::ARCHER_ELITE), 1u);
    EXPECT_NE(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
    EXPECT_EQ(AssetCache::GetEffectPool("Blood"), nullptr);
    EXPECT_EQ(AssetCache::GetSpellPrefab(game::ShopData::Item::RIVOREZURA_RAGE), "");

    engine::LogCapture log;
    EXPECT_EQ(AssetCache::GetEffect("Blood"), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load prefab for: Blood"));
}

TEST_F(AssetCacheTest, KeysTheCacheDoesNotHoldGiveNoCopyAndAreLogged) {
    UseContent();
    AssetCache::Init(false);
    // The capture has to exist before the requests, since it can hold only what is logged while it
    // is alive.
    engine::LogCapture log;
    EXPECT_EQ(AssetCache::GetUnit(UnitType::GIANT), nullptr);
    EXPECT_EQ(AssetCache::GetEffect("Lightning"), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load prefab for: GIANT"));
    EXPECT_TRUE(log.Contains("Couldn't load prefab for: Lightning"));
}

// Init is not called here. Each lookup must still return null or an empty string, so callers may
// ask before the cache is built.
TEST_F(AssetCacheTest, BeforeAnyBuildEveryLookupAnswersNone) {
    UseContent();
    engine::LogCapture log;
    EXPECT_EQ(AssetCache::GetUnit(UnitType::MINER), nullptr);
    EXPECT_EQ(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
    EXPECT_EQ(AssetCache::GetEffect("Blood"), nullptr);
    EXPECT_EQ(AssetCache::GetEffectPrefab("Blood"), "");
}

TEST_F(AssetCacheTest, WithoutTheWeaponAndArmourSheetItsSpritesAnswerNone) {
    UseContent();
    AssetCache::Init(false);
    EXPECT_EQ(AssetCache::GetWeaponAndArmorSprite("Sword"), nullptr);
}

// Both files declare MINER. Units/Miner comes first in resource order and keeps the pool; the path
// of the one passed over goes to the log.
TEST_F(AssetCacheTest, TwoTemplatesOfOneKindKeepTheFirstAndSaySo) {
    WriteUnit("MinerCopy", "MINER");
    UseContent();
    // Set up before Init because the message is written during the build.
    engine::LogCapture log;
    AssetCache::Init(false);
    EXPECT_TRUE(log.Contains("Units/MinerCopy"));
    EXPECT_EQ(AssetCache::GetUnitPool(UnitType::MINER)->TemplatePath(), "Units/Miner");
}

// Disabling the component is what empties the cache, and Init then works again as if for the first
// time. The pools and unit templates go, while the powers remain.
TEST_F(AssetCacheTest, DisablingTheCacheComponentEmptiesItAndTheNextInitBuildsNewPools) {
    UseContent();
    auto* component = engine::GameObject::Create("Cache")->AddComponent<AssetCache>();
    AssetCache::Init(false);
    const std::vector<engine::GameObject*> before = AssetCache::GetEffectPool("Blood")->Copies();

    component->SetEnabled(false);
    EXPECT_FALSE(AssetCache::DidInit());
    EXPECT_EQ(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
    EXPECT_EQ(AssetCache::GetEffectPool("Blood"), nullptr);
    // Powers stay known while the cache is empty.
    EXPECT_EQ(AssetCache::GetSpellPrefab(game::ShopData::Item::RIVOREZURA_RAGE), "Spells/Rage");

    AssetCache::Init(false);
    // Stops here on failure, as GetEffectPool would give null and the next line would dereference
    // it.
    ASSERT_TRUE(AssetCache::DidInit());
    const std::vector<engine::GameObject*> after = AssetCache::GetEffectPool("Blood")->Copies();
    ASSERT_EQ(after.size(), 10u);
    // The old list is used only as pointer values to compare with; its objects are not touched,
    // since they belong to the emptied cache.
    for (engine::GameObject* copy : after) EXPECT_EQ(std::count(before.begin(), before.end(), copy), 0);
    EXPECT_NE(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
}

// Both scenes carry the cache component, so leaving the match empties the cache before the shop's
// Init. Had it stayed full, the light Init would have done nothing and the miner count would be 10
// instead of 1.
TEST_F(AssetCacheTest, LeavingTheSceneEmptiesTheCacheAndTheNextSceneBuildsItAgain) {
    UseContent();
    scenes.scenes["Match"] = [] {
        engine::GameObject::Create("Cache")->AddComponent<AssetCache>();
        AssetCache::Init(false);
    };
    scenes.scenes["Shop"] = [] {
        engine::GameObject::Create("Cache")->AddComponent<AssetCache>();
        AssetCache::Init(true);
    };
    engine->Scenes().LoadScene("Match");
    // The scene's contents are checked only after a frame has run, which lets the requested load
    // take place.
    engine->Frame();
    ASSERT_EQ(EffectCopies("Blood"), 10u);
    engine->Scenes().LoadScene("Shop");
    engine->Frame();
    EXPECT_EQ(UnitCopies(UnitType::MINER), 1u);
    EXPECT_EQ(AssetCache::GetEffectPool("Blood"), nullptr);
    EXPECT_NE(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
    // The template powers outlive the match scene.
    EXPECT_NE(AssetCache::GetSpellTemplate(game::ShopData::Item::RIVOREZURA_RAGE), nullptr);
}

// Neither scene has the cache component, so nothing empties the cache on the way out. Init must
// notice that what it holds belongs to the scene left behind and build again, unlike a second Init
// within one scene, which does nothing.
TEST_F(AssetCacheTest, ACacheLeftBehindByASceneWithoutItsComponentIsBuiltAgain) {
    UseContent();
    scenes.scenes["Bare"] = [] { AssetCache::Init(false); };
    scenes.scenes["Next"] = [] { AssetCache::Init(false); };
    engine->Scenes().LoadScene("Bare");
    engine->Frame();
    engine::LogCapture log;
    engine->Scenes().LoadScene("Next");
    engine->Frame();
    EXPECT_TRUE(log.Contains("building it again"));
    ASSERT_NE(AssetCache::GetEffectPool("Blood"), nullptr);
    EXPECT_EQ(EffectCopies("Blood"), 10u);
    EXPECT_NE(AssetCache::GetUnitPrefab(UnitType::MINER), nullptr);
}

// Looks the unit up by file name instead of by kind and creates a new active object on each call.
// The pool still counts one copy afterwards, so previews neither come from it nor join it.
TEST_F(AssetCacheTest, ArmoryPreviewsAreFreshLiveInstancesOutsideTheCache) {
    UseContent();
    AssetCache::Init(true);
    engine::GameObject* preview = AssetCache::GetUnitPrefabForArmory("Miner");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->ActiveInHierarchy());
    EXPECT_NE(AssetCache::GetUnitPrefabForArmory("Miner"), preview);
    EXPECT_EQ(UnitCopies(UnitType::MINER), 1u);
    engine::LogCapture log;
    EXPECT_EQ(AssetCache::GetUnitPrefabForArmory("Nobody"), nullptr);
    EXPECT_TRUE(log.Contains("Units/Nobody"));
}

} // namespace

// --- In the match scene ----------------------------------------------------------


namespace {

// Runs on the real match scene instead of the small files written above, so the cache must be
// built and emptied by the scene itself: the test calls neither Init nor SetEnabled.
class AssetCacheMatchTest : public matchtest::MatchFixture {};

TEST_F(AssetCacheMatchTest, TheMatchSceneBuildsTheCacheAndLeavingItEmptiesIt) {
    StartMatch("Skirmish", false);
    EXPECT_TRUE(AssetCache::DidInit());
    LoadScene("Placeholder");
    EXPECT_FALSE(AssetCache::DidInit());
}

} // namespace
