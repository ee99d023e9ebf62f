#pragma once
// Places the active children that have a RectTransform one after another in
// sibling order: left to right (HorizontalLayoutGroup) or top to bottom
// (VerticalLayoutGroup), `spacing` apart, inside the padding, the block aligned by
// `childAlignment`. A child keeps its size and pivot; its anchors are set to the
// group's upper-left corner. With `fitContent` the group's own size along its axis
// becomes what the children need (a scroll view's content).
//
// Layout runs before the interface is hit-tested and before it is drawn, deepest
// groups first, so a group sees its children's fitted sizes.
#include <utility>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine {

class GameObject;
class TypeRegistry;

class LayoutGroup : public Component {
public:
    enum class Alignment { UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT,
                           LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT };

    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    Alignment childAlignment = Alignment::UPPER_LEFT;
    bool fitContent = false;

    /// Places the children now.
    void Apply();
    /// Applies every enabled group in the active tree below `root`, deepest first.
    static void ApplyTree(GameObject& root);
    /// Applies every live group, deepest first (then in creation order).
    static void ApplyAll();

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

protected:
    virtual bool Vertical() const = 0;
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    static void Register(TypeRegistry& registry);

protected:
    bool Vertical() const override { return false; }
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    static void Register(TypeRegistry& registry);

protected:
    bool Vertical() const override { return true; }
};

} // namespace engine

template <> struct engine::EnumNames<engine::LayoutGroup::Alignment> {
    using A = engine::LayoutGroup::Alignment;
    static constexpr std::pair<A, const char*> VALUES[] = {
        {A::UPPER_LEFT, "UPPER_LEFT"},   {A::UPPER_CENTER, "UPPER_CENTER"},   {A::UPPER_RIGHT, "UPPER_RIGHT"},
        {A::MIDDLE_LEFT, "MIDDLE_LEFT"}, {A::MIDDLE_CENTER, "MIDDLE_CENTER"}, {A::MIDDLE_RIGHT, "MIDDLE_RIGHT"},
        {A::LOWER_LEFT, "LOWER_LEFT"},   {A::LOWER_CENTER, "LOWER_CENTER"},   {A::LOWER_RIGHT, "LOWER_RIGHT"}};
};
