/*
 * Exercises the tournament logic: drawing the bracket, moving through the rounds, finishing with
 * or without a crown, waiting for the next tournament, and loading intact or damaged records. The
 * state is static in TournamentData and is saved as one JSON text under the store key
 * "tournament"; tests often set its fields directly to reach a situation without playing to it.
 * Level 0 of the tree holds the winner and level 4 the sixteen entrants, while the tier is the
 * level the user stands at, going from 4 down to 0 for a won tournament and then to -1. Templates
 * have to be in place before a call that draws a bracket, and the seed and the clock are fixed so
 * that results repeat.
 */
#include "progress/TournamentData.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/loop/Random.h"
#include "progress/AchievementsData.h"
#include "progress/EconomyFixture.h"

using game::PersonalityTier;
using game::PersonalityType;
using game::TournamentData;
using State = game::TournamentData::STATE;
using Avatar = game::TournamentData::AvatarType;
using Tree = std::vector<std::vector<PersonalityType>>;

namespace {

// Seconds since the epoch. Finish times are set relative to this value, so the expected waits are
// exact.
constexpr int64_t NOW = 1'800'000'000;

// The thresholds of 0, 1 and 2 crowns let the first and second win each reach one more avatar.
// There are six levels for five rounds, so a draw without repeats leaves one out.
const char* const TEMPLATE = R"({"name": "TournamentData", "components": [{"type": "TournamentData",
  "avatars": [
    {"crownsRequired": 0, "name": "Miner", "description": "AVATAR_MINER"},
    {"crownsRequired": 1, "name": "Vevozava", "description": "AVATAR_VEVOZAVA"},
    {"crownsRequired": 2, "name": "Giant", "description": "AVATAR_GIANT"}
  ],
  "levels": [
    {"levelTitle": "A", "levelName": "Alpha", "upgradePoints": 5},
    {"levelTitle": "B", "levelName": "Bravo", "upgradePoints": 6},
    {"levelTitle": "C", "levelName": "Charlie", "upgradePoints": 7},
    {"levelTitle": "D", "levelName": "Delta", "upgradePoints": 8},
    {"levelTitle": "E", "levelName": "Echo", "upgradePoints": 9},
    {"levelTitle": "F", "levelName": "Foxtrot", "upgradePoints": 10}
  ]}]})";

// The type serves both as the file name under Personalities/ and as the personalityType inside
// that file.
struct Opponent {
    const char* type;
    const char* tier;
};
// Exactly what a full bracket needs: two TOP, four MID, two BOTTOM, seven fillers.
const std::vector<Opponent> FULL_SET = {
    {"PLAYER", "TOP"},    {"GAMER", "TOP"},    {"PRO", "TOP"},      {"BIKER", "MID"},    {"GOTH", "MID"},
    {"BRO", "MID"},       {"SKATER", "MID"},   {"GRANDMA", "BOTTOM"}, {"NERD", "BOTTOM"}, {"FILLER", "BOTTOM"},
    {"FILLER1", "BOTTOM"}, {"FILLER2", "BOTTOM"}, {"FILLER3", "BOTTOM"}, {"FILLER4", "BOTTOM"},
    {"FILLER5", "BOTTOM"}, {"FILLER6", "BOTTOM"},
};

class TournamentDataTest : public economytest::EconomyFixture {
protected:
    void SetUp() override {
        EconomyFixture::SetUp();
        ForgetAll();
        // A fixed seed gives each test the same draws on every run, whichever tests ran before it.
        engine::Random::Seed(5);
    }
    void TearDown() override {
        ForgetAll();
        engine::Random::Seed(0);
        EconomyFixture::TearDown();
    }
    // Clears only what is in memory; the saved record stays in the store. A test that wants a
    // fresh draw must delete the "tournament" key as well. The clock is set again after the reset.
    void ForgetAll() {
        TournamentData::ResetForTests();
        game::AchievementsData::ResetState();
        TournamentData::SetClock([this] { return std::chrono::system_clock::time_point(std::chrono::seconds(now)); });
    }

