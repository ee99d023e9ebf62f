/*
 * Checks how an AnimationState plays entries on its tracks: queueing and hand-over, events and
 * completions, fades and layers, slots, listeners and directly posed animations. Tables drive the
 * first groups, each row running on a fresh Rig, while single tests cover the rest. Most tests set
 * or queue entries, step time, then compare the entry, the bone angles or the lines of an
 * EventLog. Expected angles are the setup angle plus the key, so the numbers follow from the JSON
 * figure in the support header.
 */
#include "engine/anim/AnimationState.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "engine/loop/Log.h"
#include "engine/anim/AnimTestSupport.h"

namespace {

using animtest::EventLog;
using animtest::Rig;
using engine::TrackEntry;
using Lines = std::vector<std::string>;

// Wide enough for the rounding of a few summed float frames, and far below the differences the
// cases look for. Some blended or world-space values use 1e-3 instead.
constexpr float EPS = 1e-4f;

// Queueing -------------------------------------------------------------------------

struct QueueCase {
    const char* name;
    // Does all the setting, queueing and stepping of the case; the test body only inspects track 0
    // afterwards.
    std::function<void(Rig&)> run;
    const char* current; ///< expected animation on track 0 ("" for an empty track)
    float trackTime;
    const char* next;    ///< expected queued animation ("" for none)
};

class QueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(QueueTest, StartsWhereThePreviousEnds) {
    const QueueCase& c = GetParam();
    Rig rig;
    c.run(rig);
    TrackEntry* current = rig.state.GetCurrent(0);
    // An empty expected name means the track itself must be empty, so the row's time and next
    // fields are not looked at.
    if (std::string(c.current).empty()) {
        EXPECT_EQ(current, nullptr);
        return;
    }
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->AnimationName(), c.current);
    EXPECT_NEAR(current->TrackTime(), c.trackTime, EPS);
    // Having no queued entry reads as an empty string, which lets one comparison cover both kinds
    // of row.
    EXPECT_EQ(current->Next() ? current->Next()->AnimationName() : std::string(), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    AnimationState, QueueTest,
    ::testing::Values(
        QueueCase{"AddOnEmptyTrackStartsAtOnce",
                  [](Rig& r) {
                      r.state.AddAnimation(0, "Attack", false);
                      // Nothing plays before it, so there is no end to wait for and the whole 0.1
                      // s goes to the new entry.
                      r.Step(0.1f);
                  },
                  "Attack", 0.1f, ""},
        QueueCase{"OneShotHandsOverAtItsEndWithTheOvershoot",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      r.Step(0.5f);
                      // The attack lasts 0.6 s and 0.7 s have passed, so the walk begins with the
                      // 0.1 s left over. Starting it at zero would lose time at each hand-over.
                      r.Step(0.2f);
                  },
                  "Walk", 0.1f, ""},
        QueueCase{"OneShotWaitsUntilItsEnd",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      r.Step(0.59f);
                  },
                  "Attack", 0.59f, "Walk"},
        QueueCase{"LoopHandsOverAtTheEndOfItsCurrentCycle",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Walk", true);
                      r.Step(1.2f);
                      // Queued at 1.2, in the second one-second cycle, so the hand-over falls at
                      // 2.0 and not one full length after the call. At 2.1 the attack is 0.1 s
                      // old.
                      r.state.AddAnimation(0, "Attack", false);
                      r.Step(0.7f); // 1.9: still in the second cycle
                      r.Step(0.2f); // 2.1
                  },
                  "Attack", 0.1f, ""},
        QueueCase{"LoopStillInItsCycle",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Walk", true);
                      r.Step(1.2f);
                      r.state.AddAnimation(0, "Attack", false);
                      r.Step(0.7f);
                  },
                  "Walk", 1.9f, "Attack"},
        QueueCase{"PositiveDelayCountsFromThePreviousStart",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      // A positive delay counts from the start of the previous entry: the walk
                      // takes over at 0.2, well before the attack's end, and has run 0.05 s at
                      // 0.25.
                      r.state.AddAnimation(0, "Walk", true, 0.2f);
                      r.Step(0.25f);
                  },
                  "Walk", 0.05f, ""},
        QueueCase{"NegativeDelayStartsBeforeTheEnd",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      // A negative delay counts back from the previous end: 0.6 - 0.1 = 0.5, so
                      // 0.05 s are left for the walk at 0.55.
                      r.state.AddAnimation(0, "Walk", true, -0.1f);
                      r.Step(0.55f);
                  },
                  "Walk", 0.05f, ""},
        QueueCase{"OneLargeDeltaRunsThroughSeveralQueuedEntries",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      // One update must pass through two hand-overs: 1.5 - 0.6 - 0.6 leaves 0.3 s
                      // for the walk.
                      r.Step(1.5f);
                  },
                  "Walk", 0.3f, ""},
        QueueCase{"OvershootFollowsTheEntriesTimeScales",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false)->timeScale = 2; // ends after 0.3 s
                      // The remainder has to return to unscaled time before the next entry's scale
                      // applies: 0.2 s at half speed is 0.1 of track time.
                      r.state.AddAnimation(0, "Walk", true)->timeScale = 0.5f;
                      r.Step(0.5f); // 0.2 s left, at half speed
                  },
                  "Walk", 0.1f, ""},
        QueueCase{"StateTimeScaleMultipliesEveryTrack",
                  [](Rig& r) {
                      r.state.timeScale = 0.5f;
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      // The state's scale shortens the step before the tracks see it: 1.4 * 0.5 =
                      // 0.7, which is 0.1 past the attack's end.
                      r.Step(1.4f);
                  },
                  "Walk", 0.1f, ""},
        QueueCase{"SetReplacesAtOnceAndDropsTheQueue",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      r.Step(0.1f);
                      r.state.SetAnimation(0, "Arms", false);
                      // The track time of a one-shot runs on past its one-second duration. If the
                      // queued walk had survived the Set, this long step would have brought it in.
                      r.Step(2.0f);
                  },
                  "Arms", 2.0f, ""},
        QueueCase{"ClearEmptiesTheTrackAndItsQueue",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Attack", false);
                      r.state.AddAnimation(0, "Walk", true);
                      r.state.ClearTrack(0);
                      r.Step(1.0f);
                  },
                  "", 0, ""},
        QueueCase{"ZeroDeltaMovesNothing",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Walk", true);
                      r.Step(0);
                      r.Step(0);
                  },
                  "Walk", 0, ""},
        QueueCase{"NegativeDeltaCountsAsZero",
                  [](Rig& r) {
                      r.state.SetAnimation(0, "Walk", true);
                      r.Step(0.3f);
                      // A negative step must not rewind, so the time stays at 0.3 instead of
                      // falling below zero.
                      r.Step(-1.0f);
                  },
                  "Walk", 0.3f, ""}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return std::string(info.param.name); });

