#pragma once
// A named thing in a scene: a tag, an active flag, a Transform and an ordered list
// of components. Active in hierarchy = active and every parent active. Objects are
// made with Create or by instantiating a template and freed by Destroy, which only
// marks them: the end-of-frame flush runs their disable and destroy hooks and frees
// them, so nothing disappears in the middle of an iteration.
#include <memory>
#include <string>
#include <string_view>
#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/object/Handle.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"

namespace engine {

class Component;
class Scene;
struct TypeInfo;

namespace detail {
/// dynamic_cast<T*>, remembered per most-derived kind: the cast walks the class tree
/// comparing names, and the display's layout alone asks it thousands of times a frame
/// of the same few kinds. Every object of one kind has the same layout, so the kind
/// decides both the answer and the pointer's adjustment.
template <typename T, typename From> T* KindCast(From* from) {
    struct Memo {
        const std::type_info* kind;
        int32_t offset;
        bool isA;
    };
    // Open addressing by the kind's address; a full table just stops remembering.
    constexpr unsigned SIZE = 128;
    static thread_local Memo memo[SIZE];
    static thread_local unsigned used;
    if (!from) return nullptr;
    const std::type_info* kind = &typeid(*from);
    unsigned slot = static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(kind) >> 4) * 0x9E3779B1u) % SIZE;
    for (unsigned probe = 0; probe < SIZE; ++probe, slot = (slot + 1) % SIZE) {
        const Memo& m = memo[slot];
        if (m.kind == kind)
            return m.isA ? reinterpret_cast<T*>(reinterpret_cast<char*>(from) + m.offset) : nullptr;
        if (!m.kind) break;
    }
    T* to = dynamic_cast<T*>(from);
    if (used < SIZE * 3 / 4 && !memo[slot].kind) {
        memo[slot] = {kind, static_cast<int32_t>(to ? reinterpret_cast<char*>(to) - reinterpret_cast<char*>(from) : 0),
                      to != nullptr};
        ++used;
    }
    return to;
}
} // namespace detail

class GameObject final : public Object {
public:
    /// A new active object in the active scene, or under `parent` (and in its scene).
    static GameObject* Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    /// Layer name for drawing and physics filters ("Default" unless set).
    const std::string& Layer() const { return layer; }
    void SetLayer(std::string value) { layer = std::move(value); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    /// Runs the creation and enable hooks of everything that becomes active (creation
    /// first, for a component's first activation), or the disable hooks of everything
    /// that becomes inactive, whose routines end.
    void SetActive(bool active);

    Transform& GetTransform() { return transform; }
    const Transform& GetTransform() const { return transform; }
    GameObject* Parent() const { return transform.Parent(); }
    Scene* GetScene() const { return scene; }

    // Components ------------------------------------------------------------------
    template <typename T> T* AddComponent() {
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// Adds a component made by the type registry's factory; null (logged) for an unknown type.
    Component* AddComponent(std::string_view typeName);
    /// Adds an already made component (the template loader sets fields first).
    /// `runHooks` false defers its creation and enable hooks to the caller
    /// (the loader runs them once the whole tree is built).
    Component* Attach(std::unique_ptr<Component> component, bool runHooks = true);

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <typename T> T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = detail::KindCast<T>(c.get()); t && !IsMarked(c.get())) return t;
        return nullptr;
    }
    /// Depth-first pre-order over this object and its children.
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject& object) {
            found = object.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components)
            if (auto* t = detail::KindCast<T>(c.get()); t && !IsMarked(c.get())) out.push_back(t);
        return out;
    }
    /// Calls `visit` with each component of type T, as GetComponents lists them,
    /// without building a list (for work done every frame).
    template <typename T, typename Visit> void ForEachComponent(Visit&& visit) const {
        for (auto& c : components)
            if (auto* t = detail::KindCast<T>(c.get()); t && !IsMarked(c.get())) visit(t);
    }
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject& object) {
            for (T* t : object.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <typename T> T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->Parent())
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Lookups ---------------------------------------------------------------------
    /// A descendant by name path relative to this object ("Panel/Button"); null when absent.
    GameObject* FindChild(std::string_view path) const;
    /// The path from the scene root ("Canvas/Panel/Button").
    std::string Path() const;
    /// An object by name path from the roots of the active scene, then of the
    /// persistent objects; inactive objects are found too. A leading "/" is allowed.
    static GameObject* Find(std::string_view path);
    /// The first active object with the tag, in creation order; null when none.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindAllWithTag(std::string_view tag);

    /// Marks the object and its children for destruction at the end of the frame.
    static void Destroy(GameObject* object);
    /// Keeps a root object (re-parented to the root when needed) across scene changes.
    static void DontDestroyOnLoad(GameObject* object);

    /// Pre-order walk; the visitor returns false to stop. Children of inactive objects
    /// are skipped unless `includeInactive`.
    template <typename F> bool VisitTree(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy) return true;
        if (destroying) return true;
        if (!visit(*this)) return false;
        for (GameObject* child : transform.Children())
            if (!child->VisitTree(includeInactive, visit)) return false;
        return true;
    }

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;
    explicit GameObject(std::string name);
    static bool IsMarked(const Component* c);

    /// Recomputes activeInHierarchy below here after a change of activity or parent,
    /// running the hooks of what changed.
    void PropagateActive(bool parentActive);
    void MarkDestroying();

    std::string name;
    std::string tag = "Untagged";
    std::string layer = "Default";
    bool activeSelf = true;
    bool activeInHierarchy = false;
    Transform transform{*this};
    std::vector<std::unique_ptr<Component>> components;
    Scene* scene = nullptr;
};

} // namespace engine
