// Mixer groups and their gains, snapshot transitions over real time, ducking and
// the handling of bad mixer data.
#include "engine/audio/AudioMixer.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

using audiotest::AudioTest;
using engine::AudioMixer;
using engine::Json;

namespace {

// Effects names no parent and hangs under Master, with UI and DUCK1 below it. The starting
// snapshot repeats the groups' own volumes, Music 0 and Effects -6, so gains are the same with or
// without it. Quiet lists only Music, to show what happens to groups a snapshot leaves out.
constexpr const char* SETTINGS_MIXER = R"({
    "groups": [
        {"name": "Master", "volume": -6},
        {"name": "Music"},
        {"name": "Effects", "volume": -6},
        {"name": "UI", "parent": "Effects"},
        {"name": "DUCK1", "parent": "Effects", "duckedBy": ["UI"], "duckVolume": -12, "duckAttack": 0.1, "duckRelease": 0.2}
    ],
    "snapshots": {
        "MusicWithEffects": {"Music": 0, "Effects": -6},
        "MusicWithNoEffects": {"Music": 0, "Effects": -80},
        "Quiet": {"Music": -40}
    },
    "snapshot": "MusicWithEffects"
})";

class AudioMixerTest : public AudioTest {
protected:
    // Parses a new mixer on each call, so a test can change its own without touching another's.
    AudioMixer Settings() { return AudioMixer::FromJson(Json::parse(SETTINGS_MIXER), "test mixer"); }
};

TEST_F(AudioMixerTest, AGroupsGainIsItsOwnTimesItsParents) {
    const AudioMixer mixer = Settings();
    // Decibels add up along the parents: 0 for UI, -6 for Effects and -6 for Master make -12, a
    // gain of about 0.251.
    EXPECT_NEAR(mixer.Gain("UI"), std::pow(10.0, -12.0 / 20.0), 1e-5);   // Effects -6, Master -6
    EXPECT_NEAR(mixer.Gain("Music"), std::pow(10.0, -6.0 / 20.0), 1e-5); // Master only
    EXPECT_NEAR(mixer.Gain(""), mixer.Gain("Master"), 1e-7);
    EXPECT_EQ(mixer.GroupNames(), (std::vector<std::string>{"Master", "Music", "Effects", "UI", "DUCK1"}));
    // Must be exactly 0, which the plain formula never reaches: at -80 dB it would still give
    // 0.0001.
    EXPECT_EQ(AudioMixer::DbToGain(AudioMixer::SILENT_DB), 0.0f);
    EXPECT_NEAR(AudioMixer::DbToGain(0), 1.0f, 1e-7);
}

TEST_F(AudioMixerTest, ASilentParentSilencesItsGroups) {
    AudioMixer mixer = Settings();
    // A duration of 0 takes effect within the call; no frame runs before the gains are read.
    mixer.TransitionTo("MusicWithNoEffects", 0);
    EXPECT_EQ(mixer.Gain("UI"), 0.0f);
    EXPECT_EQ(mixer.Gain("DUCK1"), 0.0f);
    EXPECT_GT(mixer.Gain("Music"), 0.0f);
    EXPECT_EQ(mixer.CurrentSnapshot(), "MusicWithNoEffects");
}

TEST_F(AudioMixerTest, ATransitionRunsOnRealTimeLinearInDecibels) {
    AudioMixer mixer = Settings();
    engine->Frame();
    engine::Time::SetTimeScale(0); // a paused game still fades
    ASSERT_TRUE(mixer.TransitionTo("Quiet", 0.5f));
    EXPECT_TRUE(mixer.InTransition());
    engine->RunFrames(15);
    // Fifteen frames are 0.25 s, half the transition, so Music is halfway from 0 to -40 dB. A fade
    // linear in gain would stand near -6 dB here.
    EXPECT_NEAR(mixer.VolumeDb("Music"), -20.0f, 0.01f);
    EXPECT_NEAR(mixer.VolumeDb("Effects"), -6.0f, 1e-6f); // not in the snapshot: kept
    // A new transition starts from where the groups stand.
    ASSERT_TRUE(mixer.TransitionTo("MusicWithEffects", 0.5f));
    EXPECT_NEAR(mixer.VolumeDb("Music"), -20.0f, 0.01f);
    engine->RunFrames(15);
    // Halfway from -20 to 0. Had the second transition started from the Quiet target of -40, this
    // would read -20.
    EXPECT_NEAR(mixer.VolumeDb("Music"), -10.0f, 0.01f);
    // One frame more than the 15 that remain, so rounding in the summed frame times cannot leave
    // the transition unfinished. The volume must then be exactly the target.
    engine->RunFrames(16);
    EXPECT_FALSE(mixer.InTransition());
    EXPECT_EQ(mixer.VolumeDb("Music"), 0.0f);
}

