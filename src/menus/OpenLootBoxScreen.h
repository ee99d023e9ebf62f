#pragma once
// The chest-opening screen (template "OpenLootBox"), as far as the popups and the
// chest's animation relay meet it: one screen at a time, created when asked for.
// Its cards, its opening sequence and its buttons belong to the chests tab's work;
// until its template exists, asking for it logs and shows nothing.
#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class OpenLootBoxScreen : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "OpenLootBox";

    /// The active screen of the scene, or null.
    static OpenLootBoxScreen* Active();
    /// Creates the screen when none is showing; `openBox` is not read.
    static void Show(bool openBox);
    /// An active chest-opening screen exists in the scene.
    static bool IsShowing();
    /// Raised by the chest's animation events during the opening sequence.
    void StartChestAnimation();

    void OnCreate() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
