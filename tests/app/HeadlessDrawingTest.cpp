// A headless run draws only what someone looks at, and nothing of the game depends on
// whether a frame was drawn: a seeded match plays out alike either way, and the frame
// asked for shows what it showed when every frame was drawn.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "support/HeadlessScreen.h"
#include "support/MatchFixture.h"

namespace {

struct Outcome {
    uint64_t frames = 0;
    std::string winner;
    uint64_t hash = 0;
    uint64_t drawn = 0;
};

class Fnv {
public:
    template <typename T> void Add(T value) {
        uint64_t bits = 0;
        if constexpr (sizeof(T) == 4) bits = std::bit_cast<uint32_t>(value);
        else bits = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            hash ^= (bits >> (8 * i)) & 0xFF;
            hash *= 0x100000001B3ull;
        }
    }
    uint64_t hash = 0xCBF29CE484222325ull;
};

// Everything of a match that play decides: every unit's kind, place, health and
// life, each side's gold and numbers, the statues, the clocks and the random source.
uint64_t StateHash(const game::Game& match) {
    Fnv h;
    h.Add(engine::Time::FrameCount());
    h.Add(engine::Time::time());
    for (const game::Team* team : {match.friendlyTeam.get(), match.enemyTeam.get()}) {
        if (!team) continue;
        h.Add(team->gold);
        h.Add(team->population);
        h.Add(team->unitsLost);
        h.Add(static_cast<uint64_t>(team->units.size()));
        for (const game::Unit* unit : team->units) {
            const engine::Vec3 at = unit->Owner().GetTransform().Position();
            h.Add(static_cast<int32_t>(unit->type));
            h.Add(at.x);
            h.Add(at.y);
            h.Add(unit->health);
            h.Add(static_cast<int32_t>(unit->IsDead()));
        }
        if (team->statue) h.Add(team->statue->health);
    }
    h.Add(engine::Random::Value());
    return h.hash;
}

class HeadlessDrawingTest : public matchtest::MatchFixture {
protected:
    // A small screen keeps the drawn runs quick; what is compared is the same size.
    static constexpr int WIDTH = 320, HEIGHT = 180;

    /// Plays the level from a fresh start until a side has won and time stopped, or
    /// for `frames` frames; `draw` says which frames are drawn (null: every one).
    Outcome Play(const std::string& level, std::function<bool()> draw, int frames = 20000,
                 std::vector<uint32_t>* lastPicture = nullptr) {
        // A fresh start each time: nothing saved by an earlier play carries over.
        TearDown();
        for (const auto& entry : std::filesystem::directory_iterator(folder.root)) std::filesystem::remove_all(entry.path());
        SetUp();
        UseContent();
        testsupport::HeadlessScreen screen;
        EXPECT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
        const uint64_t drawnBefore = engine->DrawnFrames();
        int frame = 0;
        if (draw) engine->DrawOnlyWhen([&] { return draw() || (lastPicture && frame + 1 == frames); });
        game::Game& match = StartMatch(level);
        for (; frame < frames && !(match.hasEnded && engine::Time::TimeScale() == 0.0f); ++frame)
            engine->Frame(engine::Engine::HEADLESS_DELTA);
        Outcome outcome;
        outcome.frames = engine::Time::FrameCount();
        outcome.winner = !match.winningTeam ? "none" : match.winningTeam == match.friendlyTeam.get() ? "left" : "right";
        outcome.drawn = engine->DrawnFrames() - drawnBefore;
        if (lastPicture) *lastPicture = screen.render->ReadPixels();
        outcome.hash = StateHash(match);
        engine->DrawOnlyWhen(nullptr);
        screen.Close(*engine);
        return outcome;
    }
};

TEST_F(HeadlessDrawingTest, ASeededMatchEndsAlikeDrawnOrNot) {
    // Every fourth frame drawn: what a draw leaves behind is there for the frames after
    // it, and the whole match stays quick enough for the sanitizer build.
    uint64_t frame = 0;
    engine::Random::Seed(11);
    const Outcome drawn = Play("Skirmish", [&frame] { return frame++ % 4 == 0; });
    engine::Random::Seed(11);
    const Outcome undrawn = Play("Skirmish", [] { return false; });
    ASSERT_NE(drawn.winner, "none") << "the match is played to its end";
    EXPECT_GE(drawn.drawn, drawn.frames / 4);
    EXPECT_EQ(undrawn.drawn, 0u);
    EXPECT_EQ(undrawn.frames, drawn.frames);
    EXPECT_EQ(undrawn.winner, drawn.winner);
    EXPECT_EQ(undrawn.hash, drawn.hash);
}

TEST_F(HeadlessDrawingTest, TheFrameAskedForShowsWhatItShowedWhenEveryFrameWasDrawn) {
    constexpr int FRAMES = 600; // the armies are out and moving
    std::vector<uint32_t> everyFrame, onlyTheLast;
    engine::Random::Seed(5);
    const Outcome drawn = Play("Skirmish", nullptr, FRAMES, &everyFrame);
    engine::Random::Seed(5);
    const Outcome asked = Play("Skirmish", [] { return false; }, FRAMES, &onlyTheLast);
    EXPECT_EQ(asked.drawn, 1u);
    EXPECT_EQ(asked.hash, drawn.hash);
    ASSERT_EQ(everyFrame.size(), static_cast<size_t>(WIDTH * HEIGHT));
    ASSERT_EQ(onlyTheLast.size(), everyFrame.size());
    size_t differing = 0;
    for (size_t i = 0; i < everyFrame.size(); ++i) differing += everyFrame[i] != onlyTheLast[i];
    EXPECT_EQ(differing, 0u) << "pixels that differ";
}

TEST_F(HeadlessDrawingTest, ATestCanAskForOneDrawnFrameAmongUndrawnOnes) {
    UseContent();
    testsupport::HeadlessScreen screen;
    ASSERT_TRUE(screen.Open(*engine, *input, *index, WIDTH, HEIGHT));
    engine->DrawOnlyWhen([] { return false; });
    StartMatch("Skirmish");
    RunFrames(30);
    const uint64_t before = engine->DrawnFrames();
    engine->DrawNextFrame();
    RunFrames(30);
    EXPECT_EQ(engine->DrawnFrames(), before + 1) << "the one asked for, and only once";
    engine->DrawOnlyWhen(nullptr);
    RunFrames(2);
    EXPECT_EQ(engine->DrawnFrames(), before + 3) << "every frame again";
    screen.Close(*engine);
}

} // namespace
