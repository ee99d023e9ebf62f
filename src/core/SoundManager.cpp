/*
 * Plays sound effects by group name on a fixed set of audio sources, and holds the small
 * components for menu music and scene sounds. A request enters through the static
 * SoundManager::PlayRandomSound, which calls Init when no manager is set up; StartUp then makes
 * the sources, readies the mixer, hooks up the progress stores and loads the clips. The statics
 * instance, hasInit and hasLoaded are shared by these steps and decide whether a request is heard.
 * MenuMusic keeps its own instance and ends itself through a scene listener, while SoundEffects
 * bypasses the manager altogether.
 */
#include "core/SoundManager.h"

#include <algorithm>

#include "core/Game.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/store/PreferenceStore.h"
#include "progress/CampaignData.h"
#include "progress/LootBoxData.h"
#include "progress/SoundSettingsData.h"

namespace game {

namespace {

// Serves as template path, as object name and as the name Init searches for, so the three must
// stay equal.
constexpr std::string_view MANAGER_NAME = "SoundManager";
constexpr std::string_view SOUNDS_FOLDER = "Sounds";
/// Sounds of the progress stores' screens (upgrades, refusals).
constexpr int32_t STORE_SOUND_PRIORITY = 1;
/// Sounds of scene components and chest screens.
constexpr int32_t SCENE_SOUND_PRIORITY = 128;
/// The scenes the menu music plays on through.
constexpr std::string_view MENU_SCENES[] = {"Armory",       "Shop",         "MainMenu",  "Credits",
                                            "Achievements", "CampaignMenu", "GameGuide", "PlayMenu"};

// "Music/Theme" gives "Theme"; a path without a slash comes back whole. The result points into the
// argument's text and must not outlive it.
std::string_view LastSegment(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

/// Whether x lies within the main camera's visible width, edges included. Without
/// a camera nothing can be off screen.
bool IsWithinView(float x) {
    engine::Camera* camera = engine::Camera::Main();
    if (!camera) return true;
    // With the camera at x = 10 and a screen width of 20, x from 0 to 20 counts as visible. Height
    // is not looked at.
    const float halfWidth = Game::ScreenWidth() / 2.0f;
    const float centre = camera->Owner().GetTransform().Position().x;
    return centre - halfWidth <= x && x <= centre + halfWidth;
}


// Init runs again on each request while no manager could be made, so this keeps the warning to one
// line per process.
bool warnedMissingTemplate = false;
// Remembers that the chest hook was set by StartUp, so that ResetProcessState removes that one and
// leaves a hook set by the screens.
bool installedChestSound = false;

} // namespace

// --- SoundManager ---------------------------------------------------------------

void SoundManager::Init() {
    if (hasInit) return;
    if (!engine::Engine::Current()) return;
    if (instance) return;
    // An object of this name stops a second one from being made, even if it carries no
    // SoundManager; hasInit then stays false and the next request looks again.
    if (engine::GameObject* placed = engine::GameObject::Find(MANAGER_NAME)) {
        // A scene's own manager that has not reached its start-up yet.
        if (SoundManager* manager = placed->GetComponent<SoundManager>()) manager->StartUp();
        return;
    }
    engine::Templates* templates = engine::Templates::Current();
    if (!templates) return; // no content at all: a silent run
    engine::GameObject* object = templates->Instantiate(MANAGER_NAME);
    if (!object) {
        if (!warnedMissingTemplate) engine::Log::Warning("SoundManager.Init: no template \"", MANAGER_NAME, "\"; silent");
        warnedMissingTemplate = true;
        return;
    }
    // The search by name above must find this object on a later call.
    object->SetName(std::string(MANAGER_NAME));
    // Set before the component is looked up, so a template without one is not copied again on
    // every request.
    hasInit = true;
    // Set up at once, so the request that made the manager (the briefing's sound of
    // a match started from the command line) is heard too.
    if (SoundManager* manager = object->GetComponent<SoundManager>()) manager->StartUp();
}

void SoundManager::OnCreate() {
    // A scene change before the start-up would otherwise take the first manager with it.
    if (!instance) engine::GameObject::DontDestroyOnLoad(&Owner());
}

void SoundManager::Start() {
    if (instance == this) return; // Init set it up already
    if (instance) {
        // The duplicate's OnDestroy sees that it is not the instance and leaves the shared state
        // alone.
        engine::GameObject::Destroy(&Owner());
        return;
    }
    StartUp();
}

// Reached from Init or from Start, whichever comes first. Both test instance beforehand, which
// keeps the sources from being made twice.
void SoundManager::StartUp() {
    hasInit = true;
    instance = this;
    for (size_t i = 0; i < audioSources.size(); ++i) {
        // Each source gets a child object of its own because a sound is placed by moving its
        // source's owner; on one shared object all sounds would move together.
        engine::GameObject* holder = engine::GameObject::Create("AudioSource", &Owner());
        auto* source = holder->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        audioSources[i] = source;
    }
    engine::GameObject::DontDestroyOnLoad(&Owner());
    SetUpMixer();
    // The callback captures nothing and calls the static function, so it stays valid after this
    // manager is destroyed; a later store sound simply goes through Init again.
    CampaignData::SetSoundPlayer([](std::string_view soundName) {
        PlayRandomSound(soundName, CameraPosition(), 1.0f, false, STORE_SOUND_PRIORITY, MIXER_GROUP::UI);
    });
    // The chest store's sound, unless the screens gave it one of their own.
    if (!LootBoxData::GetPresentation().playSound) {
        // The presentation is copied, changed in one member and set again, which keeps the other
        // hooks as they were.
        LootBoxData::Presentation hooks = LootBoxData::GetPresentation();
        hooks.playSound = [](const std::string& soundName) {
            PlayRandomSound(soundName, {}, 1.0f, false, SCENE_SOUND_PRIORITY, MIXER_GROUP::DEFAULT);
        };
        LootBoxData::SetPresentation(std::move(hooks));
        installedChestSound = true;
    }
    Load(true);
}

void SoundManager::SetUpMixer() {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (!audio || !index || mixer.Empty()) return;
    // The UI group is the sign that a fitting mixer is already in place; only without it is the
    // resource loaded.
    if (!audio->Mixer().HasGroup(UIMixerGroup)) audio->SetMixer(engine::AudioMixer::Load(*index, mixer.path));
    // The saved sound switches hold from the first sound on, whichever scene comes first.
    if (!engine::PreferenceStore::Current()) return;
    const std::string snapshot = SoundSettingsData::GetAudioMixerSnapshotName();
    // Zero seconds makes the saved switches hold at once, where ApplySoundSettings fades over
    // SNAPSHOT_SECONDS.
    if (audio->Mixer().HasSnapshot(snapshot)) audio->Mixer().TransitionTo(snapshot, 0.0f);
}

void SoundManager::OnDestroy() {
    // A duplicate must not clear the state of the manager in use. When the real one goes, hasInit
    // turns false so that the next request can make another.
    if (instance != this) return;
    instance = nullptr;
    hasInit = false;
}

void SoundManager::Load(bool /*preload*/) {
    // Without this a repeated load would list each clip twice.
    sounds.clear();
    for (auto& clip : engine::AudioClip::LoadAll(SOUNDS_FOLDER)) {
        if (!clip) continue;
        sounds[GroupName(clip->Name())].push_back(clip);
    }
    hasLoaded = true;
}

// "Sword_Hit_02" falls in group "Sword_Hit" and "Click" in "Click". A clip without a number still
// loses its last part: "Sword_Hit" falls in "Sword".
std::string SoundManager::GroupName(std::string_view clipName) {
    const size_t cut = clipName.rfind('_');
    return std::string(cut == std::string_view::npos ? clipName : clipName.substr(0, cut));
}

const std::string& SoundManager::GetMixerGroup(MIXER_GROUP mixerGroup) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    switch (mixerGroup) {
    case MIXER_GROUP::UI: return UIMixerGroup;
    case MIXER_GROUP::DEFAULT: return defaultMixerGroup;
    case MIXER_GROUP::DUCK1: return duck1MixerGroup;
    case MIXER_GROUP::DUCK2: return duck2MixerGroup;
    case MIXER_GROUP::DUCK3: return duck3MixerGroup;
    }
    return none;
}

engine::Vec3 SoundManager::CameraPosition() {
    engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->Owner().GetTransform().Position() : engine::Vec3{};
}

void SoundManager::PlayRandomSound(std::string_view sound, engine::Vec3 position, float volumeModifier,
                                   bool onlyIfOnScreen, int32_t priority, MIXER_GROUP mixerGroup) {
    if (!hasInit) Init();
    // Checked after Init, since that can return without a manager, for instance when there is no
    // engine or no template.
    if (!hasLoaded || !instance) return;
    SoundManager& manager = *instance;
    auto group = manager.sounds.find(sound);
    if (group == manager.sounds.end() || group->second.empty()) return;
    if (onlyIfOnScreen && !IsWithinView(position.x)) return;

    const auto& clips = group->second;
    // Relies on Range leaving out its upper bound: three clips give index 0, 1 or 2. Empty groups
    // were turned away above.
    const auto& clip = clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];

