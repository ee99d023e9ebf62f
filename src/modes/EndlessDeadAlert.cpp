/*
 * Enters the alert and its picture field in the type registry; the manager that raises alerts
 * supplies their behaviour.
 */
#include "modes/EndlessDeadAlert.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace game {

void EndlessDeadAlert::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadAlert>("EndlessDeadAlert").Field("image", &EndlessDeadAlert::image, "the kind's picture");
}

} // namespace game
