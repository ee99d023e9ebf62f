/*
 * Turns an action name into calls on scene objects. AnimationActions picks the matching actions
 * from a copy of its list, and each AnimationAction resolves its callbacks through the type
 * registry at the moment of the call, so nothing is cached between events.
 */
#include "interface/AnimationActions.h"

#include <string_view>

#include "engine/anim/AnimatorTargets.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void AnimationAction::ActionEvent::Describe(engine::FieldTable<ActionEvent>& t) {
    t.Field("target", &ActionEvent::target, "object whose component is called")
        .Field("call", &ActionEvent::call, "\"Type.Method\": a registered method of the target's component");
}

void AnimationAction::Describe(engine::FieldTable<AnimationAction>& t) {
    t.Field("name", &AnimationAction::name, "the action name animation events use")
        .Field("actionEvent", &AnimationAction::actionEvent, "callbacks run in order");
}

void AnimationAction::InvokeAnimationAction() const {
    for (const ActionEvent& callback : actionEvent) {
        const std::string_view call = callback.call;
        // Split at the first dot: "Door.Open" has dot = 4, giving type "Door" and method "Open".
        // Without a dot the type stays null, which ends in the warning below.
        const size_t dot = call.find('.');
        const engine::TypeInfo* type =
            dot == std::string_view::npos ? nullptr : engine::TypeRegistry::Current().Find(call.substr(0, dot));
        const engine::MethodInfo* method = type ? type->FindMethod(call.substr(dot + 1)) : nullptr;
        engine::GameObject* target = callback.target.Get();
        engine::Component* receiver = nullptr;
        // IsA also accepts a component of a derived type, so a callback may name a base type; the
        // first match in component order receives the call.
        if (target && type)
            for (auto& component : target->Components())
                if (const engine::TypeInfo* own = component->Type(); own && own->IsA(*type)) {
                    receiver = component.get();
                    break;
                }
        // A broken callback is skipped, and those after it still run.
        if (!method || !receiver) {
            engine::Log::Warning("AnimationAction \"", name, "\": nothing to call for \"", callback.call, "\"");
            continue;
        }
        method->call(*receiver);
    }
}

void AnimationActions::InvokeAnimationAction(const std::string& name) {
    // A copy: a callback may change this list (or destroy this object).
    const std::vector<AnimationAction> actions = events;
    // There is no break after a match, because several actions may share a name.
    for (const AnimationAction& action : actions)
        if (action.name == name) action.InvokeAnimationAction();
}

void AnimationActions::Register(engine::TypeRegistry& registry) {
    registry.Add<AnimationActions>("AnimationActions")
        .Field("events", &AnimationActions::events, "named actions animation events run");
    // Registered with the animator's targets because it takes the event's text, unlike the
    // parameterless methods a callback can name.
    engine::AnimatorTargets::AddTextMethod<AnimationActions>("InvokeAnimationAction",
                                                             &AnimationActions::InvokeAnimationAction);
}

} // namespace game
