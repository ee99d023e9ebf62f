#include "engine/EngineTypes.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/anim/SkeletonRenderer.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

void RegisterAnimTypes(TypeRegistry& registry) {
    // RegisterRenderTypes normally ran first; the base must exist either way.
    if (!registry.Find(typeid(Renderer))) Renderer::Register(registry);
    SkeletonAnimation::Register(registry);
    SkeletonGraphic::Register(registry);
    SkeletonRenderer::Register(registry);
}

} // namespace engine
