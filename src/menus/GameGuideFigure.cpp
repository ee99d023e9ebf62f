/*
 * Borrows a unit's looks from a temporary copy of its template. Start creates the copy, reads the
 * price, skeleton, skin and pose from it into the graphic on its own object, and destroys it
 * again, on the failure path too. All the work happens once, in Start.
 */
#include "menus/GameGuideFigure.h"

#include "core/Unit.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/content/Templates.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace game {

void GameGuideFigure::Start() {
    const std::string path = "Units/" + unit;
    engine::Templates* templates = engine::Templates::Current();
    // Instantiated like the armory's previews, then only read: it never starts.
    engine::GameObject* object =
        templates && templates->Resolve(path) ? templates->Instantiate(path) : nullptr;
    // Switched off at once so the unit doesn't come to life on the page; the lookups below pass
    // true to search the inactive object.
    if (object) object->SetActive(false);
    Unit* source = object ? object->GetComponentInChildren<Unit>(true) : nullptr;
    auto* graphic = Owner().GetComponent<engine::SkeletonGraphic>();
    if (!source || !graphic) {
        engine::Log::Warning("GameGuide: no unit template \"", path, "\"; its figure stays hidden");
        if (graphic) graphic->Owner().SetActive(false);
        if (object) engine::GameObject::Destroy(object);
        return;
    }
    if (engine::Text* text = cost.Get()) text->SetText(std::to_string(source->cost));

    std::string pose = animation;
    // A pose set in the scene wins. If the unit has no stand animation either, the pose stays
    // empty and no animation is set below.
    if (pose.empty() && !source->StandAnimations().empty()) pose = source->StandAnimations().front();
    const auto* figure = source->Owner().GetComponentInChildren<engine::SkeletonAnimation>(true);
    if (figure && figure->skeletonData.path != graphic->skeletonData.path) {
        // The scene's animation may not exist on the kind's own skeleton (the giant's).
        graphic->skeletonData = figure->skeletonData;
        // The pose goes in before Initialize, so the rebuilt graphic begins with a name meant for
        // its new skeleton.
        graphic->animationName = pose;
        graphic->Initialize(true);
    }
    // A graphic that isn't ready leaves dressed false, although the price is already shown.
    if (graphic->IsReady()) {
        engine::Skeleton* rig = graphic->GetSkeleton();
        rig->SetSlotsToSetupPose();
        if (!source->skin.empty()) rig->SetSkin(source->skin);
        // The unit's pieces go on last, since resetting the slots or changing the skin afterwards
        // could undo them.
        source->SetSlots(graphic);
        if (!pose.empty()) graphic->State()->SetAnimation(0, pose, true);
        dressed = true;
    }
    engine::GameObject::Destroy(object);
}

void GameGuideFigure::Register(engine::TypeRegistry& registry) {
    using F = GameGuideFigure;
    registry.Add<F>("GameGuideFigure")
        .Field("unit", &F::unit, "the kind's template name under Units")
        .Field("animation", &F::animation, "the pose; empty: the kind's first stand animation")
        .Field("cost", &F::cost, "the text that shows the kind's price");
}

} // namespace game
