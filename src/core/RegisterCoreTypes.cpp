#include "core/RegisterCoreTypes.h"

namespace core {
void RegisterCoreTypes(engine::TypeRegistry&) {}
} // namespace core
