/*
 * Applies a list of slot and attachment names to the object's skeleton at start, reporting what it
 * could not apply.
 */
#include "interface/RigSlots.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RigSlots::SlotSettings::Describe(engine::FieldTable<SlotSettings>& t) {
    t.Field("slot", &SlotSettings::slot, "skeleton slot name").Field("attachment", &SlotSettings::attachment, "attachment shown in it");
}

void RigSlots::Start() {
    auto* animation = Owner().GetComponent<engine::SkeletonAnimation>();
    engine::Skeleton* skeleton = animation ? animation->GetSkeleton() : nullptr;
    if (!skeleton) {
        // An empty list asks for nothing, so a missing skeleton is then no cause for a warning.
        if (!rigSlots.empty()) engine::Log::Warning("RigSlots on \"", Owner().Name(), "\": no skeleton");
        return;
    }
    // Entries apply in order, so when two name the same slot the later valid one shows. A failed
    // entry does not stop those after it.
    for (const SlotSettings& entry : rigSlots) {
        std::string error;
        if (!skeleton->SetAttachment(entry.slot, entry.attachment, &error))
            engine::Log::Warning("RigSlots on \"", Owner().Name(), "\": ", error);
    }
}

void RigSlots::Register(engine::TypeRegistry& registry) {
    registry.Add<RigSlots>("RigSlots").Field("rigSlots", &RigSlots::rigSlots, "slot and attachment pairs shown at start");
}

} // namespace game
