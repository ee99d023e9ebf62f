#pragma once
// Binds a button to a method callable by name: {"type": "ButtonCall", "call":
// "Game.Restart"} on an object with a Button calls Game's registered method
// "Restart" on each click. The receiver is the nearest component of that type on the
// button's object or above it, else the first one in the loaded scenes (the active
// scene, then the persistent objects). A call that names no registered type or
// method, or finds no receiver, is logged and does nothing. With `hideAncestor` a
// click also deactivates the nearest object of that name above the button (a
// screen's close or resume button), and `call` may then be empty. A method that
// takes one value gets `argument` (a whole number or a text, as the method takes):
// {"call": "CampaignMenu.StartNewCampaignWithDifficulty", "argument": "1"}.
#include <string>

#include "engine/object/Component.h"

namespace engine { class TypeRegistry; }

namespace game {

class ButtonCall : public engine::Component {
public:
    /// "Type.Method".
    std::string call;
    /// The value passed to a method that takes one ("" for none).
    std::string argument;
    /// The name of an ancestor object to deactivate on each click ("" for none).
    std::string hideAncestor;

    void OnCreate() override;
    /// What a click does (tests may call it directly).
    void Run();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
