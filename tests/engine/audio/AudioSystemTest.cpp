// Mixing channels: who gives way when they run out, virtual sources coming back,
// and the device path when a (dummy) device opens.
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "engine/audio/AudioTestSupport.h"
#include "engine/loop/Log.h"

using audiotest::AudioTest;
using engine::AudioSource;

namespace {

// Checks how sources share a limited number of mixing channels: who is audible, who plays on as
// virtual, and who takes a channel that comes free. SetUp puts a long and a short clip on disk and
// indexes them, then each test makes a system with a channel count that suits it, makes sources
// and starts them in a chosen order. Start order matters as much as priority, because it settles
// ties. Tests that need time to pass run engine frames. A second fixture repeats the setup with a
// real mixer on SDL's dummy driver, so that volumes and playing state can be read back from
// SDL_mixer.
class AudioSystemTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // Clips have to be written before BuildIndex, which indexes what the content folder holds
        // at that moment.
        WriteClip("Sounds/Long", 1.0);
        WriteClip("Sounds/Short", 0.25);
        BuildIndex();
    }
};

// Two channels held by sources of `first` and `second` (started in that order); a
// newcomer of `newcomer` arrives. `loser`: 0 the first gives way, 1 the second, 2
// the newcomer stays virtual.
struct StealCase {
    // Priorities, where a lower number is more important: 0 beats 128, and 128 beats 200.
    int first;
    int second;
    int newcomer;
    int loser;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StealTest : public AudioSystemTest, public ::testing::WithParamInterface<StealCase> {};

TEST_P(StealTest, TheLeastImportantGivesWay) {
    const StealCase c = GetParam();
    MakeSystem(2);
    AudioSource* sources[3] = {MakeSource("First", "Sounds/Long", c.first), MakeSource("Second", "Sounds/Long", c.second),
                               MakeSource("Newcomer", "Sounds/Long", c.newcomer)};
    // Playing in array order makes sources[0] the oldest, which the cases with equal priorities
    // depend on.
    for (AudioSource* s : sources) s->Play();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sources[i]->IsAudible(), i != c.loser) << i;
        EXPECT_TRUE(sources[i]->IsPlaying()) << i; // a virtual source plays on silently
    }
    EXPECT_EQ(system->AudibleCount(), 2);
    EXPECT_EQ(system->VirtualCount(), 1);
}

// A tie is settled by age even when it is between the newcomer and a holder: in {200, 100, 200}
// the second is safe with 100, and of the two at 200 the first is older, so it gives way.
INSTANTIATE_TEST_SUITE_P(Cases, StealTest,
                         ::testing::Values(StealCase{128, 128, 200, 2}, // less important: stays virtual
                                           StealCase{128, 128, 128, 0}, // equals: the older gives way
                                           StealCase{128, 128, 0, 0},
                                           StealCase{100, 200, 150, 1}, // the greatest number gives way
                                           StealCase{100, 200, 250, 2},
                                           StealCase{200, 100, 200, 0},
                                           StealCase{256, 0, 256, 0},
                                           StealCase{0, 0, 1, 2}));

TEST_F(AudioSystemTest, AVirtualSourceTakesTheNextFreeChannel) {
    MakeSystem(2);
    AudioSource* a = MakeSource("A", "Sounds/Long", 128);
    AudioSource* b = MakeSource("B", "Sounds/Long", 128);
    AudioSource* c = MakeSource("C", "Sounds/Long", 200);
    a->Play();
    b->Play();
    // Both channels are held at 128, so C with 200 starts out virtual.
    c->Play();
    AudioSource* d = MakeSource("D", "Sounds/Long", 0);
    d->Play(); // A gives way
    AudioSource* e = MakeSource("E", "Sounds/Long", 128);
    e->Play(); // B gives way
    ASSERT_FALSE(a->IsAudible());
    ASSERT_FALSE(b->IsAudible());
    // D and E hold the channels now, while A, B and C wait. Stopping D frees one, and the frame
    // hands it to a waiting source: C loses on priority, and B beats A because it started later.
    d->Stop();
    engine->Frame();
    // The most important of the waiting, and among equals the most recent.
    EXPECT_TRUE(b->IsAudible());
    EXPECT_FALSE(a->IsAudible());
    EXPECT_FALSE(c->IsAudible());
    EXPECT_EQ(system->VirtualCount(), 2);
}

