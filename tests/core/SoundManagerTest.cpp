// The sound manager: making it once, group names, the two-source rule, taking over
// less important sources, the on-screen test, and the small scene sound components.
#include "core/SoundManager.h"

#include <gtest/gtest.h>

#include "core/Game.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/content/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"
#include "engine/object/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "progress/CampaignData.h"
#include "support/MatchFixture.h"

using game::SoundManager;
using MIXER = game::SoundManager::MIXER_GROUP;

namespace {

// Drives SoundManager through its static calls and reads the result from its twenty pooled
// sources. SetUp registers the component types and writes small clips, a mixer and a manager
// template; a test then either calls StartManager() or sets up content and the audio system itself
// to catch the manager before its start-up. Requests go in through PlayRandomSound and Playing()
// tells which sources they landed on, normally two for each request. The takeover, on-screen and
// menu music fixtures build on this one, while the last tests check the game's own sound content
// through MatchFixture.
class SoundManagerTest : public audiotest::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        engine::TypeRegistry& registry = engine::TypeRegistry::Current();
        SoundManager::Register(registry);
        game::PlayRandomSound::Register(registry);
        game::MenuMusic::Register(registry);
        game::AudioSourcePlaybackOffset::Register(registry);
        engine::AudioSource::Register(registry);
        // The manager's instance and flags are static and outlive a test, so they are cleared
        // before each test as well as after it.
        SoundManager::ResetProcessState();
        // The names are chosen for grouping: the two PickAxe clips share a group, while Get_a_Star
        // and Get_a_Star_1 fall into different ones, Get_a and Get_a_Star.
        for (const char* clip : {"Sounds/PickAxe_1", "Sounds/PickAxe_2", "Sounds/Thunder", "Sounds/Get_a_Star",
                                 "Sounds/Get_a_Star_1", "Sounds/Menu/Click_1"})
            WriteClip(clip, 0.5);
        WriteClip("Music/Menu", 2.0);
        WriteClip("Music/Other", 2.0);
        // The file's path gives the template name, SoundManager, that tests pass to Instantiate,
        // and its type entry names the component registered above.
        folder.Write("content/SoundManager.json",
                     R"({"components": [{"type": "SoundManager", "mixer": "Audio/Mixer"}]})");
        folder.Write("content/Audio/Mixer.json", R"({"groups": [{"name": "Effects"},
            {"name": "UI", "parent": "Effects"}, {"name": "Default", "parent": "Effects"},
            {"name": "Duck1", "parent": "Effects"}, {"name": "Duck2", "parent": "Effects"},
            {"name": "Duck3", "parent": "Effects", "duckedBy": ["Duck1"]}]})");
    }
    void TearDown() override {
        SoundManager::ResetProcessState();
        AudioTest::TearDown();
        // The current templates are held as a raw pointer to the object owned here, so the pointer
        // is cleared before reset() frees that object.
        engine::Templates::SetCurrent(nullptr);
        templates.reset();
    }

    // Tests that add files of their own, such as Error_1, write them before calling this, so that
    // the index covers them.
    void UseContent() {
        BuildIndex();
        templates = std::make_unique<engine::Templates>(index);
        engine::Templates::SetCurrent(templates.get());
    }
    /// Content, a silent system, and a manager past its start-up.
    SoundManager& StartManager() {
        UseContent();
        MakeSystem();
        SoundManager::Init();
        // Init() makes the manager, and this frame lets its start-up run. Tests about a manager
        // that has not started yet skip this helper for that reason.
        engine->Frame();
        // A fatal ASSERT cannot be used here, because it returns without a value and this function
        // returns a reference.
        EXPECT_NE(SoundManager::instance, nullptr);
        return *SoundManager::instance;
    }
    /// The indices of the sources playing now.
    static std::vector<int> Playing() {
        // Indices are added in rising order, so tests can compare the result with an exact list
        // such as {0, 1}.
        std::vector<int> out;
        for (int i = 0; i < SoundManager::NUM_AUDIO_SOURCES; ++i)
            if (SoundManager::instance->audioSources[static_cast<size_t>(i)]->IsPlaying()) out.push_back(i);
        return out;
    }
    // Only priority, x and the on-screen flag vary; the group stays PickAxe, whose two clips mean
    // that tests can rely on the clip's prefix but not on its full name.
    static void Play(int priority, float x = 0.0f, bool onlyIfOnScreen = false) {
        SoundManager::PlayRandomSound("PickAxe", {x, 0, 0}, 0.3f, onlyIfOnScreen, priority, MIXER::DUCK3);
    }
    // Only x is chosen by the test. The depth of -10 matters too: it is the z that a played source
    // is expected to end up with.
    engine::Camera* MakeCamera(float x) {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->GetTransform().SetPosition({x, -2.2f, -10.0f});
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographicSize = 3.2f;
        return camera;
    }

    // Owns what Templates::SetCurrent points to, so it has to live as long as that pointer is set.
    std::unique_ptr<engine::Templates> templates;
};

