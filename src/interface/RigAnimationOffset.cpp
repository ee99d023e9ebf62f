/*
 * Moves a skeleton's first track ahead once, at start.
 */
#include "interface/RigAnimationOffset.h"

#include "engine/anim/SkeletonAnimation.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace game {

void RigAnimationOffset::Start() {
    auto* skeleton = Owner().GetComponent<engine::SkeletonAnimation>();
    if (!skeleton || !skeleton->State()) return;
    // Track 0 must already hold an animation when Start runs; otherwise the offset is dropped, as
    // nothing tries again later.
    if (engine::TrackEntry* entry = skeleton->State()->GetCurrent(0)) entry->SetTrackTime(offset);
}

void RigAnimationOffset::Register(engine::TypeRegistry& registry) {
    registry.Add<RigAnimationOffset>("RigAnimationOffset")
        .Field("offset", &RigAnimationOffset::offset, "seconds into track 0 the skeleton starts");
}

} // namespace game
