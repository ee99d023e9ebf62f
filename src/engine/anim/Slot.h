#pragma once
// One slot of a skeleton instance: which attachment it shows and its colour. Code
// and slot timelines both set them; an AnimationState apply does not reset them
// (SetToSetupPose does).
#include <string>

#include "engine/anim/SkeletonData.h"
#include "engine/object/Math.h"

namespace engine {

class Bone;

class Slot {
public:
    Slot(const SlotData& data, Bone& bone) : color(data.color), data(&data), bone(&bone) {}

    const SlotData& Data() const { return *data; }
    const std::string& Name() const { return data->name; }
    Bone& GetBone() const { return *bone; }

    /// What it shows now; null when empty. The pointer stays valid while the
    /// skeleton's data lives, so code may keep it to put it back later.
    const Attachment* GetAttachment() const { return attachment; }
    /// Shows `value` (null empties the slot).
    void SetAttachment(const Attachment* value) { attachment = value; }
    /// The current attachment's name, "" when empty.
    const std::string& AttachmentName() const {
        static const std::string NONE;
        return attachment ? attachment->name : NONE;
    }

    /// Multiplied into everything the slot draws.
    Color color;

private:
    const SlotData* data;
    Bone* bone;
    const Attachment* attachment = nullptr;
};

} // namespace engine
