#pragma once
// A compact card of one skin: its icon (the skin shop's icon rule), the price while
// not owned, a mark on the skin worn and a selection mark. Parts the scene leaves
// unset are found by name under it, so a copied card finds its own: "Frame/Icon",
// "PriceArea", "PriceArea/Cost", "Selected", "Equipped" and "Figure".
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class GameObject; class Image; class SkeletonGraphic; class Text; class TypeRegistry; }

namespace game {

class SkinItemCard : public engine::Component {
public:
    const Skin* skin = nullptr;
    UnitType unitType = UnitType::MINER;
    engine::ObjectRef<engine::GameObject> priceArea;
    engine::ObjectRef<engine::Text> cost;
    engine::ObjectRef<engine::GameObject> selected;
    engine::ObjectRef<engine::GameObject> equipped;
    engine::ObjectRef<engine::Image> item;
    engine::ObjectRef<engine::SkeletonGraphic> skeleton;

    void OnCreate() override;

    void Init(UnitType unitType, const Skin& skin);
    void SetSelected(bool value);

    static void Register(engine::TypeRegistry& registry);

private:
    void BindParts();
};

} // namespace game