    // Writes the tournament template and one personality file for each opponent, and calls
    // UseContent() only once all of them are in place. An empty list gives a tournament without
    // any opponent templates.
    void UseTemplates(const std::vector<Opponent>& opponents = FULL_SET) {
        Content("TournamentData.json", TEMPLATE);
        for (const Opponent& o : opponents)
            Content(std::string("Personalities/") + o.type + ".json",
                    std::string(R"({"components": [{"type": "Personality", "personalityType": ")") + o.type +
                        R"(", "tier": ")" + o.tier + R"(", "name": "Name of )" + o.type + R"("}]})");
        UseContent();
    }
    // Drops the state in memory before restarting, so that values read afterwards must come from
    // the saved record.
    void RestartAll() {
        ForgetAll();
        Restart();
    }
    // Needs a saved text that parses, because the result is dereferenced unchecked. The test with
    // unreadable text therefore compares the raw string, and calls this only after a save has
    // replaced it.
    engine::Json Record() { return *engine::ParseJson(Store().GetString("tournament")); }

    // The time the clock reports, in seconds; a test lets time pass by adding to it.
    int64_t now = NOW;
};

PersonalityTier TierOf(const TournamentData::Personality* p) {
    // An ASSERT cannot be used in a function that returns a value, so a null is recorded as a
    // failure and the loop in the caller goes on. The check matters because BOTTOM, the fallback,
    // is also the right answer for round 4.
    EXPECT_NE(p, nullptr);
    return p ? p->tier : PersonalityTier::BOTTOM;
}

TEST_F(TournamentDataTest, FreshInstallWritesARecordWithADrawnBracket) {
    UseGameContent();
    TournamentData::Load();
    const engine::Json record = Record();
    std::vector<std::string> keys;
    for (auto& [key, value] : record.items()) keys.push_back(key);
    const std::vector<std::string> expected = {"tier", "crownsNormal", "crownsHard", "crownsInsane", "avatar",
        "difficulty", "shouldShowWinLoss", "hasStarted", "lastTournamentFinishTime", "tournamentLadder", "roundLevels"};
    // Compared as lists, so the order of the keys counts as well as their presence.
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(record["tier"], 4);
    EXPECT_EQ(record["hasStarted"], false);
    EXPECT_EQ(record["avatar"], "Miner");
    // The finish time is saved as text, unlike the tier, which is a number.
    EXPECT_EQ(record["lastTournamentFinishTime"], "0");
    EXPECT_EQ(record["roundLevels"].size(), 5u);
    ASSERT_EQ(record["tournamentLadder"].size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        // Level k has 2 to the power k entries: 1, 2, 4, 8 and 16. The user appears once in each,
        // because the bracket is drawn in full beforehand with the user winning every match.
        EXPECT_EQ(record["tournamentLadder"][k].size(), size_t{1} << k);
        int players = 0;
        for (const auto& name : record["tournamentLadder"][k]) players += name == "PLAYER";
        EXPECT_EQ(players, 1) << "level " << k;
    }
    EXPECT_TRUE(TournamentData::IsWellFormedBracket(TournamentData::tournamentTree));
    EXPECT_EQ(TournamentData::GetTournamentState(), State::READY_TO_START);
    EXPECT_EQ(TournamentData::GetAvatarType(), Avatar::MINER);
}

TEST_F(TournamentDataTest, BracketMeetsOpponentsByTierOnTheUsersPath) {
    UseTemplates();
    // The rules must hold for any draw, so they are checked over 25 seeds rather than for one that
    // happens to fit.
    for (uint64_t seed = 1; seed <= 25; ++seed) {
        engine::Random::Seed(seed);
        TournamentData::StartTournament(0);
        const Tree& tree = TournamentData::tournamentTree;
        ASSERT_TRUE(TournamentData::IsWellFormedBracket(tree)) << "seed " << seed;
        // Each entry has to be one of the two below it: slot j is fed by slots 2j and 2j + 1, so
        // tree[3][5] must equal tree[4][10] or tree[4][11].
        for (size_t k = 0; k + 1 < tree.size(); ++k)
            for (size_t j = 0; j < tree[k].size(); ++j)
                EXPECT_TRUE(tree[k][j] == tree[k + 1][2 * j] || tree[k][j] == tree[k + 1][2 * j + 1]);
        EXPECT_EQ(std::set<PersonalityType>(tree[4].begin(), tree[4].end()).size(), 16u);
        // Indexed by round, with the strongest opponents last: BOTTOM in round 4, MID in rounds 3
        // and 2, TOP in the final, round 1. Index 0 only fills the place, as the loop stops at 1.
        const PersonalityTier expected[] = {PersonalityTier::TOP, PersonalityTier::TOP, PersonalityTier::MID,
                                            PersonalityTier::MID, PersonalityTier::BOTTOM};
        for (int32_t round = 4; round >= 1; --round) {
            // GetOpponent() looks at the level of the current tier, so changing the tier walks the
            // user's path without playing the rounds.
            TournamentData::tier = round;
            EXPECT_EQ(TierOf(TournamentData::GetOpponent(0)), expected[round]) << "round " << round;
        }
        // A set of five means that no level name was drawn twice.
        std::set<std::string> levels(TournamentData::roundLevels.begin(), TournamentData::roundLevels.end());
        EXPECT_EQ(levels.size(), 5u);
    }
}

