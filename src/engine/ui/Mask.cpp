/*
 * Registers the mask's one setting; the component itself only holds data.
 */
#include "engine/ui/Mask.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

void Mask::Register(TypeRegistry& registry) {
    registry.Add<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic, "draw the mask's own graphic");
}

} // namespace engine
