/*
 * Registers the group's settings and answers whether a widget may react, by walking from its
 * object up through its parents. One enabled group that forbids it decides; a group nearer the
 * widget cannot allow it again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
            if (g->Enabled() && !g->interactable) return false;
    return true;
}

void CanvasGroup::Register(TypeRegistry& registry) {
    registry.Add<CanvasGroup>("CanvasGroup")
        .Field("alpha", &CanvasGroup::alpha, "multiplies the subtree's alpha")
        .Field("interactable", &CanvasGroup::interactable, "the subtree's widgets react")
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts, "the subtree takes pointers");
}

} // namespace engine
