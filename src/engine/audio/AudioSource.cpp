/*
 * Keeps a source's playback as a clock: a start time on the unscaled timeline, from which position
 * and end are worked out whenever asked, with or without an audio system. Play, Pause, UnPause and
 * Stop move the source between stopped, playing and paused, and tell the current AudioSystem
 * through Begin and End so that a mixing channel follows. Pausing swaps the start time for a
 * stored position and resuming turns it back, while a position set when stopped waits in
 * `pendingStart` for the next Play.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
double Now() { return Time::UnscaledTime(); }
} // namespace

AudioSource::~AudioSource() {
    // `registered` means the system's list holds a raw pointer to this source, so it must be taken
    // out before the memory goes. A system destroyed first clears the flag.
    if (registered)
        if (AudioSystem* system = AudioSystem::Current()) system->End(*this);
}

void AudioSource::Register(TypeRegistry& registry) {
    registry.Add<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip, "resource path of the sound (WAV or OGG)")
        .Field("volume", &AudioSource::volume, "loudness, 0 to 1")
        .Field("loop", &AudioSource::loop, "start again at the end")
        .Field("priority", &AudioSource::priority, "0 most important to 256 least; the least important gives way first")
        .Field("mixerGroup", &AudioSource::mixerGroup, "mixer group name; empty for Master")
        .Field("playOnAwake", &AudioSource::playOnAwake, "play each time the source is enabled")
        .Field("stereoPan", &AudioSource::stereoPan, "-1 left, 0 centre, 1 right")
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

std::shared_ptr<const AudioClip> AudioSource::Clip() const {
    if (clip.Empty()) return nullptr;
    // Reloads when the `clip` path no longer matches what was loaded, so assigning the field
    // directly takes effect at the next call.
    if (!loaded || loaded->Path() != clip.path) loaded = AudioClip::Load(clip.path);
    return loaded;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> value) {
    // Stopping comes first so that any channel is released while `loaded` still holds the old
    // clip.
    if (playing || paused) Stop();
    // Assigned in place (no temporary): sound effects change clips many times a second.
    if (value) clip.path = value->Path();
    else clip.path.clear();
    loaded = std::move(value);
    pendingStart = 0;
}

double AudioSource::Elapsed(double now) const {
    if (paused) return pausedAt;
    if (!playing) return 0;
    const double elapsed = std::max(0.0, now - startTime);
    const float length = loaded ? loaded->Length() : 0.0f;
    // With a 3 s loop, 7.5 s after the start gives 1.5.
    if (loop && length > 0) return std::fmod(elapsed, static_cast<double>(length));
    return elapsed;
}

bool AudioSource::PlayingAt(double now) const {
    if (!playing || paused || !loaded || loaded->Length() <= 0) return false;
    return loop || now - startTime < loaded->Length();
}

bool AudioSource::IsPlaying() const { return PlayingAt(Now()); }

float AudioSource::PlaybackTime() const {
    if (paused) return static_cast<float>(pausedAt);
    if (!PlayingAt(Now())) return 0.0f;
    return static_cast<float>(Elapsed(Now()));
}

void AudioSource::SetPlaybackTime(float seconds) {
    const auto current = Clip();
    const double length = current ? current->Length() : 0.0;
    double t = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    if (length > 0 && loop) t = std::fmod(t, length);
    if (length > 0 && !loop && t >= length) {
        // Past the end of a one-shot: it has finished.
        if (playing || paused) Stop();
        return;
    }
    if (paused) {
        pausedAt = t;
    } else if (PlayingAt(Now())) {
        // Moving the start back makes the clock read t: at real time 10, a seek to 2 gives a start
        // of 8. It is set before Seek, which restarts the channel from that clock.
        startTime = Now() - t;
        if (AudioSystem* system = AudioSystem::Current(); system && registered) system->Seek(*this);
    } else {
        pendingStart = t;
    }
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio: the source on ", Owner().Name(), " cannot play while it is disabled or inactive");
        return;
    }
    // Clip() also fills `loaded`, which PlayingAt needs: without it the source would count as
    // finished.
    if (!Clip()) {
        Log::Warning("audio: the source on ", Owner().Name(), " has no clip to play");
        return;
    }
    playing = true;
    paused = false;
    startTime = Now() - pendingStart;
    pendingStart = 0;
    if (AudioSystem* system = AudioSystem::Current()) system->Begin(*this);
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    pausedAt = 0;
    if (AudioSystem* system = AudioSystem::Current(); system && registered) system->End(*this);
}

void AudioSource::Pause() {
    if (!PlayingAt(Now())) return;
    // The position is read before `paused` is set, because from then on Elapsed returns `pausedAt`
    // itself.
    pausedAt = Elapsed(Now());
    paused = true;
    if (AudioSystem* system = AudioSystem::Current(); system && registered) system->End(*this);
}

void AudioSource::UnPause() {
    if (!paused) return;
    paused = false;
    startTime = Now() - pausedAt;
    pausedAt = 0;
    if (!IsActiveAndEnabled()) {
        playing = false;
        return;
    }
    if (AudioSystem* system = AudioSystem::Current(); system && PlayingAt(Now())) system->Begin(*this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && !clip.Empty()) Play();
}

void AudioSource::OnDisable() {
    Stop();
    pendingStart = 0;
}

void AudioSource::FrameStep() {
    // A paused one-shot is not playing either, so it is excluded here or its object would be
    // destroyed mid-clip.
    if (destroyWhenDone && !IsPlaying() && !paused) {
        destroyWhenDone = false;
        GameObject::Destroy(&Owner());
    }
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, Vec3 position, float volume) {
    if (!clip) return;
    GameObject* object = GameObject::Create("One shot audio");
    object->GetTransform().SetPosition(position);
    auto* source = object->AddComponent<AudioSource>();
    source->volume = volume;
    source->SetClip(std::move(clip));
    source->destroyWhenDone = true;
    source->Play();
}

} // namespace engine
