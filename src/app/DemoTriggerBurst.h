#pragma once
// A demonstration piece of the media demo scene: when something enters its trigger
// it lights its sprite and throws a burst from its particle system. Not game code.
#include "engine/object/Component.h"
#include "engine/object/Math.h"

namespace engine { class TypeRegistry; }

namespace app {

class DemoTriggerBurst : public engine::Component {
public:
    int particles = 24;
    engine::Color litColor{0.91f, 0.725f, 0.137f, 1}; // gold
    int hits = 0;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::TypeRegistry& registry);
};

/// The application's own demonstration components.
void RegisterAppTypes(engine::TypeRegistry& registry);

} // namespace app
