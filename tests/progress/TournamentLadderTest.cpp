// The bracket screen in the real scene "Tournament", on a store on disk.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/ResourceIndex.h"
#include "engine/loop/Log.h"
#include "engine/ui/Image.h"
#include "menus/MenuFixture.h"
#include "menus/TournamentMenu.h"
#include "progress/CampaignData.h"
#include "progress/TournamentCard.h"
#include "progress/TournamentData.h"
#include "progress/TournamentLadder.h"

namespace {

using game::PersonalityType;
using game::TournamentCard;
using game::TournamentData;
using game::TournamentLadder;

// Each lookup of a child appends to this path, as "/View" and "/NextRound" do below, so a renamed
// object in the scene breaks them all together.
const char* const LADDER = "TournamentCanvas/TournamentScreen/Ladder";

// Drives the bracket screen through the static TournamentData, which the tests set before the
// scene opens. Cards are checked by position in one list of 31, with later rounds first: a round
// at tier t starts at card 2^t - 1. The first round, tier 4, therefore fills cards 15 to 30, and
// tier 3 fills cards 7 to 14.
class TournamentLadderTest : public menutest::MenuFixture {
protected:
    /// A fresh bracket at `tier` (the first round is 4), then the scene opened.
    void OpenAt(int tier) {
        // Content that a test has already installed is kept, so a test may call UseContent itself
        // and set up other state before it opens the bracket.
        if (!index) UseContent();
        TournamentData::Load();
        // These values are set after Load so that the stored ones cannot replace them, and saved
        // before the scene opens so that the store and the statics agree.
        TournamentData::hasStarted = true;
        TournamentData::tier = tier;
        TournamentData::Save();
        OpenScene("Tournament");
    }
    static TournamentLadder& Ladder() {
        auto* ladder = Find(LADDER)->GetComponent<TournamentLadder>();
        EXPECT_NE(ladder, nullptr);
        return *ladder;
    }
    static std::vector<TournamentCard*> Cards() { return Ladder().Cards(); }
    // A missing card gives an empty state name, so a comparison with a real state fails with a
    // readable message instead of dereferencing null.
    static std::string State(TournamentCard* card) {
        return card ? card->Owner().GetComponent<engine::Animator>()->CurrentStateName() : "";
    }
    // The position tells which round a card belongs to. The -1 for an unknown card lies below
    // every range the tests ask for, so those checks fail for it too.
    static int IndexOf(TournamentCard* card) {
        const auto cards = Cards();
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i] == card) return static_cast<int>(i);
        return -1;
    }
};

// Covers the state with no round behind it: sixteen named cards, one star, a next opponent but no
// previous card. Only after that does game time run, long enough for both cards of the coming
// match to reach their highlight.
TEST_F(TournamentLadderTest, FirstRoundShowsTheSixteenEntrantsAndTheUsersStar) {
    OpenAt(4);
    const auto cards = Cards();
    ASSERT_EQ(cards.size(), 31u);
    const auto& first = TournamentData::tournamentTree[4];
    // The rounds after the first take 1 + 2 + 4 + 8 = 15 cards, which stay nameless until somebody
    // reaches them.
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(cards[i]->Name(), "") << "round not reached: card " << i;
    // Entry e of the first round sits on card 15 + e, so entry 0 is card 15 and entry 15 is card
    // 30, the last one.
    for (size_t e = 0; e < 16; ++e)
        EXPECT_EQ(cards[15 + e]->Name(), TournamentData::data.personalities.at(first[e]).name) << "entry " << e;
    TournamentLadder& ladder = Ladder();
    ASSERT_TRUE(ladder.playerCard);
    EXPECT_GE(IndexOf(ladder.playerCard.Get()), 15);
    EXPECT_TRUE(ladder.playerCard->IsStarShown());
    int stars = 0;
    // Each shown star adds one, so a total of 1, together with the check above, proves that no
    // other card carries a star.
    for (auto* card : cards) stars += card->IsStarShown();
    EXPECT_EQ(stars, 1);
    ASSERT_TRUE(ladder.opponentCard);
    EXPECT_EQ(ladder.opponentCard->Name(), TournamentData::GetOpponent(0)->name);
    EXPECT_FALSE(ladder.previousRoundCard);
    EXPECT_NE(State(ladder.playerCard.Get()), "ToBeRevealed") << "the first round reveals nothing";
    RunGameSeconds(3.4);
    EXPECT_EQ(State(ladder.playerCard.Get()), "Highlight");
    EXPECT_EQ(State(ladder.opponentCard.Get()), "Highlight");
}