    // Searches afresh on each call, so a call after the first start passes over the source just
    // taken. Handles that read null are skipped.
    auto firstFree = [&]() -> engine::AudioSource* {
        for (auto& handle : manager.audioSources)
            if (engine::AudioSource* source = handle.Get(); source && !source->IsPlaying()) return source;
        return nullptr;
    };
    engine::AudioSource* chosen = firstFree();
    if (!chosen) {
        // Takes the first source with a strictly greater number, not the greatest. A request of
        // priority 1 can cut off one of 128, but a second request of 128 cannot, and is dropped
        // when all sources are busy.
        for (auto& handle : manager.audioSources)
            if (engine::AudioSource* source = handle.Get(); source && source->priority > priority) {
                chosen = source;
                break;
            }
    }
    if (!chosen) return;

    // The sound is put at the camera's depth, so only x and y set it apart from the camera.
    const float cameraZ = engine::Camera::Main() ? CameraPosition().z : position.z;
    const std::string& groupName = manager.GetMixerGroup(mixerGroup);
    // Sources are reused, so every setting is written anew. The priority stored here is what later
    // requests compare against when none is free.
    auto start = [&](engine::AudioSource& source) {
        source.Owner().GetTransform().SetPosition({position.x, position.y, cameraZ});
        source.mixerGroup = groupName;
        source.priority = priority;
        source.volume = volumeModifier;
        source.SetClip(clip);
        source.Play();
    };
    // Must come before the second search, which would otherwise find this same source again. Both
    // sources play the same clip.
    start(*chosen);
    // A request sounds on a second free source too, for a fuller sound.
    if (engine::AudioSource* second = firstFree()) start(*second);
}