struct GroupCase {
    const char* clip;
    const char* group;
};

// GroupName is static and works on the name alone, so these cases need no engine, content or
// manager.
class GroupNameTest : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupNameTest, AClipBelongsToItsNameCutBeforeTheLastUnderscore) {
    EXPECT_EQ(SoundManager::GroupName(GetParam().clip), GetParam().group);
}

// What follows the last underscore need not be a number: Get_a_Star loses "Star" and becomes
// Get_a. A name without an underscore stays whole, and _1 is cut at its very start, which leaves
// an empty group.
INSTANTIATE_TEST_SUITE_P(Cases, GroupNameTest,
                         ::testing::Values(GroupCase{"PickAxe_1", "PickAxe"}, GroupCase{"PickAxe_2", "PickAxe"},
                                           GroupCase{"Thunder", "Thunder"}, GroupCase{"Get_a_Star", "Get_a"},
                                           GroupCase{"Get_a_Star_1", "Get_a_Star"},
                                           GroupCase{"UnitBuild-Cancel_2", "UnitBuild-Cancel"},
                                           GroupCase{"_1", ""}));

TEST_F(SoundManagerTest, StartUpMakesTwentyQuietSourcesAndLoadsEveryGroup) {
    SoundManager& manager = StartManager();
    EXPECT_TRUE(SoundManager::hasInit);
    EXPECT_TRUE(SoundManager::hasLoaded);
    EXPECT_EQ(manager.Owner().Name(), "SoundManager");
    for (auto& source : manager.audioSources) {
        ASSERT_TRUE(source);
        EXPECT_EQ(source->Owner().Name(), "AudioSource");
        EXPECT_EQ(source->Owner().Parent(), &manager.Owner());
        EXPECT_FALSE(source->playOnAwake);
        EXPECT_FALSE(source->IsPlaying());
    }
    // Presence is checked with count() first, because operator[] on the next line would add an
    // empty entry for a missing group.
    ASSERT_EQ(manager.sounds.count("PickAxe"), 1u);
    EXPECT_EQ(manager.sounds["PickAxe"].size(), 2u);
    EXPECT_EQ(manager.sounds["Thunder"].size(), 1u);
    EXPECT_EQ(manager.sounds["Get_a"].size(), 1u);
    EXPECT_EQ(manager.sounds["Get_a_Star"].size(), 1u);
    EXPECT_EQ(manager.sounds["Click"].size(), 1u); // clips in subfolders join by name
}

TEST_F(SoundManagerTest, TheManagerGivesTheAudioSystemItsMixerGroups) {
    StartManager();
    for (const char* group : {"UI", "Default", "Duck1", "Duck2", "Duck3"})
        EXPECT_TRUE(system->Mixer().HasGroup(group)) << group;
    EXPECT_EQ(SoundManager::instance->GetMixerGroup(MIXER::DUCK2), "Duck2");
    // A value that matches no group gives an empty name.
    EXPECT_EQ(SoundManager::instance->GetMixerGroup(static_cast<MIXER>(9)), "");
}