TEST(AnimationStateTest, FinishedOneShotStaysCurrentAtItsEnd) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.SetAnimation(0, "Attack", false);
    // Far past the end in one step: the animation time stops at 0.6 while the entry stays on the
    // track with nothing queued to replace it.
    rig.Step(5.0f);
    TrackEntry* entry = rig.state.GetCurrent(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->AnimationName(), "Attack");
    EXPECT_TRUE(entry->IsComplete());
    EXPECT_NEAR(entry->AnimationTime(), 0.6f, EPS);
    EXPECT_NEAR(entry->animationEnd, 0.6f, EPS);
    EXPECT_NEAR(rig.Rotation("upperarm"), 0.0f, EPS); // -90 setup + 90 held at the end
    // Another step past the end must keep the same entry object and add no second completion to
    // the log.
    rig.Step(1.0f);
    EXPECT_EQ(rig.state.GetCurrent(0), entry);
    EXPECT_EQ(log.Take(), (Lines{"Sound@0.1", "Hit@0.3", "complete:Attack"}));
}

TEST(AnimationStateTest, AnimationTimeWrapsLoopsAndClampsOneShots) {
    Rig rig;
    TrackEntry* walk = rig.state.SetAnimation(0, "Walk", true);
    // The loop wraps, 2.25 - 2 = 0.25, while the one-shot below holds its end of 0.6 for the same
    // track time. Neither needs an update, as the animation time is derived from the track time
    // when asked.
    walk->SetTrackTime(2.25f);
    EXPECT_NEAR(walk->AnimationTime(), 0.25f, EPS);
    TrackEntry* attack = rig.state.SetAnimation(1, "Attack", false);
    attack->SetTrackTime(2.25f);
    EXPECT_NEAR(attack->AnimationTime(), 0.6f, EPS);
}

// Events -----------------------------------------------------------------------------

struct EventCase {
    const char* name;
    const char* animation;
    bool loop;
    // One step per element, so a row can place its frames before, on or beyond a key.
    std::vector<float> deltas;
    Lines expected;
};

class EventTest : public ::testing::TestWithParam<EventCase> {};

