/*
 * Reads the two audio switches from the preference store on first use and answers from static
 * memory afterwards. Getters and setters go through Load first; a setter then changes its flag and
 * Save writes both keys together. Without a store, calls still work on the in-memory flags, but
 * nothing is stored.
 */
#include "progress/SoundSettingsData.h"

#include "engine/loop/Log.h"
#include "engine/store/PreferenceStore.h"

namespace game {

namespace {

constexpr int32_t ON = 1;
constexpr int32_t OFF = 0;

/// The saved switch: on when absent; `current` when not an integer (logged).
bool ReadFlag(const engine::PreferenceStore& store, const std::string& key, bool current) {
    // A key that was never written counts as on, so a fresh install plays both music and effects.
    if (!store.HasKey(key)) return true;
    // A stored 1 reads as 1 under both fallbacks, while a stored string gives 1 here and 0 in the
    // second read, which exposes it.
    const int32_t value = store.GetInt(key, ON);
    // Another type reads as whatever fallback is asked for.
    if (value == ON && store.GetInt(key, OFF) == OFF) {
        engine::Log::Warning("SoundSettingsData: \"", key, "\" is not an integer; kept ", current ? "on" : "off");
        return current;
    }
    return value == ON;
}

} // namespace

bool SoundSettingsData::IsMusicEnabled() {
    Load();
    return isMusicEnabled;
}

bool SoundSettingsData::IsSoundEnabled() {
    Load();
    return isEffectsEnabled;
}

void SoundSettingsData::SetMusicEnabled(bool value) {
    // Loading first keeps the other switch's saved value from being overwritten
    // by the process-start default.
    Load();
    isMusicEnabled = value;
    Save();
}

void SoundSettingsData::SetEffectsEnabled(bool value) {
    Load();
    isEffectsEnabled = value;
    Save();
}

std::string SoundSettingsData::GetAudioMixerSnapshotName() {
    Load();
    if (isMusicEnabled) return isEffectsEnabled ? "MusicWithEffects" : "MusicWithNoEffects";
    return isEffectsEnabled ? "EffectsWithNoMusic" : "NoMusicNoEffects";
}

void SoundSettingsData::Load() {
    if (isLoaded) return;
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("SoundSettingsData.Load: no preference store; both switches stay as they are");
        // isLoaded stays false on this path, so the next call tries the store again.
        return;
    }
    isMusicEnabled = ReadFlag(*store, MUSIC_KEY, isMusicEnabled);
    isEffectsEnabled = ReadFlag(*store, EFFECTS_KEY, isEffectsEnabled);
    isLoaded = true;
}

void SoundSettingsData::Save() {
    engine::PreferenceStore* store = engine::PreferenceStore::Current();
    if (!store) {
        engine::Log::Warning("SoundSettingsData.Save: no preference store; nothing saved");
        return;
    }
    store->SetInt(MUSIC_KEY, isMusicEnabled ? ON : OFF);
    store->SetInt(EFFECTS_KEY, isEffectsEnabled ? ON : OFF);
    store->Flush();
}

// The store is left untouched, so the next getter reads the saved switches again.
void SoundSettingsData::ResetProcessState() {
    isMusicEnabled = true;
    isEffectsEnabled = true;
    isLoaded = false;
}

} // namespace game
