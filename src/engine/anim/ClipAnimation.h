#pragma once
// A player of whole clips: an Animator whose states are clips that play only when
// asked. `clip` names the default one. Play() starts a clip from its beginning;
// it plays until a one-shot clip reaches its end (holding its last pose there) or
// Stop() is called; nothing advances while no clip plays. Disabling it stops it.
// Transitions of the controller still apply while a clip plays.
//
// Scene fields: those of Animator, and {"type": "ClipAnimation", "clip": "Intro",
// "playAutomatically": false}
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"

namespace engine {

class TypeRegistry;

class ClipAnimation : public Animator {
public:
    /// The default clip: a state of layer 0 of the controller.
    std::string clip;
    /// Plays the default clip each time it is enabled.
    bool playAutomatically = false;

    /// Plays the default clip from its start; false (logged once) when it has none.
    bool Play();
    /// Plays the named clip from its start.
    bool Play(std::string_view name);
    /// Stops every playing clip; the pose stays as it is.
    void Stop();
    /// A clip was started and neither stopped nor, for a one-shot, at its end.
    bool IsPlaying() const;

    void OnEnable() override;
    void LateFrameStep() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    bool playing = false;
    bool loggedNoClip = false;
};

} // namespace engine