// Compares the whole ordered list, so a missing, doubled or misplaced line fails the case as
// surely as a wrong one.
TEST_P(EventTest, FiresWhenTheAnimationTimePassesAKey) {
    const EventCase& c = GetParam();
    Rig rig;
    EventLog log(rig.state);
    rig.state.SetAnimation(0, c.animation, c.loop);
    for (float delta : c.deltas) rig.Step(delta);
    EXPECT_EQ(log.Take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AnimationState, EventTest,
    ::testing::Values(
        EventCase{"KeyAtZeroFiresOnTheFirstApply", "Walk", true, {0}, {"Start@0"}},
        EventCase{"KeyFiresInTheFrameThatReachesIt", "Walk", true, {0.25f, 0.25f, 0.25f}, {"Start@0", "Step@0.5"}},
        EventCase{"NoKeyFiresTwice", "Walk", true, {0.5f, 0, 0}, {"Start@0", "Step@0.5"}},
        EventCase{"LoopWrapCompletesThenStartsAgain", "Walk", true, {0.9f, 0.2f},
                  {"Start@0", "Step@0.5", "complete:Walk", "Start@0"}},
        EventCase{"LargeDeltaFiresEveryCycleInOrder", "Walk", true, {3.2f},
                  {"Start@0", "Step@0.5", "complete:Walk", "Start@0", "Step@0.5", "complete:Walk", "Start@0",
                   "Step@0.5", "complete:Walk", "Start@0"}},
        EventCase{"ManySmallFramesOverOneCycle", "Walk", true,
                  std::vector<float>(66, 1.0f / 60.0f), // 1.1 s
                  {"Start@0", "Step@0.5", "complete:Walk", "Start@0"}},
        EventCase{"OneShotKeysInTimeOrderThenCompletion", "Attack", false, {1.0f},
                  {"Sound@0.1", "Hit@0.3", "complete:Attack"}},
        EventCase{"OneShotCompletesOnce", "Attack", false, {0.2f, 0.5f, 0.5f},
                  {"Sound@0.1", "Hit@0.3", "complete:Attack"}},
        EventCase{"EndsExactlyOnTheKey", "Attack", false, {0.1f, 0.2f}, {"Sound@0.1", "Hit@0.3"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// A frame between keys only moves the entry's mark; changes to the entry between
// frames must still raise what the changed entry passes.
struct EntryChangeCase {
    const char* name;
    const char* animation;
    bool loop;
    std::vector<float> before;
    // Alters the playing entry between frames, after its events so far have been raised.
    std::function<void(TrackEntry&)> change;
    std::vector<float> after;
    Lines expected; ///< raised by the frames after the change
};

class EntryChangeTest : public ::testing::TestWithParam<EntryChangeCase> {};

TEST_P(EntryChangeTest, RaisesWhatTheChangedEntryPasses) {
    const EntryChangeCase& c = GetParam();
    Rig rig;
    EventLog log(rig.state);
    TrackEntry* entry = rig.state.SetAnimation(0, c.animation, c.loop);
    ASSERT_NE(entry, nullptr);
    for (float delta : c.before) rig.Step(delta);
    // Drops what the frames before the change raised, so that expected covers just the later ones.
    log.Take();
    c.change(*entry);
    for (float delta : c.after) rig.Step(delta);
    EXPECT_EQ(log.Take(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    AnimationState, EntryChangeTest,
    ::testing::Values(
        EntryChangeCase{"ShortenedOneShotCompletesAtItsNewEnd", "Attack", false, {0.2f},
                        [](TrackEntry& e) { e.animationEnd = 0.25f; }, {0.06f}, {"complete:Attack"}},
        EntryChangeCase{"OneShotTurnedIntoALoopRaisesTheNextCycle", "Attack", false, {0.65f},
                        [](TrackEntry& e) { e.loop = true; }, {0.02f, 0.2f}, {"Sound@0.1"}},
        EntryChangeCase{"LoopTurnedIntoAOneShotCompletesOnceAtItsEnd", "Walk", true, {0.6f},
                        [](TrackEntry& e) { e.loop = false; }, {0.3f, 0.3f, 0.3f}, {"complete:Walk"}},
        EntryChangeCase{"JumpBackRaisesTheKeyAgain", "Walk", true, {0.6f},
                        [](TrackEntry& e) { e.SetTrackTime(0.4f); }, {0.05f, 0.05f, 0.05f}, {"Step@0.5"}},
        EntryChangeCase{"JumpOntoAKeyRaisesIt", "Attack", false, {0.35f},
                        [](TrackEntry& e) { e.SetTrackTime(0.1f); }, {0.01f}, {"Sound@0.1"}},
        EntryChangeCase{"HeldEntryRaisesNothing", "Walk", true, {0.4f},
                        [](TrackEntry& e) { e.timeScale = 0; }, {0.3f, 0.3f}, {}},
        EntryChangeCase{"StretchedLoopWaitsForItsNewEnd", "Walk", true, {0.6f},
                        [](TrackEntry& e) { e.animationEnd = 2.0f; }, {0.5f, 0.5f, 0.5f},
                        {"complete:Walk", "Start@0"}}),
    [](const ::testing::TestParamInfo<EntryChangeCase>& info) { return std::string(info.param.name); });

// An owner that poses lazily advances with Advance; whatever the tracks hold, each
// frame must raise, and leave the entries, exactly as Update then CollectFrameEvents.
struct AdvanceCase {
    const char* name;
    int frames;
    // Runs on both states with the same frame number, so it must depend on nothing but its
    // arguments, or the two rigs would drift apart by themselves.
    std::function<void(engine::AnimationState&, int frame)> act; ///< before each frame's advance
};

class AdvanceTest : public ::testing::TestWithParam<AdvanceCase> {};

// Compares the bytes because a tolerance would hide a different order of float operations. It also
// tells 0.0 from -0.0, which == does not.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Frames 3, 10, 17 and so on last 0.05 s, the others 1/60 s. The mix keeps the entries off one
// steady rhythm, while the same frame number gives both rigs the same delta.
float FrameDelta(int frame) { return frame % 7 == 3 ? 0.05f : 1.0f / 60.0f; } // uneven now and then

TEST_P(AdvanceTest, RaisesWhatUpdateThenCollectRaise) {
    const AdvanceCase& c = GetParam();
    // Two independent rigs play the same script: split takes the update and the collection as
    // separate calls, fused takes them as one Advance.
    Rig split, fused;
    EventLog splitLog(split.state), fusedLog(fused.state);
    size_t raised = 0;
    for (int frame = 0; frame < c.frames; ++frame) {
        c.act(split.state, frame);
        c.act(fused.state, frame);
        const float delta = FrameDelta(frame);
        split.state.Update(delta);
        split.state.CollectFrameEvents();
        split.state.DeliverEvents();
        fused.state.Advance(delta);
        fused.state.DeliverEvents();
        const Lines expected = splitLog.Take();
        // Counts the lines so that the check after the loop can reject a script that raised
        // nothing, where both logs would agree trivially.
        raised += expected.size();
        // Stops at the first frame that differs, since later frames would only repeat the
        // consequences.
        ASSERT_EQ(fusedLog.Take(), expected) << "frame " << frame;
        ASSERT_EQ(fused.state.TrackCount(), split.state.TrackCount());
        for (int track = 0; track < split.state.TrackCount(); ++track) {
            const TrackEntry* a = split.state.GetCurrent(track);
            const TrackEntry* b = fused.state.GetCurrent(track);
            ASSERT_EQ(a == nullptr, b == nullptr) << "frame " << frame << ", track " << track;
            // Both are empty here, because the assertion above has already ruled out that just one
            // of them is.
            if (!a) continue;
            EXPECT_EQ(b->AnimationName(), a->AnimationName());
            EXPECT_TRUE(SameBits(b->TrackTime(), a->TrackTime())) << "frame " << frame << ", track " << track;
            EXPECT_TRUE(SameBits(b->MixTime(), a->MixTime()));
            EXPECT_EQ(b->Next() != nullptr, a->Next() != nullptr);
        }
    }
    EXPECT_GT(raised, 0u) << "the script raises something to compare";
    // Neither rig was posed during the loop, so one pose at the end must come out right from the
    // entries alone.
    split.state.ApplyPoseOnly();
    fused.state.ApplyPoseOnly();
    for (const char* bone : {"hip", "leg", "upperarm", "forearm"})
        EXPECT_TRUE(SameBits(fused.Rotation(bone), split.Rotation(bone))) << bone;
}

INSTANTIATE_TEST_SUITE_P(
    AnimationState, AdvanceTest,
    ::testing::Values(
        AdvanceCase{"LoopsOnTwoTracks", 400,
                    [](engine::AnimationState& s, int frame) {
                        if (frame == 0) s.SetAnimation(0, "Walk", true);
                        // Track 1 is left unset between the two loops, and track 2 is cleared
                        // later, so the frame walk meets tracks without an entry.
                        if (frame == 0) s.SetAnimation(2, "Attack", true);
                        if (frame == 90) s.ClearTrack(2);
                    }},
        AdvanceCase{"QueuesMixesAndFades", 400,
                    [](engine::AnimationState& s, int frame) {
                        if (frame == 0) s.SetAnimation(0, "Walk", true);
                        if (frame == 40) {
                            s.SetAnimation(0, "Attack", false)->mixDuration = 0.2f;
                            s.AddAnimation(0, "Walk", true);
                            s.AddAnimation(1, "Attack", false, 0.3f);
                        }
                        if (frame == 150) s.SetEmptyAnimation(0, 0.3f);
                        // About 0.23 s have passed since frame 150, so this entry is queued while
                        // the 0.3 s fade is still running.
                        if (frame == 160) s.AddAnimation(0, "Attack", false, 0.2f);
                        if (frame == 260) s.AddAnimation(0, "Walk", true);
                    }},
        AdvanceCase{"EntriesChangedBetweenFrames", 500,
                    [](engine::AnimationState& s, int frame) {
                        if (frame == 0) s.SetAnimation(0, "Walk", true);
                        // The walk set at frame 0 is never replaced, so the same entry is found
                        // each frame and needs no null check. The changes below hit it while
                        // running, held, finished and looping again.
                        TrackEntry* e = s.GetCurrent(0);
                        if (frame == 50) e->timeScale = 0;
                        if (frame == 80) e->timeScale = 1.5f;
                        if (frame == 120) e->SetTrackTime(0.5f);
                        if (frame == 170) e->loop = false;
                        if (frame == 240) e->loop = true;
                        if (frame == 300) e->animationEnd = 0.7f;
                        // Stops the whole state for twenty frames, then resumes at double speed,
                        // on top of the entry's own scale of 1.5.
                        if (frame == 360) s.timeScale = 0;
                        if (frame == 380) s.timeScale = 2;
                        if (frame == 420) e->SetTrackTime(3.0f);
                    }},
        AdvanceCase{"ListenerReplacesTheTrack", 400,
                    [](engine::AnimationState& s, int frame) {
                        // The listener must be added once only. It captures the state it was
                        // given, so each rig reacts on its own tracks.
                        if (frame != 0) return;
                        s.SetAnimation(0, "Attack", true);
                        s.onEvent.AddListener([&s](TrackEntry&, const engine::AnimationEvent& e) {
                            // Changes the tracks in the middle of a delivery: Hit from track 0
                            // starts a walk on track 1, and that walk's Step queues an attack
                            // behind it.
                            if (e.name == "Hit") s.SetAnimation(1, "Walk", false);
                            if (e.name == "Step") s.AddAnimation(1, "Attack", false);
                        });
                    }},
        AdvanceCase{"HandOverBesideAnEventBelow", 120,
                    [](engine::AnimationState& s, int frame) {
                        if (frame == 0) {
                            s.SetAnimation(0, "Walk", true);
                            s.SetAnimation(1, "Attack", false);
                            s.AddAnimation(1, "Walk", true);
                        }
                        // The walk below completes in the frame the attack hands over.
                        const TrackEntry* attack = s.GetCurrent(1);
                        // Looks one frame ahead for the step in which the attack reaches its end
                        // of 0.6. After the hand-over track 1 holds the walk, so the name test
                        // keeps this from happening again.
                        if (attack->AnimationName() == "Attack" && attack->TrackTime() < 0.6f &&
                            attack->TrackTime() + FrameDelta(frame) >= 0.6f)
                            s.GetCurrent(0)->SetTrackTime(0.999f);
                    }},
        AdvanceCase{"FarIntoALoop", 400,
                    [](engine::AnimationState& s, int frame) {
                        // This is 10000 cycles of 0.6 s plus 0.05. Neighbouring floats near 6000
                        // lie about 0.0005 apart, so cycle ends and keys are hit with visible
                        // rounding.
                        if (frame == 0) s.SetAnimation(0, "Attack", true)->SetTrackTime(6000.05f);
                    }}),
    [](const ::testing::TestParamInfo<AdvanceCase>& info) { return std::string(info.param.name); });

TEST(AnimationStateTest, LoopFarIntoItsTimeRaisesEveryCycle) {
    // Half an hour into a loop the track time has coarse float steps: no frame may skip a
    // key or a completion at a cycle's end, nor raise one twice.
    constexpr int CYCLES_IN = 3000;
    Rig rig;
    EventLog log(rig.state);
    TrackEntry* attack = rig.state.SetAnimation(0, "Attack", true);
    // Gives 3000 * 0.6 + 0.05 = 1800.05. Starting 0.05 into a cycle, ahead of the Sound key at
    // 0.1, makes Sound the first line, which the modulo check below relies on.
    const float start = static_cast<float>(CYCLES_IN) * attack->animationEnd + 0.05f;
    attack->SetTrackTime(start);
    // 3600 frames are about 60 s, or roughly 100 cycles of three lines each.
    for (int frame = 0; frame < 3600; ++frame) {
        rig.state.Advance(1.0f / 60.0f);
        rig.state.DeliverEvents();
    }
    const Lines lines = log.Take();
    const Lines cycle = {"Sound@0.1", "Hit@0.3", "complete:Attack"};
    // Guards the loop below, which would pass on an empty log.
    ASSERT_GT(lines.size(), 90u);
    // Line i must be entry i % 3 of the cycle, so one skipped or repeated key shifts the rest and
    // fails at once.
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], cycle[i % 3]) << "line " << i;
    const float end = attack->animationEnd;
    // Counts the cycle ends passed from the track time itself, because the summed float frames
    // need not come to exactly 60 s. The integer division below drops the one or two lines of a
    // cycle still under way.
    const float cycles = std::floor(attack->TrackTime() / end) - std::floor(start / end);
    EXPECT_EQ(lines.size() / 3, static_cast<size_t>(cycles));
}

TEST(AnimationStateTest, EventsCarryTheirKeyValuesOrTheDefinitionDefaults) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.SetAnimation(0, "Attack", false);
    rig.Step(0.2f);
    // Asserted before indexing, since the value vectors hold an element only if the event came. A
    // step of 0.2 passes Sound at 0.1 and stops short of Hit.
    ASSERT_EQ(log.lines, (Lines{"Sound@0.1"}));
    EXPECT_EQ(log.texts[0], "Swing"); // the key's own text
    EXPECT_FLOAT_EQ(log.floats[0], 0.25f); // the definition's float
    EXPECT_EQ(log.ints[0], 3);
}

TEST(AnimationStateTest, EventsAreDeliveredAfterThePoseIsApplied) {
    Rig rig;
    float armAtHit = 0;
    rig.state.onEvent.AddListener([&](TrackEntry&, const engine::AnimationEvent& e) {
        // Reads the pose from inside the delivery. In setup the upper arm hangs at -90 and the
        // forearm's x is about 0, which is also the starting value of armAtHit, so a late pose and
        // a missing event both fail.
        if (e.name == "Hit") armAtHit = rig.skeleton.FindBone("forearm")->WorldPosition().x;
    });
    rig.state.SetAnimation(0, "Attack", false);
    rig.Step(0.3f);
    // The arm is raised to the horizontal at the strike: the forearm starts 0.5 out.
    EXPECT_NEAR(armAtHit, 0.5f, 1e-3f);
}

TEST(AnimationStateTest, WritingTrackTimeSkipsTheEventsInBetween) {
    Rig rig;
    EventLog log(rig.state);
    TrackEntry* walk = rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0.1f);
    EXPECT_EQ(log.Take(), (Lines{"Start@0"}));
    walk->SetTrackTime(0.7f); // jumps over Step@0.5
    // Moves from 0.7 to 0.8, where no key lies; a mark left at 0.1 would have raised Step here.
    rig.Step(0.1f);
    EXPECT_TRUE(log.Take().empty());
    rig.Step(0.3f); // 1.1
    EXPECT_EQ(log.Take(), (Lines{"complete:Walk", "Start@0"}));
    walk->SetTrackTime(0.2f); // backwards: the keys ahead fire again
    // Runs from 0.2 to 0.55, so Step lies ahead again while the key at 0 stays behind the mark.
    rig.Step(0.35f);
    EXPECT_EQ(log.Take(), (Lines{"Step@0.5"}));
}

TEST(AnimationStateTest, AKeyExactlyAtTheWrittenTimeFires) {
    Rig rig;
    EventLog log(rig.state);
    // The written time itself counts as not yet passed, so a step of zero is enough to raise Hit.
    // Sound at 0.1 lies before the jump and stays silent.
    rig.state.SetAnimation(0, "Attack", false)->SetTrackTime(0.3f);
    rig.Step(0);
    EXPECT_EQ(log.Take(), (Lines{"Hit@0.3"}));
}

TEST(AnimationStateTest, EntriesAtTimeScaleZeroRaiseNone) {
    Rig rig;
    EventLog log(rig.state);
    TrackEntry* walk = rig.state.SetAnimation(0, "Walk", true);
    walk->timeScale = 0;
    rig.Step(0.1f);
    // A held entry does not even raise its key at 0, though an unscaled entry does so on a step of
    // zero.
    rig.Step(0.1f);
    EXPECT_TRUE(log.Take().empty());
    walk->timeScale = 1;
    // The held frames have already moved the mark past 0, so running on to 0.6 raises Step alone.
    rig.Step(0.6f);
    EXPECT_EQ(log.Take(), (Lines{"Step@0.5"})); // Start@0 stayed skipped
}

TEST(AnimationStateTest, PausedStateRaisesNone) {
    Rig rig;
    EventLog log(rig.state);
    // Pausing the whole state silences the key at 0 just as a zero scale on one entry does.
    rig.state.timeScale = 0;
    rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0.1f);
    EXPECT_TRUE(log.Take().empty());
}

TEST(AnimationStateTest, QueuedHandOverDeliversTheOutgoingEventsFirst) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.SetAnimation(0, "Attack", false);
    rig.state.AddAnimation(0, "Walk", true);
    // Passes the attack's end at 0.6 and leaves 0.1 s for the walk. The outgoing entry must finish
    // reporting, completion included, before the new one speaks.
    rig.Step(0.7f);
    EXPECT_EQ(log.Take(), (Lines{"Sound@0.1", "Hit@0.3", "complete:Attack", "Start@0"}));
}

// Fading, layering, mixing ----------------------------------------------------------

TEST(AnimationStateTest, EmptyWithFadeBlendsTheTrackOutThenEmptiesIt) {
    Rig rig;
    rig.state.SetAnimation(0, "Walk", true)->SetTrackTime(0.5f);
    rig.state.GetCurrent(0)->timeScale = 0; // holds the walk at -110 on the upper arm
    rig.state.SetAnimation(1, "Arms", true);
    rig.Step(0);
    // The arms key replaces the walk's angle: -90 + 60 = -30, against the walk's -90 - 20 = -110.
    EXPECT_NEAR(rig.Rotation("upperarm"), -30.0f, EPS);

    TrackEntry* fade = rig.state.SetEmptyAnimation(1, 0.4f);
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->IsEmptyAnimation());
    // Half of the 0.4 s fade has gone, so the arm stands midway between -30 and -110.
    rig.Step(0.2f);
    EXPECT_EQ(rig.state.GetCurrent(1), fade);
    EXPECT_NEAR(rig.Rotation("upperarm"), -70.0f, 1e-3f); // halfway back to the walk
    rig.Step(0.2f);
    EXPECT_EQ(rig.state.GetCurrent(1), nullptr); // truly empty
    EXPECT_NEAR(rig.Rotation("upperarm"), -110.0f, EPS);
}