TEST_F(SoundManagerTest, ARequestSoundsOnTwoSourcesAndTheNextOnTheTwoAfter) {
    MakeCamera(0.0f);
    StartManager();
    // The z of 7 is there to be ignored: the source keeps the requested x and y but takes the
    // camera's -10.
    SoundManager::PlayRandomSound("Thunder", {1.5f, -3.0f, 7.0f}, 0.6f, false, 50, MIXER::DUCK2);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1}));
    for (int i : {0, 1}) {
        engine::AudioSource& source = *SoundManager::instance->audioSources[static_cast<size_t>(i)];
        EXPECT_EQ(source.Clip()->Name(), "Thunder");
        EXPECT_EQ(source.priority, 50);
        EXPECT_FLOAT_EQ(source.volume, 0.6f);
        EXPECT_EQ(source.mixerGroup, "Duck2");
        const engine::Vec3 at = source.Owner().GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, 1.5f);
        EXPECT_FLOAT_EQ(at.y, -3.0f);
        EXPECT_FLOAT_EQ(at.z, -10.0f); // the camera's depth
    }
    Play(200);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1, 2, 3}));
    // rfind with start position 0 matches only at the beginning, so this is a prefix test; which
    // of the two PickAxe clips was picked is left to chance.
    EXPECT_EQ(SoundManager::instance->audioSources[2]->Clip()->Name().rfind("PickAxe_", 0), 0u);
}

TEST_F(SoundManagerTest, WithOneSourceFreeARequestSoundsOnlyOnce) {
    StartManager();
    // Nine requests on two sources each fill 0 to 17, and the Thunder request then takes the last
    // two.
    for (int i = 0; i < 9; ++i) Play(128);
    SoundManager::PlayRandomSound("Thunder", {}, 1.0f, false, 128, MIXER::DEFAULT); // sources 18 and 19
    SoundManager::instance->audioSources[19]->Stop();
    // The first sound goes to the freed source 19. The second finds nothing free, and since every
    // source is at 128, the same as the request, it may not take one over and is dropped. Source
    // 18 still holding Thunder shows this.
    SoundManager::PlayRandomSound("Get_a_Star", {}, 1.0f, false, 128, MIXER::DEFAULT);
    EXPECT_EQ(Playing().size(), 20u);
    EXPECT_EQ(SoundManager::instance->audioSources[19]->Clip()->Name(), "Get_a_Star_1");
    EXPECT_EQ(SoundManager::instance->audioSources[18]->Clip()->Name(), "Thunder");
}

struct TakeoverCase {
    int priority;
    // A single index is enough, since a takeover changes one source even though a request normally
    // sounds on two.
    int taken; ///< the source that changes hands, -1 for none
};

class TakeoverTest : public SoundManagerTest, public ::testing::WithParamInterface<TakeoverCase> {};

TEST_P(TakeoverTest, WithEverySourceBusyOnlyAMoreImportantRequestTakesTheFirst) {
    StartManager();
    // Ten requests on two sources each make all twenty busy at priority 128.
    for (int i = 0; i < 10; ++i) Play(128);
    ASSERT_EQ(Playing().size(), 20u);
    SoundManager::PlayRandomSound("Thunder", {}, 1.0f, false, GetParam().priority, MIXER::UI);
    for (int i = 0; i < SoundManager::NUM_AUDIO_SOURCES; ++i) {
        engine::AudioSource& source = *SoundManager::instance->audioSources[static_cast<size_t>(i)];
        // With taken at -1 no index matches, so every source has to keep its PickAxe clip and its
        // 128.
        const bool taken = i == GetParam().taken;
        EXPECT_EQ(source.Clip()->Name() == "Thunder", taken) << i;
        EXPECT_EQ(source.priority, taken ? GetParam().priority : 128) << i;
        EXPECT_TRUE(source.IsPlaying());
    }
}

// A lower number is more important and the comparison is strict: 128 against 128 changes nothing,
// while 127 already takes source 0.
INSTANTIATE_TEST_SUITE_P(Cases, TakeoverTest,
                         ::testing::Values(TakeoverCase{200, -1}, TakeoverCase{128, -1}, TakeoverCase{127, 0},
                                           TakeoverCase{0, 0}));

TEST_F(SoundManagerTest, TakeoverPicksTheFirstLessImportantSourceInIndexOrder) {
    StartManager();
    // Sources 0 to 9 get priority 10 and sources 10 to 19 get 200. A request at 100 may not
    // displace the first ten, so it takes source 10, and it stops there: source 11 keeps its 200.
    for (int i = 0; i < 5; ++i) Play(10);
    for (int i = 0; i < 5; ++i) Play(200);
    SoundManager::PlayRandomSound("Thunder", {}, 1.0f, false, 100, MIXER::UI);
    EXPECT_EQ(SoundManager::instance->audioSources[9]->Clip()->Name().rfind("PickAxe_", 0), 0u);
    EXPECT_EQ(SoundManager::instance->audioSources[10]->Clip()->Name(), "Thunder");
    EXPECT_EQ(SoundManager::instance->audioSources[11]->priority, 200);
}

