#pragma once
// Puts a piece of scenery among the figures once, when it starts: its first
// renderer (on it or below it) goes to the sorting layer "Stage" and its depth to
// its own y, so units in front of it cover it and units behind it do not.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class SortingOrder : public engine::Component {
public:
    static constexpr const char* LAYER = "Stage";

    void Start() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
