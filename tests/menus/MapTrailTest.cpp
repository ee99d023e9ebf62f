// The campaign map's trail: how many dots a segment gets and where, which segments
// a visit shows at once and which it walks dot by dot (with the march and the
// flag's arrival), the saved level kept inside the trail, and the development keys.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Game.h"
#include "core/LoadingScreen.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/platform/Application.h"
#include "engine/render/SpriteRenderer.h"
#include "menus/MapFixture.h"

namespace {

using game::CampaignData;
using game::MapTrail;

// --- dots per segment --------------------------------------------------------------

// Points along x and then up: segments of 1.0, 3.0, 0.2 and 0.21 world units.
std::string TrailScene(float spacing) {
    // RANDOMNESS is 0 so that each dot lies exactly on its segment and its distance from the start
    // can be computed. Both sounds have playOnAwake off, so opening the scene does not start them
    // by itself. Five points make four segments.
    return R"({"objects": [{"name": "Map", "components": [{"type": "MapTrail", "firstDot": "Map/Dots/Dot",
        "SPACING": )" + std::to_string(spacing) + R"(, "RANDOMNESS": 0, "playButton": "Map/Flag",
        "marchingSound": "Map/March", "mapPoints": "Map/Points"}],
      "children": [
        {"name": "Dots", "children": [{"name": "Dot", "components": [{"type": "SpriteRenderer"}]}]},
        {"name": "Points", "children": [
          {"name": "P0", "transform": {"position": [0, 0, 0]}},
          {"name": "P1", "transform": {"position": [1, 0, 0]}},
          {"name": "P2", "transform": {"position": [4, 0, 0]}},
          {"name": "P3", "transform": {"position": [4, 0.2, 0]}},
          {"name": "P4", "transform": {"position": [4, 0.41, 0]}}]},
        {"name": "Flag", "components": [{"type": "AudioSource", "playOnAwake": false}]},
        {"name": "March", "components": [{"type": "AudioSource", "playOnAwake": false, "loop": true}]}]}]})";
}

struct SegmentCase {
    float spacing;
    std::vector<int> dots;          ///< per segment
    // Left at 0 for a segment without dots, where it is not read.
    std::vector<float> firstOffset; ///< distance of the first dot from the segment's start
    // Also 0 for a segment with a single dot, since only k = 0 is checked there.
    std::vector<float> step;        ///< between two dots
};

// Serves both TEST_P and TEST_F. A TEST_F body here has no parameter, so it must not call
// GetParam().
class TrailDots : public maptest::MapFixture, public ::testing::WithParamInterface<SegmentCase> {};

