#pragma once
// A scene: the root objects loaded together from one scene file, and closed
// together when another scene takes over. Persistent objects live in the engine's
// persistent scene, which never closes.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name) : name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    /// Root objects in creation order (destroying ones included until they are freed).
    const std::vector<GameObject*>& Roots() const { return roots; }
    /// The first root with this name; null when none.
    GameObject* FindRoot(std::string_view rootName) const;

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class Engine;
    void AddRoot(GameObject* object);
    void RemoveRoot(GameObject* object);

    std::string name;
    std::vector<GameObject*> roots;
};

} // namespace engine
