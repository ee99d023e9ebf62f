#pragma once
// The switch for pointer input of one canvas: on a root canvas, disabling it makes
// the whole canvas ignore pointers (a display under a shop opened over it) while it
// still draws. A canvas without one takes pointers.
#include "engine/object/Component.h"

namespace engine {

class Canvas;
class TypeRegistry;

class GraphicRaycaster : public Component {
public:
    /// False when the canvas has a raycaster and it is disabled.
    static bool CanvasTakesPointers(const Canvas& canvas);

    static void Register(TypeRegistry& registry);
};

} // namespace engine
