// Pools: copies made inactive without waking, first free copy first, growth by one,
// and copies destroyed by their own code dropped.
#include "core/ObjectPool.h"

#include <set>

#include <gtest/gtest.h>

#include "core/CacheTestSupport.h"
#include "engine/loop/Log.h"

using testsupport::HooksOf;

namespace {

// Checks how game::ObjectPool makes, hands out, grows and drops its copies, using one small Spark
// effect set up before each test. A pool is built from a resource path and a count, then watched
// from outside: Copies() shows its contents in order and Get() hands one out. A test gives a copy
// back just by setting it inactive, so the active flag is what marks a copy as free.
class ObjectPoolTest : public cachetest::CacheTest {
protected:
    void SetUp() override {
        CacheTest::SetUp();
        WriteEffect("Spark");
        UseContent();
    }
};

TEST_F(ObjectPoolTest, CopiesAreMadeInactiveAndNeverWakeUntilTaken) {
    game::ObjectPool pool("Effects/Spark", 3);
    engine->Frame();
    ASSERT_EQ(pool.Copies().size(), 3u);
    for (engine::GameObject* copy : pool.Copies()) {
        EXPECT_FALSE(copy->ActiveSelf());
        EXPECT_EQ(copy->Parent(), nullptr);
        EXPECT_EQ(copy->Name(), "Spark");
    }
    // A frame has already run, so an empty list means the copies really stayed asleep, not that
    // their hooks were still waiting.
    EXPECT_TRUE(HooksOf("Spark").empty());

    engine::GameObject* taken = pool.Get();
    ASSERT_NE(taken, nullptr);
    EXPECT_TRUE(taken->ActiveInHierarchy());
    EXPECT_EQ(HooksOf("Spark"), (std::vector<std::string>{"create", "enable"}));
}

TEST_F(ObjectPoolTest, ElevenRequestsOfATenCopyPoolGrowItByOne) {
    game::ObjectPool pool("Effects/Spark", 10);
    std::set<engine::GameObject*> taken;
    // The set folds duplicates together, so a copy handed out twice would leave fewer than 11
    // entries.
    for (int i = 0; i < 11; ++i) taken.insert(pool.Get());
    EXPECT_EQ(taken.size(), 11u);
    EXPECT_FALSE(taken.contains(nullptr));
    EXPECT_EQ(pool.Copies().size(), 11u);

    // The grown copy stays: freeing everything and taking eleven again makes none.
    for (engine::GameObject* copy : taken) copy->SetActive(false);
    for (int i = 0; i < 11; ++i) pool.Get();
    EXPECT_EQ(pool.Copies().size(), 11u);
}

TEST_F(ObjectPoolTest, AFreedCopyIsHandedOutNextInPoolOrder) {
    game::ObjectPool pool("Effects/Spark", 4);
    engine::GameObject* first = pool.Get();
    engine::GameObject* second = pool.Get();
    engine::GameObject* third = pool.Get();
    // The fourth copy was never taken, so it is compared with itself; the line checks the order of
    // the first three and a size of four.
    EXPECT_EQ(pool.Copies(), (std::vector<engine::GameObject*>{first, second, third, pool.Copies()[3]}));

    second->SetActive(false);
    // Copies 1 and 3 are both free here, and the lower index wins.
    EXPECT_EQ(pool.Get(), second);
    first->SetActive(false);
    second->SetActive(false);
    EXPECT_EQ(pool.Get(), first); // the earlier one in the pool's order
    EXPECT_EQ(pool.Get(), second);
    EXPECT_NE(third, nullptr);
}

TEST_F(ObjectPoolTest, ACopyDestroyedByItsOwnCodeIsDroppedNotHandedOut) {
    game::ObjectPool pool("Effects/Spark", 2);
    engine::GameObject* doomed = pool.Get();
    doomed->SetActive(false);
    engine::GameObject::Destroy(doomed);

    // Before the flush frees it, it is already passed over.
    engine::GameObject* next = pool.Get();
    EXPECT_NE(next, doomed);
    EXPECT_EQ(pool.Copies().size(), 1u);

    engine->Frame();
    // The one copy left is still in use, so the pool has to grow again, from 1 to 2.
    engine::GameObject* grown = pool.Get();
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, next);
    EXPECT_EQ(pool.Copies().size(), 2u);
}

TEST_F(ObjectPoolTest, CopiesGoUnderTheGivenParent) {
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    game::ObjectPool pool("Effects/Spark", 2, holder);
    for (engine::GameObject* copy : pool.Copies()) EXPECT_EQ(copy->Parent(), holder);
    EXPECT_EQ(pool.Get()->Parent(), holder);
}

TEST_F(ObjectPoolTest, AMissingTemplateGivesNoCopyAndSaysSo) {
    // Capturing starts before the pool is built, so a message from the constructor counts as well
    // as one from Get().
    engine::LogCapture log;
    game::ObjectPool pool("Effects/Nothing", 2);
    EXPECT_TRUE(pool.Copies().empty());
    EXPECT_EQ(pool.Get(), nullptr);
    EXPECT_TRUE(log.Contains("Effects/Nothing"));
}

} // namespace
