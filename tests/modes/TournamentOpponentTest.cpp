// Tournament matches against an opponent: its bonuses, takeovers, powers, lines,
// speech bubble and the death match's gold gifts, on the real match scene.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AssetCache.h"
#include "core/Game.h"
#include "core/Level.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "units/Barricade.h"
#include "engine/content/Json.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "interface/Hud.h"
#include "modes/Personality.h"
#include "modes/PersonalityMessage.h"
#include "modes/SuperDeathMatchLevel.h"
#include "modes/TournamentLevel.h"
#include "support/MatchFixture.h"
// The fixture's systems are held by unique_ptr and must be complete here.
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/EventSystem.h"

namespace {

using game::Personality;
using game::UnitType;

// Template path without the extension: Opponent adds ".json" to write the file, while the match is
// given the path as it stands.
constexpr const char* OPPONENT = "Personalities/Test/Opponent";

// Runs real matches on two templates made for the test. Opponent and Round write them, in either
// order but before the match starts, and Play then chooses the opponent and starts the round.
// Tests that need another route, such as an opponent carried by the level, call StartMatch
// themselves.
class TournamentOpponentTest : public matchtest::MatchFixture {
protected:
    void SetUp() override {
        // The fixture mirrors the content into this folder without making it first.
        std::filesystem::create_directories(folder.root / "content");
        MatchFixture::SetUp();
    }
    void TearDown() override {
        // Static, and a test may end before a match has taken the value, so it is cleared here
        // whatever happened.
        game::Game::personalityToLoad.clear();
        MatchFixture::TearDown();
    }

    /// A quiet tournament round: the enemy statue 1000, its gold 500, one miner to
    /// start, its own overrides, targets and groups that the opponent changes.
    void Round(const std::string& levelFields = "", const std::string& type = "TournamentLevel",
               bool barricades = false) {
        // `levelFields` is put straight after the last field, so it must be empty or begin with a
        // comma. The friendly side has a statue of 100000 health and no units, which keeps the
        // match from ending by itself. The spawn group's 500 s lie beyond the longest run here, so
        // it stays in its list without sending anyone.
        Content("Levels/Test/Round.json", R"({"name": "Round", "tag": "Level", "components": [{"type": ")" + type +
                                              R"(", "levelType": "STANDARD", "goldDistrubtionType": "NONE",
  "friendlyTeam": {"statue": "Statues/Statue", "statueHealth": 100000, "startingGold": 0, "unitTypes": [],
    "startingUnits": [], "customUnits": [], "buildTargets": [], "spawnGroups": []},
  "enemyTeam": {"statue": "Statues/EnemyStatue", "statueHealth": 1000, "startingGold": 500,
    "aiAttackMilitaryPopulationTarget": 100, "unitTypes": [], "startingUnits": ["MINER"],
    "customUnits": [{"unit": "ARCHER", "damageMultiplier": 2}], "buildTargets": [{"unitType": "MINER", "numberOfUnit": 4}],
    "spawnGroups": [{"time": 500, "units": ["ARCHER"]}]},
  "desperationSpawnGroup": {"units": ["GIANT"]},
  "backgroundPrefab": "LevelBackgrounds/Sun/Background", "middlegroundPrefab": "LevelBackgrounds/Sun/Middleground",
  "foregroundPrefab": "LevelBackgrounds/Sun/Foreground", "hasBarricades": )" +
                                              (barricades ? "true" : "false") + levelFields + "}]}");
    }
    /// The opponent template: the bonuses of the edge case plus `fields`.
    void Opponent(const std::string& fields) {
        // `fields` follows the last line list, so it too must be empty or begin with a comma. The
        // values differ from the round's on purpose, so a sum, an appended list and a replaced
        // value can be told apart: 500 health is added to 1000, while the target of 9 takes the
        // place of 100.
        Content(std::string(OPPONENT) + ".json", R"({"name": "Opponent", "components": [{"type": "Personality",
  "personalityType": "GRANDMA", "statue": "Statues/EnemyStatue", "statueHealth": 500, "startingGold": 200,
  "aiAttackMilitaryPopulationTarget": 9, "startingUnits": ["ARCHER"], "customUnits": [],
  "buildTargets": [{"unitType": "ARCHER", "numberOfUnit": 2}], "spawnGroups": [{"time": 600, "units": ["GIANT"]}],
  "desperationSpawnGroup": {"units": ["ARCHER"]}, "aiWon": ["Won"], "aiLost": ["Lost"])" +
                                                    fields + "}]}");
    }
    // On return the opponent has had two frames, so its start line, if it has one, is already in
    // the bubble.
    game::Game& Play() {
        game::Game::personalityToLoad = OPPONENT;
        game::Game& game = StartMatch("Test/Round");
        RunFrames(2);
        return game;
    }
    // Throws where an ASSERT would be expected, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. The exception still fails the test.
    static Personality& TheOpponent() {
        game::Level* level = game::Level::instance;
        if (!level || !level->personality) throw std::runtime_error("the match has no opponent");
        return *level->personality;
    }
    // Gives null when there is no display, no bubble or no text below it.
    static engine::Text* BubbleText() {
        engine::GameObject* bubble = game::Hud::instance ? game::Hud::instance->personalityMessage.Get() : nullptr;
        return bubble ? bubble->GetComponentInChildren<engine::Text>(true) : nullptr;
    }
    // Narrowed to float to match the opponent's own times, with which it is compared and
    // subtracted.
    static float Now() { return static_cast<float>(engine::Time::time()); }
};

