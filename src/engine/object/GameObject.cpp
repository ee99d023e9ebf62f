/*
 * Builds the object tree, switches parts of it on and off, searches it by path or tag, and starts
 * its destruction. A new object is registered with the engine, then linked under a parent or into
 * the active scene's roots. Activity changes and component hooks are passed to the engine.
 * Destruction here only sets flags down the tree and asks for a flush, so the lookups have to skip
 * marked objects that are still linked.
 */
#include "engine/object/GameObject.h"

#include <cassert>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/Component.h"
#include "engine/object/Scene.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

namespace {
// "a/b/c" → the descendant named c under b under a; empty parts are skipped.
GameObject* FindBelow(const std::vector<GameObject*>& level, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (GameObject* object : level) {
        // Siblings may share a name, so a failed branch does not end the search: with two objects
        // "a", "a/b" is also tried under the second when the first has no "b".
        if (object->IsDestroying() || object->Name() != head) continue;
        if (rest.empty()) return object;
        if (GameObject* found = FindBelow(object->GetTransform().Children(), rest)) return found;
    }
    return nullptr;
}
} // namespace

GameObject::GameObject(std::string name) : name(std::move(name)) {}

// Defined here because the component list's deleter needs the complete Component type, which the
// header only forward-declares.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine& engine = Engine::Require();
    auto* object = new GameObject(std::move(name));
    engine.RegisterObject(object);
    if (parent) {
        object->transform.parent = parent;
        parent->transform.children.push_back(object);
        object->scene = parent->scene;
        // Copied directly, with no hooks to run, because the new object has no components yet.
        object->activeInHierarchy = parent->activeInHierarchy;
    } else {
        object->scene = &engine.Scenes().ActiveScene();
        object->scene->AddRoot(object);
        object->activeInHierarchy = true;
    }
    return object;
}

bool GameObject::IsMarked(const Component* c) { return c->IsDestroying(); }

Component* GameObject::AddComponent(std::string_view typeName) {
    auto component = TypeRegistry::Current().Create(typeName);
    if (!component) return nullptr;
    return Attach(std::move(component));
}

Component* GameObject::Attach(std::unique_ptr<Component> component, bool runHooks) {
    // The component must not belong to an object already; ownership moves into `components`, while
    // `raw` stays valid when that vector grows.
    assert(component && !component->gameObject);
    Component* raw = component.get();
    raw->gameObject = this;
    components.push_back(std::move(component));
    Engine& engine = Engine::Require();
    engine.RegisterComponent(raw);
    // A component added to an object already marked is marked too, so GetComponent does not return
    // it.
    if (destroying) raw->destroying = true;
    if (runHooks) {
        // Creation comes before Sync so that OnCreate precedes OnEnable.
        engine.CreateIfActive(raw);
        engine.Sync(raw);
    }
    return raw;
}

void GameObject::SetActive(bool active) {
    if (activeSelf == active) return;
    activeSelf = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    PropagateActive(Parent() ? Parent()->activeInHierarchy : true);
}

void GameObject::PropagateActive(bool parentActive) {
    Engine::Require().UpdateActivity(*this, parentActive);
}

void GameObject::MarkDestroying() {
    destroying = true;
    for (auto& c : components) c->destroying = true;
    // Recursion marks the whole subtree at once, but no hooks run and nothing is unlinked here.
    for (GameObject* child : transform.children) child->MarkDestroying();
}

GameObject* GameObject::FindChild(std::string_view path) const { return FindBelow(transform.Children(), path); }

std::string GameObject::Path() const {
    std::string path = name;
    // Grows from the leaf upwards: "Button", then "Panel/Button", then "Canvas/Panel/Button".
    for (const GameObject* p = Parent(); p; p = p->Parent()) path = p->name + "/" + path;
    return path;
}

GameObject* GameObject::Find(std::string_view path) {
    Engine& engine = Engine::Require();
    if (GameObject* found = FindBelow(engine.Scenes().ActiveScene().Roots(), path)) return found;
    return FindBelow(engine.Scenes().PersistentScene().Roots(), path);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* object : Engine::Require().objects)
        if (object && object->activeInHierarchy && !object->destroying && object->tag == tag) return object;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindAllWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* object : Engine::Require().objects)
        if (object && object->activeInHierarchy && !object->destroying && object->tag == tag) out.push_back(object);
    return out;
}

void GameObject::Destroy(GameObject* object) {
    // Destroying null or an object already marked does nothing, so repeated calls are harmless.
    if (!object || object->destroying) return;
    object->MarkDestroying();
    Engine::Require().flushNeeded = true;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object || object->destroying) return;
    Engine& engine = Engine::Require();
    // Only roots can be listed in a scene, so a child is detached before it is moved.
    if (object->Parent()) object->transform.SetParent(nullptr, true);
    Scene& persistent = engine.Scenes().PersistentScene();
    if (object->scene == &persistent) return;
    if (object->scene) object->scene->RemoveRoot(object);
    persistent.AddRoot(object);
    // Inactive descendants are included, so they change scene with the root. The cast is needed
    // because VisitTree passes const objects.
    object->VisitTree(true, [&](const GameObject& o) {
        const_cast<GameObject&>(o).scene = &persistent;
        return true;
    });
}

} // namespace engine