TEST_P(TrailDots, SitAtEvenSpacesAlongEachSegment) {
    const SegmentCase& c = GetParam();
    Content("scenes/TrailTable.json", TrailScene(c.spacing));
    UseContent();
    CampaignData::Load();
    OpenScene("TrailTable", 2);
    MapTrail& trail = Trail();
    // An ASSERT, because the loop below indexes the trail by the table's segments.
    ASSERT_EQ(trail.trail.size(), c.dots.size());
    for (size_t s = 0; s < c.dots.size(); ++s) {
        // Checked before the dots are indexed, so a wrong count ends the test instead of reading
        // past the segment's end.
        ASSERT_EQ(DotCount(s), c.dots[s]) << "segment " << s;
        const engine::Vec3 a = Point(s);
        for (int k = 0; k < c.dots[s]; ++k) {
            engine::GameObject* dot = trail.trail[s][static_cast<size_t>(k)].Get();
            ASSERT_NE(dot, nullptr);
            EXPECT_NE(dot->GetComponent<engine::SpriteRenderer>(), nullptr) << "a copy of the template dot";
            // The straight distance from the segment's start equals the distance along it, as
            // nothing moves the dots sideways. Segment 1's dot 2 is expected at 0.1875 + 2 * 0.375
            // = 0.9375.
            const float along = engine::Vec3::Distance(dot->GetTransform().Position(), a);
            EXPECT_NEAR(along, c.firstOffset[s] + c.step[s] * static_cast<float>(k), 1e-4f) << s << "/" << k;
        }
    }
    EXPECT_FALSE(trail.firstDot->ActiveSelf()) << "the template stays hidden";
    // Segment 0 is level 1's: once it is complete (or has no dot) the flag stands on point 1.
    ASSERT_TRUE(RunUntil([] { return Flag().ActiveSelf(); }, 300));
    EXPECT_LT(FlagDistanceTo(1), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Spacings, TrailDots,
    ::testing::Values(
        // 2.5 rounds to the even 2; 7.5 to 8; exactly half a spacing to none; a little more to one in the middle.
        SegmentCase{0.4f, {2, 8, 0, 1}, {0.25f, 0.1875f, 0, 0.105f}, {0.5f, 0.375f, 0, 0}},
        // Zero or negative spacing draws no dots instead of looping.
        SegmentCase{0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        SegmentCase{-0.4f, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}));

// Level 12's own segment would be index 11 and its flag point 12, but this scene ends at segment 3
// and point 4. All four segments then count as older ones and show in full, and the flag stays
// hidden.
TEST_F(TrailDots, AShortSceneNeverIndexesPastItsPoints) {
    Content("scenes/TrailTable.json", TrailScene(0.4f));
    UseContent();
    CampaignData::Load();
    CampaignData::level = 12; // more levels than the scene has points
    OpenScene("TrailTable", 30);
    for (size_t s = 0; s < Trail().trail.size(); ++s) EXPECT_EQ(VisibleDots(s), DotCount(s)) << "segment " << s;
    EXPECT_FALSE(Flag().ActiveSelf()) << "no point for level 12";
    Trail().PlayButton();
    // The level's name comes from the campaign's level and needs no map point, so the button still
    // works while the flag is hidden.
    EXPECT_EQ(game::Game::levelToLoad, "Level12");
}

TEST_F(TrailDots, AMapWithoutPointsSaysSoOnceAndShowsNoTrail) {
    Content("scenes/TrailTable.json", R"({"objects": [{"name": "Map", "components": [{"type": "MapTrail"}]}]})");
    UseContent();
    CampaignData::Load();
    // Created before the scene opens, so that a message logged while the map starts is caught. The
    // count of 1 after 30 frames shows that it is not repeated every frame.
    engine::LogCapture log;
    OpenScene("TrailTable", 30);
    EXPECT_EQ(log.Count("no map points"), 1u) << log.Text();
    EXPECT_TRUE(Trail().trail.empty());
}

TEST(TrailDotCount, RoundsHalvesToEvenAndRefusesNonsense) {
    struct Case { float length, spacing; int dots; };
    // Exact halves show the rounding: 1.0 / 0.4 = 2.5 gives 2, and 0.6 / 0.4 = 1.5 gives 2 as
    // well, where rounding halves up would give 3 for the first. The last case asks for 2.5e9
    // dots, more than a 32-bit int holds, and gets none.
    const Case cases[] = {{1.0f, 0.4f, 2}, {3.0f, 0.4f, 8}, {0.2f, 0.4f, 0}, {0.21f, 0.4f, 1}, {0.6f, 0.4f, 2},
                          {1.0f, 0.0f, 0}, {1.0f, -1.0f, 0}, {NAN, 0.4f, 0}, {1.0f, NAN, 0}, {1e9f, 0.4f, 0}};
    for (const Case& c : cases) EXPECT_EQ(MapTrail::DotCount(c.length, c.spacing), c.dots) << c.length << " / " << c.spacing;
}

// --- the reveal by level and visit --------------------------------------------------

struct RevealCase {
    int level;
    // The index of the last segment already shown, or -1 for none. Level n's segment has index n -
    // 1, so a visit walks when this is below level - 1: level 3 walks after 1 but not after 2.
    int seenBefore; ///< MapTrail::levelDisplayedTo when the visit starts
    bool walks;     ///< the newest segment is walked dot by dot
};

class TrailReveal : public maptest::MapFixture, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(TrailReveal, ShowsKnownSegmentsAtOnceAndWalksOnlyAnUnseenNewest) {
    const RevealCase& c = GetParam();
    // Set before the map opens, because the visit decides at its start whether to walk.
    MapTrail::levelDisplayedTo = c.seenBefore;
    OpenMap(c.level);
    RunFrames(2);
    // Level n's segment runs from point n - 1 to point n, so the flag belongs on point newest + 1.
    const size_t newest = static_cast<size_t>(c.level - 1);
    for (size_t s = 0; s < newest; ++s) EXPECT_EQ(VisibleDots(s), DotCount(s)) << "older segment " << s;
    for (size_t s = newest + 1; s < Trail().trail.size(); ++s) EXPECT_EQ(VisibleDots(s), 0) << "later segment " << s;
    if (c.walks) {
        EXPECT_EQ(VisibleDots(newest), 1) << "the walk has taken its first step";
        EXPECT_TRUE(Marching());
        EXPECT_FALSE(Flag().ActiveSelf());
    } else {
        EXPECT_EQ(VisibleDots(newest), DotCount(newest));
        EXPECT_TRUE(Flag().ActiveSelf());
        EXPECT_LT(FlagDistanceTo(newest + 1), 1e-4f);
        // A segment seen before brings the flag back quietly: no march, no flag sound and no
        // arrival animation.
        EXPECT_FALSE(Marching());
        EXPECT_FALSE(FlagSounding());
        EXPECT_FALSE(FlagArriving());
    }
}

// Level 6 with nothing seen still walks only segment 5; segments 0 to 4 appear at once although no
// visit has shown them.
INSTANTIATE_TEST_SUITE_P(Visits, TrailReveal,
                         ::testing::Values(RevealCase{1, -1, true}, RevealCase{1, 0, false}, RevealCase{3, 1, true},
                                           RevealCase{3, 2, false}, RevealCase{6, -1, true},
                                           RevealCase{12, 11, false}));

TEST_F(TrailReveal, AWalkTakesOneDotAPassThenTheFlagArrivesOnePassLater) {
    OpenMap(2);
    const int dots = DotCount(1);
    ASSERT_GT(dots, 1);
    // The first dot is already out when the map has opened, so its time starts the list and the
    // loop below adds one time for each further dot.
    std::vector<double> steps{Trail().lastDotTime};
    int shown = VisibleDots(1);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(VisibleDots(0), DotCount(0)) << "level 1's segment at once";
    while (shown < dots) {
        // The 120 frames are only a limit against hanging. At 60 frames a second a pass is due
        // after about 21.
        ASSERT_TRUE(RunUntil([&] { return VisibleDots(1) != shown; }, 120)) << "dot " << shown;
        EXPECT_EQ(VisibleDots(1), shown + 1) << "one dot a pass";
        shown = VisibleDots(1);
        steps.push_back(Trail().lastDotTime);
        EXPECT_TRUE(Marching()) << "the march plays while the walk lasts";
        EXPECT_FALSE(Flag().ActiveSelf());
    }
    for (size_t i = 1; i < steps.size(); ++i) {
        // The 1e-9 absorbs rounding in the subtraction of two times. The upper bound allows two
        // frames more, since a pass can only happen on a frame: 0.35 to about 0.383 seconds.
        EXPECT_GT(steps[i] - steps[i - 1], 0.35 - 1e-9) << "no faster than the rate";
        EXPECT_LT(steps[i] - steps[i - 1], 0.35 + 2.0 / 60) << "a pass as soon as the rate allows";
    }
    // Taken before the wait for the flag, so that the flag's pass is measured from the last dot.
    const double lastDot = Trail().lastDotTime;
    ASSERT_TRUE(RunUntil([] { return Flag().ActiveSelf(); }, 120));
    EXPECT_GT(engine::Time::time() - lastDot, 0.35 - 1e-9) << "one pass after the last dot";
    EXPECT_LT(engine::Time::time() - lastDot, 0.35 + 2.0 / 60);
    EXPECT_LT(FlagDistanceTo(2), 1e-4f);
    EXPECT_FALSE(Marching());
    EXPECT_TRUE(FlagSounding());
    // The animator's state is read a frame after the flag appears, when the arrival has had an
    // update to take effect.
    RunFrames(1);
    EXPECT_TRUE(FlagArriving()) << "\"FlagArrived\" was set";
    // Level 2's segment has index 1, so the next visit to this level will not walk.
    EXPECT_EQ(MapTrail::levelDisplayedTo, 1);
}

TEST_F(TrailReveal, AWinWalksOnlyTheNewSegmentAndTheNextVisitShowsEverything) {
    OpenMap(1);
    ASSERT_TRUE(RunUntil([] { return Flag().ActiveSelf(); }, 600));
    ASSERT_TRUE(CampaignData::NextLevel()) << "level 1 won";

    // Opened without touching levelDisplayedTo: the value left by the first visit outlives the
    // scene, so segment 0 is known and segment 1 is new.
    OpenScene("Map", 2);
    EXPECT_EQ(VisibleDots(0), DotCount(0));
    EXPECT_EQ(VisibleDots(1), 1);
    EXPECT_TRUE(Marching());
    ASSERT_TRUE(RunUntil([] { return Flag().ActiveSelf(); }, 600));
    EXPECT_LT(FlagDistanceTo(2), 1e-4f);

    OpenScene("Map", 2);
    EXPECT_EQ(VisibleDots(1), DotCount(1));
    EXPECT_TRUE(Flag().ActiveSelf());
    EXPECT_FALSE(Marching());
    EXPECT_FALSE(FlagArriving());
}

// What was seen belongs to one save slot. Moving to another slot sets it back to -1, while
// choosing the current slot again, 1 to 1, keeps the 4.
TEST_F(TrailReveal, AChangeOfSlotForgetsWhatWasSeen) {
    UseContent();
    struct Case { int from, to, seen, after; };
    for (const Case c : {Case{0, 1, 4, -1}, Case{1, 1, 4, 4}, Case{1, 2, 0, -1}, Case{2, 0, 11, -1}}) {
        CampaignData::SetSaveSlot(c.from);
        // Set after the switch to `from`, as a change of slot there would wipe it before the
        // switch under test.
        MapTrail::levelDisplayedTo = c.seen;
        CampaignData::SetSaveSlot(c.to);
        EXPECT_EQ(MapTrail::levelDisplayedTo, c.after) << c.from << " -> " << c.to;
    }
}

// --- the saved level kept inside the trail, and the play button ---------------------

struct PlayCase {
    int saved;
    bool finished;
    // Matters only once the campaign is finished; the unfinished cases all leave it at 13.
    int selected; ///< finishedCampaignLevelSelected
    int plays;    ///< the level the flag stands on and the play button starts
};

class TrailPlay : public maptest::MapFixture, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(TrailPlay, TheFlagStandsOnThePlayedLevelAndItsButtonStartsIt) {
    const PlayCase& c = GetParam();
    // Marks the played level's segment as seen, so no walk delays the flag and two frames are
    // enough.
    MapTrail::levelDisplayedTo = c.plays - 1;
    OpenMap(c.saved, c.finished, c.selected);
    RunFrames(2);
    ASSERT_TRUE(Flag().ActiveSelf());
    EXPECT_LT(FlagDistanceTo(static_cast<size_t>(c.plays)), 1e-3f);
    int shownSegments = 0;
    for (size_t s = 0; s < Trail().trail.size(); ++s)
        if (VisibleDots(s) > 0) ++shownSegments;
    // A finished campaign shows all 12 segments whichever level is picked: with 7 picked the flag
    // stands on point 7, yet the trail runs to the end. Otherwise the trail stops at the flag, so
    // a saved 40 is held to 12 and a saved -3 to 1.
    EXPECT_EQ(shownSegments, c.finished ? 12 : c.plays);

    ClickPath("Map/Flag/PlayCanvas/PlayButton");
    EXPECT_EQ(game::Game::levelToLoad, "Level" + std::to_string(c.plays));
    // The click only starts the load. The operation is checked for null before its scene name is
    // read.
    ASSERT_NE(game::LoadingScreen::loadingAsyncOperation, nullptr);
    EXPECT_EQ(game::LoadingScreen::loadingAsyncOperation->SceneName(), "Game");
}

INSTANTIATE_TEST_SUITE_P(Levels, TrailPlay,
                         ::testing::Values(PlayCase{1, false, 13, 1}, PlayCase{4, false, 13, 4},
                                           PlayCase{12, false, 13, 12},
                                           // Damaged saves stay inside the trail.
                                           PlayCase{0, false, 13, 1}, PlayCase{-3, false, 13, 1},
                                           PlayCase{40, false, 13, 12},
                                           // A finished campaign plays the pick, 13 meaning the last level.
                                           PlayCase{12, true, 13, 12}, PlayCase{12, true, 7, 7},
                                           PlayCase{12, true, 1, 1}));

// Lets the load run to its end, unlike the table above, and checks that the chosen level survives
// the change of scene.
TEST_F(TrailPlay, PlayingTheFlagsLevelLoadsTheMatch) {
    MapTrail::levelDisplayedTo = 2;
    OpenMap(3);
    RunFrames(2);
    ClickPath("Map/Flag/PlayCanvas/PlayButton");
    ASSERT_TRUE(RunUntilScene("Game"));
    EXPECT_EQ(game::Game::levelToLoad, "Level3");
}

// --- development keys ----------------------------------------------------------------

struct KeyCase {
    bool dev;
    engine::KeyCode key;
    int level;
    int after;
};

class TrailKeys : public maptest::MapFixture, public ::testing::WithParamInterface<KeyCase> {
protected:
    // Key down and key up each get a frame of their own, so the map sees the press in one update
    // and a later Press counts as a new one.
    void Press(engine::KeyCode key) {
        input->InjectKeyDown(key);
        RunFrames(1);
        input->InjectKeyUp(key);
        RunFrames(1);
    }
};

TEST_P(TrailKeys, StepOrResetTheLevelOnlyWithDev) {
    const KeyCase& c = GetParam();
    engine::Application::SetEditor(c.dev);
    // The level's segment counts as seen, so no walk is running when the key arrives.
    MapTrail::levelDisplayedTo = c.level - 1;
    OpenMap(c.level);
    RunFrames(2);
    Press(c.key);
    RunFrames(2);
    EXPECT_EQ(CampaignData::level, c.after);
    // A reset must reach the save slot as well as the level in memory. Without the development
    // mode the record has to keep its 4.
    if (c.key == engine::KeyCode::R) {
        EXPECT_EQ(CampaignData::GetSaveSlotProgress(0), c.after) << "the slot's record";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TrailKeys,
    ::testing::Values(KeyCase{false, engine::KeyCode::N, 2, 2}, KeyCase{true, engine::KeyCode::N, 2, 3},
                      KeyCase{false, engine::KeyCode::P, 3, 3}, KeyCase{true, engine::KeyCode::P, 3, 2},
                      // P never below the first level.
                      KeyCase{true, engine::KeyCode::P, 1, 1},
                      KeyCase{false, engine::KeyCode::R, 4, 4}, KeyCase{true, engine::KeyCode::R, 4, 1}));

TEST_F(TrailKeys, SpaceShowsTheWalkAtOnceOnlyWithDev) {
    for (const bool dev : {false, true}) {
        engine::Application::SetEditor(dev);
        // Forgets the previous round's visit, so that the second round also starts with an unseen
        // segment and a single dot.
        MapTrail::ResetProcessState();
        OpenMap(2);
        ASSERT_EQ(VisibleDots(1), 1);
        Press(engine::KeyCode::SPACE);
        // Expects all dots with the development mode and fewer without it. The press lasts two
        // frames, far less than the 0.35 seconds to the next dot, so the walk cannot finish by
        // itself meanwhile.
        EXPECT_EQ(VisibleDots(1) == DotCount(1), dev) << (dev ? "with" : "without") << " --dev";
    }
}

TEST_F(TrailKeys, ResetReloadsTheMapWithTheWholeTrailKnown) {
    engine::Application::SetEditor(true);
    MapTrail::levelDisplayedTo = 4;
    OpenMap(5);
    // A handle rather than a plain pointer: it turns false once the old map is destroyed, while a
    // new map could happen to get the same address.
    const engine::Handle<MapTrail> before(MapTrail::instance);
    Press(engine::KeyCode::R);
    RunFrames(2);
    ASSERT_NE(MapTrail::instance, nullptr);
    EXPECT_FALSE(before) << "the map was loaded again";
    EXPECT_EQ(CampaignData::level, 1);
    // The reset must not start level 1's walk again: its whole segment and the flag are there
    // within the few frames after the reload.
    EXPECT_EQ(VisibleDots(0), DotCount(0)) << "level 1's segment counts as seen";
    EXPECT_TRUE(Flag().ActiveSelf());
}

} // namespace