// --- Bonuses ---------------------------------------------------------------------

class TournamentBonuses : public TournamentOpponentTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TournamentBonuses, AreAddedOncePerMatchAndNeverAccumulate) {
    const bool fromTheLevel = GetParam();
    Opponent(R"(, "startOfBattle": ["START"])");
    Round(fromTheLevel ? std::string(R"(, "personality": ")") + OPPONENT + "\"" : "");
    // Two matches from the same templates. Had the first written its sums back into the template,
    // the second would find 1500 + 500 = 2000 health instead of 1500.
    for (int match = 0; match < 2; ++match) {
        SCOPED_TRACE(match);
        // Needed before each match, because starting one uses the value up, as the check for an
        // empty path below confirms.
        if (!fromTheLevel) game::Game::personalityToLoad = OPPONENT;
        game::Game& game = StartMatch("Test/Round");
        RunFrames(2);
        const game::Level& level = *game::Level::instance;
        ASSERT_NE(level.personality, nullptr);
        EXPECT_EQ(level.personality->type, game::PersonalityType::GRANDMA);
        // Health and gold are sums, 1000 + 500 and 500 + 200. The statue on the field must have
        // the raised health as well, which shows that the bonuses came before it was set up.
        EXPECT_EQ(level.enemyTeam.statueHealth, 1500);
        ASSERT_NE(game.enemyStatue.Get(), nullptr);
        EXPECT_FLOAT_EQ(game.enemyStatue->maxHealth, 1500.0f);
        EXPECT_EQ(level.enemyTeam.startingGold, 700);
        // Replaced, not added: a sum would be 109.
        EXPECT_EQ(level.enemyTeam.aiAttackMilitaryPopulationTarget, 9);
        // Lists of units are appended, so the level's miner stays in front of the opponent's
        // archer. The spawn groups and the desperation group below follow the same rule.
        EXPECT_EQ(level.enemyTeam.startingUnits, (std::vector<UnitType>{UnitType::MINER, UnitType::ARCHER}));
        ASSERT_EQ(level.enemyTeam.spawnGroups.size(), 2u);
        EXPECT_EQ(level.enemyTeam.spawnGroups[1].units, std::vector<UnitType>{UnitType::GIANT});
        EXPECT_EQ(level.desperationSpawnGroup.units, (std::vector<UnitType>{UnitType::GIANT, UnitType::ARCHER}));
        // The opponent's custom units replace the level's even when its list is empty, so the
        // archer with doubled damage is gone.
        EXPECT_TRUE(level.enemyTeam.customUnits.empty());
        // Build targets are replaced as well: the level's goal of four miners must not survive
        // beside the opponent's archers.
        ASSERT_EQ(level.enemyTeam.buildTargets.size(), 1u);
        EXPECT_EQ(level.enemyTeam.buildTargets[0].unitType, UnitType::ARCHER);
        // The added unit has to be on the field too, not just in the list.
        EXPECT_EQ(game.enemyTeam->NumberOfUnitsOfType(UnitType::ARCHER), 1);
        EXPECT_TRUE(game::Game::personalityToLoad.empty());
        // Each match has its own copy: the start line comes again.
        ASSERT_NE(BubbleText(), nullptr);
        EXPECT_EQ(BubbleText()->text, "START");
    }
}

