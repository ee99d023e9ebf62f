/*
 * Passes owner and current target to Game::SetRenderLayer each frame and stores nothing, so a
 * changed target counts from the next frame.
 */
#include "interface/CorrectDepth.h"

#include "core/Game.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void CorrectDepth::FrameStep() { Game::SetRenderLayer(Owner(), target.Get()); }

void CorrectDepth::Register(engine::TypeRegistry& registry) {
    registry.Add<CorrectDepth>("CorrectDepth")
        .Field("target", &CorrectDepth::target, "object whose y sets this object's depth; none: its own");
}

} // namespace game
