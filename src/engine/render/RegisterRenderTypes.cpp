/*
 * Enters the drawing types into the caller's type registry, each through its own static Register
 * function; the sequence is fixed here, so a new type derived from one of these belongs after its
 * base.
 */
#include "engine/EngineTypes.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& registry) {
    Camera::Register(registry);
    Light2D::Register(registry);
    Renderer::Register(registry); // the base before the renderers
    SpriteRenderer::Register(registry);
    LineRenderer::Register(registry);
    ParticleSystem::Register(registry);
    TextMesh::Register(registry);
}

} // namespace engine
