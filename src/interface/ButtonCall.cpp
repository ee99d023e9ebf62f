/*
 * Turns a button click into a method call named by text, looked up in the type registry. OnCreate
 * hooks Run to the button on the same object. Run first hides an ancestor if one is named, then
 * splits the call into type and method, finds a receiver and invokes it. A lookup that fails logs
 * a warning and ends the click without a call.
 */
#include "interface/ButtonCall.h"

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace game {

namespace {
// IsA also accepts derived types, so a call may name a base type; components without type
// information are skipped.
engine::Component* FindOn(const engine::GameObject& object, const engine::TypeInfo& type) {
    for (auto& component : object.Components())
        if (const engine::TypeInfo* own = component->Type(); own && own->IsA(type)) return component.get();
    return nullptr;
}

engine::Component* FindInScene(const engine::Scene& scene, const engine::TypeInfo& type) {
    engine::Component* found = nullptr;
    for (engine::GameObject* root : scene.Roots()) {
        root->VisitTree(true, [&](const engine::GameObject& object) {
            found = FindOn(object, type);
            // Returning false once something is found ends the visit, so the first match is kept.
            return found == nullptr;
        });
        if (found) return found;
    }
    return nullptr;
}
} // namespace

void ButtonCall::OnCreate() {
    if (auto* button = Owner().GetComponent<engine::Button>()) button->onClick.AddListener(this, [this] { Run(); });
    else engine::Log::Warning("ButtonCall (", Owner().Path(), "): no Button on the object for \"", call, "\"");
}

void ButtonCall::Run() {
    if (!hideAncestor.empty()) {
        // The search starts at the parent, so the button's own object is never the one hidden, and
        // the nearest ancestor of that name wins.
        engine::GameObject* object = Owner().Parent();
        while (object && object->Name() != hideAncestor) object = object->Parent();
        if (object) object->SetActive(false);
        else engine::Log::Warning("ButtonCall (", Owner().Path(), "): no ancestor \"", hideAncestor, "\"");
        // An empty call is fine for a button that just hides something; without hideAncestor it
        // reaches the warning below.
        if (call.empty()) return;
    }
    const size_t dot = call.find('.');
    if (dot == std::string::npos) {
        engine::Log::Warning("ButtonCall (", Owner().Path(), "): \"", call, "\" is not Type.Method");
        return;
    }
    // "AwardStarsPopup.Remove" splits at the first dot into the type "AwardStarsPopup" and the
    // method "Remove".
    const std::string typeName = call.substr(0, dot);
    const std::string methodName = call.substr(dot + 1);
    const engine::TypeInfo* type = engine::TypeRegistry::Current().Find(typeName);
    const engine::MethodInfo* method = type ? type->FindMethod(methodName) : nullptr;
    if (!method) {
        engine::Log::Warning("ButtonCall (", Owner().Path(), "): no method \"", call, "\"");
        return;
    }
    engine::Component* receiver = nullptr;
    // Walking up from the button picks the nearest receiver, so a button inside a popup acts on
    // that popup before any other instance in the scene.
    for (const engine::GameObject* object = &Owner(); object && !receiver; object = object->Parent())
        receiver = FindOn(*object, *type);
    if (!receiver) {
        engine::SceneManager& scenes = engine::Engine::Require().Scenes();
        receiver = FindInScene(scenes.ActiveScene(), *type);
        // Objects kept across scene loads are searched last.
        if (!receiver) receiver = FindInScene(scenes.PersistentScene(), *type);
    }
    if (!receiver) {
        engine::Log::Warning("ButtonCall (", Owner().Path(), "): no ", typeName, " for \"", call, "\"");
        return;
    }
    if (method->callWithArgument) method->callWithArgument(*receiver, argument);
    else {
        if (!argument.empty())
            engine::Log::Warning("ButtonCall (", Owner().Path(), "): \"", call, "\" takes no argument; \"", argument,
                                 "\" is ignored");
        method->call(*receiver);
    }
}

void ButtonCall::Register(engine::TypeRegistry& registry) {
    registry.Add<ButtonCall>("ButtonCall")
        .Field("call", &ButtonCall::call, "Type.Method called on each click")
        .Field("argument", &ButtonCall::argument, "the value passed to a method that takes one")
        .Field("hideAncestor", &ButtonCall::hideAncestor, "name of an ancestor deactivated on each click");
}

} // namespace game
