/*
 * Keeps one process-wide list of skeletons and advances its active entries once in each
 * AdvanceFrame call. Skeletons enter and leave through Add and Remove, also from inside an Update,
 * so a running pass blanks removed entries and the list is compacted when the outermost pass ends.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/SkeletonAnimation.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {

struct Registry {
    std::vector<SkeletonAnimation*> list;
    int passDepth = 0;
    bool holes = false;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void AnimationSystem::Add(SkeletonAnimation* animation) {
    Registry& r = TheRegistry();
    if (std::find(r.list.begin(), r.list.end(), animation) == r.list.end()) r.list.push_back(animation);
}

void AnimationSystem::Remove(SkeletonAnimation* animation) {
    Registry& r = TheRegistry();
    auto it = std::find(r.list.begin(), r.list.end(), animation);
    if (it == r.list.end()) return;
    if (r.passDepth > 0) {
        // Mid-pass the list must not shift under the loop.
        *it = nullptr;
        r.holes = true;
    } else {
        r.list.erase(it);
    }
}

const std::vector<SkeletonAnimation*>& AnimationSystem::Enabled() { return TheRegistry().list; }

void AnimationSystem::AdvanceFrame(float dt) {
    Registry& r = TheRegistry();
    ++r.passDepth;
    // Fixed before the loop, so entries added by an Update wait for the next pass; indexing is
    // used because such an add may reallocate the list.
    const size_t count = r.list.size();
    for (size_t i = 0; i < count; ++i) {
        SkeletonAnimation* animation = r.list[i];
        if (!animation || !animation->IsActiveAndEnabled()) continue;
        animation->Update(animation->useUnscaledTime ? Time::UnscaledDeltaTime() : dt);
    }
    if (--r.passDepth == 0 && r.holes) {
        std::erase(r.list, nullptr);
        r.holes = false;
    }
}

} // namespace engine
