#pragma once
// The music and effects switches, saved as the integer preferences
// "isMusicEnabled" and "isEffectsEnabled" (1 on, 0 off; absent is on, any other
// stored value is off). Loaded once per process, then kept in memory; the setters
// load first so that setting one switch never overwrites the other's saved value.
// Main thread only; the process's current preference store.
#include <string>

namespace game {

class SoundSettingsData {
public:
    inline static const std::string MUSIC_KEY = "isMusicEnabled";
    inline static const std::string EFFECTS_KEY = "isEffectsEnabled";

    static inline bool isMusicEnabled = true;
    static inline bool isEffectsEnabled = true;
    static inline bool isLoaded = false;

    /// Loads, then the music flag.
    static bool IsMusicEnabled();
    /// Loads, then the effects flag.
    static bool IsSoundEnabled();
    /// Load, set, save (and flush).
    static void SetMusicEnabled(bool value);
    static void SetEffectsEnabled(bool value);
    /// Loads, then "MusicWithEffects", "MusicWithNoEffects", "EffectsWithNoMusic"
    /// or "NoMusicNoEffects" for the two flags.
    static std::string GetAudioMixerSnapshotName();
    /// Once per process.
    static void Load();
    static void Save();

    /// Back to the process-start state (tests and tools).
    static void ResetProcessState();
};

} // namespace game
