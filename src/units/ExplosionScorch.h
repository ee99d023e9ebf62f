#pragma once
// Marks the child of the pooled "ExplosionGroundScorch" effect that the mage's blast
// moves onto the field. The last one started is `instance`.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class ExplosionScorch : public engine::Component {
public:
    static inline ExplosionScorch* instance = nullptr;

    void Start() override;
    void OnDestroy() override;

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
