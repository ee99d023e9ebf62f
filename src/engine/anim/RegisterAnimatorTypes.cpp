#include "engine/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorTargets.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/render/Renderer.h"

namespace engine {

void RegisterAnimatorTypes(TypeRegistry& registry) {
    Animator::Register(registry);
    ClipAnimation::Register(registry);
    // World drawables are coloured through their material colour; interface
    // images and texts add their own accessors where they register.
    AnimatorTargets::AddColor<Renderer>([](const Renderer& r) { return r.color; },
                                        [](Renderer& r, Color c) { r.color = c; });
}

} // namespace engine
