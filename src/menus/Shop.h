#pragma once
// The shop screen ("Shop"), as far as the match meets it: Shop::instance while one is
// open; its back action in a match refreshes the spell bar, resumes the match and
// removes itself.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class Shop : public engine::Component {
public:
    static inline Shop* instance = nullptr;
    /// The gem counter's value, which flying gems raise as they land.
    float gems = 0;
    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
    /// The back action.
    void Back();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
