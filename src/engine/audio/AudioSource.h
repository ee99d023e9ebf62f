#pragma once
// A player of one clip at a time on its object. Playback runs on real (unscaled)
// time, as it is heard: a source started at real time t plays until t + the clip's
// length (forever when looping) whether or not a device is open, the game is paused
// or an audio system exists, so logic that waits for a sound to end behaves the same
// everywhere. With an audio system the source also takes a mixing channel (see
// AudioSystem.h); a source that finds none plays on silently ("virtual") and is
// heard again when a channel frees.
//
// Position does not pan or attenuate: the game is side-on and hears everything on
// screen alike. `stereoPan` pans by hand. Volume is clamped to 0 … 1 when mixed.
//
// A source that is disabled, or whose object is deactivated or destroyed, stops;
// one with `playOnAwake` and a clip starts each time it is enabled.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

namespace engine {

class AudioClip;
class TypeRegistry;

class AudioSource : public Component {
public:
    /// 0 is the most important; sources of a greater number give way first.
    static constexpr int HIGHEST_PRIORITY = 0;
    static constexpr int DEFAULT_PRIORITY = 128;
    static constexpr int LOWEST_PRIORITY = 256;

    ~AudioSource() override;

    ResourceRef clip;            ///< resource path of the clip, loaded on first use
    float volume = 1.0f;         ///< 0 … 1
    bool loop = false;
    int priority = DEFAULT_PRIORITY;
    std::string mixerGroup;      ///< a group of the audio system's mixer; "" is Master
    bool playOnAwake = true;
    float stereoPan = 0.0f;      ///< -1 left … 0 centre … 1 right

    /// The clip named by `clip` (loaded once); null when there is none.
    std::shared_ptr<const AudioClip> Clip() const;
    /// Sets the clip (and `clip`'s path); a playing source stops.
    void SetClip(std::shared_ptr<const AudioClip> value);

    /// Plays the clip from the start (or from a time set while stopped); a playing
    /// source restarts. Refused (logged) without a clip or while not active and enabled.
    void Play();
    void Stop();
    /// Keeps the position; IsPlaying is false until UnPause.
    void Pause();
    void UnPause();
    /// Started, neither stopped nor paused, and not past the clip's end.
    bool IsPlaying() const;
    bool IsPaused() const { return paused; }
    /// Seconds into the clip (0 when stopped or finished).
    float PlaybackTime() const;
    /// Seeks while playing or paused; while stopped, the next Play starts there.
    /// Wrapped for a looping source; at or past the end a one-shot has finished (stops).
    void SetPlaybackTime(float seconds);

    /// Holds a mixing channel (only with an audio system; a virtual source does not).
    bool IsAudible() const { return channel >= 0; }
    /// The mixing channel, -1 when none.
    int Channel() const { return channel; }

    /// Plays `clip` once at `position` with `volume` on a temporary object, which is
    /// destroyed when the clip has finished (Master group, default priority).
    static void PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vec3 position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void FrameStep() override;

    static void Register(TypeRegistry& registry);

private:
    friend class AudioSystem;
    /// Seconds into the clip at real time `now`, unwrapped for a one-shot.
    double Elapsed(double now) const;
    /// The playing state at real time `now`.
    bool PlayingAt(double now) const;

    mutable std::shared_ptr<const AudioClip> loaded;
    bool playing = false;        ///< started and not stopped (may have run out)
    bool paused = false;
    double startTime = 0;        ///< real time at which the clip's start played
    double pausedAt = 0;         ///< position kept while paused
    double pendingStart = 0;     ///< a time set while stopped
    int channel = -1;
    bool registered = false;     ///< in the audio system's list of playing sources
    uint64_t playOrder = 0;      ///< when it last started, for choosing who gives way
    bool destroyWhenDone = false;
};

} // namespace engine