TEST_F(AudioSystemTest, AVirtualSourceEndsOnItsOwnClock) {
    MakeSystem(1);
    AudioSource* music = MakeSource("Music", "Sounds/Long", 0);
    AudioSource* blip = MakeSource("Blip", "Sounds/Short", 200);
    music->Play();
    // Music holds the only channel at priority 0, so the blip is virtual from its start and no
    // mixer channel can tell when it ends.
    blip->Play();
    int playing = 0;
    for (int i = 0; i < 30; ++i) {
        engine->Frame();
        EXPECT_FALSE(blip->IsAudible());
        if (blip->IsPlaying()) ++playing;
    }
    // Counted after each frame, so the 0.25 s blip still plays after 14 frames and ends in the
    // 15th. Once ended it also leaves the virtual count.
    EXPECT_EQ(playing, 14);
    EXPECT_EQ(system->VirtualCount(), 0);
}

TEST_F(AudioSystemTest, FinishedSourcesGiveBackTheirChannels) {
    MakeSystem(4);
    for (int i = 0; i < 4; ++i) MakeSource("S" + std::to_string(i), "Sounds/Short")->Play();
    EXPECT_EQ(system->AudibleCount(), 4);
    engine->RunFrames(16);
    EXPECT_EQ(system->AudibleCount(), 0);
    // At 255 this source would stay virtual if the default 128 sources still held the four
    // channels, so being audible proves that they were given back.
    AudioSource* late = MakeSource("Late", "Sounds/Short", 255);
    late->Play();
    EXPECT_TRUE(late->IsAudible());
}

TEST_F(AudioSystemTest, ManySourcesShareTheChannels) {
    MakeSystem(8);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        // Odd indices get the long clip, and priorities cycle through 0, 100 and 200, so both
        // clips occur with each priority.
        sources.push_back(MakeSource("S" + std::to_string(i), i % 2 ? "Sounds/Long" : "Sounds/Short", i % 3 * 100));
        sources.back()->Play();
    }
    EXPECT_EQ(system->AudibleCount(), 8);
    EXPECT_EQ(system->VirtualCount(), 32);
    // The 20 short sources end, leaving 20 long ones: 8 audible and 12 virtual. Seven of those
    // have priority 0 and seven 100, enough to fill 8 channels without one of 200.
    engine->RunFrames(20); // the short ones end; long ones fill the channels
    EXPECT_EQ(system->AudibleCount(), 8);
    EXPECT_EQ(system->VirtualCount(), 12);
    for (AudioSource* s : sources) {
        if (s->IsAudible()) {
            EXPECT_LE(s->priority, 100); // the important ones came back first
        }
    }
}

TEST_F(AudioSystemTest, StopAllStopsEverySource) {
    MakeSystem(1);
    AudioSource* a = MakeSource("A", "Sounds/Long");
    AudioSource* b = MakeSource("B", "Sounds/Long");
    a->loop = true;
    a->Play();
    // With one channel and equal priorities A gives way to B, so StopAll meets one virtual,
    // looping source and one audible source.
    b->Play();
    system->StopAll();
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());
    EXPECT_EQ(system->AudibleCount(), 0);
    EXPECT_EQ(system->VirtualCount(), 0);
}

TEST_F(AudioSystemTest, SilentModeOpensNoDevice) {
    MakeSystem();
    EXPECT_FALSE(system->IsOpen());
    EXPECT_FALSE(engine::AudioSystem::DeviceOpen());
    // The clip itself loads, but without an open device it has no decoded chunk.
    EXPECT_EQ(engine::AudioClip::Load("Sounds/Long")->Chunk(), nullptr);
}