INSTANTIATE_TEST_SUITE_P(ChosenByTheRoundOrCarriedByTheLevel, TournamentBonuses, ::testing::Bool());

// --- Takeovers -------------------------------------------------------------------

TEST_F(TournamentOpponentTest, AProTakesOverAFightingUnitAndChangesEveryFiveToFifteenSeconds) {
    Opponent(R"(, "userControlSkill": "PRO")");
    Round();
    game::Game& game = Play();
    Personality& opponent = TheOpponent();
    // The waits checked below run from half to one and a half times this value: 5 to 15 s for 10
    // s.
    EXPECT_FLOAT_EQ(opponent.timeBetweenUnitSelections, 10.0f);
    game::Team& enemy = *game.enemyTeam;
    for (int i = 0; i < 3; ++i) enemy.BuildUnit(UnitType::RIVOREZURA, true);
    std::vector<float> waits;
    // A takeover plans the next one, so a change of this time is the sign that one has just
    // happened.
    float planned = opponent.timeOfNextUserControlAction;
    // One minute, counted as sixty frames to the second. With at most 15 s between takeovers this
    // leaves room for the four that are required.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        RunFrames(1);
        if (opponent.timeOfNextUserControlAction == planned) continue;
        planned = opponent.timeOfNextUserControlAction;
        const game::Unit* taken = enemy.UnitSelected();
        ASSERT_NE(taken, nullptr) << "frame " << frame;
        EXPECT_NE(taken->type, UnitType::MINER);
        EXPECT_NE(taken->type, UnitType::STATUE);
        // Measured in the frame of the change, so it is the whole wait up to the next takeover.
        waits.push_back(planned - Now());
    }
    ASSERT_GE(waits.size(), 4u);
    // The slack of 0.05 s allows for times that fall between frames.
    for (float wait : waits) {
        EXPECT_GE(wait, 5.0f - 0.05f);
        EXPECT_LE(wait, 15.0f + 0.05f);
    }

    // A hurt unit is given up outside the attack stance, a dead one always.
    opponent.timeOfNextUserControlAction = Now() + 1000.0f;
    struct Release {
        game::Team::Stance stance;
        float healthFraction;
        bool released;
    };
    // While defending, a unit at 85 % is kept and one at 50 % is given up, so the limit lies
    // between them. While attacking, 50 % is still kept. The last row has no health left and is
    // released in spite of the attack.
    const Release releases[] = {{game::Team::Stance::ATTACK, 0.5f, false},
                                {game::Team::Stance::DEFEND, 0.5f, true},
                                {game::Team::Stance::DEFEND, 0.85f, false},
                                {game::Team::Stance::ATTACK, 0.0f, true}};
    for (const Release& release : releases) {
        SCOPED_TRACE(release.healthFraction);
        game::Unit* unit = nullptr;
        for (game::Unit* candidate : enemy.units)
            if (candidate->type == UnitType::RIVOREZURA && !candidate->IsDead()) unit = candidate;
        ASSERT_NE(unit, nullptr);
        enemy.SetUnitSelected(unit);
        enemy.stance = release.stance;
        unit->health = unit->maxHealth * release.healthFraction;
        // Called directly and not through a frame, so nothing else can change the stance, the
        // health or the selection first.
        opponent.UpdateUserControl();
        EXPECT_EQ(enemy.UnitSelected() == nullptr, release.released);
        // Brings the unit with no health back to 1, so that the row which kills it leaves no dead
        // unit behind; the others keep their health.
        unit->health = std::max(unit->health, 1.0f);
    }
}

