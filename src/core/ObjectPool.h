#pragma once
// Ready copies of one template. A copy is free while it is inactive; Get activates
// the first free copy (making one more when none is free). Copies that their own
// code destroyed are dropped, never handed out again.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Handle.h"

namespace engine { class GameObject; }

namespace game {

class ObjectPool {
public:
    /// `templatePath` is the template's resource path; the copies are made inactive
    /// under `parent` (a holder of the scene) or as roots of the active scene.
    ObjectPool(std::string templatePath, int32_t initialSize, engine::GameObject* parent = nullptr);

    /// A free copy, activated; null when the template cannot be instantiated.
    engine::GameObject* Get();
    /// One more copy (inactive as made), appended; null when it cannot be made.
    engine::GameObject* Grow();

    const std::string& TemplatePath() const { return templatePath; }
    /// Live copies made so far, in creation order.
    std::vector<engine::GameObject*> Copies() const;

private:
    std::string templatePath;
    engine::Handle<engine::GameObject> parent;
    std::vector<engine::Handle<engine::GameObject>> pool;
};

} // namespace game
