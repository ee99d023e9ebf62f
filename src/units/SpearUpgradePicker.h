#pragma once
// Picks which spear model a spear projectile shows: its children hold one model per
// look, and exactly one is shown at a time.
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine {
class GameObject;
class TypeRegistry;
} // namespace engine

namespace game {

class SpearUpgradePicker : public engine::Component {
public:
    std::vector<engine::ObjectRef<engine::GameObject>> spears; ///< the models, by look index

    /// Shows the model at `upgradeLevel` and hides every other one; a level past
    /// the list hides them all (logged).
    void SetSpear(int32_t upgradeLevel);

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
