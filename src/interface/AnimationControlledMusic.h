#pragma once
// Starts a screen's music from its animation: the object's clip plays once, as
// soon as the music's clip is loaded, and an animation event PlayBackground()
// starts the music at the moment the animation chooses.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine {
class AudioSource;
class ClipAnimation;
class TypeRegistry;
} // namespace engine

namespace game {

class AnimationControlledMusic : public engine::Component {
public:
    engine::ObjectRef<engine::AudioSource> backgroundAudio;
    bool hasPlayed = false;

    void Start() override;
    void FrameStep() override;
    void PlayBackground();
    static void Register(engine::TypeRegistry& registry);

private:
    engine::Handle<engine::ClipAnimation> ourAnim;
};

} // namespace game