TEST(AnimationStateTest, FadingOutEntryRaisesNoEvents) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0.4f);
    log.Take();
    rig.state.SetEmptyAnimation(0, 1.0f);
    // The walk goes from 0.4 to 0.6 beneath the fade and passes Step at 0.5, which has to stay
    // silent because the walk is no longer the current entry.
    rig.Step(0.2f); // the walk passes its Step key while fading
    EXPECT_TRUE(log.Take().empty());
}

TEST(AnimationStateTest, EmptyWithoutFadeClearsAtOnce) {
    Rig rig;
    rig.state.SetAnimation(1, "Arms", true);
    // With no fade time there is no entry to hand back, so the result is null and the track is
    // already empty without an update.
    EXPECT_EQ(rig.state.SetEmptyAnimation(1, 0), nullptr);
    EXPECT_EQ(rig.state.GetCurrent(1), nullptr);
    EXPECT_EQ(rig.state.SetEmptyAnimation(3, 0.5f), nullptr); // nothing to fade
}

TEST(AnimationStateTest, AnimationQueuedOnAFadingTrackTakesOverTheFade) {
    Rig rig;
    rig.state.SetAnimation(1, "Arms", true);
    rig.Step(0);
    rig.state.SetEmptyAnimation(1, 0.4f);
    rig.state.AddAnimation(1, "Attack", false);
    // The attack starts during the fade, not after it, and the arms animation stays as its mixing
    // source, so the blend goes on from there instead of jumping.
    rig.Step(0.1f);
    TrackEntry* attack = rig.state.GetCurrent(1);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->AnimationName(), "Attack");
    ASSERT_NE(attack->MixingFrom(), nullptr);
    EXPECT_EQ(attack->MixingFrom()->AnimationName(), "Arms");
    // 0.5 s have passed in total, more than the fade's 0.4, so the source is let go while the
    // attack, 0.6 s long, still plays.
    rig.Step(0.4f);
    EXPECT_EQ(attack->MixingFrom(), nullptr);
}

