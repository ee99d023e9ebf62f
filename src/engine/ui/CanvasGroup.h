#pragma once
// Settings for a whole subtree of the interface: its alpha (multiplied down the
// tree), whether its widgets are interactable, and whether it takes pointers at all
// (blocksRaycasts false lets them through to what lies below: a faded-out popup).
#include "engine/object/Component.h"

namespace engine {

class GameObject;
class TypeRegistry;

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    /// False when an enabled group on `object` or above it is not interactable.
    static bool InteractableAt(const GameObject& object);

    static void Register(TypeRegistry& registry);
};

} // namespace engine
