#pragma once
// The component that animates a skeleton: it loads the skeleton data named by
// `skeletonData` (a resource path) when it is created, owns the Skeleton and its
// AnimationState, and is advanced every frame by the AnimationSystem after the
// frame hooks, by the game-time delta (or the real delta with `useUnscaledTime`)
// times `timeScale`. A SkeletonRenderer on the same object draws it.
//
// Each Update(delta): the state advances and the animation events are delivered.
// The pose follows when the skeleton is next read or changed (drawn, or a bone
// looked up, events' listeners included): it is applied, `onUpdateLocal` listeners
// may adjust bones, and world transforms are computed. A skeleton nobody draws or
// reads costs no posing.
//
// Scene fields: {"type": "SkeletonAnimation", "skeletonData": "Demo/StickFigure",
// "initialSkin": "", "animation": "Walk", "loop": true, "timeScale": 1,
// "useUnscaledTime": false, "flipX": false}
#include <memory>
#include <string>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/object/Component.h"
#include "engine/object/Event.h"
#include "engine/object/FieldCodec.h"

namespace engine {

class TypeRegistry;

class SkeletonAnimation : public Component, private PoseSource {
public:
    ResourceRef skeletonData;
    std::string initialSkin;
    std::string animationName;
    bool loop = true;
    /// Multiplies the delta of every Update (0 freezes the skeleton).
    float timeScale = 1;
    /// Advance by real time, so the skeleton moves while the game is paused.
    bool useUnscaledTime = false;
    bool initialFlipX = false;

    ~SkeletonAnimation() override;

    /// Whether the skeleton is built (its data loaded).
    bool IsValid() const { return skeleton != nullptr; }
    /// Null until built.
    Skeleton* GetSkeleton() const { return skeleton.get(); }
    AnimationState* State() const { return state.get(); }

    /// Builds the skeleton from `skeletonData` (once, or again when `overwrite`;
    /// a rebuild drops the state's listeners, so never rebuild from one of them). A
    /// missing resource is logged and leaves the component without a skeleton.
    void Initialize(bool overwrite = false);
    /// Builds from data in hand (tests, code-made skeletons).
    void Initialize(std::shared_ptr<const SkeletonData> data);

    /// Advances by `delta` × timeScale and delivers the events; the pose waits until needed.
    void Update(float delta);

    /// After the pose is applied and before world transforms: bones may be changed here.
    Event<SkeletonAnimation&> onUpdateLocal;
    /// What an onUpdateLocal listener sets has changed: the pose is applied again
    /// (with the listeners) when the skeleton is next read or drawn.
    void InvalidatePose() { poseDirty = skeleton && state; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    /// The pose of the last update, applied when the skeleton is first read or changed.
    void EnsurePose() override;

    bool poseDirty = false;
    uint64_t posedChanges = 0; ///< the state's TrackChanges when the pose was made
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
};

} // namespace engine