TEST(AnimationStateTest, HigherTrackReplacesOnlyWhatItKeys) {
    Rig rig;
    rig.state.SetAnimation(0, "Walk", true);
    rig.state.SetAnimation(1, "Arms", true);
    // Halfway through the walk the leg stands at -90 + 30 and the hip at 1 + 0.1. The arm on track
    // 1 is 60 - 90 = -30 with no share of the walk's -20.
    rig.Step(0.5f);
    EXPECT_NEAR(rig.Rotation("leg"), -60.0f, EPS);      // track 0's walk
    EXPECT_NEAR(rig.Rotation("upperarm"), -30.0f, EPS); // track 1 replaces
    EXPECT_NEAR(rig.skeleton.FindBone("hip")->y, 1.1f, EPS);
    EXPECT_NEAR(rig.Rotation("forearm"), 0.0f, EPS);    // keyed by nobody: setup

    // Clearing changes the track but poses nothing; the walk shows through on the arm once the
    // state is applied again, with no time passing.
    rig.state.ClearTrack(1);
    EXPECT_NEAR(rig.Rotation("upperarm"), -30.0f, EPS); // the pose stays until the next apply
    rig.state.Apply();
    EXPECT_NEAR(rig.Rotation("upperarm"), -110.0f, EPS);
}

