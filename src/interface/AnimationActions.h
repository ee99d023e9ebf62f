#pragma once
// Relays an animation event to calls bound in the scene: an animator key
// InvokeAnimationAction("Open") on an AnimationActions runs every callback of each
// of its actions named "Open", in list order. A callback names a target object and
// "Type.Method", a registered parameterless method of the target's first component
// of that type; one that finds no such method or component is logged and skipped.
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldTable.h"

namespace engine { class TypeRegistry; }

namespace game {

class AnimationAction {
public:
    /// One callback bound in the scene.
    struct ActionEvent {
        engine::ObjectRef<engine::GameObject> target;
        std::string call; ///< "Type.Method"
        static void Describe(engine::FieldTable<ActionEvent>& t);
    };

    std::string name;
    std::vector<ActionEvent> actionEvent;

    /// Runs every callback in order.
    void InvokeAnimationAction() const;
    static void Describe(engine::FieldTable<AnimationAction>& t);
};

class AnimationActions : public engine::Component {
public:
    std::vector<AnimationAction> events;

    /// Runs the callbacks of every action named `name`; no match does nothing.
    void InvokeAnimationAction(const std::string& name);
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
