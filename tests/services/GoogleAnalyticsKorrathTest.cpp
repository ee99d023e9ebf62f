/*
 * Loads stub scenes under different save slots and checks that one log line appears per load,
 * ending in the game mode when the scene is a match. Two loggers are created first, so a duplicate
 * that kept listening would show up as a second line.
 */
#include "support/EngineTest.h"

#include "progress/CampaignData.h"
#include "services/GoogleAnalyticsKorrath.h"

namespace {

class GoogleAnalyticsKorrathTest : public testsupport::EngineTest {
protected:
    void TearDown() override {
        // The slot is static and the cases change it, so it goes back to 0 for later tests.
        game::CampaignData::saveSlotIndex = 0;
        EngineTest::TearDown();
    }
};

TEST_F(GoogleAnalyticsKorrathTest, LogsEverySceneLoadOnceWithTheModeOfAMatch) {
    scenes.scenes["Game"] = [] {};
    scenes.scenes["Map"] = [] {};
    auto* first = engine::GameObject::Create("Services")->AddComponent<game::GoogleAnalyticsKorrath>();
    auto* second = engine::GameObject::Create("Services")->AddComponent<game::GoogleAnalyticsKorrath>();
    EXPECT_EQ(game::GoogleAnalyticsKorrath::instance, first);
    EXPECT_TRUE(second->IsDuplicate());

    struct Case {
        int slot;
        const char* scene;
        const char* line;
    };
    const Case cases[] = {{0, "Game", "Level loaded: Game Campaign"},
                          {game::CampaignData::TOURNAMENT_SAVE_SLOT, "Game", "Level loaded: Game Tournament"},
                          {game::CampaignData::ENDLESS_DEADS_SAVE_SLOT, "Game", "Level loaded: Game Endless Deads"},
                          {game::CampaignData::TOURNAMENT_SAVE_SLOT, "Map", "Level loaded: Map"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game::CampaignData::saveSlotIndex = c.slot;
        engine::LogCapture log;
        engine->Scenes().LoadScene(c.scene);
        engine->Frame();
        EXPECT_TRUE(log.Contains(c.line)) << log.Text();
        // One logger, one line: the duplicate went at once.
        const std::string text = log.Text();
        // The first and last occurrence coincide only if there is a single one. Both would also
        // agree if there were none, which the Contains() check above rules out.
        EXPECT_EQ(text.find("Level loaded:"), text.rfind("Level loaded:"));
    }
    EXPECT_EQ(game::GoogleAnalyticsKorrath::instance, first) << "it survives scene loads";
}

} // namespace