// Whether an opponent of this skill takes a unit at all while its army is behind barricades.
struct BarricadeCase {
    const char* skill;
    bool takesMiners;
};

class TakeoverBehindBarricades : public TournamentOpponentTest, public ::testing::WithParamInterface<BarricadeCase> {};

TEST_P(TakeoverBehindBarricades, OnlyMinersAndNeverByALimitedOpponent) {
    Opponent(std::string(R"(, "userControlSkill": ")") + GetParam().skill + "\"");
    Round("", "TournamentLevel", true);
    game::Game& game = Play();
    ASSERT_FALSE(game.barricades.empty());
    // Nothing may break the barricade here: passive is what is tested.
    for (game::Barricade* barricade : game.barricades) barricade->health = barricade->maxHealth = 1.0e9f;
    game::Team& enemy = *game.enemyTeam;
    // Fighters are present, so a miner being taken is a choice and not for want of others.
    for (int i = 0; i < 2; ++i) enemy.BuildUnit(UnitType::RIVOREZURA, true);
    bool tookAny = false;
    // Ninety seconds leave even the less skilled opponent, which may wait up to 45 s between
    // tries, more than one chance.
    for (int frame = 0; frame < 60 * 90; ++frame) {
        RunFrames(1);
        if (const game::Unit* taken = enemy.UnitSelected()) {
            tookAny = true;
            // Checked in every frame, since a fighter taken for a moment would be missed by a look
            // at the end.
            ASSERT_EQ(taken->type, UnitType::MINER);
        }
    }
    EXPECT_EQ(tookAny, GetParam().takesMiners);
}

INSTANTIATE_TEST_SUITE_P(Skills, TakeoverBehindBarricades,
                         ::testing::Values(BarricadeCase{"LIMITED", false}, BarricadeCase{"USES_IT_BUT_NOT_WELL", true},
                                           BarricadeCase{"PRO", true}));

TEST_F(TournamentOpponentTest, WithNoFightingUnitNearTheFrontNothingIsTakenAndTheNextTryComesLater) {
    // Repeats a key that Opponent has already written. The later, empty list has to win, or an
    // archer would stand on the field and could be taken.
    Opponent(R"(, "userControlSkill": "USES_IT_BUT_NOT_WELL", "startingUnits": [])");
    Round();
    game::Game& game = Play();
    Personality& opponent = TheOpponent();
    const float first = opponent.timeOfNextUserControlAction;
    ASSERT_LE(first, 5.0f);
    // The first try is due within 5 s, so ten seconds of frames are enough to see the planned time
    // move.
    ASSERT_TRUE(RunUntil([&] { return opponent.timeOfNextUserControlAction != first; }, 60 * 10));
    EXPECT_EQ(game.enemyTeam->UnitSelected(), nullptr); // only the miner stands there
    // A try that finds nobody must still plan the next one 15 to 45 s ahead; otherwise the
    // opponent would search again in every frame.
    const float wait = opponent.timeOfNextUserControlAction - Now();
    EXPECT_GE(wait, 15.0f - 0.05f);
    EXPECT_LE(wait, 45.0f + 0.05f);
}

// --- Powers ----------------------------------------------------------------------