TEST(AnimationStateTest, BonesReturnToSetupBeforeEachApply) {
    Rig rig;
    // No walk key touches the foot, so only a reset to setup at the start of the apply can remove
    // this angle. Without it, code-made changes would stay in the pose.
    rig.skeleton.FindBone("foot")->rotation = 45;
    rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0.25f);
    EXPECT_NEAR(rig.Rotation("foot"), 0.0f, EPS);
}

TEST(AnimationStateTest, DefaultMixCrossfadesBetweenAnimations) {
    // Works on its own parsed document because the data from FigureData is const and shared by the
    // other tests.
    auto document = *engine::ParseJson(animtest::FIGURE_JSON);
    document["defaultMix"] = 0.2;
    auto data = engine::SkeletonData::Parse(document, "Test/Mixed");
    EXPECT_FLOAT_EQ(data->defaultMix, 0.2f);
    engine::Skeleton skeleton(data);
    engine::AnimationState state(skeleton);
    state.SetAnimation(0, "Walk", true)->SetTrackTime(0.5f);
    // Holds the walk at 0.5 so that the source angles, -110 for the arm and -60 for the leg, do
    // not move during the blend.
    state.GetCurrent(0)->timeScale = 0;
    state.Apply();
    state.SetAnimation(0, "Arms", true);
    // Half of the 0.2 s mix. The arm blends from -110 to -30 and gives -70; the leg has no key in
    // the new animation and blends from -60 to its setup of -90, giving -75.
    state.Update(0.1f);
    state.Apply();
    EXPECT_NEAR(skeleton.FindBone("upperarm")->rotation, -70.0f, 1e-3f); // both key it: crossfade
    EXPECT_NEAR(skeleton.FindBone("leg")->rotation, -75.0f, 1e-3f);      // only the walk: fades to setup
    state.Update(0.1f);
    state.Apply();
    EXPECT_NEAR(skeleton.FindBone("upperarm")->rotation, -30.0f, EPS);
    EXPECT_NEAR(skeleton.FindBone("leg")->rotation, -90.0f, EPS);
}

