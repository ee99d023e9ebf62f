#pragma once
// Sound output: the audio device (SDL2_mixer), the mixer, and the mixing channels
// that playing sources share. The application adds it after the video is up; it
// opens the audio subsystem on its own, so a machine without sound still gets a
// picture. When no device opens (none present, `--headless`, a failing driver) or
// `silent` is asked for, everything runs the same without output: sources play,
// end, loop, take and lose channels and follow the mixer exactly as with a device.
//
// Channels: a fixed number (`channels`). A source that starts takes a free one;
// when none is free it takes the channel of the least important audible source
// (greatest priority number; among equals the one that started first) when that
// one's number is greater than or equal to its own, and the loser plays on
// virtually; otherwise the new source is virtual. Each frame, virtual sources take
// the channels that have freed, most important (then most recent) first, and are
// heard from where their clock has got to.
//
// Per frame (AdvanceFrame, real time): finished sources give back their channels,
// ducking advances, virtual sources are placed, and each channel's volume is set to
// source volume × group gain. One system at a time; Current() reaches it.
//
// Limits: a source heard from an offset (a seek, a virtual source coming back)
// plays the rest of its clip and, when looping, starts again from the beginning at
// the next frame after it runs out, so such a loop may gap by up to a frame once.
// Sources that were playing when a system is replaced stay silent until played again.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/loop/Engine.h"

struct Mix_Chunk;

namespace engine {

class AudioSource;

struct AudioSettings {
    static constexpr int DEFAULT_CHANNELS = 32;
    /// Never open a device (headless runs, tests).
    bool silent = false;
    int channels = DEFAULT_CHANNELS;
    int frequency = 44100;
    int bufferSamples = 1024;
};

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(const AudioSettings& settings = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The live system; null when there is none.
    static AudioSystem* Current() { return current; }
    /// True while some system has a device open (clips decode only then).
    static bool DeviceOpen() { return deviceOpen; }

    /// A device is open and sound is heard.
    bool IsOpen() const { return open; }
    AudioMixer& Mixer() { return mixer; }
    const AudioMixer& Mixer() const { return mixer; }
    /// Replaces the mixer; sources name their groups, so they follow the new one.
    void SetMixer(AudioMixer value) { mixer = std::move(value); }

    /// Stops every playing source (leaving a match: music and effects end).
    void StopAll();

    int ChannelCount() const { return static_cast<int>(channels.size()); }
    /// Playing sources with a channel, and without one.
    int AudibleCount() const;
    int VirtualCount() const;

    void AdvanceFrame(float dt) override;

private:
    friend class AudioSource;
    struct Channel {
        AudioSource* owner = nullptr;
        Mix_Chunk* view = nullptr; ///< the part of a clip played from an offset
        int volume = -1;           ///< last set, to skip repeats
        float pan = 0;
    };

    /// A source started (or restarted): it joins the playing list and seeks a channel.
    void Begin(AudioSource& source);
    /// A source stopped, paused or ran out: its channel frees.
    void End(AudioSource& source);
    /// A playing source moved its position: its channel restarts from there.
    void Seek(AudioSource& source);
    bool Acquire(AudioSource& source);
    void ReleaseChannel(AudioSource& source);
    void StartChannel(AudioSource& source);
    void ApplyVolume(AudioSource& source);
    void Open();
    void Close();

    AudioSettings settings;
    bool open = false;
    AudioMixer mixer;
    std::vector<Channel> channels;
    std::vector<AudioSource*> active; ///< playing and not paused, in start order
    std::vector<int> sounding;        ///< scratch: groups with a playing source
    uint64_t nextOrder = 1;

    static inline AudioSystem* current = nullptr;
    static inline bool deviceOpen = false;
};

} // namespace engine