TEST_F(TournamentOpponentTest, PowersWaitTheirIntervalAndOneListedTwiceIsNeverInEffectTwice) {
    Opponent(R"(, "whenUsingGlobalSpells": ["CAST"], "specialAbilities": [
        {"spell": "SPAWN_DIZIV", "timeToWaitBetweenCasts": 10},
        {"spell": "SPAWN_DIZIV", "timeToWaitBetweenCasts": 10},
        {"spell": "BASIC_LOOT_BOX", "timeToWaitBetweenCasts": 5}])");
    Round();
    // Created before the match so that messages from its start are caught as well.
    engine::LogCapture log;
    game::Game& game = Play();
    Personality& opponent = TheOpponent();
    ASSERT_EQ(opponent.specialAbilities.size(), 3u);
    // The starting mark of the first entry. The checks on the other two compare with it as well,
    // so all three must begin counting at the same time.
    const float started = opponent.specialAbilities[0].lastCastTime;
    // Stops half a second short of the 10 s interval, so neither power may be in effect yet.
    RunGameSeconds(9.5);
    EXPECT_FALSE(game.enemyTeam->IsSpellActive(game::ShopData::Item::SPAWN_DIZIV));
    EXPECT_FLOAT_EQ(opponent.specialAbilities[0].lastCastTime, started);
    ASSERT_TRUE(RunUntil([&] { return game.enemyTeam->IsSpellActive(game::ShopData::Item::SPAWN_DIZIV); }, 60 * 2));
    // The interval must really have passed; the line checked next is said with the cast.
    EXPECT_GT(opponent.specialAbilities[0].lastCastTime - started, 10.0f);
    ASSERT_NE(BubbleText(), nullptr);
    EXPECT_EQ(BubbleText()->text, "CAST");
    // The second entry waits for the first power to end (3 s in effect).
    EXPECT_FLOAT_EQ(opponent.specialAbilities[1].lastCastTime, started);
    RunGameSeconds(4.0);
    // The second entry was due together with the first, so the gap between the two casts is the
    // time the first power was in effect, at least 3 s.
    EXPECT_GE(opponent.specialAbilities[1].lastCastTime - opponent.specialAbilities[0].lastCastTime, 3.0f);
    // The power the match has no template for: skipped, logged once, nothing made.
    RunGameSeconds(10.0);
    // By now about 24 s have passed, several times the 5 s interval of this entry, and still there
    // is just one message.
    EXPECT_EQ(log.Count("no power template for BASIC_LOOT_BOX"), 1u) << log.Text();
    // A skipped power does not count as cast, so its time stays where it began.
    EXPECT_FLOAT_EQ(opponent.specialAbilities[2].lastCastTime, started);
    EXPECT_FALSE(game.enemyTeam->IsSpellActive(game::ShopData::Item::BASIC_LOOT_BOX));
}

// --- Lines -----------------------------------------------------------------------

TEST_F(TournamentOpponentTest, EachOccasionsLineIsSaidOnce) {
    Opponent(R"(, "startOfBattle": ["START"], "aiHasAdvantage": ["AHEAD"],
        "aiHasJustLostAFairBitOfStatueHealth": ["BEHIND"])");
    Round();
    game::Game& game = Play();
    engine::Text* text = BubbleText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "START");
    // One occasion: the statue whose loss brings it about and the line expected. The row with
    // nulls only checks that the start line does not come again.
    struct Step {
        game::Statue* statue;
        const char* line;
    };
    // The opponent is ahead when the friendly statue suffers and behind when its own does.
    const Step steps[] = {{nullptr, nullptr}, {game.friendlyStatue.Get(), "AHEAD"}, {game.enemyStatue.Get(), "BEHIND"}};
    for (const Step& step : steps) {
        if (step.statue) {
            SCOPED_TRACE(step.line);
            RunFrames(1);
            EXPECT_EQ(text->text, "-"); // 40 % not crossed yet
            // Just under the 40 % limit: 39000 of the friendly statue's 100000, or 585 of the
            // enemy's 1500.
            step.statue->health = step.statue->maxHealth * 0.39f;
            RunFrames(1);
            EXPECT_EQ(text->text, step.line);
        }
        // The dash stands for silence: any new line would overwrite it. The statue stays below the
        // limit for the next 30 frames, so a line tied only to the health would be said again.
        text->SetText("-");
        RunFrames(30);
        EXPECT_EQ(text->text, "-");
    }
}