// Opening at tier 3 stands for one round won: the user has a card in the second round as well as
// the one left behind. The checks then follow the animation in order, from the hidden new card to
// the beaten opponent and at last the user's old card.
TEST_F(TournamentLadderTest, ARoundWonMovesTheUserOnAndAnimatesTheBeatenOpponent) {
    OpenAt(3);
    TournamentLadder& ladder = Ladder();
    const auto cards = Cards();
    // Tiers 0 to 2 are still open and take 1 + 2 + 4 = 7 cards, while the 8 cards of tier 3 and
    // the 16 of tier 4 all have names.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(cards[i]->Name(), "");
    for (size_t i = 7; i < 31; ++i) EXPECT_NE(cards[i]->Name(), "") << "card " << i;
    // The handles are asserted together because the lines below use all three cards, and going on
    // without one would only produce misleading failures.
    ASSERT_TRUE(ladder.playerCard && ladder.previousRoundCard && ladder.previousRoundOpponentCard);
    EXPECT_TRUE(IndexOf(ladder.playerCard.Get()) >= 7 && IndexOf(ladder.playerCard.Get()) < 15);
    EXPECT_GE(IndexOf(ladder.previousRoundCard.Get()), 15);
    EXPECT_EQ(State(ladder.playerCard.Get()), "ToBeRevealed");
    int eliminated = 0;
    // Half of the sixteen entrants lost, so eight cards are counted. This must be read before game
    // time runs, because the beaten opponent's state changes during the animation.
    for (size_t i = 15; i < 31; ++i) eliminated += State(cards[i]) == "AlreadyEliminated";
    EXPECT_EQ(eliminated, 8) << "every first-round loser";
    RunGameSeconds(0.7);
    // The prefix is enough to tell the running animation from the resting state, since
    // "AlreadyEliminated" does not start with "Eliminated".
    EXPECT_TRUE(State(ladder.previousRoundOpponentCard.Get()).starts_with("Eliminated"));
    // The two waits add up: this state is checked 1.2 seconds after opening, once the opponent's
    // elimination has begun.
    RunGameSeconds(0.5);
    EXPECT_EQ(State(ladder.previousRoundCard.Get()), "Progress");
}

// Campaign and tournament share the static CampaignData and differ only by save slot. Starting a
// round must change the slot before anything is written, or the campaign's progress of 7 in slot 0
// would be overwritten.
TEST_F(TournamentLadderTest, TheNextRoundStartsOnTheTournamentSlotAndKeepsTheCampaign) {
    UseContent();
    game::CampaignData::SetSaveSlot(0);
    game::CampaignData::Load();
    // Level 7 and 5 points are recognisable values: the first must survive in slot 0, and the
    // second must give way to the points of the tournament level.
    game::CampaignData::level = 7;
    game::CampaignData::upgradePoints = 5;
    game::CampaignData::Save();
    OpenAt(4);
    // The user left for the campaign and came back: slot 0 is current again.
    game::CampaignData::SetSaveSlot(0);
    game::CampaignData::Load();
    Ladder().PlayNextRound();
    EXPECT_EQ(game::CampaignData::GetSaveSlotProgress(0), 7) << "the campaign slot is untouched";
    EXPECT_EQ(game::CampaignData::saveSlotIndex, game::CampaignData::TOURNAMENT_SAVE_SLOT);
    EXPECT_EQ(game::CampaignData::GetSaveSlotProgress(game::CampaignData::TOURNAMENT_SAVE_SLOT), 12);
    const TournamentData::LevelData* level = TournamentLadder::getLevelToLoad();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(game::CampaignData::upgradePoints, level->upgradePoints);
    // The next scene depends on the points: with at least one to spend the user goes through the
    // armory, with none straight into the game.
    EXPECT_TRUE(RunUntilScene(level->upgradePoints >= 1 ? "Armory" : "Game"));
}

// One way to spoil a loaded bracket. The change is a plain function pointer, so its lambda cannot
// capture anything and works on the statics alone.
struct Damage {
    const char* name;
    void (*apply)();
    // Part of the message expected exactly once, however many times the bracket is filled or drawn
    // afterwards.
    const char* logged;
};

class TournamentLadderDamageTest : public TournamentLadderTest, public testing::WithParamInterface<Damage> {};

// The bracket is damaged after the scene has opened, then filled and scrolled by hand, so each
// case meets a live screen. The log is captured from before the opening, which means that an
// intact bracket must not produce the message either.
TEST_P(TournamentLadderDamageTest, ADamagedBracketIsShownAsFarAsItIsValid) {
    UseContent();
    TournamentData::Load();
    engine::LogCapture log;
    OpenScene("Tournament");
    ASSERT_NE(game::TournamentMenu::instance, nullptr);
    game::TournamentMenu::instance->ShowLadderScreen(); // a bracket not yet started is not shown by itself
    GetParam().apply();
    Ladder().FillTournamentLadder();
    Ladder().MoveScreenToPlayer(1);
    RunFrames(5);
    EXPECT_EQ(log.Count(GetParam().logged), 1) << GetParam().name;
    EXPECT_EQ(Cards().size(), 31u);
}

