#pragma once
// The one player of sound effects: a persistent object ("SoundManager") with 20
// pooled audio sources that plays a random clip of a named sound group. A group is
// every clip under "Sounds" whose name, cut before its last "_", is the group name.
// A request normally sounds on two sources at once; when none is free it takes over
// the first source playing a request of a greater priority number.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class AudioClip; class AudioSource; class TypeRegistry; }

namespace game {

class SoundManager : public engine::Component {
public:
    enum class MIXER_GROUP : int32_t { UI = 0, DEFAULT = 1, DUCK1 = 2, DUCK2 = 3, DUCK3 = 4 };
    static constexpr int32_t NUM_AUDIO_SOURCES = 20;

    // Mixer group names on the resource.
    std::string UIMixerGroup = "UI";
    std::string defaultMixerGroup = "Default";
    std::string duck1MixerGroup = "Duck1";
    std::string duck2MixerGroup = "Duck2";
    std::string duck3MixerGroup = "Duck3";
    /// The mixer resource that carries the five groups; the audio system takes it
    /// when its mixer lacks the UI group. Empty: the mixer is left as it is.
    engine::ResourceRef mixer;

    std::map<std::string, std::vector<std::shared_ptr<const engine::AudioClip>>, std::less<>> sounds;
    std::array<engine::Handle<engine::AudioSource>, NUM_AUDIO_SOURCES> audioSources{};

    static inline SoundManager* instance = nullptr;
    static inline bool hasLoaded = false;
    static inline bool hasInit = false;

    /// Makes sure the manager exists and is set up, ready to play at once.
    static void Init();
    /// Moves the mixer to the snapshot of the stored music and effects switches over
    /// SNAPSHOT_SECONDS; `mixer` is the resource that has the snapshots, taken when the
    /// running mixer lacks them. Silent runs and runs without audio do nothing.
    static void ApplySoundSettings(const engine::ResourceRef& mixer);
    static constexpr float SNAPSHOT_SECONDS = 0.5f;
    void Load(bool preload);
    /// Where the main camera is (the origin without one): sounds of the whole field play there.
    static engine::Vec3 CameraPosition();
    static void PlayRandomSound(std::string_view sound, engine::Vec3 position, float volumeModifier,
                                bool onlyIfOnScreen, int32_t priority, MIXER_GROUP mixerGroup);
    /// The mixer group name for a group value; empty for an unknown value.
    const std::string& GetMixerGroup(MIXER_GROUP mixerGroup) const;
    /// The group name of a clip name: cut before its last "_", or the whole name.
    static std::string GroupName(std::string_view clipName);

    /// Keeps a first manager across a scene change that comes before its start-up.
    void OnCreate() override;
    /// The start-up: a second manager removes itself; the first makes its sources,
    /// sets up the mixer and loads the sound groups.
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState();

private:
    /// Sources, mixer, store sound hooks and the sound groups; once per manager.
    void StartUp();
    void SetUpMixer();
};

/// Requests its sound each time its object is enabled.
class PlayRandomSound : public engine::Component {
public:
    std::string sound;
    void OnEnable() override;
    static void Register(engine::TypeRegistry& registry);
};

/// Menu music kept across the menu scenes, destroyed when any other scene loads.
class MenuMusic : public engine::Component {
public:
    static inline MenuMusic* instance = nullptr;
    /// The scenes the music plays on through.
    static bool IsMenuScene(std::string_view sceneName);
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);

private:
    void OnSceneLoaded(const std::string& sceneName);
    uint64_t sceneListener = 0;
};

/// Starts a looping source at an offset.
class AudioSourcePlaybackOffset : public engine::Component {
public:
    float offset = 0.0f;
    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

/// Plays one of a list of clips once at a point, outside the pooled sources.
class SoundEffects : public engine::Component {
public:
    struct SoundEffect {
        engine::ResourceRef clip;
        float volume = 1.0f;
        static void Describe(engine::FieldTable<SoundEffect>& t);
    };
    static void PlayRandomSound(const std::vector<SoundEffect>& sounds, engine::Vec3 position, float volumeModifier,
                                bool onlyIfOnScreen);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game

namespace engine {
template <> struct EnumNames<game::SoundManager::MIXER_GROUP> {
    using E = game::SoundManager::MIXER_GROUP;
    static constexpr std::pair<E, const char*> VALUES[] = {
        {E::UI, "UI"}, {E::DEFAULT, "DEFAULT"}, {E::DUCK1, "DUCK1"}, {E::DUCK2, "DUCK2"}, {E::DUCK3, "DUCK3"}};
};
} // namespace engine
