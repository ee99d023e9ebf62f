#pragma once
// The shop's item tab, as far as the flying item icon meets it: the live tab and the
// card that shows each item, where a bought item's icon lands. The tab's cards,
// selection and purchase belong to the shop's work.
#include <map>

#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "progress/ShopData.h"

namespace engine { class GameObject; class TypeRegistry; }

namespace game {

class ItemShop : public engine::Component {
public:
    /// The live item tab, or null.
    static inline ItemShop* instance = nullptr;
    /// Each item's card object on the tab.
    std::map<ShopData::Item, engine::Handle<engine::GameObject>> itemToButtons;

    void OnCreate() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
