/*
 * Polls in FrameStep until both the clip player and the music are ready, plays the animation once,
 * and leaves starting the music to PlayBackground.
 */
#include "interface/AnimationControlledMusic.h"

#include "engine/anim/ClipAnimation.h"
#include "engine/audio/AudioSource.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void AnimationControlledMusic::Start() { ourAnim = Owner().GetComponent<engine::ClipAnimation>(); }

void AnimationControlledMusic::FrameStep() {
    if (hasPlayed) return;
    engine::ClipAnimation* clips = ourAnim.Get();
    engine::AudioSource* music = backgroundAudio.Get();
    // Any unmet condition just means another try next frame; a clip that is already playing is
    // waited out first.
    if (!clips || clips->IsPlaying() || !music || !music->Clip()) return;
    clips->Play();
    // Nothing here clears the flag, so disabling and enabling the object does not replay the
    // animation.
    hasPlayed = true;
}

void AnimationControlledMusic::PlayBackground() {
    if (engine::AudioSource* music = backgroundAudio.Get()) music->Play();
}

void AnimationControlledMusic::Register(engine::TypeRegistry& registry) {
    registry.Add<AnimationControlledMusic>("AnimationControlledMusic")
        .Field("backgroundAudio", &AnimationControlledMusic::backgroundAudio, "the music the animation starts")
        .Field("hasPlayed", &AnimationControlledMusic::hasPlayed, "the animation has been played")
        .Method("PlayBackground", &AnimationControlledMusic::PlayBackground);
}

} // namespace game
