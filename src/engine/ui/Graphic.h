#pragma once
// Base of the visible interface elements (Image, Text): a colour and whether the
// element takes pointers (raycastTarget). The overlay pass calls DrawGraphic with the
// element's placement; drawing never changes interaction state.
#include "engine/object/Component.h"
#include "engine/object/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class DrawContext;
class TypeRegistry;

class Graphic : public Component {
public:
    Color color = Color::White();
    /// Takes pointers: the event system hits it (and what it belongs to).
    bool raycastTarget = true;

    /// Draws into pixel space; `tint` multiplies `color` (canvas-group alpha, a
    /// selectable's state colour).
    virtual void DrawGraphic(DrawContext& context, const RectTransform::Placement& placement, Color tint) = 0;

    static void Register(TypeRegistry& registry);
};

} // namespace engine