struct EdgeCase {
    float offset; ///< from the camera's x, in half view widths
    float nudge;  ///< world units past that
    bool plays;
};

class OnScreenTest : public SoundManagerTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(OnScreenTest, OnlyOnScreenRequestsPlayWithinTheViewEdgesIncluded) {
    // The camera stands away from the origin, so a check that measured from world x 0 instead of
    // from the camera would fail.
    MakeCamera(20.0f);
    StartManager();
    const float half = game::Game::ScreenWidth() / 2.0f;
    // With a half width of 0 every offset would land on the camera's own x and the edge cases
    // would prove nothing.
    ASSERT_GT(half, 0.0f);
    // For {1, 0.01f} the request lies at 20 + half + 0.01, just outside, and stays silent; for {1,
    // 0} it lies on the edge itself and plays.
    Play(128, 20.0f + GetParam().offset * half + GetParam().nudge, true);
    EXPECT_EQ(Playing().size(), GetParam().plays ? 2u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OnScreenTest,
                         ::testing::Values(EdgeCase{0, 0, true}, EdgeCase{1, 0, true}, EdgeCase{-1, 0, true},
                                           EdgeCase{1, 0.01f, false}, EdgeCase{-1, -0.01f, false},
                                           EdgeCase{3, 0, false}));

TEST_F(SoundManagerTest, WithoutACameraEveryPositionCountsAsOnScreen) {
    StartManager();
    // No camera was made, so even a position a million units away with the on-screen flag set is
    // let through.
    Play(128, 1.0e6f, true);
    EXPECT_EQ(Playing().size(), 2u);
}

TEST_F(SoundManagerTest, TheFirstRequestOfARunMakesTheManagerAndIsHeard) {
    UseContent();
    MakeSystem();
    // Neither Init() nor a frame has run, so this one request has to make the manager, load the
    // groups and still be heard on sources 0 and 1.
    Play(128); // no menu made the manager before
    EXPECT_TRUE(SoundManager::hasInit);
    EXPECT_TRUE(SoundManager::hasLoaded);
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1}));
    engine->Frame();
    EXPECT_EQ(engine->Scenes().PersistentScene().Roots().size(), 1u) << "its own start-up makes nothing more";
    // The sources were already made for the first request. A start-up that made them again would
    // leave forty children instead of twenty.
    EXPECT_EQ(SoundManager::instance->Owner().GetTransform().Children().size(),
              static_cast<size_t>(SoundManager::NUM_AUDIO_SOURCES));
    Play(128);
    EXPECT_EQ(Playing().size(), 4u);
}

TEST_F(SoundManagerTest, AScenesOwnManagerNotYetStartedPlaysTheFirstRequest) {
    UseContent();
    MakeSystem();
    // No frame follows before the request, so the placed manager has to become usable through the
    // request alone. The frame further down then runs its start-up while two sources are playing.
    engine::GameObject* placed = templates->Instantiate("SoundManager"); // its start-up still to come
    ASSERT_NE(placed, nullptr);
    placed->SetName("SoundManager");
    Play(128);
    ASSERT_NE(SoundManager::instance, nullptr);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1}));
    engine->Frame();
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1})) << "the start-up leaves the playing sources alone";
}

TEST_F(SoundManagerTest, UnknownGroupsAndMissingContentPlayNothingQuietly) {
    StartManager();
    // Capturing begins after the start-up, so only what the two requests log would show up.
    engine::LogCapture log;
    SoundManager::PlayRandomSound("NoSuchGroup", {}, 1.0f, false, 0, MIXER::UI);
    // Get_a_Star_1 is a clip name, not a group; its group is Get_a_Star, so this request is as
    // unknown as the one before.
    SoundManager::PlayRandomSound("Get_a_Star_1", {}, 1.0f, false, 0, MIXER::UI);
    EXPECT_TRUE(Playing().empty());
    EXPECT_EQ(log.Text(), "");
}

