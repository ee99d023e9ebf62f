/*
 * Decides whether a canvas takes pointers from the raycaster on the canvas's own object alone; one
 * elsewhere in the tree is not consulted.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

bool GraphicRaycaster::CanvasTakesPointers(const Canvas& canvas) {
    const GraphicRaycaster* raycaster = canvas.Owner().GetComponent<GraphicRaycaster>();
    return !raycaster || raycaster->Enabled();
}

void GraphicRaycaster::Register(TypeRegistry& registry) { registry.Add<GraphicRaycaster>("GraphicRaycaster"); }

} // namespace engine
