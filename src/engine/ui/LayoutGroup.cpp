/*
 * Lines up a group's active children along one axis by writing their anchors and positions, and
 * can first resize the group to fit them. Enabled groups keep themselves in a shared list. A pass
 * starts either from that list (ApplyAll) or from a subtree (ApplyTree), and both run Apply on the
 * deepest groups first. That order matters because Apply reads its children's sizeDelta, which a
 * nested group with fitContent may just have changed.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Handle.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Children come before the object's own groups, so inner sizes are settled first. An inactive
// child cuts off its whole subtree. The object's own state is not tested here: ApplyTree checks
// the root once against the full hierarchy, after which ActiveSelf is enough on the way down.
void ApplyBelow(GameObject& object) {
    for (GameObject* child : object.GetTransform().Children())
        if (child->ActiveSelf()) ApplyBelow(*child);
    object.ForEachComponent<LayoutGroup>([](LayoutGroup* group) {
        if (group->Enabled()) group->Apply();
    });
}

// Live groups (enabled, on active objects), so a frame's layout never walks trees
// that have none.
std::vector<Handle<LayoutGroup>>& Live() {
    static std::vector<Handle<LayoutGroup>> live;
    return live;
}

int Depth(const GameObject& object) {
    int depth = 0;
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) ++depth;
    return depth;
}

} // namespace

void LayoutGroup::ApplyTree(GameObject& root) {
    if (root.ActiveInHierarchy()) ApplyBelow(root);
}

void LayoutGroup::OnEnable() { Live().push_back(Handle<LayoutGroup>(this)); }

// Dead handles are swept out along with this group's own entry.
void LayoutGroup::OnDisable() {
    std::erase_if(Live(), [this](const Handle<LayoutGroup>& h) { return !h || h.Get() == this; });
}

void LayoutGroup::ApplyAll() {
    if (Live().empty()) return;
    struct Entry {
        int depth;
        uint64_t order;
        Handle<LayoutGroup> group;
    };
    static std::vector<Entry> scratch; // kept between frames: no allocation once grown
    scratch.clear();
    // Works on a sorted copy, leaving the live list in its own order.
    for (const Handle<LayoutGroup>& h : Live())
        if (LayoutGroup* g = h.Get()) scratch.push_back({Depth(g->Owner()), g->CreationOrder(), h});
    // Creation order settles ties, so the sequence is the same each frame: (depth 3, order 9) runs
    // before (1, 2), then (1, 5).
    std::sort(scratch.begin(), scratch.end(), [](const Entry& a, const Entry& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
    });
    for (const Entry& e : scratch)
        if (LayoutGroup* g = e.group.Get(); g && g->IsActiveAndEnabled()) g->Apply();
}

void LayoutGroup::Apply() {
    RectTransform* own = Owner().GetComponent<RectTransform>();
    if (!own) return;
    static std::vector<RectTransform*> items; // reused: layout runs every frame
    items.clear();
    for (GameObject* child : GetTransform().Children())
        if (child->ActiveSelf())
            if (RectTransform* r = child->GetComponent<RectTransform>()) items.push_back(r);
    const bool vertical = Vertical();
    // Spacing counts only between items: three children of 40 with spacing 10 give 140. sizeDelta
    // stands for the full size because the anchors are collapsed to one point below.
    float total = 0; // along the axis
    for (size_t i = 0; i < items.size(); ++i) {
        total += vertical ? items[i]->sizeDelta.y : items[i]->sizeDelta.x;
        if (i > 0) total += spacing;
    }
    if (fitContent) {
        // Adding the shortfall, rather than assigning the size, also works for stretched anchors:
        // with a span of 300 and a sizeDelta of -100 the size is 200; if 160 is needed, sizeDelta
        // becomes -140.
        const Vec2 size = own->Size();
        if (vertical) own->sizeDelta.y += paddingTop + paddingBottom + total - size.y;
        else own->sizeDelta.x += paddingLeft + paddingRight + total - size.x;
    }
    // Read again because fitting may have changed it.
    const Vec2 size = own->Size();
    const float innerW = size.x - paddingLeft - paddingRight, innerH = size.y - paddingTop - paddingBottom;
    // Relies on Alignment listing its values in rows of three: MIDDLE_RIGHT is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(childAlignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(childAlignment) / 3;    // 0 upper, 1 middle, 2 lower
    auto along = [](float free, int where) { return where == 0 ? 0.0f : (where == 1 ? 0.5f * free : free); };
    // Free space goes negative when the children overflow: 140 of content in 100, centred, starts
    // at -20 and spills equally at both ends.
    float cursor = vertical ? along(innerH - total, row) : along(innerW - total, column);
    for (RectTransform* item : items) {
        const Vec2 s = item->sizeDelta;
        item->anchorMin = item->anchorMax = {0, 1};
        float left, top; // offsets from the group's upper-left corner, right and down
        if (vertical) {
            top = paddingTop + cursor;
            left = paddingLeft + along(innerW - s.x, column);
            cursor += s.y + spacing;
        } else {
            left = paddingLeft + cursor;
            top = paddingTop + along(innerH - s.y, row);
            cursor += s.x + spacing;
        }
        // Turns a downward offset into the upward y axis and moves from the corner to the pivot:
        // left 10, top 20, size 100 x 40 and a centred pivot give (60, -40).
        item->anchoredPosition = {left + item->pivot.x * s.x, -top - (1 - item->pivot.y) * s.y};
    }
}

void LayoutGroup::Register(TypeRegistry& registry) {
    registry.Add<LayoutGroup>("LayoutGroup")
        .Field("spacing", &LayoutGroup::spacing, "between children, canvas units")
        .Field("paddingLeft", &LayoutGroup::paddingLeft, "canvas units")
        .Field("paddingRight", &LayoutGroup::paddingRight, "canvas units")
        .Field("paddingTop", &LayoutGroup::paddingTop, "canvas units")
        .Field("paddingBottom", &LayoutGroup::paddingBottom, "canvas units")
        .Field("childAlignment", &LayoutGroup::childAlignment, "where the block sits: UPPER_LEFT … LOWER_RIGHT")
        .Field("fitContent", &LayoutGroup::fitContent, "resize the group along its axis to hold the children");
}

void HorizontalLayoutGroup::Register(TypeRegistry& registry) {
    registry.Add<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<LayoutGroup>();
}

void VerticalLayoutGroup::Register(TypeRegistry& registry) {
    registry.Add<VerticalLayoutGroup>("VerticalLayoutGroup").Base<LayoutGroup>();
}

} // namespace engine