TEST(AnimationStateTest, WithoutDefaultMixSetReplacesAtOnce) {
    Rig rig;
    rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0.5f);
    rig.state.SetAnimation(0, "Arms", true);
    // No update comes between the Set and this apply: without a mix the new pose is full at once,
    // and the leg drops straight to setup.
    rig.state.Apply();
    EXPECT_NEAR(rig.Rotation("upperarm"), -30.0f, EPS);
    EXPECT_NEAR(rig.Rotation("leg"), -90.0f, EPS);
}

// Slots ------------------------------------------------------------------------------

TEST(AnimationStateTest, AttachmentKeysApplyWhenReachedAndCodeSetSlotsStay) {
    Rig rig;
    engine::Slot* weapon = rig.skeleton.FindSlot("weapon");
    rig.state.SetAnimation(0, "Swap", true);
    rig.Step(0.1f);
    EXPECT_EQ(weapon->AttachmentName(), "sword");
    // The timeline must set the attachment when a key is reached and not on each frame, otherwise
    // the next step would bring the sword back.
    weapon->SetAttachment(nullptr); // code takes the weapon away
    rig.Step(0.1f);
    EXPECT_EQ(weapon->GetAttachment(), nullptr);
    rig.Step(0.4f); // the key at 0.5 is reached
    EXPECT_EQ(weapon->AttachmentName(), "axe");
    // 0.1 + 0.1 + 0.4 + 0.6 = 1.2, which is 0.2 into the next cycle, so the key at 0 has been
    // reached again.
    rig.Step(0.6f); // wraps to the key at 0
    EXPECT_EQ(weapon->AttachmentName(), "sword");
}

TEST(AnimationStateTest, ColorTimelineTintsTheSlot) {
    Rig rig;
    rig.state.SetAnimation(0, "Fade", false);
    rig.Step(0.25f);
    // Alpha falls from 1 to 0 over one second, which leaves 0.75 after a quarter of it.
    EXPECT_NEAR(rig.skeleton.FindSlot("arm")->color.a, 0.75f, EPS);
}

// Listeners --------------------------------------------------------------------------

TEST(AnimationStateTest, ListenerMaySetAndApplyDuringDelivery) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.onEvent.AddListener([&](TrackEntry&, const engine::AnimationEvent& e) {
        // Reacts to Hit alone, so the walk's own events do not restart it.
        if (e.name != "Hit") return;
        rig.state.SetAnimation(0, "Walk", true);
        rig.state.Apply(); // nested: its events join this delivery
    });
    rig.state.SetAnimation(0, "Attack", false);
    rig.Step(0.35f);
    EXPECT_EQ(log.Take(), (Lines{"Sound@0.1", "Hit@0.3", "Start@0"}));
    // Start was already raised by the nested apply, so moving from 0 to 0.6 raises just Step.
    rig.Step(0.6f);
    EXPECT_EQ(log.Take(), (Lines{"Step@0.5"}));
}

TEST(AnimationStateTest, ListenerMayClearTheTrackDuringDelivery) {
    Rig rig;
    EventLog log(rig.state);
    rig.state.onEvent.AddListener([&](TrackEntry&, const engine::AnimationEvent& e) {
        if (e.name == "Sound") rig.state.ClearTracks();
    });
    rig.state.SetAnimation(0, "Attack", false);
    rig.Step(0.7f);
    // The events of the frame were gathered before the clear and are still delivered, in order,
    // although their entry has left the track.
    EXPECT_EQ(log.Take(), (Lines{"Sound@0.1", "Hit@0.3", "complete:Attack"})); // the rest of that frame's events
    EXPECT_EQ(rig.state.GetCurrent(0), nullptr);
    rig.Step(1.0f);
    EXPECT_TRUE(log.Take().empty());
}

TEST(AnimationStateTest, ListenerMayDriveAnotherSkeleton) {
    Rig a, b;
    EventLog logB(b.state);
    a.state.onEvent.AddListener([&](TrackEntry&, const engine::AnimationEvent& e) {
        if (e.name == "Hit") {
            b.state.SetAnimation(0, "Attack", false);
            b.state.AddAnimation(0, "Walk", true);
            // Stops the rig whose event is being delivered; the time of this frame has already
            // counted, so it stays at 0.4 through the later step of 1.0.
            a.state.timeScale = 0;
        }
    });
    a.state.SetAnimation(0, "Attack", false);
    a.Step(0.4f);
    // The second rig was set up from the first one's listener, yet it plays as if set directly:
    // 0.7 s pass the attack's end and start the walk.
    b.Step(0.7f);
    EXPECT_EQ(logB.Take(), (Lines{"Sound@0.1", "Hit@0.3", "complete:Attack", "Start@0"}));
    a.Step(1.0f);
    EXPECT_NEAR(a.state.GetCurrent(0)->TrackTime(), 0.4f, EPS);
}

