/*
 * Puts a play switch in front of Animator: one flag decides whether the per-frame step reaches the
 * base class. Play sets it after entering the state on layer 0, Stop and disabling clear it, and
 * enabling may start the default clip.
 */
#include "engine/anim/ClipAnimation.h"

#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

bool ClipAnimation::Play() {
    if (clip.empty()) {
        if (!loggedNoClip) Log::Warning("ClipAnimation on \"", Owner().Name(), "\": no default clip");
        loggedNoClip = true;
        return false;
    }
    return Play(clip);
}

bool ClipAnimation::Play(std::string_view name) {
    Animator::Play(name, 0, 0);
    playing = true;
    return true;
}

void ClipAnimation::Stop() { playing = false; }

bool ClipAnimation::IsPlaying() const {
    if (!playing) return false;
    const AnimatorController* data = Controller();
    if (!data || data->Layers().empty()) return false;
    const int state = data->FindState(0, CurrentStateName(0));
    if (state < 0) return false;
    // A one-shot at normalised time 1.0 answers false here although the flag is still set, so its
    // frame steps go on.
    return data->Layers()[0].states[static_cast<size_t>(state)].loop || NormalisedTime(0) < 1.0f;
}

void ClipAnimation::OnEnable() {
    // The base is enabled first, so the clip starts on an animator that has done its own enabling.
    Animator::OnEnable();
    if (playAutomatically) Play();
}

void ClipAnimation::LateFrameStep() {
    if (playing) Animator::LateFrameStep();
}

void ClipAnimation::OnDisable() {
    playing = false;
    Animator::OnDisable();
}

void ClipAnimation::Register(TypeRegistry& registry) {
    registry.Add<ClipAnimation>("ClipAnimation")
        .Base<Animator>()
        .Field("clip", &ClipAnimation::clip, "the default clip, a state of the first layer")
        .Field("playAutomatically", &ClipAnimation::playAutomatically, "plays the default clip each time it is enabled");
}

} // namespace engine
