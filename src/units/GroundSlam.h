#pragma once
// Marker on the placed child of the pooled "GroundSlam" effect (the dust of a giant's
// blow). It has no behaviour of its own: it keeps its particle system, and the latest
// one to start is `instance` until it is destroyed.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"

namespace engine { class ParticleSystem; class TypeRegistry; }

namespace game {

class GroundSlam : public engine::Component {
public:
    static inline GroundSlam* instance = nullptr;
    engine::Handle<engine::ParticleSystem> particleSystem; ///< its own dust, found when it starts

    void Start() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