TEST_F(TournamentDataTest, BracketShapeIsChecked) {
    const PersonalityType P = PersonalityType::PLAYER;
    const PersonalityType A = PersonalityType::GAMER;
    const PersonalityType B = PersonalityType::VORNIX; // no template of it: in no drawn bracket
    UseTemplates();
    TournamentData::Load();
    const Tree good = TournamentData::tournamentTree;
    Tree noPlayerAtTop = good;
    noPlayerAtTop[0][0] = A;
    Tree winnerNotInPair = good;
    // Replaces the finalist who is not the user: if slot 0 is the user, slot 1 becomes B. The
    // user's path to the top stays whole, and the broken rule is that B is in neither slot of the
    // pair below.
    winnerNotInPair[1][winnerNotInPair[1][0] == P ? 1 : 0] = B;
    Tree duplicateFirstRound = good;
    // Slot 0 repeats slot 1, so the sixteen places no longer hold sixteen different entrants.
    duplicateFirstRound[4][0] = duplicateFirstRound[4][1];
    Tree shortLevel = good;
    shortLevel[3].pop_back();
    // Besides the altered trees, an empty tree and one without its last level must be refused;
    // leaving off the last level gives four levels instead of five.
    const std::pair<Tree, bool> cases[] = {
        {good, true}, {{}, false}, {Tree(good.begin(), good.end() - 1), false}, {noPlayerAtTop, false},
        {winnerNotInPair, false}, {duplicateFirstRound, false}, {shortLevel, false},
    };
    int i = 0;
    for (const auto& [tree, ok] : cases) EXPECT_EQ(TournamentData::IsWellFormedBracket(tree), ok) << "case " << i++;
}

TEST_F(TournamentDataTest, OpponentLookupByOffset) {
    UseTemplates();
    TournamentData::Load();
    TournamentData::tier = 4;
    const auto* firstRound = TournamentData::GetOpponent(0);
    ASSERT_NE(firstRound, nullptr);
    // The offset counts levels back towards the first round. From tier 4 an offset of 1 asks for
    // level 5, which does not exist; from tier 3 it asks for level 4 and finds the first-round
    // opponent again.
    EXPECT_EQ(TournamentData::GetOpponent(1), nullptr);
    TournamentData::tier = 3;
    EXPECT_EQ(TournamentData::GetOpponent(1), firstRound);
    // At tier 0 the user is alone on the level, and tier 5 lies outside the tree; both give null.
    TournamentData::tier = 0;
    EXPECT_EQ(TournamentData::GetOpponent(0), nullptr);
    TournamentData::tier = 5;
    EXPECT_EQ(TournamentData::GetOpponent(0), nullptr);
}

TEST_F(TournamentDataTest, ProgressStopsAtMinusOne) {
    UseTemplates();
    TournamentData::StartTournament(0);
    // The start puts the tier at 4, so the first step leads to 3. Tier 0 and the -1 below it both
    // count as won, and further steps stay at -1.
    const std::pair<int32_t, bool> steps[] = {{3, false}, {2, false}, {1, false}, {0, true}, {-1, true}, {-1, true}};
    for (auto [tier, won] : steps) {
        TournamentData::ProgressToNextRound();
        EXPECT_EQ(TournamentData::tier, tier);
        EXPECT_EQ(TournamentData::HasWonTournament(), won);
    }
    RestartAll();
    TournamentData::Load();
    // Nothing but ProgressToNextRound() ran after the start, so finding -1 here shows that it
    // saves by itself.
    EXPECT_EQ(TournamentData::tier, -1);
}