TEST(AnimationStateTest, ListenerThatKeepsRestartingIsCutOff) {
    Rig rig;
    int starts = 0;
    rig.state.onEvent.AddListener([&](TrackEntry&, const engine::AnimationEvent& e) {
        if (e.name != "Start") return;
        ++starts;
        // Each restart raises a new Start, which calls this listener again, so nothing here ends
        // the chain.
        rig.state.SetAnimation(0, "Walk", true);
        rig.state.Apply();
    });
    rig.state.SetAnimation(0, "Walk", true);
    rig.Step(0);
    // Eight is the limit of the state, not of the listener. A change to that limit has to be made
    // here as well.
    EXPECT_EQ(starts, 8); // the delivery rounds of one apply are bounded
}

// Posing and built animations -------------------------------------------------------

TEST(AnimationStateTest, PosingAnAnimationAtATimeAppliesFullWeightWithoutEvents) {
    Rig rig;
    EventLog log(rig.state);
    const engine::Animation* attack = rig.skeleton.FindAnimation("Attack");
    ASSERT_NE(attack, nullptr);
    // Poses without any track or entry. 0.15 is half the way to the keys at 0.3, so the arm stands
    // at -90 + 45 and the forearm at 22.5.
    attack->Apply(rig.skeleton, 0.15f, false);
    EXPECT_NEAR(rig.Rotation("upperarm"), -45.0f, EPS);
    EXPECT_NEAR(rig.Rotation("forearm"), 22.5f, EPS);
    // Asks for a delivery explicitly, to show that posing directly left nothing waiting.
    rig.state.DeliverEvents();
    EXPECT_TRUE(log.Take().empty());
}

TEST(AnimationStateTest, ArmsOnlyAnimationSharesTheKeysOfTheArmBones) {
    Rig rig;
    const auto walk = rig.skeleton.FindAnimationShared("Walk");
    auto arms = engine::Animation::FromBoneTimelines(*walk, "RunWithOnlyArms", rig.skeleton.Data(),
                                                     [](const engine::BoneData& bone) {
                                                         // Matches both the upper arm and the forearm, but
                                                         // the walk keys just the former, so one timeline is
                                                         // expected.
                                                         return bone.name.find("arm") != std::string::npos;
                                                     });
    ASSERT_EQ(arms->timelines.size(), 1u); // upperarm; not the leg, not the hip
    // Compares pointers: the new animation shares the timeline instead of copying it. Index 1 is
    // the upper arm, second among the walk's bones in the JSON, so reordering those would break
    // this line.
    EXPECT_EQ(arms->timelines[0].get(), walk->timelines[1].get());
    EXPECT_FLOAT_EQ(arms->duration, walk->duration);
    EXPECT_TRUE(arms->events.empty());

    EXPECT_EQ(rig.skeleton.FindAnimation("RunWithOnlyArms"), nullptr);
    // The built animation cannot be found by name until it is added to this skeleton, so this must
    // come before the SetAnimation call that names it.
    rig.skeleton.AddAnimation(arms);
    // Holds the attack at its start, where its keys are 0. The arm at -110 can then come only from
    // the overlay.
    rig.state.SetAnimation(0, "Attack", false)->timeScale = 0;
    TrackEntry* overlay = rig.state.SetAnimation(1, "RunWithOnlyArms", false);
    ASSERT_NE(overlay, nullptr);
    overlay->SetTrackTime(0.5f);
    rig.state.Apply();
    EXPECT_NEAR(rig.Rotation("upperarm"), -110.0f, EPS); // the walk's arm
    EXPECT_NEAR(rig.Rotation("leg"), -90.0f, EPS);       // the legs follow track 0
    EXPECT_NEAR(rig.Rotation("forearm"), 0.0f, EPS);     // track 0's attack at its start
}

TEST(AnimationStateTest, UnknownAnimationIsLoggedAndSkipped) {
    Rig rig;
    rig.state.SetAnimation(0, "Walk", true);
    // Created ahead of the failing calls so that their messages are caught.
    engine::LogCapture capture;
    EXPECT_EQ(rig.state.SetAnimation(0, "Nope", true), nullptr);
    EXPECT_EQ(rig.state.AddAnimation(0, "Nope2", true), nullptr);
    EXPECT_TRUE(capture.Contains("Animation not found: Nope (in Test/Figure)"));
    EXPECT_TRUE(capture.Contains("Animation not found: Nope2"));
    // A failed Set must not clear the track, and a failed Add must leave nothing in the queue.
    EXPECT_EQ(rig.state.GetCurrent(0)->AnimationName(), "Walk");
    EXPECT_EQ(rig.state.GetCurrent(0)->Next(), nullptr);
    // Track indexes start at 0; a negative one returns null with a logged message instead of
    // touching a track.
    EXPECT_EQ(rig.state.SetAnimation(-1, "Walk", true), nullptr);
    EXPECT_TRUE(capture.Contains("out of range"));
}

TEST(AnimationStateTest, EntriesStayReadableForTheRestOfTheFrame) {
    Rig rig;
    TrackEntry* first = rig.state.SetAnimation(0, "Walk", true);
    // Replacing and then clearing takes the first entry off the track for good, yet callers still
    // holding its pointer may read it within this frame.
    rig.state.SetAnimation(0, "Attack", false);
    rig.state.ClearTrack(0);
    EXPECT_EQ(first->AnimationName(), "Walk"); // retired, still alive until the next update
    // The next update may release the retired entries, so first must not be used from here on.
    rig.Step(0.1f);
}

} // namespace
