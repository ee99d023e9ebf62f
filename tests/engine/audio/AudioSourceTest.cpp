// Sources: playing state on real time, loops, stop, pause, seeking, enabling, the
// one-shot helper and the registered fields.
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

using audiotest::AudioTest;
using engine::AudioSource;
using engine::Time;

namespace {

// Provides two clips, Beep of 15 frames and Long of 60, on which the frame counts in these tests
// rest.
class AudioSourceTest : public AudioTest {
protected:
    void SetUp() override {
        // The override replaces the base version, so that is called first; the clips must then be
        // written before the index is built.
        AudioTest::SetUp();
        WriteClip("Sounds/Beep", 0.25);
        WriteClip("Sounds/Long", 1.0);
        BuildIndex();
    }
    /// Whether the source plays after each of `frames` frames of 1/60 s.
    std::vector<bool> Track(AudioSource* source, int frames) {
        std::vector<bool> out;
        // The state is sampled after each frame, so entry i tells whether the source plays (i + 1)
        // / 60 s after the start.
        for (int i = 0; i < frames; ++i) {
            engine->Frame();
            out.push_back(source->IsPlaying());
        }
        return out;
    }
    static int CountTrue(const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); }
};

// With and without an audio system, and at any time scale, a clip of 0.25 s plays
// for 15 frames of 1/60 s: the frames of 1/60 … 14/60 s after the start.
struct PlayCase {
    bool withSystem;
    float timeScale;
};

class PlayForLengthTest : public AudioSourceTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayForLengthTest, PlaysForTheClipsLengthOfRealTime) {
    // Without a system the source still has to keep time and end by itself.
    if (GetParam().withSystem) MakeSystem();
    AudioSource* source = MakeSource("Beep", "Sounds/Beep");
    engine->Frame();
    Time::SetTimeScale(GetParam().timeScale);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    const std::vector<bool> playing = Track(source, 20);
    // After frame 14 the clip is at 0.233 s and still plays; frame 15 reaches 0.25 s and ends it.
    // A clip of n frames therefore counts n - 1 here and in the tests below.
    EXPECT_EQ(CountTrue(playing), 14);
    EXPECT_TRUE(playing[13]);
    EXPECT_FALSE(playing[15]);
    // Reaching the end puts the position back to the start.
    EXPECT_EQ(source->PlaybackTime(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayForLengthTest,
                         ::testing::Values(PlayCase{true, 1.0f}, PlayCase{false, 1.0f}, PlayCase{true, 0.0f},
                                           PlayCase{true, 0.25f}));

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedAndItsTimeWraps) {
    MakeSystem();
    AudioSource* source = MakeSource("Loop", "Sounds/Beep");
    source->loop = true;
    engine->Frame();
    source->Play();
    EXPECT_EQ(CountTrue(Track(source, 40)), 40);
    // 40 frames are 0.667 s; two whole rounds of 0.25 s are taken off, which leaves about 0.167 s.
    EXPECT_NEAR(source->PlaybackTime(), std::fmod(40.0 / 60.0, 0.25), 1e-4);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(CountTrue(Track(source, 3)), 0);
}

TEST_F(AudioSourceTest, PlayAgainRestartsFromTheStart) {
    AudioSource* source = MakeSource("Again", "Sounds/Beep");
    engine->Frame();
    source->Play();
    engine->RunFrames(10);
    EXPECT_NEAR(source->PlaybackTime(), 10.0 / 60.0, 1e-4);
    // Called while still playing: it must rewind and not be ignored, so the full 14 frames follow.
    source->Play();
    EXPECT_EQ(source->PlaybackTime(), 0.0f);
    EXPECT_EQ(CountTrue(Track(source, 20)), 14);
}

TEST_F(AudioSourceTest, PauseKeepsThePositionUntilUnPause) {
    MakeSystem();
    AudioSource* source = MakeSource("Paused", "Sounds/Beep");
    engine->Frame();
    source->Play();
    engine->RunFrames(6);
    source->Pause();
    // A paused source does not count as playing, so IsPaused is needed to tell it from a stopped
    // one.
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(source->IsPaused());
    EXPECT_FALSE(source->IsAudible());
    // Half a second, twice the clip's length: if paused time counted, the clip would be over.
    engine->RunFrames(30);
    EXPECT_NEAR(source->PlaybackTime(), 0.1, 1e-4);
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->IsAudible());
    // 0.15 s are left: frames 1 … 8 of the 9 that follow.
    EXPECT_EQ(CountTrue(Track(source, 12)), 8);
}

