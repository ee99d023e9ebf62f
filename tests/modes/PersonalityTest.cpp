/*
 * Tests an opponent's personality component first alone, then as part of a tournament level.
 * Saying a line goes through the static Hud instance to a bubble whose text sits in a child
 * object, so the first tests build just that much display by hand. The level test writes small
 * templates, names the opponent in a static field and instantiates the level, which has to add the
 * opponent's bonuses during that call. The last test loads the shipped opponents and checks what a
 * match needs from them. Because the display, the level and the chosen opponent are static state,
 * they are reset after use.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/Level.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "modes/Personality.h"
#include "modes/TournamentLevel.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by unique_ptr and must be complete here.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

class PersonalityTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        // The fixture mirrors the content into this folder without making it first.
        std::filesystem::create_directories(folder.root / "content");
        MatchFixture::SetUp();
    }
    void TearDown() override {
        MatchFixture::TearDown();
        // These pointers are static, so a value left here would carry over into the next test,
        // whose check for a missing display needs a null one.
        game::Hud::instance = nullptr;
        game::Level::instance = nullptr;
    }

    /// A display holding only the opponent's bubble, whose text is a child.
    engine::Text& MakeBubble() {
        engine::GameObject* object = engine::GameObject::Create("Hud");
        hud = object->AddComponent<game::Hud>();
        game::Hud::instance = hud;
        engine::GameObject* bubble = engine::GameObject::Create("PersonalityMessage", object);
        // No scene is loaded that would fill this reference, so it is pointed at the bubble by
        // hand; Say finds the bubble through it.
        hud->personalityMessage.target.Reset(bubble);
        return *engine::GameObject::Create("Text", bubble)->AddComponent<engine::Text>();
    }

    game::Hud* hud = nullptr;
};

TEST_F(PersonalityTest, SayShowsOneOfTheLinesAsStored) {
    UseContent();
    engine::Text& text = MakeBubble();
    engine::GameObject& bubble = *hud->personalityMessage.Get();
    // Starting hidden makes the first Say prove that it switches the bubble on.
    bubble.SetActive(false);
    game::Personality personality;
    const std::vector<std::string> lines = {"Too easy!", "GG", "Next time."};
    // Which line comes is left open, so twenty tries each accept any of the three; the text must
    // match one exactly, with nothing added or translated.
    for (int i = 0; i < 20; ++i) {
        personality.Say(lines);
        EXPECT_TRUE(bubble.ActiveSelf());
        EXPECT_NE(std::find(lines.begin(), lines.end(), text.text), lines.end()) << text.text;
    }
}

TEST_F(PersonalityTest, SayWithNoLinesOrNoDisplayShowsNothing) {
    UseContent();
    game::Personality personality;
    personality.Say({"Nobody hears this."}); // no display: nothing to do, no crash
    engine::Text& text = MakeBubble();
    text.SetText("before");
    // A hidden bubble and a known text are two separate witnesses: an empty list must neither show
    // the bubble nor overwrite what it last said.
    hud->personalityMessage->SetActive(false);
    personality.Say({});
    EXPECT_FALSE(hud->personalityMessage->ActiveSelf());
    EXPECT_EQ(text.text, "before");
}

TEST_F(PersonalityTest, TypeNameIsTheKindInLowerCase) {
    game::Personality personality;
    personality.type = game::PersonalityType::CHEERLEADER;
    EXPECT_EQ(personality.TypeName(), "cheerleader");
    // The second kind ends in a digit, which has to come through the lowering unchanged.
    personality.type = game::PersonalityType::FILLER3;
    EXPECT_EQ(personality.TypeName(), "filler3");
}

TEST_F(PersonalityTest, TournamentLevelAddsTheOpponentsBonusesBeforeTheMatchReadsThem) {
    // Strong carries every bonus the table below checks, while Plain names only its kind, so its
    // amounts must count as zero and its statue as not given.
    Content("Personalities/Test/Strong.json", R"({"name": "Strong", "components": [{"type": "Personality",
        "personalityType": "PRO", "statue": "Statues/Golden", "statueHealth": 4000, "startingGold": 900,
        "aiWon": ["Won"], "aiLost": ["Lost"]}]})");
    Content("Personalities/Test/Plain.json", R"({"name": "Plain", "components": [{"type": "Personality",
        "personalityType": "NERD"}]})");
    Content("Levels/Test/Round.json", R"({"name": "Round", "tag": "Level", "components": [{"type": "TournamentLevel",
        "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1200, "startingGold": 400}}]})");
    UseContent();
    // Expected values after the merge. For Strong the amounts are sums, 1200 + 4000 = 5200 health
    // and 400 + 900 = 1300 gold; the other rows keep the level's own 1200 and 400. In the row
    // without an opponent, type and statue are not compared.
    struct Case {
        std::string opponent;
        bool hasPersonality;
        game::PersonalityType type;
        std::string statue;
        int32_t statueHealth;
        int32_t startingGold;
    };
    // The level keeps its own statue reference: its load step takes the opponent's.
    const Case cases[] = {
        {"Personalities/Test/Strong", true, game::PersonalityType::PRO, "Statues/Golden", 5200, 1300},
        {"Personalities/Test/Plain", true, game::PersonalityType::NERD, "Statues/EnemyStatue", 1200, 400},
        {"", false, game::PersonalityType::FILLER, "Statues/EnemyStatue", 1200, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent);
        // Must be set before Instantiate: no frame runs between that call and the checks, so the
        // bonuses have to be in place when it returns.
        game::Game::personalityToLoad = c.opponent;
        engine::GameObject* object = templates->Instantiate("Levels/Test/Round");
        ASSERT_NE(object, nullptr);
        auto* round = object->GetComponent<game::TournamentLevel>();
        ASSERT_NE(round, nullptr);
        EXPECT_EQ(round->GetGameType(), game::Level::GAME_TYPE::TOURNAMENT);
        // An ASSERT, because the block below dereferences the personality and must not be reached
        // when it is unexpectedly null.
        ASSERT_EQ(round->personality != nullptr, c.hasPersonality);
        if (c.hasPersonality) {
            EXPECT_EQ(round->personality->type, c.type);
            EXPECT_TRUE(round->IsPersonalityType(c.type));
            // Applies the rule for choosing the statue: the opponent's if it names one, otherwise
            // the level's. Strong gives the golden one, Plain falls back to the level's enemy
            // statue.
            const std::string statue = round->personality->statue.Empty() ? round->enemyTeam.statue.path
                                                                           : round->personality->statue.path;
            EXPECT_EQ(statue, c.statue);
        }
        EXPECT_EQ(round->enemyTeam.statueHealth, c.statueHealth);
        EXPECT_EQ(round->enemyTeam.startingGold, c.startingGold);
        engine::GameObject::Destroy(object);
    }
    game::Game::personalityToLoad.clear();
}

TEST_F(PersonalityTest, EveryOpponentHasAStatueAndLinesForBothEnds) {
    UseContent();
    // Of the numbered fillers only the first and the ninth are loaded here.
    const char* const opponents[] = {"Biker", "Bro",     "Cheerleader", "Climber", "Filler", "Footballer",
                                     "Gamer", "Goth",    "Grandma",     "Nerd",    "Player", "Pro",
                                     "Skater", "Vornix", "Filler1",     "Filler9"};
    for (const char* name : opponents) {
        SCOPED_TRACE(name);
        engine::GameObject* object = templates->Instantiate(std::string("Personalities/") + name);
        ASSERT_NE(object, nullptr);
        const auto* personality = object->GetComponent<game::Personality>();
        ASSERT_NE(personality, nullptr);
        EXPECT_EQ(personality->statue.path, "Statues/EnemyStatue");
        EXPECT_FALSE(personality->aiWon.empty());
        EXPECT_FALSE(personality->aiLost.empty());
        EXPECT_FALSE(personality->name.empty());
        engine::GameObject::Destroy(object);
    }
}

} // namespace