TEST_F(SoundManagerTest, ASecondManagerRemovesItselfAndTheFirstSurvivesSceneChanges) {
    SoundManager& first = StartManager();
    // The second manager comes from the same template while the first is running, and has to give
    // way to it rather than replace it.
    engine::GameObject* second = templates->Instantiate("SoundManager");
    ASSERT_NE(second, nullptr);
    scenes.scenes["Next"] = [] {};
    engine->Scenes().LoadScene("Next");
    // Two frames let the scene change and the second manager's removal go through before anything
    // is checked.
    engine->Frame();
    engine->Frame();
    EXPECT_EQ(SoundManager::instance, &first);
    EXPECT_EQ(engine->Scenes().PersistentScene().Roots().size(), 1u);
    Play(1);
    EXPECT_EQ(Playing().size(), 2u);
    // Init finds the manager and makes no other.
    SoundManager::hasInit = false;
    // With hasInit just cleared, Init() cannot lean on its flag and has to notice the living
    // manager. A second one would show up as another persistent root.
    SoundManager::Init();
    engine->Frame();
    EXPECT_EQ(engine->Scenes().PersistentScene().Roots().size(), 1u);
}

TEST_F(SoundManagerTest, ProgressSoundsPlayThroughTheManagerAtTheUiLevel) {
    WriteClip("Sounds/Error_1", 0.2);
    MakeCamera(4.0f);
    StartManager();
    // A refused armory upgrade (no points) plays the campaign store's error sound.
    game::CampaignData::upgradePoints = 0;
    game::CampaignData::Upgrade("miner_bag");
    // The campaign state is reset before the first ASSERT, which could end the test early and
    // leave the changed points behind for later tests.
    game::CampaignData::ResetProcessState();
    ASSERT_EQ(Playing(), (std::vector<int>{0, 1}));
    engine::AudioSource& source = *SoundManager::instance->audioSources[0];
    EXPECT_EQ(source.Clip()->Name(), "Error_1");
    EXPECT_EQ(source.priority, 1);
    EXPECT_EQ(source.mixerGroup, "UI");
    // The sound is placed at the camera's x, 4, and not at the world origin.
    EXPECT_FLOAT_EQ(source.Owner().GetTransform().Position().x, 4.0f);
}