// Tier 7 lies above 4, the first round. The missing template belongs to entry 3 of that round, so
// it concerns card 15 + 3 = 18. The appended level has 32 entries, more than all 31 cards
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, TournamentLadderDamageTest,
    testing::Values(
        Damage{"NoLevels", [] { TournamentData::tournamentTree.clear(); }, "the bracket has no levels"},
        Damage{"NegativeTier", [] { TournamentData::tier = 7; }, "lies beyond the first round"},
        Damage{"MissingTemplate", [] { TournamentData::data.personalities.erase(TournamentData::tournamentTree[4][3]); },
               "no template for the entrant"},
        Damage{"TooManyEntries",
               [] { TournamentData::tournamentTree.push_back(std::vector<PersonalityType>(32, PersonalityType::FILLER)); },
               "more entries than the screen has cards"}),
    [](const testing::TestParamInfo<Damage>& info) { return info.param.name; });

// Tier 0 is the last level of the bracket, so -1 means that it too has been won. All 31 cards then
// have a name and no opponent is left.
TEST_F(TournamentLadderTest, AWonBracketAtMinusOneShowsEveryCardAndTheCrown) {
    OpenAt(-1);
    for (auto* card : Cards()) EXPECT_NE(card->Name(), "");
    EXPECT_TRUE(Find(std::string(LADDER) + "/View/Bracket/Crown")->ActiveSelf());
    EXPECT_FALSE(Ladder().opponentCard);
}

// The avatar name comes from saved data and becomes part of a content path, so it must be a single
// plain name. Anything with a separator, and the empty name, gives no path and one log line each,
// four in all.
TEST_F(TournamentLadderTest, TheUsersPictureComesOnlyFromAPlainAvatarName) {
    // The picture must exist before UseContent, since a name is accepted only if the index lists
    // its path.
    Content("Tournament/Profiles/Miner.json", R"({"shapes": [], "pivot": [0, 0]})");
    UseContent();
    TournamentData::Load();
    TournamentData::avatar = "Miner";
    EXPECT_EQ(TournamentLadder::ProfilePicturePath(PersonalityType::PLAYER), "Tournament/Profiles/Miner");
    engine::LogCapture log;
    for (const char* saved : {"../Miner", "Miner/../../x", "/etc/passwd", ""}) {
        TournamentData::avatar = saved;
        EXPECT_EQ(TournamentLadder::ProfilePicturePath(PersonalityType::PLAYER), "") << saved;
    }
    EXPECT_EQ(log.Count("is not a plain name"), 4);
    // This name has a valid form, so it passes the first check and is turned down by the second,
    // the lookup in the index.
    TournamentData::avatar = "Nobody";
    EXPECT_EQ(TournamentLadder::ProfilePicturePath(PersonalityType::PLAYER), "") << "not in the index";
}

class TournamentLadderScreenshotTest : public TournamentLadderTest, public testing::WithParamInterface<std::pair<int, int>> {};

