/*
 * Enters the survivor card in the type registry with its picture and count text, which the
 * survivors display fills in when it is enabled.
 */
#include "modes/EndlessDeadSurvivingUnit.h"

#include "engine/object/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void EndlessDeadSurvivingUnit::Register(engine::TypeRegistry& registry) {
    registry.Add<EndlessDeadSurvivingUnit>("EndlessDeadSurvivingUnit")
        .Field("image", &EndlessDeadSurvivingUnit::image, "the kind's picture")
        .Field("text", &EndlessDeadSurvivingUnit::text, "the count, \"x\" and the number");
}

} // namespace game