TEST_F(SoundManagerTest, APlayRandomSoundComponentRequestsItsGroupEachTimeItIsEnabled) {
    StartManager();
    engine::GameObject* object = engine::GameObject::Create("Button");
    // The object is inactive while the component is added, so its group is set before the first
    // enable makes a request.
    object->SetActive(false);
    object->AddComponent<game::PlayRandomSound>()->sound = "Thunder";
    object->SetActive(true);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1}));
    // Only the group was set above, so 128 and Default are the component's own default values.
    EXPECT_EQ(SoundManager::instance->audioSources[0]->priority, 128);
    EXPECT_EQ(SoundManager::instance->audioSources[0]->mixerGroup, "Default");
    object->SetActive(false);
    // Enabling again makes a fresh request, which goes to the next two sources while the first two
    // are still playing.
    object->SetActive(true);
    EXPECT_EQ(Playing(), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(SoundManagerTest, APlaybackOffsetStartsALoopingSourcePartWayIn) {
    UseContent();
    MakeSystem();
    engine::GameObject* object = engine::GameObject::Create("Ambience");
    // Both components are filled in while the object is inactive, so the clip, loop flag and
    // offset are in place when it is enabled.
    object->SetActive(false);
    auto* source = object->AddComponent<engine::AudioSource>();
    source->clip.path = "Music/Menu";
    source->loop = true;
    object->AddComponent<game::AudioSourcePlaybackOffset>()->offset = 1.25f;
    object->SetActive(true);
    engine->Frame();
    EXPECT_TRUE(source->IsPlaying());
    // The clip is 2 seconds long, so an offset of 1.25 falls inside it. The tolerance leaves room
    // for playback moving on during the frame.
    EXPECT_NEAR(source->PlaybackTime(), 1.25f, 0.05f);
}

TEST_F(SoundManagerTest, SoundEffectsPlayOneEntryOnceOutsideThePooledSources) {
    StartManager();
    // Audible and virtual voices are added up, so a new voice counts whichever of the two states
    // it is in.
    const int before = system->AudibleCount() + system->VirtualCount();
    game::SoundEffects::PlayRandomSound({}, {}, 1.0f, false);
    EXPECT_EQ(system->AudibleCount() + system->VirtualCount(), before);
    // The count rises by one, not by the two a manager request takes, and Playing() stays empty
    // because the voice lies outside the manager's pool. The empty list above adds nothing.
    game::SoundEffects::PlayRandomSound({{engine::ResourceRef{"Sounds/Thunder"}, 0.5f}}, {}, 1.0f, false);
    EXPECT_EQ(system->AudibleCount() + system->VirtualCount(), before + 1);
    EXPECT_TRUE(Playing().empty());
}

// --- Menu music ------------------------------------------------------------------

class MenuMusicTest : public SoundManagerTest {
protected:
    void SetUp() override {
        SoundManagerTest::SetUp();
        UseContent();
        MakeSystem();
        // Returns a scene builder that runs later, at load time, so the clip pointer is captured
        // by value. It points to a string literal, which outlives both lambdas.
        auto withMusic = [](const char* clip) {
            return [clip] {
                engine::GameObject* object = engine::GameObject::Create("Music");
                // Inactive until complete, so that MenuMusic first wakes with its source's clip
                // and loop flag already set.
                object->SetActive(false);
                auto* source = object->AddComponent<engine::AudioSource>();
                source->clip.path = clip;
                source->loop = true;
                object->AddComponent<game::MenuMusic>();
                object->SetActive(true);
            };
        };
        // MainMenu and CampaignMenu share a clip and Credits has another, which separates carrying
        // on from taking over. The remaining scenes bring no music object, so what happens there
        // is decided by the music already playing.
        for (const char* scene : {"MainMenu", "CampaignMenu"}) scenes.scenes[scene] = withMusic("Music/Menu");
        scenes.scenes["Credits"] = withMusic("Music/Other");
        for (const char* scene : {"Shop", "Game", "Map"}) scenes.scenes[scene] = [] {};
    }
    void Load(const std::string& scene) {
        engine->Scenes().LoadScene(scene);
        engine->Frame();
        engine->Frame();
    }
    // Gives null when no music is alive, so tests check the instance before they use the result.
    static engine::AudioSource* MusicSource() {
        return game::MenuMusic::instance ? game::MenuMusic::instance->Owner().GetComponent<engine::AudioSource>() : nullptr;
    }
};

TEST_F(MenuMusicTest, TheMusicPlaysOnAcrossMenuScenesWithoutARestart) {
    Load("MainMenu");
    game::MenuMusic* music = game::MenuMusic::instance;
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(MusicSource()->IsPlaying());
    // Shop has no music object of its own, so the same instance still being there means that it
    // survived the scene change.
    Load("Shop");
    EXPECT_EQ(game::MenuMusic::instance, music);
    // Measured just before the next load: a restart would put the time back near 0 and fail the
    // comparison below.
    const float before = MusicSource()->PlaybackTime();
    Load("MainMenu"); // brings the same clip again: the playing one goes on
    EXPECT_EQ(game::MenuMusic::instance, music);
    EXPECT_TRUE(MusicSource()->IsPlaying());
    EXPECT_GT(MusicSource()->PlaybackTime(), before);
    Load("CampaignMenu");
    EXPECT_EQ(game::MenuMusic::instance, music);
}

TEST_F(MenuMusicTest, AnyOtherSceneStopsIt) {
    for (const char* scene : {"Game", "Map"}) {
        // Each round loads the menu anew, because the scene of the round before ended the music.
        // This also shows that music can start again after a stop.
        Load("MainMenu");
        ASSERT_NE(game::MenuMusic::instance, nullptr);
        engine::LogCapture log;
        // The expected message is a debug one, so the level is opened up just for this load. No
        // ASSERT stands between the two level changes, so INFO is set again whatever the outcome.
        engine::Log::SetLevel(engine::Log::Level::DEBUG);
        Load(scene);
        engine::Log::SetLevel(engine::Log::Level::INFO);
        EXPECT_EQ(game::MenuMusic::instance, nullptr) << scene;
        EXPECT_TRUE(log.Contains(std::string("Menu music should stop?: ") + scene));
    }
}

TEST_F(MenuMusicTest, ADifferentClipTakesOver) {
    Load("MainMenu");
    game::MenuMusic* menu = game::MenuMusic::instance;
    Load("Credits");
    ASSERT_NE(game::MenuMusic::instance, nullptr);
    // Unlike a scene with the same clip, Credits replaces the instance, and the path below
    // confirms that the new music is the one left.
    EXPECT_NE(game::MenuMusic::instance, menu);
    EXPECT_EQ(MusicSource()->clip.path, "Music/Other");
}

} // namespace

// --- The game's own sound content ------------------------------------------------