TEST_F(TournamentOpponentTest, TheStartLineWaitsWhileTheMessageBoxIsShown) {
    Opponent(R"(, "startOfBattle": ["START"])");
    Round();
    game::Game::personalityToLoad = OPPONENT;
    // Started without Play, whose two extra frames would let the opponent speak before the message
    // box is up.
    game::Game& game = StartMatch("Test/Round");
    ASSERT_NE(game.tutorialMessage.Get(), nullptr);
    game::Level::instance->ShowTutorialMessage("SOME_MESSAGE");
    // The match has run no frame with the opponent yet when the message comes first.
    TheOpponent().hasSaidStartOfBattle = false;
    RunFrames(20);
    EXPECT_FALSE(TheOpponent().hasSaidStartOfBattle);
    game::Level::instance->HideTutorialMessage();
    // The line is put off, not dropped: one frame without the box is enough for it.
    RunFrames(1);
    EXPECT_TRUE(TheOpponent().hasSaidStartOfBattle);
    EXPECT_EQ(BubbleText()->text, "START");
}

// --- The bubble ------------------------------------------------------------------

TEST_F(TournamentOpponentTest, TheBubbleShowsTheOpponentsPortraitForFiveSecondsAndPausesForMessages) {
    Opponent(R"(, "startOfBattle": ["START"])");
    Round();
    game::Game& game = Play();
    engine::GameObject* bubble = game::Hud::instance->personalityMessage.Get();
    ASSERT_NE(bubble, nullptr);
    auto* message = bubble->GetComponent<game::PersonalityMessage>();
    ASSERT_NE(message, nullptr);
    ASSERT_TRUE(bubble->ActiveSelf());
    engine::GameObject* portraits = message->personalityImages.Get();
    ASSERT_NE(portraits, nullptr);
    int shown = 0;
    // The portraits are children of one object, and exactly one may be switched on. Its name is
    // the opponent's kind in lower case, so GRANDMA has to show "grandma".
    for (const engine::GameObject* portrait : portraits->GetTransform().Children()) {
        if (!portrait->ActiveSelf()) continue;
        ++shown;
        EXPECT_EQ(portrait->Name(), "grandma");
    }
    EXPECT_EQ(shown, 1);

    game::Level::instance->ShowTutorialMessage("SOME_MESSAGE");
    // Longer than the five seconds the bubble normally lasts, so it would be gone by now if its
    // clock had run on.
    RunGameSeconds(6.0);
    EXPECT_TRUE(bubble->ActiveSelf()) << "the message box pauses the bubble's clock";
    // Only the contents are hidden. The bubble object carrying the component stays active, so it
    // can bring the contents back when the box closes.
    EXPECT_FALSE(message->contents->ActiveSelf());
    game::Level::instance->HideTutorialMessage();
    RunFrames(1);
    EXPECT_TRUE(message->contents->ActiveSelf());
    // Half a second more than the bubble's whole time, which therefore runs out here even if
    // almost none of it was used before the pause.
    RunGameSeconds(5.5);
    EXPECT_FALSE(bubble->ActiveSelf());
    (void)game;
}

// --- Gold gifts ------------------------------------------------------------------

