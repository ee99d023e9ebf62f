/*
 * Advances an animation state on each update but puts off posing the bones until the skeleton is
 * read. Initialize builds the skeleton and its state, makes this component the pose source and
 * shows a first pose. Update then only moves the state on and marks the pose dirty, and EnsurePose
 * does the posing. Until a build succeeds, both return without doing anything.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"

namespace engine {

SkeletonAnimation::~SkeletonAnimation() { AnimationSystem::Remove(this); }

void SkeletonAnimation::Initialize(bool overwrite) {
    // A failed load returns before anything is replaced, so with overwrite the previous skeleton
    // stays in use.
    if (skeleton && !overwrite) return;
    if (skeletonData.Empty()) {
        Log::Warning("SkeletonAnimation on ", Owner().Path(), " names no skeleton data");
        return;
    }
    auto data = SkeletonData::Load(skeletonData.path);
    if (!data) {
        Log::Warning("SkeletonAnimation on ", Owner().Path(), ": no skeleton data \"", skeletonData.path, "\"");
        return;
    }
    Initialize(std::move(data));
}

void SkeletonAnimation::Initialize(std::shared_ptr<const SkeletonData> data) {
    // The state is built on a reference to the skeleton, so it goes before the skeleton is
    // replaced.
    state.reset();
    skeleton = std::make_unique<Skeleton>(std::move(data));
    state = std::make_unique<AnimationState>(*skeleton);
    poseDirty = false;
    posedChanges = 0;
    skeleton->SetPoseSource(this);
    skeleton->flipX = initialFlipX;
    if (!initialSkin.empty()) {
        std::string error;
        if (!skeleton->SetSkin(initialSkin, &error)) Log::Warning("SkeletonAnimation on ", Owner().Path(), ": ", error);
    }
    skeleton->SetToSetupPose();
    if (!animationName.empty()) {
        if (TrackEntry* entry = state->SetAnimation(0, animationName, loop)) {
            // Shows the first pose at once; its events still come with the first update.
            entry->GetAnimation().Apply(*skeleton, 0, loop);
        }
    }
    // This first pose bypasses EnsurePose, so onUpdateLocal is not invoked for it here.
    skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::Update(float delta) {
    if (!skeleton) return;
    state->Advance(delta * timeScale);
    // Set before the events go out, so a listener that reads a bone gets the new pose, not the
    // last one.
    poseDirty = true;
    state->DeliverEvents();
}

void SkeletonAnimation::EnsurePose() {
    if (!skeleton || !state) return;
    // A track set or cleared after the pose was made leaves it out of date too.
    if (!poseDirty && state->TrackChanges() == posedChanges) return;
    poseDirty = false; // first: posing reads the skeleton, which asks again
    // Taken before the listeners run: if one changes a track, the counts differ and the next read
    // poses again.
    posedChanges = state->TrackChanges();
    state->ApplyPoseOnly();
    onUpdateLocal.Invoke(*this);
    skeleton->UpdateWorldTransform();
}

void SkeletonAnimation::OnCreate() {
    // Without a path the skeleton is built by code (Initialize with data).
    if (!skeletonData.Empty()) Initialize();
}

void SkeletonAnimation::OnEnable() { AnimationSystem::Add(this); }

void SkeletonAnimation::OnDisable() { AnimationSystem::Remove(this); }

void SkeletonAnimation::Register(TypeRegistry& registry) {
    // Scene files use these keys, and "animation" and "flipX" differ from their members' names.
    registry.Add<SkeletonAnimation>("SkeletonAnimation")
        .Field("skeletonData", &SkeletonAnimation::skeletonData, "resource path of the skeleton's JSON")
        .Field("initialSkin", &SkeletonAnimation::initialSkin, "skin set when built (\"\": the default)")
        .Field("animation", &SkeletonAnimation::animationName, "animation set on track 0 when built")
        .Field("loop", &SkeletonAnimation::loop, "whether that animation loops")
        .Field("timeScale", &SkeletonAnimation::timeScale, "multiplies the skeleton's delta")
        .Field("useUnscaledTime", &SkeletonAnimation::useUnscaledTime, "advance by real time (moves while paused)")
        .Field("flipX", &SkeletonAnimation::initialFlipX, "mirror the skeleton when built");
}

} // namespace engine
