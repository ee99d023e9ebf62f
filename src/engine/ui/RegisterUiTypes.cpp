/*
 * Enters the interface component types into the type registry, then tells the animators how to
 * reach their colours and fill. Order matters within the first part: a base such as LayoutGroup
 * goes in before the types that name it as their base. The animator hooks come through static
 * calls that take no registry, so they are not tied to the one passed in.
 */
#include "engine/EngineTypes.h"
#include "engine/anim/AnimatorTargets.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& registry) {
    RectTransform::Register(registry);
    Canvas::Register(registry);
    CanvasScaler::Register(registry);
    CanvasGroup::Register(registry);
    GraphicRaycaster::Register(registry);
    Mask::Register(registry);
    Graphic::Register(registry); // bases before their kinds
    Image::Register(registry);
    Text::Register(registry);
    Selectable::Register(registry);
    Button::Register(registry);
    Toggle::Register(registry);
    ToggleGroup::Register(registry);
    ScrollRect::Register(registry);
    LayoutGroup::Register(registry);
    HorizontalLayoutGroup::Register(registry);
    VerticalLayoutGroup::Register(registry);

    // Animators fade and fill interface elements.
    AnimatorTargets::AddColor<Image>([](const Image& i) { return i.color; }, [](Image& i, Color c) { i.color = c; });
    AnimatorTargets::AddColor<Text>([](const Text& t) { return t.color; }, [](Text& t, Color c) { t.color = c; });
    // Fill needs only a setter, while colour also has a getter. Just the amount is written;
    // fillMethod and fillOrigin stay as set on the image.
    AnimatorTargets::AddFill<Image>([](Image& i, float f) { i.fillAmount = f; });
}

} // namespace engine