TEST_F(TournamentOpponentTest, AGoldGiftIsGivenOnceAfterItsTimeAndItsMessageGoesFiveSecondsLater) {
    Opponent("");
    Round(R"(, "goldGifts": [{"friendlyAmount": 300, "enemyAmount": 150, "time": 30, "message": "GIFT_MESSAGE"}])",
          "SuperDeathMatchLevel");
    game::Game& game = Play();
    auto* level = dynamic_cast<game::SuperDeathMatchLevel*>(game::Level::instance);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetGameType(), game::Level::GAME_TYPE::TOURNAMENT);
    // The statues' own income would blur the gift's amounts.
    game.friendlyStatue->SetEnabled(false);
    game.enemyStatue->SetEnabled(false);
    int32_t friendlyBefore = 0;
    int32_t enemyBefore = 0;
    // Steps frame by frame and notes the gold before each one, so the differences below cover just
    // the frame of the gift. The limit of 40 s leaves ten beyond the gift's time.
    for (int frame = 0; frame < 60 * 40 && !level->goldGifts[0].hasGifted; ++frame) {
        friendlyBefore = game.friendlyTeam->gold;
        enemyBefore = game.enemyTeam->gold;
        RunFrames(1);
    }
    ASSERT_TRUE(level->goldGifts[0].hasGifted);
    EXPECT_GT(level->spawnGroupTimer, 30.0f);
    // The gift must come in the first frames after 30 s, not merely at some later point.
    EXPECT_LT(level->spawnGroupTimer, 30.0f + 0.05f);
    // Each side gets its own amount, not a shared one.
    EXPECT_EQ(game.friendlyTeam->gold - friendlyBefore, 300);
    EXPECT_EQ(game.enemyTeam->gold - enemyBefore, 150);
    ASSERT_NE(game.tutorialMessage.Get(), nullptr);
    EXPECT_TRUE(game.tutorialMessage->ActiveSelf());
    // Together the two runs make 5.2 s: the message must still be up at 4.8 s and gone soon after
    // five.
    RunGameSeconds(4.8);
    EXPECT_TRUE(game.tutorialMessage->ActiveSelf());
    const int32_t friendlyLater = game.friendlyTeam->gold;
    RunGameSeconds(0.4);
    EXPECT_FALSE(game.tutorialMessage->ActiveSelf());
    // Its time has long passed, yet nothing more is paid: the gift stays marked as given.
    EXPECT_EQ(game.friendlyTeam->gold, friendlyLater);
}

} // namespace

// --- Content ---------------------------------------------------------------------

