#pragma once
// One skin of the selected unit on the skins tab: its icon (also in the glow that
// marks the selected card), the check mark on the skin worn and the gem cost while it
// is not owned. The tab fills it and wires its button; the card has no behaviour.
#include <memory>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Image; class Sprite; class Text; class TypeRegistry; }

namespace game {

class Skin;

class SkinCard : public engine::Component {
public:
    engine::ObjectRef<engine::Image> skinImage;
    engine::ObjectRef<engine::Image> glow;
    engine::ObjectRef<engine::GameObject> checkBox;
    engine::ObjectRef<engine::GameObject> costDisplay;
    engine::ObjectRef<engine::Text> gemCost;
    /// The skin shown; null while the card is unused. Catalogue skins live for the process.
    const Skin* skin = nullptr;

    /// Shows a weapon-and-armour sprite's shapes fitted and centred in `image` (an
    /// empty image for null). A picture made in code, so no resource path is needed.
    static void ShowIcon(engine::Image& image, const engine::Sprite* sprite);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
