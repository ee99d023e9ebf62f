#pragma once
// A button on another screen (the map's gem counter) that opens the shop on its gem
// panel.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class GemShopButton : public engine::Component {
public:
    void GoToGemShop();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