// The clip groups and sources are not fields, since StartUp builds them.
void SoundManager::Register(engine::TypeRegistry& registry) {
    registry.Add<SoundManager>("SoundManager")
        .Field("UIMixerGroup", &SoundManager::UIMixerGroup)
        .Field("defaultMixerGroup", &SoundManager::defaultMixerGroup)
        .Field("duck1MixerGroup", &SoundManager::duck1MixerGroup)
        .Field("duck2MixerGroup", &SoundManager::duck2MixerGroup)
        .Field("duck3MixerGroup", &SoundManager::duck3MixerGroup)
        .Field("mixer", &SoundManager::mixer, "mixer resource with the five groups");
}

// Needs no manager, only an audio system, so a settings screen can call it before any sound was
// requested.
void SoundManager::ApplySoundSettings(const engine::ResourceRef& mixer) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (!audio) return;
    const std::string snapshot = SoundSettingsData::GetAudioMixerSnapshotName();
    engine::ResourceIndex* index = engine::ResourceIndex::Current();
    if (!audio->Mixer().HasSnapshot(snapshot) && index && !mixer.Empty())
        audio->SetMixer(engine::AudioMixer::Load(*index, mixer.path));
    audio->Mixer().TransitionTo(snapshot, SNAPSHOT_SECONDS);
}

// Clears the statics and hooks but destroys no object; the old manager must be gone or going by
// other means.
void SoundManager::ResetProcessState() {
    instance = nullptr;
    hasInit = false;
    hasLoaded = false;
    warnedMissingTemplate = false;
    CampaignData::SetSoundPlayer(nullptr);
    if (installedChestSound) {
        LootBoxData::Presentation hooks = LootBoxData::GetPresentation();
        hooks.playSound = nullptr;
        LootBoxData::SetPresentation(std::move(hooks));
        installedChestSound = false;
    }
    // A plain pointer, which would dangle once the object it names is freed.
    MenuMusic::instance = nullptr;
}

// --- PlayRandomSound ------------------------------------------------------------

void PlayRandomSound::OnEnable() {
    // With the on-screen test off, the fixed origin is never compared with the camera's view.
    SoundManager::PlayRandomSound(sound, {0, 0, 0}, 1.0f, false, SCENE_SOUND_PRIORITY,
                                  SoundManager::MIXER_GROUP::DEFAULT);
}