namespace {

// Works on the content that MatchFixture provides instead of the small clips written by
// SoundManagerTest.
class SoundContentTest : public matchtest::MatchFixture {};

TEST_F(SoundContentTest, EveryRequestedGroupHasClipsAndTheMixerCarriesTheFiveGroups) {
    UseContent();
    SoundManager::Init();
    RunFrames(1);
    ASSERT_NE(SoundManager::instance, nullptr);
    const auto& sounds = SoundManager::instance->sounds;
    // These are group names, so a clip needs a suffix to reach them: a clip named just
    // Star_Chest_Full would land in Star_Chest, while Star_Chest_Full_1 joins the group listed
    // here.
    static constexpr const char* REQUESTED[] = {
        "UnitCreate", "Error", "Attack", "Defend", "ManTheFort", "UnitBuild-Cancel", "SpellActivate", "SummonElite",
        "GoldenVuvivazu", "MinerGoldRush", "StatueTurret", "VuvivazuMadness", "ArrowVolley", "GemsCreate",
        "GemsDestroy", "Eliminate", "ArmoryUpgrade", "ArmoryUpgradeMax", "Spawn", "Death", "Pain", "ImpactGeneric",
        "ImpactFlesh", "ImpactShield", "ImpactStone", "StrikeGeneric", "StrikeShield", "BlockGeneric", "PickAxe",
        "CashGold", "DrawBow", "ShootBow", "ArrowImpact", "Stun", "SpawnMinion", "SummonMinion", "Thunder",
        "DeadsWalking", "DeadsRiseDirt", "GiantThump", "GemDestroy", "FootstepGrass", "FootstepGiant",
        "FootstepBossGiant", "Rage", "ScrollOpen", "UnitSelected", "StatueDestroy", "BarricadeDestroy", "Get_a_Star",
        "Star_Lands", "Star_Chest_Full", "Open_Chest_key_turn", "Open_Chest_After_Open", "pop_sparkle",
        "BUTTON_Spring_Press_mono", "GiantStatueBreak", "GiantStatueBreak2", "EndExplosion", "EndSequence1",
        "EndSequence2", "EndSequence3", "EndSequence4", "GiantBossLaugh", "GiantBossDeath"};
    for (const char* group : REQUESTED) {
        // The lookup uses find() because the map is const and operator[] would not compile. The
        // ASSERT also keeps the loop below from using an end iterator.
        auto it = sounds.find(group);
        ASSERT_TRUE(it != sounds.end() && !it->second.empty()) << group;
        for (const auto& clip : it->second) {
            // Every clip in a requested group is held to one format: 22050 Hz, one channel, and
            // longer than 0.05 but shorter than 2 seconds, with both limits themselves excluded.
            EXPECT_EQ(clip->Frequency(), 22050) << clip->Name();
            EXPECT_EQ(clip->Channels(), 1) << clip->Name();
            EXPECT_GT(clip->Length(), 0.05f) << clip->Name();
            EXPECT_LT(clip->Length(), 2.0f) << clip->Name();
        }
    }

    const engine::AudioMixer& mixer = audio->Mixer();
    // Besides the five groups that requests name, Music and Effects have to exist as well.
    for (const char* group : {"UI", "Default", "Duck1", "Duck2", "Duck3", "Music", "Effects"})
        EXPECT_TRUE(mixer.HasGroup(group)) << group;
    for (const char* snapshot : {"MusicWithEffects", "MusicWithNoEffects", "EffectsWithNoMusic", "NoMusicNoEffects"})
        EXPECT_TRUE(mixer.HasSnapshot(snapshot)) << snapshot;
}

TEST_F(SoundContentTest, TheMusicLoopsAreShortMonoPieces) {
    UseContent();
    for (const char* piece : {"Music/Battle1", "Music/Battle2", "Music/Battle3", "Music/Menu"}) {
        // Loaded straight by path, without a sound manager, since only the clip's own properties
        // are checked.
        auto clip = engine::AudioClip::Load(piece);
        ASSERT_NE(clip, nullptr) << piece;
        EXPECT_EQ(clip->Channels(), 1) << piece;
        // Here the limits count as valid: a piece of exactly 8 or 16 seconds passes.
        EXPECT_GE(clip->Length(), 8.0f) << piece;
        EXPECT_LE(clip->Length(), 16.0f) << piece;
    }
}

} // namespace
