#pragma once
// The interface variant of a skeleton: a SkeletonAnimation (loaded, animated and
// advanced the same way) that draws in pixels inside a screen rectangle instead of
// in the world. Standing alone it draws as an overlay pass of the render system;
// a canvas may instead call DrawInto with its own context. The skeleton's origin
// sits at the middle of the rectangle's bottom edge; `pixelsPerUnit` 0 fits the
// setup pose's height into the rectangle.
//
// Scene fields: those of SkeletonAnimation, and {"type": "SkeletonGraphic",
// "position": [x, y] (the rectangle's bottom-left corner, pixels from the bottom left
// of the screen), "size": [width, height], "pixelsPerUnit": 0,
// "color": "#FFFFFF", "ink": "#1E2228", "accent": "#3D6FA8", "order": 0}
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/VectorShape.h"

namespace engine {

class DrawContext;

class SkeletonGraphic : public SkeletonAnimation, public OverlayPass {
public:
    Vec2 position{0, 0};
    Vec2 size{100, 100};
    float pixelsPerUnit = 0;
    Color color = Color::White();
    Color ink = ShapePalette{}.ink;
    Color accent = ShapePalette{}.accent;
    int order = 0;

    ~SkeletonGraphic() override;

    /// Whether the skeleton is built and can be dressed and drawn.
    bool IsReady() const { return IsValid(); }

    /// The rectangle in pixels (origin bottom-left).
    Rect ScreenRect() const;
    /// Draws into `context`, whose units are pixels with the origin at the bottom left.
    void DrawInto(DrawContext& context) const;
    /// Draws standing at the bottom centre of `rect`, mapped by `toScreen` (an interface
    /// element's placement), tinted by `tint`.
    void DrawInRect(DrawContext& context, const Rect& rect, const Affine2& toScreen, Color tint) const;
    /// Under an interface element (an object with a RectTransform inside a canvas) the
    /// canvas draws it in its own order and it is no overlay of its own.
    bool HostedByCanvas() const { return hostedByCanvas; }

    int Order() const override { return order; }
    void DrawOverlay(SDL_Renderer* renderer, int width, int height) override;

    void OnEnable() override;
    void OnDisable() override;

    static void Register(TypeRegistry& registry);

private:
    float Scale(float height) const;

    RenderSystem* overlayOwner = nullptr;
    bool hostedByCanvas = false;
    mutable const SkeletonData* fittedData = nullptr;
    mutable float fittedHeight = 0;
};

} // namespace engine
