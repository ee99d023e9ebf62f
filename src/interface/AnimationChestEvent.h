#pragma once
// Relays the chest animation's events: StartChestAnimation() hands over to the
// chest-opening screen's sequence, PlaySound(sound) plays a sound group.
#include <string>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class TypeRegistry; }

namespace game {

class OpenLootBoxScreen;

class AnimationChestEvent : public engine::Component {
public:
    engine::ObjectRef<OpenLootBoxScreen> openLootBoxScreen;

    void StartChestAnimation();
    /// At the origin, volume 1, heard off screen too, priority 128, mixer group DEFAULT.
    void PlaySound(const std::string& sound);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