// Compares rectangles for the layout and single pixels for the drawing, at each screen size. Six
// seconds of game time let the opening animations run before the pixels are read.
TEST_P(TournamentLadderScreenshotTest, TheBracketFitsTheScreen) {
    const auto [width, height] = GetParam();
    // The size has to be set before the scene opens, so that the bracket is laid out for it.
    OpenScreen(width, height);
    OpenAt(3);
    RunGameSeconds(6);
    const std::vector<uint32_t> pixels = screen.render->ReadPixels();
    screen.render->SaveScreenshot(std::filesystem::temp_directory_path() /
                                  ("statuefall-tournament-ladder-" + std::to_string(width) + "x" + std::to_string(height) + ".png"));
    const auto at = [&](engine::Vec2 p) { return testsupport::PixelAt(pixels, width, height, p); };
    TournamentLadder& ladder = Ladder();
    const engine::Rect view = Box(std::string(LADDER) + "/View");
    const engine::Rect panel = Box(std::string(LADDER) + "/NextRound");
    EXPECT_FALSE(Overlap(view, panel));
    EXPECT_GE(panel.x, 0);
    EXPECT_LE(view.x + view.width, width);
    const engine::Rect user = ladder.playerCard->Owner().GetComponent<engine::RectTransform>()->ScreenRect();
    const engine::Vec2 centre{user.x + user.width / 2, user.y + user.height / 2};
    EXPECT_TRUE(centre.x > view.x && centre.x < view.x + view.width && centre.y > view.y && centre.y < view.y + view.height)
        << "the user's card is in view";
    // The sample lies 3 units left of the card's edge, outside the card itself, and a glow blends
    // with what is behind it, hence the wide tolerance of 40.
    EXPECT_TRUE(Near(at({user.x - 3, centre.y}), 0xE8B923, 40)) << "its highlight glow";
    EXPECT_TRUE(Near(at({panel.x + 12, panel.y + panel.height / 2}), 0xF2E6C8)) << "the parchment panel";
    const engine::Rect button = Box(std::string(LADDER) + "/NextRound/ContinueButton");
    EXPECT_TRUE(Near(at({button.x + 16, button.y + button.height / 2}), 0xE0C68A)) << "the continue button";

    // The next opponent's full figure stands in its frame, clear of the texts below.
    const TournamentData::Personality* next = TournamentData::GetOpponent(0);
    ASSERT_NE(next, nullptr);
    const std::string figurePath = "Tournament/Characters/" + TournamentLadder::PictureName(next->type) + "Full";
    const engine::Image* figure = Find(std::string(LADDER) + "/NextRound/OpponentPicture")->GetComponent<engine::Image>();
    EXPECT_EQ(figure->sprite.path, figurePath);
    EXPECT_TRUE(figure->Enabled());
    const engine::Rect picture = Box(std::string(LADDER) + "/NextRound/OpponentPicture");
    const engine::Rect frame = Box(std::string(LADDER) + "/NextRound/OpponentFrame");
    EXPECT_TRUE(picture.x >= frame.x && picture.x + picture.width <= frame.x + frame.width && picture.y >= frame.y &&
                picture.y + picture.height <= frame.y + frame.height)
        << "inside its frame";
    EXPECT_TRUE(picture.x >= panel.x && picture.x + picture.width <= panel.x + panel.width) << "inside the panel";
    EXPECT_FALSE(Overlap(frame, Box(std::string(LADDER) + "/NextRound/OpponentName")));
    EXPECT_FALSE(Overlap(frame, Box(std::string(LADDER) + "/NextRound/Heading")));
    // The figure's own panel (its first shape) fills the picture: its colour shows at
    // the upper left, beside the figure, and the frame's colour around it.
    const engine::Json* sprite = index->LoadJson(figurePath);
    ASSERT_TRUE(sprite && sprite->contains("shapes"));
    engine::Color backdrop;
    ASSERT_TRUE(engine::Color::FromHex((*sprite)["shapes"][0]["color"].get<std::string>().c_str(), backdrop));
    // Packs channels from 0 to 1 into 0xRRGGBB. Adding 0.5 rounds instead of cutting off: 0.5 *
    // 255 = 127.5 becomes 128, so (1, 0.5, 0) gives 0xFF8000.
    const auto hex = [](engine::Color c) {
        return (static_cast<uint32_t>(c.r * 255 + 0.5f) << 16) | (static_cast<uint32_t>(c.g * 255 + 0.5f) << 8) |
               static_cast<uint32_t>(c.b * 255 + 0.5f);
    };
    // Y grows upwards here, so 0.74 of the height is in the upper part, and 0.08 of the width
    // keeps the sample left of the figure.
    EXPECT_TRUE(Near(at({picture.x + picture.width * 0.08f, picture.y + picture.height * 0.74f}), hex(backdrop), 20))
        << "the figure's panel in " << figurePath;
    EXPECT_TRUE(Near(at({frame.x + 3, frame.y + frame.height / 2}), 0xE0C68A)) << "the frame around it";
}

// A missing figure would otherwise show only when that opponent is drawn. The user is skipped, as
// nobody plays against themselves, and the minimum of 16 keeps the loop from passing on an almost
// empty table.
TEST_F(TournamentLadderTest, EveryOpponentTheBracketCanShowHasItsFullFigure) {
    UseContent();
    TournamentData::Load();
    ASSERT_GE(TournamentData::data.personalities.size(), 16u);
    for (const auto& [type, personality] : TournamentData::data.personalities) {
        if (type == PersonalityType::PLAYER) continue;
        const std::string path = "Tournament/Characters/" + TournamentLadder::PictureName(type) + "Full";
        const engine::Json* json = index->LoadJson(path);
        EXPECT_TRUE(json && json->contains("shapes") && !(*json)["shapes"].empty()) << path;
    }
}

// One wide and one narrower shape, 16:9 and 4:3. The names use "x" because GoogleTest accepts only
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Shapes, TournamentLadderScreenshotTest,
                         testing::Values(std::pair{1280, 720}, std::pair{1024, 768}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

} // namespace
