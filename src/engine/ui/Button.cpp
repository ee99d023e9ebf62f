/*
 * Registers Button under its type name, with Selectable as its base.
 */
#include "engine/ui/Button.h"

#include "engine/object/TypeRegistry.h"

namespace engine {

void Button::Register(TypeRegistry& registry) { registry.Add<Button>("Button").Base<Selectable>(); }

} // namespace engine
