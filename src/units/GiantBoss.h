#pragma once
// The giant boss of the finale: a giant drawn at exactly its template scale whenever
// its frame stops short of the depth-scale step, and whose body stays on the field
// after its death (the finale's cinematic needs it), so it is never returned to its pool.
#include <cstdint>

#include "units/Giant.h"

namespace engine { class TypeRegistry; }

namespace game {

class GiantBoss : public Giant {
public:
    /// Resets the skeleton's scale to originalScale, then the base frame.
    void FrameStep() override;
    /// Out of its side and still, with its death sound and animation; the body stays.
    /// A second call on the same death does nothing.
    void Kill(bool isHeadShot, int32_t dir, bool isSpearHeadShot) override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
