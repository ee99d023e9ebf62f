#pragma once
// One unit on the two-step menu's unit step: its preview wearing the unit's current
// skin (dressed again whenever that skin changes), and a tap that opens the unit's
// skins. The preview is the UnitSkinDisplay under the card.
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "progress/Skin.h"

namespace engine { class TypeRegistry; }

namespace game {

class SelectSkinMenu;
class UnitSkinDisplay;

class SelectUnitToSkinCard : public engine::Component {
public:
    engine::ObjectRef<UnitSkinDisplay> preview;
    /// The menu; the nearest one above the card when unset.
    engine::ObjectRef<SelectSkinMenu> selectSkinMenu;
    Skin::SkinableUnit unit = Skin::SkinableUnit::MINER;

    void Start() override;
    void FrameStep() override;

    static void Register(engine::TypeRegistry& registry);

private:
    const Skin* dressed = nullptr;
};

} // namespace game
