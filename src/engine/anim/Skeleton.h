#pragma once
// A skeleton instance: bones with writable local values and computed world
// transforms, slots with their attachments and colours, the current skin, and the
// horizontal and vertical flips. World transforms and bounds are in the skeleton's
// space, which its renderer maps through its object's transform; flips apply at the
// root, so drawing and bone world positions both see them. Call
// UpdateWorldTransform after changing local values (AnimationState::Apply does).
//
// Lookups of attachments by name try the current skin, then the default skin.
// Misuse by name (an unknown slot, attachment or skin) answers false with the
// reason in `error` and changes nothing; the caller decides whether to log it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Bone.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/Slot.h"

namespace engine {

/// An owner that applies a skeleton's pose only when someone needs it (a skeleton
/// nobody draws or reads is never posed): the skeleton asks it before every read or
/// change of its bones and slots.
class PoseSource {
public:
    virtual void EnsurePose() = 0;

protected:
    ~PoseSource() = default;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& Data() const { return *data; }
    const std::shared_ptr<const SkeletonData>& SharedData() const { return data; }

    std::vector<Bone>& Bones() {
        Posed();
        return bones;
    }
    const std::vector<Bone>& Bones() const {
        Posed();
        return bones;
    }
    /// Slots in draw order.
    std::vector<Slot>& Slots() {
        Posed();
        return slots;
    }
    const std::vector<Slot>& Slots() const {
        Posed();
        return slots;
    }

    Bone* FindBone(std::string_view name);
    Slot* FindSlot(std::string_view name);
    int FindSlotIndex(std::string_view name) const { return data->FindSlot(name); }

    bool flipX = false;
    bool flipY = false;

    void UpdateWorldTransform();
    void SetToSetupPose() {
        SetBonesToSetupPose();
        SetSlotsToSetupPose();
    }
    void SetBonesToSetupPose();
    /// Colours and attachments back to the setup values (attachments looked up
    /// through the current skin, then the default).
    void SetSlotsToSetupPose();

    /// Switches skin; slots keep attachments of the same name from the new skin. An
    /// empty name leaves only the default skin. False (with `error`) for an unknown skin.
    bool SetSkin(std::string_view name, std::string* error = nullptr);
    /// The current skin; null for the default only.
    const Skin* GetSkin() const { return skin; }

    /// The attachment `attachment` of `slot` through the skins; null (with `error`) when
    /// either is missing.
    const Attachment* GetAttachment(std::string_view slot, std::string_view attachment,
                                    std::string* error = nullptr) const;
    const Attachment* GetAttachment(int slotIndex, std::string_view attachment) const;
    /// Shows the named attachment in the named slot; false (with `error`) when either
    /// is missing.
    bool SetAttachment(std::string_view slot, std::string_view attachment, std::string* error = nullptr);
    /// Empties the named slot; false (with `error`) when there is no such slot.
    bool EmptyAttachment(std::string_view slot, std::string* error = nullptr);

    /// A bone's world position (skeleton space); false (position untouched) when missing.
    bool BoneWorldPosition(std::string_view bone, Vec2& out) const;

    /// The box around everything the slots draw (skeleton space, world transforms as
    /// last computed); false when nothing is drawn.
    bool GetBounds(Vec2& min, Vec2& max) const;

    /// An animation by name: those added to this instance first, then the data's.
    /// Null for an unknown name (a normal answer, not logged).
    const Animation* FindAnimation(std::string_view name) const;
    std::shared_ptr<const Animation> FindAnimationShared(std::string_view name) const;
    /// Makes `animation` playable by its name on this instance (replacing one of the
    /// same name added before; it hides a data animation of that name).
    void AddAnimation(std::shared_ptr<const Animation> animation);

    /// The owner asked before every read or change (null: the skeleton is always posed).
    void SetPoseSource(PoseSource* source) { poseSource = source; }

private:
    void Posed() const {
        if (poseSource) poseSource->EnsurePose();
    }

    PoseSource* poseSource = nullptr;
    std::shared_ptr<const SkeletonData> data;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    const Skin* skin = nullptr;
    std::vector<std::shared_ptr<const Animation>> ownAnimations;
};

} // namespace engine