// SDL's dummy driver opens without sound hardware; the state must be as in silent mode.
class AudioDeviceTest : public AudioSystemTest {
protected:
    void SetUp() override {
        AudioSystemTest::SetUp();
        // Copied into a string before setenv, which may invalidate the pointer from getenv.
        if (const char* driver = std::getenv("SDL_AUDIODRIVER")) previousDriver = driver;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver variable has to be set before this, since SDL reads it when audio is
        // initialised.
        system = std::make_unique<engine::AudioSystem>(engine::AudioSettings{});
        engine->AddSystem(system.get());
        // Skipping here leaves out the test body, but TearDown still runs and restores the
        // variable.
        if (!system->IsOpen()) GTEST_SKIP() << "no dummy audio driver";
    }
    void TearDown() override {
        AudioSystemTest::TearDown();
        if (previousDriver) setenv("SDL_AUDIODRIVER", previousDriver->c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }
    // Empty when the variable was not set, so that TearDown removes it instead of leaving an empty
    // value.
    std::optional<std::string> previousDriver;
};

TEST_F(AudioDeviceTest, SourcesPlayOnMixerChannels) {
    EXPECT_TRUE(engine::AudioSystem::DeviceOpen());
    AudioSource* source = MakeSource("Tone", "Sounds/Long");
    source->Play();
    ASSERT_TRUE(source->IsAudible());
    EXPECT_TRUE(source->Clip()->Chunk());
    EXPECT_TRUE(Mix_Playing(source->Channel()));
    source->SetPlaybackTime(0.5f);
    EXPECT_TRUE(Mix_Playing(source->Channel()));
    // Kept before Stop, so the last check asks about the channel that was really in use.
    const int channel = source->Channel();
    source->Stop();
    EXPECT_FALSE(Mix_Playing(channel));
}

TEST_F(AudioDeviceTest, ChannelVolumeIsSourceVolumeTimesGroupGain) {
    engine::AudioMixer mixer = engine::AudioMixer::FromJson(
        engine::Json::parse(R"({"groups": [{"name": "Effects", "volume": -6.0206}]})"), "test");
    system->SetMixer(std::move(mixer));
    AudioSource* source = MakeSource("Tone", "Sounds/Long");
    source->mixerGroup = "Effects";
    source->volume = 0.5f;
    source->Play();
    ASSERT_TRUE(source->IsAudible());
    // -6.0206 dB is a gain of 0.5, and 0.5 * 0.5 = 0.25 of the maximum. A volume of -1 makes
    // Mix_Volume report the level without changing it.
    EXPECT_EQ(Mix_Volume(source->Channel(), -1), MIX_MAX_VOLUME / 4);
    system->Mixer().SetVolumeDb("Effects", engine::AudioMixer::SILENT_DB);
    // The new group gain is checked after a frame has run. A silenced group turns the channel down
    // to 0, but the source goes on playing.
    engine->Frame();
    EXPECT_EQ(Mix_Volume(source->Channel(), -1), 0);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioDeviceTest, ClosingTheDeviceDropsTheDecodedClips) {
    auto clip = engine::AudioClip::Load("Sounds/Short");
    ASSERT_TRUE(clip->Chunk());
    // The engine is told to let go of the system before it is destroyed. After the reset the
    // pointer is null, so TearDown does not remove it again.
    engine->RemoveSystem(system.get());
    system.reset();
    EXPECT_FALSE(engine::AudioSystem::DeviceOpen());
    // The test still holds the clip after the device has closed: its decoded chunk is gone, but
    // its length can still be read.
    EXPECT_EQ(clip->Chunk(), nullptr);
    EXPECT_NEAR(clip->Length(), 0.25, 1e-3);
}

} // namespace