TEST_F(AudioMixerTest, SettingAVolumeEndsThatGroupsTransition) {
    AudioMixer mixer = Settings();
    engine->Frame();
    mixer.TransitionTo("Quiet", 1.0f);
    engine->RunFrames(30);
    // Set halfway, when Music stands near -20 dB. The 60 frames after it run past the planned end,
    // so a transition still at work would have overwritten the -3.
    mixer.SetVolumeDb("Music", -3);
    engine->RunFrames(60);
    EXPECT_EQ(mixer.VolumeDb("Music"), -3.0f);
}

TEST_F(AudioMixerTest, UnknownSnapshotsAndGroupsAreLogged) {
    AudioMixer mixer = Settings();
    engine::LogCapture log;
    EXPECT_FALSE(mixer.TransitionTo("Loud", 1.0f));
    EXPECT_TRUE(log.Contains("no snapshot \"Loud\"")) << log.Text();
    // A refused transition keeps the current snapshot.
    EXPECT_EQ(mixer.CurrentSnapshot(), "MusicWithEffects");
    log.Clear();
    // An unknown group falls back to Master's gain. It is asked twice to show that the message
    // comes only once.
    EXPECT_EQ(mixer.Gain("Voices"), mixer.Gain("Master"));
    EXPECT_EQ(mixer.Gain("Voices"), mixer.Gain("Master"));
    // Equal first and last positions mean at most one mention, but they also match when there is
    // none, so the next line checks that it occurs at all.
    EXPECT_EQ(log.Text().find("Voices"), log.Text().rfind("Voices")) << "logged once: " << log.Text();
    EXPECT_NE(log.Text().find("Voices"), std::string::npos);
}

TEST_F(AudioMixerTest, APlayingSourceDucksTheGroupsThatListItsGroup) {
    MakeSystem();
    system->SetMixer(Settings());
    WriteClip("Sounds/Click", 0.25);
    BuildIndex();
    engine::AudioSource* click = MakeSource("Click", "Sounds/Click");
    click->mixerGroup = "UI";
    // Taken before anything plays, as the reference for both the ducked and the recovered gain.
    const float undisturbed = system->Mixer().Gain("DUCK1");
    engine->Frame();
    click->Play();
    engine->RunFrames(3);
    EXPECT_NEAR(system->Mixer().DuckLevel("DUCK1"), 0.5f, 1e-4f); // halfway through a 0.1 s attack
    engine->RunFrames(3);
    EXPECT_NEAR(system->Mixer().DuckLevel("DUCK1"), 1.0f, 1e-4f);
    // At level 1 the whole duckVolume of -12 dB applies on top of the normal gain, a factor of
    // about 0.251.
    EXPECT_NEAR(system->Mixer().Gain("DUCK1"), undisturbed * std::pow(10.0f, -12.0f / 20.0f), 1e-4f);
    // The group that causes the ducking is not lowered itself, as it has no duckedBy list.
    EXPECT_EQ(system->Mixer().DuckLevel("UI"), 0.0f);
    // Six of the click's 15 frames have passed, so 9 are left, and the release of 0.2 s takes
    // another 12.
    engine->RunFrames(9 + 12); // the click ends, then a 0.2 s release
    EXPECT_NEAR(system->Mixer().DuckLevel("DUCK1"), 0.0f, 1e-4f);
    EXPECT_NEAR(system->Mixer().Gain("DUCK1"), undisturbed, 1e-6f);
}

