/*
 * Makes the parent's layout group arrange its children again every frame; a box without a parent,
 * or whose parent has no such group, does nothing.
 */
#include "menus/SkinDescriptionBox.h"

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace game {

void SkinDescriptionBox::FrameStep() {
    engine::GameObject* parent = Owner().Parent();
    if (auto* group = parent ? parent->GetComponent<engine::LayoutGroup>() : nullptr) group->Apply();
}

void SkinDescriptionBox::Register(engine::TypeRegistry& registry) {
    registry.Add<SkinDescriptionBox>("SkinDescriptionBox")
        .Field("description", &SkinDescriptionBox::description, "the line's text");
}

} // namespace game