TEST_F(TournamentDataTest, WaitAfterAFinishedTournament) {
    UseTemplates();
    TournamentData::Load();
    struct Case { int64_t finishedAgo; State state; int64_t wait; int32_t gems; };
    // The wait lasts 10800 seconds and skipping costs one gem per full minute left: 60 seconds
    // cost 1, 59 cost 0, and the whole wait costs 180. A finish time 100 seconds in the future
    // still gives a wait of 10800, not 10900. The last case sets the finish time to 0, the value
    // of a fresh record, and there is no wait.
    const Case cases[] = {
        {10799, State::WAITING, 1, 0}, {10800, State::READY_TO_START, 0, 0}, {0, State::WAITING, 10800, 180},
        {10740, State::WAITING, 60, 1}, {10741, State::WAITING, 59, 0}, {-100, State::WAITING, 10800, 180},
        {NOW, State::READY_TO_START, 0, 0},
    };
    for (const Case& c : cases) {
        TournamentData::lastTournamentFinishTime = NOW - c.finishedAgo;
        EXPECT_EQ(TournamentData::GetTournamentState(), c.state) << c.finishedAgo;
        EXPECT_EQ(TournamentData::SecondsToWait(), c.wait) << c.finishedAgo;
        EXPECT_EQ(TournamentData::GemCostToSkip(), c.gems) << c.finishedAgo;
    }
    TournamentData::lastTournamentFinishTime = NOW;
    TournamentData::SkipWaiting();
    EXPECT_EQ(TournamentData::GetTournamentState(), State::READY_TO_START);
    // Skipping moves the finish time back to exactly one full wait ago and saves it, so the state
    // is ready by the same rule as after a real wait.
    EXPECT_EQ(Record()["lastTournamentFinishTime"], std::to_string(NOW - 10800));
}

TEST_F(TournamentDataTest, WinningAddsTheCrownAndReportsReachedAvatars) {
    UseTemplates();
    TournamentData::StartTournament(1);
    // Stands for four won rounds; FinishTournament() treats tier 0 as a win.
    TournamentData::tier = 0;
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::crownsHard, 1);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WIN_LOSS);
    EXPECT_EQ(TournamentData::lastTournamentFinishTime, NOW);
    EXPECT_FALSE(TournamentData::hasStarted);
    EXPECT_TRUE(game::AchievementsData::IsUnlocked("WIN_HARD_CROWN"));
    EXPECT_TRUE(game::AchievementsData::IsUnlocked("UNLOCK_VEVOZAVA_AVATAR"));
    EXPECT_FALSE(game::AchievementsData::IsUnlocked("UNLOCK_ALL_AVATARS"));
    // Events are compared in the order sent. Miner needs no crown and is not reported.
    EXPECT_EQ(Events(), (std::vector<std::string>{"Win Tournament", "Win Hard Crown", "Unlock Vevozava Avatar"}));

    // Leaves the WIN_LOSS state, and the next line passes the 10800-second wait, so the second
    // tournament begins from a ready state.
    TournamentData::shouldShowWinLoss = false;
    now += 20000;
    TournamentData::StartTournament(1);
    TournamentData::tier = 0;
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::crownsHard, 2);
    EXPECT_TRUE(game::AchievementsData::IsUnlocked("UNLOCK_ALL_AVATARS"));
    const std::vector<std::string> all = Events();
    // Skips the three events of the first win. The second win reports Vevozava again along with
    // Giant, so avatar events are not limited to newly reached ones.
    EXPECT_EQ(std::vector<std::string>(all.begin() + 3, all.end()),
              (std::vector<std::string>{"Win Tournament", "Win Hard Crown", "Unlock Vevozava Avatar",
                                        "Unlock Giant Avatar", "Unlock All Avatars"}));

    // A second finish changes nothing but saving.
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::crownsHard, 2);
    EXPECT_EQ(Events().size(), all.size());
}

