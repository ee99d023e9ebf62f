#pragma once
// The shop's chests tab: the owned chests, the open button (usable with a chest),
// the star chests waiting to be collected ("N x") and, with no chest owned, the
// panel that says where chests come from. Its parts are found by reference or by
// their names below the tab ("Owned/Count/Number", "Owned/CollectStarChests" ...).
#include <cstdint>
#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine {
class Button;
class Text;
class TypeRegistry;
} // namespace engine

namespace game {

class ChestMenu : public engine::Component {
public:
    engine::ObjectRef<engine::Text> lootBoxCount;
    engine::ObjectRef<engine::GameObject> collectStarChestsPanel;
    engine::ObjectRef<engine::Text> numberOfStars;
    engine::ObjectRef<engine::Button> openNextLootBox;
    engine::ObjectRef<engine::GameObject> buyChestsPanel;

    /// Button: opens one owned chest on the chest-opening screen.
    void OpenLootBox();
    /// Button: moves the star chests into the inventory.
    void CollectStarChests();

    /// The owned chests (the inventory's BASIC_LOOT_BOX), loading the store first.
    static int32_t OwnedChests();
    /// The chest screens' sounds: at the origin, volume 1, heard off screen too,
    /// priority 128, mixer group DEFAULT.
    static void PlaySound(std::string_view sound);

    void OnCreate() override;
    void FrameStep() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