TEST_F(AudioSourceTest, SettingTheTimeSeeksOrSetsTheNextStart) {
    AudioSource* source = MakeSource("Seek", "Sounds/Long");
    engine->Frame();
    source->SetPlaybackTime(0.5f); // stopped: the next Play starts there
    source->Play();
    EXPECT_NEAR(source->PlaybackTime(), 0.5, 1e-4);
    // 0.5 s of the one-second clip remain, which is 30 frames, so 29 samples are true.
    EXPECT_EQ(CountTrue(Track(source, 40)), 29);

    source->Play();
    source->SetPlaybackTime(0.75f); // playing: it jumps
    // The jump leaves 0.25 s, the same 15 frames as a whole Beep.
    EXPECT_EQ(CountTrue(Track(source, 20)), 14);
    source->Play();
    source->SetPlaybackTime(7.0f); // past the end: it has finished
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->PlaybackTime(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto* object = engine::GameObject::Create("Music");
    // The object is inactive while the component is added, so that the clip can be set before
    // enabling triggers the start. playOnAwake is not touched, so the test relies on its being on
    // by default.
    object->SetActive(false);
    auto* source = object->AddComponent<AudioSource>();
    source->clip.path = "Sounds/Long";
    object->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    engine->RunFrames(3);
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    // Enabling again starts anew; the 3 frames played before are not resumed.
    EXPECT_NEAR(source->PlaybackTime(), 0.0, 1e-6); // from the start again
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayIsRefusedWhenDisabledOrWithoutAClip) {
    engine::LogCapture log;
    AudioSource* source = MakeSource("Quiet", "");
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("has no clip")) << log.Text();
    // With a clip in place the second refusal can only be due to the disabled state.
    source->clip.path = "Sounds/Beep";
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(log.Contains("disabled")) << log.Text();
}

TEST_F(AudioSourceTest, SettingAClipStopsTheSourceAndChangesWhatItPlays) {
    AudioSource* source = MakeSource("Switch", "Sounds/Beep");
    source->Play();
    auto longClip = engine::AudioClip::Load("Sounds/Long");
    // The new clip must both stop the old sound and replace the path, so path and clip stay in
    // step.
    source->SetClip(longClip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->clip.path, "Sounds/Long");
    engine->Frame();
    source->Play();
    // 59 samples belong to the one-second clip; the old one would give 14.
    EXPECT_EQ(CountTrue(Track(source, 70)), 59);
}

TEST_F(AudioSourceTest, PlayClipAtPointDestroysItsObjectWhenDone) {
    MakeSystem();
    auto clip = engine::AudioClip::Load("Sounds/Beep");
    const size_t before = engine->ObjectCount();
    AudioSource::PlayClipAtPoint(clip, engine::Vec3(3, 4, 0), 0.5f);
    auto* object = engine::GameObject::Find("One shot audio");
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetTransform().Position().x, 3.0f);
    auto* source = object->GetComponent<AudioSource>();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->volume, 0.5f);
    EXPECT_EQ(system->AudibleCount(), 1);
    // One frame before the end of the clip, the object still has to be there.
    engine->RunFrames(14);
    EXPECT_EQ(engine->ObjectCount(), before + 1);
    // Frame 15 ends the clip; the extra frames leave time for the object to be removed.
    engine->RunFrames(3);
    EXPECT_EQ(engine->ObjectCount(), before);
    EXPECT_EQ(system->AudibleCount(), 0);
    AudioSource::PlayClipAtPoint(nullptr, engine::Vec3(), 1.0f); // nothing, quietly
    EXPECT_EQ(engine->ObjectCount(), before);
}

TEST_F(AudioSourceTest, FieldsAreRegisteredForTemplates) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Current();
    // Registered before the lookup, so the test does not depend on what else has filled the
    // registry.
    engine::RegisterAudioTypes(registry);
    const engine::TypeInfo* type = registry.Find("AudioSource");
    ASSERT_TRUE(type);
    for (const char* field : {"clip", "volume", "loop", "priority", "mixerGroup", "playOnAwake", "stereoPan"})
        EXPECT_TRUE(type->FindField(field)) << field;
    for (const char* method : {"Play", "Stop", "Pause", "UnPause"}) EXPECT_TRUE(type->FindMethod(method)) << method;

    auto* object = engine::GameObject::Create("ByName");
    // Adding by name yields a general component, so the cast confirms that the name created an
    // AudioSource.
    auto* source = dynamic_cast<AudioSource*>(object->AddComponent("AudioSource"));
    ASSERT_TRUE(source);
    source->clip.path = "Sounds/Beep";
    // Calls Play through the registry entry, which shows that the entry is bound to the real
    // method and not just listed.
    type->FindMethod("Play")->call(*source);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceFreesItsChannel) {
    MakeSystem(2);
    AudioSource* source = MakeSource("Doomed", "Sounds/Long");
    source->Play();
    EXPECT_EQ(system->AudibleCount(), 1);
    engine::GameObject::Destroy(&source->Owner());
    // The count is read after a full frame, not straight after Destroy. The clip lasts a second,
    // so it cannot have ended by itself.
    engine->Frame();
    EXPECT_EQ(system->AudibleCount(), 0);
}

} // namespace
