#pragma once
// The part of a draw backend that both backends share: the world → pixel map of the
// pass, the tint stack, thin lines kept one pixel wide (fainter instead of thinner,
// so they never break up), shapes that miss the target skipped, and text turned
// into textured quads. A backend fills in the pixel-space primitives.
#include <span>
#include <vector>

#include "engine/render/DrawContext.h"
#include "engine/render/ViewTransform.h"

namespace engine {

class PixelDrawContext : public DrawContext {
public:
    /// The world → pixel map from now on (each pass sets its camera's).
    void SetView(const ViewTransform& view);
    const ViewTransform& View() const { return view; }

    void FillPolygon(std::span<const Vec2> points, Color color) override;
    void FillPolygonGradient(std::span<const Vec2> points, Vec2 from, Color fromColor, Vec2 to, Color toColor) override;
    void StrokePolygon(std::span<const Vec2> points, float width, Color color) override;
    void Line(Vec2 a, Vec2 b, float widthA, float widthB, Color color) override;
    void Polyline(std::span<const Vec2> points, float widthStart, float widthEnd, Color color) override;
    void FillCircle(Vec2 center, float radius, Color color) override;
    void StrokeCircle(Vec2 center, float radius, float width, Color color) override;
    void DrawTexture(const Texture& texture, const TextureQuad& quad, Color color) override;
    void DrawText(const Font& font, const char* text, Vec2 position, float height, TextAlign align,
                  Color color) override;

    float PixelSize() const override { return 1.0f / view.pixelsPerUnit; }
    void PushTint(Color tint) override;
    void PopTint() override;
    /// The product of the pushed tints (white when none).
    Color CurrentTint() const { return tints.empty() ? Color::White() : tints.back(); }

    /// Hands what is batched to the target (the end of a pass).
    virtual void Flush() {}
    /// Cuts what is drawn from now on to a box of whole pixels (y down: x, y its
    /// top-left corner), or lifts the cut (null). False when the backend cannot: the
    /// caller then flushes and clips the SDL renderer itself.
    virtual bool SetClip(const Rect* box) {
        (void)box;
        return false;
    }

protected:
    /// A round-capped segment in pixels, radius per end.
    struct Capsule {
        Vec2 a, b;
        float ra, rb;
    };
    struct Paint {
        Color color;
        bool gradient = false;
        Vec2 from, to; ///< gradient ends, pixels
        Color toColor;
    };

    // Pixel space (y down); colours are already tinted. ----------------------------
    virtual void PixelPolygon(std::span<const Vec2> points, const Paint& paint) = 0;
    /// The union of the capsules, drawn once where they overlap when the backend can.
    virtual void PixelCapsules(std::span<const Capsule> capsules, Color color) = 0;
    virtual void PixelCircle(Vec2 center, float radius, Color color) = 0;
    virtual void PixelRing(Vec2 center, float inner, float outer, Color color) = 0;
    /// The source rectangle's top-left, top-right and bottom-left corners land there.
    virtual void PixelTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                              Color color) = 0;

    Color Tinted(Color color) const;
    /// False when a box of pixels misses the target.
    bool Visible(Vec2 min, Vec2 max) const;

    ViewTransform view;

private:
    void AddCapsule(Vec2 a, Vec2 b, float widthA, float widthB);
    void DrawCapsules(Color color);

    std::vector<Color> tints;
    std::vector<Vec2> scratch;
    std::vector<Capsule> capsules;
    float capsuleFade = 1;
};

} // namespace engine
