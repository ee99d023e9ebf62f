/*
 * Builds a posable instance from shared skeleton data and answers lookups, skin changes and bounds
 * on it. Local bone values become world transforms in one pass, and bounds are measured from
 * those, so UpdateWorldTransform has to run between a local change and a bounds query. Methods
 * that touch bones or slots first call Posed(), which lets an owner apply a postponed pose before
 * the access. Attachment and animation lookups read only the skins, the data and the instance's
 * own list, so they skip that call.
 */
#include "engine/anim/Skeleton.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Callers may pass null when they don't want the reason.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

} // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> source) : data(std::move(source)) {
    assert(data && "a skeleton needs data");
    // All bones are in place before the first slot, because each slot is constructed from its
    // bone's element in this vector.
    bones.reserve(data->bones.size());
    for (const BoneData& bone : data->bones) bones.emplace_back(bone);
    slots.reserve(data->slots.size());
    for (const SlotData& slot : data->slots) slots.emplace_back(slot, bones[static_cast<size_t>(slot.bone)]);
    // The bones took their setup values in their own constructor, so only the slots still need
    // theirs before the first world pass. No pose source is set yet, so Posed() does nothing here.
    SetSlotsToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    Posed();
    const int index = data->FindBone(name);
    return index < 0 ? nullptr : &bones[static_cast<size_t>(index)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    Posed();
    const int index = data->FindSlot(name);
    return index < 0 ? nullptr : &slots[static_cast<size_t>(index)];
}

void Skeleton::UpdateWorldTransform() {
    Posed();
    // Every bone receives the flips, but only a root uses them; children inherit them through the
    // parent's matrix. With flipX, a root at x = 10 lands at world x = -10, and a child is
    // mirrored along with it.
    const float fx = flipX ? -1.0f : 1.0f, fy = flipY ? -1.0f : 1.0f;
    // Parents come before their children in the data, so one pass suffices.
    for (Bone& bone : bones) {
        const int parent = bone.Parent();
        bone.UpdateWorldTransform(parent < 0 ? nullptr : &bones[static_cast<size_t>(parent)], fx, fy);
    }
}

void Skeleton::SetBonesToSetupPose() {
    Posed();
    for (Bone& bone : bones) bone.SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
    Posed();
    for (Slot& slot : slots) {
        const SlotData& setup = slot.Data();
        slot.color = setup.color;
        // A setup name found in neither the current nor the default skin gives null, which leaves
        // the slot empty.
        slot.SetAttachment(setup.attachment.empty() ? nullptr : GetAttachment(setup.index, setup.attachment));
    }
}

bool Skeleton::SetSkin(std::string_view name, std::string* error) {
    Posed();
    const Skin* next = nullptr;
    if (!name.empty()) {
        next = data->FindSkin(name);
        if (!next) {
            SetError(error, "Skin not found: " + std::string(name));
            return false;
        }
    }
    skin = next;
    // Attachments of the same name follow the skin; others stay.
    for (Slot& slot : slots) {
        // An empty slot stays empty, even if the new skin has an attachment under the slot's setup
        // name.
        if (!slot.GetAttachment()) continue;
        // The lookup falls back to the default skin, so a name the new skin lacks can still switch
        // to the default's version. Only when both lack it does the slot keep the attachment of
        // the previous skin.
        if (const Attachment* swapped = GetAttachment(slot.Data().index, slot.AttachmentName()))
            slot.SetAttachment(swapped);
    }
    return true;
}

const Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view attachment) const {
    if (skin)
        if (const Attachment* found = skin->Find(slotIndex, attachment)) return found;
    return data->DefaultSkin().Find(slotIndex, attachment);
}

const Attachment* Skeleton::GetAttachment(std::string_view slot, std::string_view attachment,
                                          std::string* error) const {
    const int index = data->FindSlot(slot);
    if (index < 0) {
        SetError(error, "Slot not found: " + std::string(slot));
        return nullptr;
    }
    const Attachment* found = GetAttachment(index, attachment);
    if (!found)
        SetError(error, "Attachment not found: " + std::string(attachment) + ", for slot: " + std::string(slot));
    return found;
}

bool Skeleton::SetAttachment(std::string_view slot, std::string_view attachment, std::string* error) {
    Posed();
    const Attachment* found = GetAttachment(slot, attachment, error);
    if (!found) return false;
    // The lookup above succeeded, so the slot exists and this index cannot be negative.
    slots[static_cast<size_t>(data->FindSlot(slot))].SetAttachment(found);
    return true;
}

bool Skeleton::EmptyAttachment(std::string_view slot, std::string* error) {
    Posed();
    Slot* found = FindSlot(slot);
    if (!found) {
        SetError(error, "Slot not found: " + std::string(slot));
        return false;
    }
    found->SetAttachment(nullptr);
    return true;
}

bool Skeleton::BoneWorldPosition(std::string_view bone, Vec2& out) const {
    Posed();
    const int index = data->FindBone(bone);
    if (index < 0) return false;
    out = bones[static_cast<size_t>(index)].WorldPosition();
    return true;
}

bool Skeleton::GetBounds(Vec2& min, Vec2& max) const {
    Posed();
    bool any = false;
    Vec2 lo{}, hi{};
    auto cover = [&](Vec2 a, Vec2 b) {
        // The first box is taken as it is. Growing from the zero values would pull the origin in:
        // a lone box from (5, 5) to (8, 9) would report (0, 0) as its minimum.
        if (!any) {
            lo = a;
            hi = b;
            any = true;
            return;
        }
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y)};
    };
    for (const Slot& slot : slots) {
        const Attachment* attachment = slot.GetAttachment();
        // A slot with zero alpha draws nothing, so it does not widen the box.
        if (!attachment || slot.color.a <= 0) continue;
        const Affine2& m = slot.GetBone().World();
        if (attachment->type == Attachment::Type::REGION) {
            Vec2 corners[4];
            attachment->RegionCorners(corners);
            // Each corner is transformed by itself because the bone may rotate or shear the
            // region. A 2 by 2 square centred on the bone and turned 45 degrees reaches about 1.41
            // each way, not 1.
            for (Vec2 c : corners) {
                const Vec2 p = m.Apply(c);
                cover(p, p);
            }
            continue;
        }
        // The same measure the drawing uses, widths and radii included.
        Bounds box;
        if (ShapesBounds(attachment->shapes, m, box)) cover(box.Min().XY(), box.Max().XY());
    }
    // The outputs are written only on success, so a caller's values survive a false answer.
    if (any) {
        min = lo;
        max = hi;
    }
    return any;
}

// The plain pointer does not keep the animation alive: AddAnimation with the same name can release
// one of the instance's own. FindAnimationShared returns a reference that outlasts such a
// replacement.
const Animation* Skeleton::FindAnimation(std::string_view name) const {
    for (const auto& animation : ownAnimations)
        if (animation->name == name) return animation.get();
    return data->FindAnimation(name);
}

std::shared_ptr<const Animation> Skeleton::FindAnimationShared(std::string_view name) const {
    for (const auto& animation : ownAnimations)
        if (animation->name == name) return animation;
    return data->FindAnimationShared(name);
}

void Skeleton::AddAnimation(std::shared_ptr<const Animation> animation) {
    // Null is not accepted, as the name is read at once to look for an entry to replace.
    assert(animation);
    for (auto& own : ownAnimations)
        if (own->name == animation->name) {
            // Replacing in place keeps names unique in this list, so the front-to-back searches
            // above find the newest animation of a name.
            own = std::move(animation);
            return;
        }
    ownAnimations.push_back(std::move(animation));
}

} // namespace engine
