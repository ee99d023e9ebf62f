#pragma once
// The campaign map's counters and navigation (scene "Map"): the gem and upgrade-point
// counters, each with its notice (gems: 20 or more; points: above 0), and the buttons
// to the armory, the shop and the main menu (Escape too), each through the loading
// screen without its image.
#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class Text; class TypeRegistry; }

namespace game {

class MapMenu : public engine::Component {
public:
    /// The gems from which the gem notice shows.
    static constexpr int32_t GEMS_TO_SPEND = 20;

    engine::ObjectRef<engine::Text> gemsText, upgradePointsText;
    engine::ObjectRef<engine::GameObject> gemsToSpendNotification, upgradePointsToSpendNotification;

    /// Reports the screen and loads the gem store.
    void Start() override;
    /// The counters and their notices.
    void PhysicsStep() override;
    /// Escape goes to the main menu.
    void FrameStep() override;

    void LoadArmory();
    void LoadShop();
    void Back();

    static void Register(engine::TypeRegistry& registry);

private:
    void Load(const std::string& scene);
};

} // namespace game