TEST_F(AudioMixerTest, AMixerIsLoadedFromAResource) {
    folder.Write("content/Audio/Mixer.json", SETTINGS_MIXER);
    BuildIndex();
    const AudioMixer mixer = AudioMixer::Load(index, "Audio/Mixer");
    EXPECT_TRUE(mixer.HasGroup("DUCK1"));
    EXPECT_TRUE(mixer.HasSnapshot("Quiet"));
    engine::LogCapture log;
    const AudioMixer plain = AudioMixer::Load(index, "Audio/Missing");
    // A missing resource still gives a usable mixer, with Master as its only group.
    EXPECT_EQ(plain.GroupNames(), std::vector<std::string>{"Master"});
    EXPECT_TRUE(log.Contains("Audio/Missing")) << log.Text();
}

// Broken mixer data: each case logs a line naming what is wrong and still gives a
// working mixer.
struct BadCase {
    const char* json;
    const char* logged;
};

class BadMixerTest : public AudioTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadMixerTest, IsLoggedAndSkipped) {
    engine::LogCapture log;
    // Each text is valid JSON, so parsing succeeds and the complaint has to come from the mixer.
    const AudioMixer mixer = AudioMixer::FromJson(Json::parse(GetParam().json), "Audio/Bad");
    EXPECT_TRUE(log.Contains("Audio/Bad")) << log.Text();
    EXPECT_TRUE(log.Contains(GetParam().logged)) << log.Text();
    EXPECT_TRUE(mixer.HasGroup("Master"));
    // A may be missing, cut loose from a loop or have a bad volume; its gain must still be a
    // number, since NaN fails this comparison too.
    EXPECT_GE(mixer.Gain("A"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadMixerTest,
    ::testing::Values(BadCase{"[]", "must be a JSON object"},
                      BadCase{R"({"groups": {"A": {}}})", "groups must be a list"},
                      BadCase{R"({"groups": [{"volume": 3}]})", "needs a name"},
                      BadCase{R"({"groups": [{"name": "A"}, {"name": "A"}]})", "groups.A is listed twice"},
                      BadCase{R"({"groups": [{"name": "A", "parent": "Nowhere"}]})", "groups.A.parent"},
                      BadCase{R"({"groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})", "loop"},
                      BadCase{R"({"groups": [{"name": "A", "volume": "loud"}]})", "groups.A.volume"},
                      BadCase{R"({"groups": [{"name": "A", "duckedBy": ["Nowhere"]}]})", "groups.A.duckedBy"},
                      BadCase{R"({"groups": [{"name": "A"}], "snapshots": {"S": {"Nowhere": 0}}})", "snapshots.S.Nowhere"},
                      BadCase{R"({"groups": [{"name": "A"}], "snapshots": {"S": {"A": "x"}}})", "snapshots.S.A"},
                      BadCase{R"({"snapshots": []})", "snapshots must be an object"},
                      BadCase{R"({"snapshot": "Nowhere"})", "snapshot names no snapshot"}));

TEST_F(AudioMixerTest, AParentLoopIsCutAtMaster) {
    engine::LogCapture log;
    const AudioMixer mixer = AudioMixer::FromJson(
        Json::parse(R"({"groups": [{"name": "A", "parent": "B", "volume": -6}, {"name": "B", "parent": "A"}]})"), "loop");
    // A's link to B is the one cut, so A hangs under Master with its own -6 dB, about 0.501.
    EXPECT_NEAR(mixer.Gain("A"), std::pow(10.0f, -6.0f / 20.0f), 1e-5f);
    // B keeps A as its parent and takes on its -6 dB. Had B's link been cut instead, this would be
    // 1.
    EXPECT_NEAR(mixer.Gain("B"), std::pow(10.0f, -6.0f / 20.0f), 1e-5f);
}

} // namespace