TEST_F(TournamentDataTest, CrownByDifficulty) {
    UseTemplates();
    struct Case { int32_t difficulty; int32_t normal, hard, insane; };
    // Difficulties 0, 1 and 2 each have their own crown count; a value outside that range can
    // still be played and won but adds no crown.
    const Case cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 0, 0, 1}, {3, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases) {
        ForgetAll();
        // The record must go as well as the memory, or the crowns of earlier cases would be loaded
        // again and add up.
        Store().DeleteKey("tournament");
        TournamentData::StartTournament(c.difficulty);
        TournamentData::tier = 0;
        TournamentData::FinishTournament();
        EXPECT_EQ(TournamentData::crownsNormal, c.normal) << c.difficulty;
        EXPECT_EQ(TournamentData::crownsHard, c.hard) << c.difficulty;
        EXPECT_EQ(TournamentData::crownsInsane, c.insane) << c.difficulty;
    }
}

TEST_F(TournamentDataTest, LosingStartsTheWaitAndContinueResumesTheSameRound) {
    UseTemplates();
    TournamentData::StartTournament(0);
    TournamentData::ProgressToNextRound();
    TournamentData::FinishTournament();
    EXPECT_EQ(TournamentData::TotalCrowns(), 0);
    EXPECT_EQ(TournamentData::GetTournamentState(), State::WIN_LOSS);
    EXPECT_TRUE(Events().empty());
    // Losing leaves the tier at 3, where the one won round had put it, so continuing needs only to
    // put the tournament back in progress.
    TournamentData::ContinueTournament();
    EXPECT_EQ(TournamentData::GetTournamentState(), State::IN_PROGRESS);
    EXPECT_EQ(TournamentData::tier, 3);
}

TEST_F(TournamentDataTest, RecordRoundTripsAndIsReReadOnEveryLoad) {
    UseTemplates();
    TournamentData::StartTournament(2);
    TournamentData::ProgressToNextRound();
    // Set in memory only; SetAvatar() on the next line saves the whole record and carries this
    // value with it.
    TournamentData::crownsNormal = 3;
    TournamentData::SetAvatar("Giant");
    const Tree tree = TournamentData::tournamentTree;
    const std::vector<std::string> levels = TournamentData::roundLevels;
    RestartAll();
    TournamentData::Load();
    EXPECT_EQ(TournamentData::tier, 3);
    EXPECT_EQ(TournamentData::difficulty, 2);
    EXPECT_EQ(TournamentData::crownsNormal, 3);
    EXPECT_EQ(TournamentData::avatar, "Giant");
    EXPECT_TRUE(TournamentData::hasStarted);
    EXPECT_EQ(TournamentData::tournamentTree, tree);
    EXPECT_EQ(TournamentData::roundLevels, levels);

    TournamentData::crownsNormal = 9; // changed without a save: lost at the next load
    TournamentData::Load();
    EXPECT_EQ(TournamentData::crownsNormal, 3);
}

TEST_F(TournamentDataTest, DamagedRecordMembersKeepTheirValues) {
    UseTemplates();
    TournamentData::Load();
    engine::Json record = Record();
    // Each member gets a value of the wrong kind. Text is not read as a number, true is not read
    // as 1, and 1 is not read as true; 2.9 is a number and is cut to 2.
    record["tier"] = "three";
    record["crownsHard"] = 2.9;
    record["crownsInsane"] = true;
    record["avatar"] = 7;
    record["hasStarted"] = 1;
    record["lastTournamentFinishTime"] = "soon";
    // A value unlike the default of 0 shows that a damaged member keeps what memory holds instead
    // of being reset.
    TournamentData::lastTournamentFinishTime = 1234;
    Store().SetString("tournament", record.dump());
    TournamentData::Load();
    EXPECT_EQ(TournamentData::tier, 4);
    EXPECT_EQ(TournamentData::crownsHard, 2);
    EXPECT_EQ(TournamentData::crownsInsane, 0);
    EXPECT_EQ(TournamentData::avatar, "Miner");
    EXPECT_FALSE(TournamentData::hasStarted);
    EXPECT_EQ(TournamentData::lastTournamentFinishTime, 1234);
    EXPECT_EQ(Store().GetString("tournament"), record.dump()); // nothing written back
}

