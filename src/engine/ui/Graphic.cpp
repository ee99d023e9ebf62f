/*
 * Registers the fields that visible elements share; a derived type such as Image names Graphic as
 * its base.
 */
#include "engine/ui/Graphic.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

void Graphic::Register(TypeRegistry& registry) {
    registry.Add<Graphic>("Graphic")
        .Field("color", &Graphic::color, "colour (alpha too)")
        .Field("raycastTarget", &Graphic::raycastTarget, "takes pointers");
}

} // namespace engine