namespace {

// Names of the shipped opponents, used both for their templates and for their profile pictures.
const char* const OPPONENTS[] = {"Biker", "Bro", "Cheerleader", "Climber", "Filler", "Filler1", "Filler2", "Filler3",
                                 "Filler4", "Filler5", "Filler6", "Filler7", "Filler8", "Filler9", "Footballer", "Gamer",
                                 "Goth", "Grandma", "Nerd", "Player", "Pro", "Skater", "Vornix"};

// A shipped round and the opponent it is played against. The pairs vary the opponent so that
// several are tried in full matches.
struct RoundLevel {
    const char* name;
    const char* opponent;
};

class TournamentRoundLevels : public TournamentOpponentTest, public ::testing::WithParamInterface<RoundLevel> {};

TEST_P(TournamentRoundLevels, PlayAgainstAnOpponentWithItsBonusesAndPowers) {
    const RoundLevel& round = GetParam();
    engine::LogCapture log;
    game::Game::personalityToLoad = std::string("Personalities/") + round.opponent;
    game::Game& game = StartMatch(std::string("Tournament/") + round.name);
    auto* level = dynamic_cast<game::TournamentLevel*>(game::Level::instance);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->personality, nullptr);
    // Emptied so that the copy instantiated next comes without an opponent and keeps the level's
    // plain numbers to compare with.
    game::Game::personalityToLoad.clear();
    engine::GameObject* plain = templates->Instantiate(std::string("Levels/Tournament/") + round.name);
    ASSERT_NE(plain, nullptr);
    const game::Level* unchanged = plain->GetComponent<game::Level>();
    ASSERT_NE(unchanged, nullptr);
    // Written as a sum of the loaded values, so the check holds when the content's numbers are
    // changed.
    EXPECT_EQ(level->enemyTeam.statueHealth, unchanged->enemyTeam.statueHealth + level->personality->statueHealth);
    // Removed before time runs on, so that no second level takes part in the match.
    engine::GameObject::Destroy(plain);
    // Time for both sides to start. No one may win so early, and the log must show neither a power
    // without a template nor a failed load.
    RunGameSeconds(3.0);
    EXPECT_EQ(game.winningTeam, nullptr);
    EXPECT_FALSE(log.Contains("no power template")) << log.Text();
    EXPECT_FALSE(log.Contains("Couldn't load")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(EveryRound, TournamentRoundLevels,
                         ::testing::Values(RoundLevel{"_StandardTemplate", "Gamer"}, RoundLevel{"Meadow", "Grandma"},
                                           RoundLevel{"Canyon", "Biker"}, RoundLevel{"Sunset", "Goth"},
                                           RoundLevel{"Arena", "Bro"}, RoundLevel{"Ridge", "Vornix"},
                                           RoundLevel{"SuperDeathMatch", "Pro"}));

TEST_F(TournamentOpponentTest, EveryOpponentIsCompleteAndItsLinesAndPowersExist) {
    StartQuietMatch(); // builds the match's template cache of powers
    // Reads one language's texts; the opponents' lines are looked up in them as keys at the top
    // level.
    const auto table = [&](const char* language) {
        std::ifstream in(contentRoot / "texts" / (std::string(language) + ".json"));
        return engine::Json::parse(in);
    };
    const engine::Json english = table("en");
    const engine::Json german = table("de");
    for (const char* name : OPPONENTS) {
        SCOPED_TRACE(name);
        engine::GameObject* object = templates->Instantiate(std::string("Personalities/") + name);
        ASSERT_NE(object, nullptr);
        const auto* opponent = object->GetComponent<Personality>();
        ASSERT_NE(opponent, nullptr);
        EXPECT_FALSE(opponent->name.empty());
        EXPECT_EQ(opponent->statue.path, "Statues/EnemyStatue");
        EXPECT_GT(opponent->aiAttackMilitaryPopulationTarget, 0);
        // A kind the targets leave out falls back to the commander's default of 3, so
        // an opponent naming only its own kinds would still build spearmen, mages and
        // giants: each names all six.
        for (UnitType kind : {UnitType::MINER, UnitType::RIVOREZURA, UnitType::ARCHER, UnitType::VUVIVAZU,
                              UnitType::VEVERORO, UnitType::GIANT}) {
            EXPECT_TRUE(std::any_of(opponent->buildTargets.begin(), opponent->buildTargets.end(),
                                    [&](const game::Level::AiBuildTarget& t) { return t.unitType == kind; }))
                << engine::EnumName(kind);
        }
        // Each of the six occasions needs at least one line, since Say shows nothing for an empty
        // list. The entries are text keys, so both languages must know them.
        for (const auto* lines : {&opponent->startOfBattle, &opponent->whenUsingGlobalSpells, &opponent->aiHasAdvantage,
                                  &opponent->aiHasJustLostAFairBitOfStatueHealth, &opponent->aiWon, &opponent->aiLost}) {
            EXPECT_FALSE(lines->empty());
            for (const std::string& key : *lines) {
                EXPECT_TRUE(english.contains(key)) << key;
                EXPECT_TRUE(german.contains(key)) << key;
            }
        }
        // Looks each power up by the same cache the match was started to fill; a null here would
        // mean a power that is skipped in play.
        for (const Personality::SpecialAbilityConfig& ability : opponent->specialAbilities)
            EXPECT_NE(game::AssetCache::GetSpellTemplate(ability.spell), nullptr) << engine::EnumName(ability.spell);
        const std::string profile = "Tournament/Profiles/" + std::string(name);
        // The player's own kind is left out of this check, so it needs no profile picture.
        if (opponent->type != game::PersonalityType::PLAYER) {
            EXPECT_TRUE(index->Contains(profile)) << profile;
        }
        engine::GameObject::Destroy(object);
    }
}

} // namespace
