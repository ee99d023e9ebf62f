#pragma once
// Marks the armory's barricade entry: the card that sells the endless run's one
// barricade. It shows only while the endless run's slot is in use, its gauge full
// when the barricade is owned; the armory's own upgrade action buys it.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class EndlessDeadsBarricadeUpgrade : public engine::Component {
public:
    /// The tag of the entry's gauge pictures.
    static constexpr const char* UPGRADE_FILL_TAG = "UpgradeFill";

    void Start() override;
    /// The entry's button: nothing of its own (the armory buys).
    void Upgrade() {}

    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