void PlayRandomSound::Register(engine::TypeRegistry& registry) {
    registry.Add<PlayRandomSound>("PlayRandomSound").Field("sound", &PlayRandomSound::sound);
}

// --- MenuMusic ------------------------------------------------------------------

bool MenuMusic::IsMenuScene(std::string_view sceneName) {
    return std::find(std::begin(MENU_SCENES), std::end(MENU_SCENES), sceneName) != std::end(MENU_SCENES);
}

void MenuMusic::Start() {
    // Compares only the last part of the clip path, so the same file name in two folders counts as
    // the same music. A missing source gives an empty name.
    auto clipName = [](const MenuMusic& music) -> std::string {
        const auto* source = music.Owner().GetComponent<engine::AudioSource>();
        return source ? std::string(LastSegment(source->clip.path)) : std::string();
    };
    if (instance && instance != this && clipName(*instance) == clipName(*this)) {
        // The same music already plays on; this copy goes before it is heard again.
        engine::GameObject::Destroy(&Owner());
        return;
    }
    instance = this;
    // A child object is left alone here, as its lifetime follows its parent.
    if (!Owner().Parent()) engine::GameObject::DontDestroyOnLoad(&Owner());
    // The listener captures this component, so its id is kept for OnDestroy to remove it;
    // otherwise a scene load would call into a destroyed object.
    sceneListener = engine::Engine::Require().Scenes().sceneLoaded.AddListener(
        this, [this](engine::Scene& scene) { OnSceneLoaded(scene.Name()); });
}

void MenuMusic::OnSceneLoaded(const std::string& sceneName) {
    engine::Log::Debug("Menu music should stop?: ", sceneName);
    // Going from "MainMenu" to "Shop" leaves the music playing; a scene name not in the list,
    // compared exactly, ends it.
    if (!IsMenuScene(sceneName)) engine::GameObject::Destroy(&Owner());
}

void MenuMusic::OnDestroy() {
    // Zero means no listener was added, as for a duplicate that Start turned away. The engine may
    // already be gone at shutdown, so its absence is accepted here.
    if (sceneListener != 0)
        if (engine::Engine* engine = engine::Engine::Current()) engine->Scenes().sceneLoaded.RemoveListener(sceneListener);
    sceneListener = 0;
    // A duplicate going away must not clear the entry of the music still playing.
    if (instance == this) instance = nullptr;
}

void MenuMusic::Register(engine::TypeRegistry& registry) { registry.Add<MenuMusic>("MenuMusic"); }

// --- AudioSourcePlaybackOffset --------------------------------------------------

void AudioSourcePlaybackOffset::Start() {
    // An object without an audio source is left as it is.
    if (auto* source = Owner().GetComponent<engine::AudioSource>()) source->SetPlaybackTime(offset);
}

void AudioSourcePlaybackOffset::Register(engine::TypeRegistry& registry) {
    registry.Add<AudioSourcePlaybackOffset>("AudioSourcePlaybackOffset")
        .Field("offset", &AudioSourcePlaybackOffset::offset);
}

// --- SoundEffects ---------------------------------------------------------------

void SoundEffects::SoundEffect::Describe(engine::FieldTable<SoundEffect>& t) {
    t.Field("clip", &SoundEffect::clip);
    t.Field("volume", &SoundEffect::volume);
}

void SoundEffects::PlayRandomSound(const std::vector<SoundEffect>& sounds, engine::Vec3 position,
                                   float /*volumeModifier*/, bool onlyIfOnScreen) {
    // Guards the random index below, which needs at least one entry.
    if (sounds.empty()) return;
    if (onlyIfOnScreen && !IsWithinView(position.x)) return;
    const SoundEffect& entry = sounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(sounds.size())))];
    // The clip is loaded by path at the moment of playing, and one that fails to load is skipped.
    // Only the entry's own volume counts; the modifier passed in is ignored.
    if (auto clip = engine::AudioClip::Load(entry.clip.path))
        engine::AudioSource::PlayClipAtPoint(clip, position, entry.volume);
}

// Registered without fields, because the clip lists reach PlayRandomSound as arguments.
void SoundEffects::Register(engine::TypeRegistry& registry) { registry.Add<SoundEffects>("SoundEffects"); }

} // namespace game
