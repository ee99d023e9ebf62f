/*
 * Shares a fixed set of SDL_mixer channels among the playing sources and keeps their output in
 * step with each source's own clock. Begin lists a source and seeks a channel for it, End takes
 * both away, and AdvanceFrame retires finished sources, advances ducking, places waiting sources
 * and then sets volumes, in that order. A source's `channel` and a channel's `owner` point at each
 * other and change together in Acquire and ReleaseChannel. Without a device the same bookkeeping
 * runs and the playback calls are passed over.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {

constexpr int OUTPUT_CHANNELS = 2; // stereo
constexpr int LOOP_FOREVER = -1;
constexpr int FULL_PAN = 255;

int FrameBytes() {
    int frequency = 0, outputs = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&frequency, &format, &outputs)) return 0;
    return static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * outputs;
}

int DeviceFrequency() {
    int frequency = 0, outputs = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &outputs) ? frequency : 0;
}

} // namespace

AudioSystem::AudioSystem(const AudioSettings& s) : settings(s) {
    assert(!current && "one audio system at a time");
    current = this;
    // At least one channel must exist, so that Acquire finds a victim when none is free.
    settings.channels = std::max(1, settings.channels);
    channels.resize(static_cast<size_t>(settings.channels));
    if (settings.silent) Log::Info("audio: silent (no device asked for)");
    else Open();
}

AudioSystem::~AudioSystem() {
    // Sources can outlive the system; clearing both fields keeps their later calls from relying on
    // a channel or list entry that no longer exists.
    for (AudioSource* s : active) {
        s->registered = false;
        s->channel = -1;
    }
    active.clear();
    Close();
    if (current == this) current = nullptr;
}

void AudioSystem::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("audio: no sound device (", SDL_GetError(), "); the game plays silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(settings.frequency, MIX_DEFAULT_FORMAT, OUTPUT_CHANNELS, settings.bufferSamples) != 0) {
        Log::Warning("audio: the sound device does not open (", Mix_GetError(), "); the game plays silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // SDL_mixer gets as many channels as `channels` has entries, since an index into one is used
    // as the channel number of the other.
    Mix_AllocateChannels(settings.channels);
    for (Channel& c : channels) c.view = new Mix_Chunk{};
    open = deviceOpen = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("audio: ", driver ? driver : "?", " at ", DeviceFrequency(), " Hz, ", settings.channels, " channels");
}

void AudioSystem::Close() {
    if (!open) return;
    // Channels halt before the clips' chunks are released, because a playing channel reads their
    // samples, and the chunks go while the device is still open.
    Mix_HaltChannel(-1);
    AudioClip::ReleaseAllChunks();
    Mix_CloseAudio();
    for (Channel& c : channels) {
        delete c.view;
        c.view = nullptr;
    }
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open = deviceOpen = false;
}

int AudioSystem::AudibleCount() const {
    return static_cast<int>(std::count_if(channels.begin(), channels.end(), [](const Channel& c) { return c.owner; }));
}

int AudioSystem::VirtualCount() const {
    const double now = Time::UnscaledTime();
    return static_cast<int>(std::count_if(active.begin(), active.end(), [now](const AudioSource* s) {
        return s->channel < 0 && s->PlayingAt(now);
    }));
}

void AudioSystem::StopAll() {
    // Stop reaches End, which erases from `active`, so the loop walks a copy.
    const std::vector<AudioSource*> playing = active;
    for (AudioSource* s : playing) s->Stop();
}

void AudioSystem::Begin(AudioSource& source) {
    if (!source.registered) {
        active.push_back(&source);
        source.registered = true;
    }
    source.playOrder = nextOrder++;
    // A restarted source keeps the channel it holds; its new play order makes it the last among
    // equals to give way.
    if (source.channel >= 0) StartChannel(source);
    else Acquire(source);
}

void AudioSystem::End(AudioSource& source) {
    ReleaseChannel(source);
    if (source.registered) {
        std::erase(active, &source);
        source.registered = false;
    }
}

void AudioSystem::Seek(AudioSource& source) {
    if (source.channel >= 0) StartChannel(source);
}

bool AudioSystem::Acquire(AudioSource& source) {
    auto free = std::find_if(channels.begin(), channels.end(), [](const Channel& c) { return !c.owner; });
    int index = free == channels.end() ? -1 : static_cast<int>(free - channels.begin());
    if (index < 0) {
        AudioSource* victim = nullptr;
        for (const Channel& c : channels)
            if (!victim || c.owner->priority > victim->priority ||
                (c.owner->priority == victim->priority && c.owner->playOrder < victim->playOrder))
                victim = c.owner;
        // With every channel at priority 128, a new source of 128 or 50 takes the channel of the
        // one that started first, while one of 200 goes virtual.
        if (!victim || victim->priority < source.priority) return false;
        index = victim->channel;
        ReleaseChannel(*victim);
    }
    channels[static_cast<size_t>(index)].owner = &source;
    source.channel = index;
    StartChannel(source);
    return true;
}

void AudioSystem::ReleaseChannel(AudioSource& source) {
    if (source.channel < 0) return;
    Channel& c = channels[static_cast<size_t>(source.channel)];
    if (open) Mix_HaltChannel(source.channel);
    c.owner = nullptr;
    c.volume = -1;
    source.channel = -1;
}

void AudioSystem::StartChannel(AudioSource& source) {
    if (!open) return;
    const auto clip = source.Clip();
    Mix_Chunk* full = clip ? clip->Chunk() : nullptr;
    const int index = source.channel;
    Channel& c = channels[static_cast<size_t>(index)];
    if (!full) {
        Mix_HaltChannel(index);
        return;
    }
    const double position = source.Elapsed(Time::UnscaledTime());
    const int frameBytes = FrameBytes();
    // The position is floored to whole frames before scaling to bytes, so that playback cannot
    // begin in the middle of a frame and mix up the samples. At 44100 Hz with 4-byte frames
    // (16-bit stereo), 0.5 s is 22050 frames or 88200 bytes.
    const Uint32 offset = frameBytes > 0
        ? static_cast<Uint32>(std::floor(position * DeviceFrequency())) * static_cast<Uint32>(frameBytes)
        : 0;
    if (offset == 0 || offset >= full->alen) {
        Mix_PlayChannel(index, full, source.loop ? LOOP_FOREVER : 0);
    } else {
        // The rest of the clip once; a looping source goes on from its start when it
        // runs out (AdvanceFrame).
        *c.view = Mix_Chunk{0, full->abuf + offset, full->alen - offset, full->volume};
        Mix_PlayChannel(index, c.view, 0);
    }
    // -1 matches no real volume, so ApplyVolume sends it anew.
    c.volume = -1;
    ApplyVolume(source);
}

void AudioSystem::ApplyVolume(AudioSource& source) {
    if (!open || source.channel < 0) return;
    Channel& c = channels[static_cast<size_t>(source.channel)];
    const float gain = std::clamp(source.volume, 0.0f, 1.0f) * mixer.Gain(source.mixerGroup);
    const int volume = static_cast<int>(std::lround(std::clamp(gain, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    if (volume != c.volume) {
        Mix_Volume(source.channel, volume);
        c.volume = volume;
    }
    const float pan = std::clamp(source.stereoPan, -1.0f, 1.0f);
    if (pan != c.pan) {
        // Only the far side is lowered: a pan of 0.5 gives left 128 and right 255.
        const auto left = static_cast<Uint8>(std::lround(FULL_PAN * std::min(1.0f, 1.0f - pan)));
        const auto right = static_cast<Uint8>(std::lround(FULL_PAN * std::min(1.0f, 1.0f + pan)));
        Mix_SetPanning(source.channel, left, right);
        c.pan = pan;
    }
}

void AudioSystem::AdvanceFrame(float) {
    const double now = Time::UnscaledTime();
    // Finished sources free their channels.
    for (size_t i = active.size(); i-- > 0;) {
        AudioSource* s = active[i];
        if (s->PlayingAt(now)) continue;
        ReleaseChannel(*s);
        s->registered = false;
        s->playing = false;
        // Walking from the back keeps this erase from shifting entries not yet visited.
        active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
    }

    sounding.clear();
    // Virtual sources count here too, and a group appears once for each of its sources; a name the
    // mixer lacks adds -1.
    for (const AudioSource* s : active) sounding.push_back(mixer.FindGroup(s->mixerGroup.empty() ? AudioMixer::MASTER : s->mixerGroup));
    mixer.UpdateDucking(Time::UnscaledDeltaTime(), sounding);

    // Virtual sources take the channels that freed.
    for (;;) {
        // Testing for a free channel first keeps Acquire from evicting anyone, so each pass fills
        // one and the loop ends.
        const bool anyFree = std::any_of(channels.begin(), channels.end(), [](const Channel& c) { return !c.owner; });
        if (!anyFree) break;
        AudioSource* best = nullptr;
        for (AudioSource* s : active)
            if (s->channel < 0 &&
                (!best || s->priority < best->priority || (s->priority == best->priority && s->playOrder > best->playOrder)))
                best = s;
        if (!best) break;
        Acquire(*best);
    }

    if (!open) return;
    for (size_t i = 0; i < channels.size(); ++i) {
        AudioSource* s = channels[i].owner;
        if (!s) continue;
        // A looping owner's channel falls idle once the partial chunk begun at an offset has run
        // out; from here SDL_mixer repeats the whole clip itself.
        if (s->loop && !Mix_Playing(static_cast<int>(i))) {
            if (Mix_Chunk* full = s->Clip() ? s->Clip()->Chunk() : nullptr) {
                Mix_PlayChannel(static_cast<int>(i), full, LOOP_FOREVER);
                channels[i].volume = -1;
            }
        }
        ApplyVolume(*s);
    }
}

} // namespace engine
