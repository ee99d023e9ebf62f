/*
 * Swaps a card's two groups of objects and can fire a trigger on those that come in. The switch
 * goes one way: no method here brings the earlier look back.
 */
#include "menus/UpgradeBox.h"

#include "engine/anim/Animator.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void UpgradeBox::SetUpgraded(bool skipAnimation) {
    for (auto& ref : disableOnceUpgraded)
        if (engine::GameObject* object = ref.Get()) object->SetActive(false);
    for (auto& ref : enableOnceUpgraded) {
        engine::GameObject* object = ref.Get();
        if (!object) continue;
        object->SetActive(true);
        if (skipAnimation) continue;
        // Sent after the object is switched on. An object without an animator simply appears.
        if (auto* animator = object->GetComponentInChildren<engine::Animator>(true)) animator->SetTrigger(FULLY_UPGRADED_TRIGGER);
    }
}

void UpgradeBox::Register(engine::TypeRegistry& registry) {
    registry.Add<UpgradeBox>("UpgradeBox")
        .Field("disableOnceUpgraded", &UpgradeBox::disableOnceUpgraded, "hidden when the upgrade is at its maximum")
        .Field("enableOnceUpgraded", &UpgradeBox::enableOnceUpgraded, "shown when the upgrade is at its maximum");
}

} // namespace game