TEST_F(TournamentDataTest, MalformedBracketsAreDrawnAnew) {
    UseTemplates();
    TournamentData::Load();
    const engine::Json good = Record();
    const std::vector<std::pair<const char*, engine::Json>> cases = {
        {"ladder a number", 5},
        {"ladder empty", engine::Json::array()},
        {"level not an array", engine::Json::array({"PLAYER", engine::Json::array({"PLAYER", "GAMER"})})},
        {"too few levels", engine::Json::array({engine::Json::array({"PLAYER"})})},
    };
    for (const auto& [what, ladder] : cases) {
        engine::Json record = good;
        // A tier of 2 belongs to the old bracket. After a new draw the user must begin again at 4,
        // which the intact record's own tier could not show, being 4 already.
        record["tier"] = 2;
        record["tournamentLadder"] = ladder;
        Store().SetString("tournament", record.dump());
        TournamentData::Load();
        EXPECT_TRUE(TournamentData::IsWellFormedBracket(TournamentData::tournamentTree)) << what;
        EXPECT_EQ(TournamentData::tier, 4) << what;
        // Here the record itself parses, so the new bracket is saved over the damaged one.
        EXPECT_EQ(Record()["tournamentLadder"].size(), 5u) << what;
    }
    engine::Json record = good;
    // A missing list is treated like a damaged one: it is drawn and saved.
    record.erase("roundLevels");
    Store().SetString("tournament", record.dump());
    TournamentData::Load();
    EXPECT_EQ(Record()["roundLevels"].size(), 5u);

    // Every round reads its level by bracket level: a list of the wrong length is drawn anew.
    const std::vector<std::pair<const char*, engine::Json>> levelCases = {
        {"levels short", engine::Json::array({"Alpha", "Bravo"})},
        {"levels long", engine::Json::array({"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})},
        {"levels empty", engine::Json::array()},
        {"level not a text", engine::Json::array({"Alpha", 2, "Charlie", "Delta", "Echo"})},
    };
    for (const auto& [what, levels] : levelCases) {
        engine::Json damaged = good;
        damaged["tier"] = 2;
        damaged["roundLevels"] = levels;
        Store().SetString("tournament", damaged.dump());
        TournamentData::Load();
        EXPECT_EQ(TournamentData::roundLevels.size(), 5u) << what;
        EXPECT_EQ(TournamentData::tier, 4) << what;
        EXPECT_EQ(Record()["roundLevels"].size(), 5u) << what;
    }
}

TEST_F(TournamentDataTest, UnreadableRecordIsLeftAloneAndDrawnOnce) {
    UseTemplates();
    Store().SetString("tournament", "{not json");
    // The text does not parse, so the bracket is drawn in memory and the store is left as it was.
    TournamentData::Load();
    EXPECT_TRUE(TournamentData::IsWellFormedBracket(TournamentData::tournamentTree));
    const Tree first = TournamentData::tournamentTree;
    TournamentData::Load();
    // A second draw would have moved the random sequence on and given another tree, so equal trees
    // mean that the first bracket was kept.
    EXPECT_EQ(TournamentData::tournamentTree, first);
    EXPECT_EQ(Store().GetString("tournament"), "{not json");
    TournamentData::StartTournament(0); // the next real save replaces it
    EXPECT_EQ(Record()["hasStarted"], true);
}

TEST_F(TournamentDataTest, TooFewOpponentTemplatesStillFillTheBracket) {
    // The first set has no opponents at all and the other two have no MID ones, while the third
    // has three TOP where a full bracket takes two. Each must still give sixteen different
    // entrants.
    const std::vector<std::vector<Opponent>> sets = {
        {},
        {{"GAMER", "TOP"}, {"GRANDMA", "BOTTOM"}, {"FILLER", "BOTTOM"}},
        {{"GAMER", "TOP"}, {"PRO", "TOP"}, {"VORNIX", "TOP"}, {"FILLER1", "BOTTOM"}, {"FILLER2", "BOTTOM"}},
    };
    for (size_t i = 0; i < sets.size(); ++i) {
        ForgetAll();
        // With both the memory and the record gone, Load() has to draw from the current set
        // instead of reading the previous bracket.
        Store().DeleteKey("tournament");
        UseTemplates(sets[i]);
        TournamentData::Load();
        const Tree& tree = TournamentData::tournamentTree;
        EXPECT_TRUE(TournamentData::IsWellFormedBracket(tree)) << "set " << i;
        // Duplicates would make the set smaller than the level, so places without a template must
        // be filled with types not yet used.
        for (const auto& level : tree) EXPECT_EQ(std::set<PersonalityType>(level.begin(), level.end()).size(), level.size());
    }
}

TEST_F(TournamentDataTest, PersonalityNamesMatchExactly) {
    // The match is on the whole text and its case: FILLER18 is not cut to FILLER1, and "grandma"
    // is unknown. Unknown and empty names become FILLER, so that result alone does not prove that
    // the name was valid.
    const std::pair<const char*, PersonalityType> cases[] = {
        {"PLAYER", PersonalityType::PLAYER}, {"GRANDMA", PersonalityType::GRANDMA}, {"FILLER7", PersonalityType::FILLER7},
        {"FILLER18", PersonalityType::FILLER18}, {"grandma", PersonalityType::FILLER}, {"NOBODY", PersonalityType::FILLER},
        {"", PersonalityType::FILLER},
    };
    for (auto [text, type] : cases) EXPECT_EQ(TournamentData::personalityTypeFromString(text), type) << text;
}

TEST_F(TournamentDataTest, AvatarsByNameAndCrowns) {
    UseTemplates();
    TournamentData::Load();
    TournamentData::crownsNormal = 1;
    // One crown meets the thresholds 0 and 1 but not Giant's 2. A name without avatar data counts
    // as locked.
    const std::pair<const char*, bool> unlocked[] = {{"Miner", true}, {"Vevozava", true}, {"Giant", false}, {"Nobody", false}};
    for (auto [name, ok] : unlocked) EXPECT_EQ(TournamentData::IsAvatarUnlocked(name), ok) << name;

    const std::pair<const char*, Avatar> types[] = {
        {"Miner", Avatar::MINER}, {"Giant", Avatar::GIANT}, {"Vevozava", Avatar::VEVOZAVA},
        {"giant", Avatar::NONE}, {"Rivorezura", Avatar::NONE}, {"", Avatar::NONE},
    };
    for (auto [name, type] : types) {
        // The name is written straight to the field, past the check in SetAvatar(), so that
        // unknown and empty names can be tried too.
        TournamentData::avatar = name;
        EXPECT_EQ(TournamentData::GetAvatarType(), type) << name;
    }

    // The loop above left the name empty; a known one is needed to see that the refused call
    // changes nothing.
    TournamentData::avatar = "Miner";
    TournamentData::SetAvatar("Nobody");
    EXPECT_EQ(TournamentData::avatar, "Miner");
    EXPECT_TRUE(Events().empty());
    TournamentData::SetAvatar("Vevozava");
    EXPECT_EQ(Record()["avatar"], "Vevozava");
    EXPECT_EQ(Events(), std::vector<std::string>{"Avatar Vevozava Select"});
    // Stops the test on null, because the next line dereferences the result.
    ASSERT_NE(TournamentData::GetAvatarData("Giant"), nullptr);
    EXPECT_EQ(TournamentData::GetAvatarData("Giant")->crownsRequired, 2);
    EXPECT_EQ(TournamentData::GetAvatarData("Nobody"), nullptr);
}

TEST_F(TournamentDataTest, RoundNames) {
    // The names follow the tier, counting down to the final. Tiers outside 0 to 4 give an empty
    // text, including the -1 that a won tournament can reach.
    const std::pair<int32_t, const char*> cases[] = {
        {4, "First Round"}, {3, "Quater Finals"}, {2, "Semi Finals"}, {1, "Finals"}, {0, "Finished"}, {5, ""}, {-1, ""},
    };
    for (auto [tier, name] : cases) {
        TournamentData::tier = tier;
        EXPECT_EQ(TournamentData::GetTournamentRound(), name) << tier;
    }
}

} // namespace
