#pragma once
// The software rasterizer behind the software draw backend: fills paths (any number
// of closed contours, non-zero winding) with exact area coverage, so every edge is
// antialiased, onto an ARGB8888 pixel buffer. SDL's own software triangle filler
// costs about ten times more per shape and draws hard edges. Coordinates are pixels,
// y down; pixel (x, y) covers [x, x+1) × [y, y+1).
//
// Cost: each edge walks the rows it crosses, and each filled row is swept between
// the leftmost and rightmost cell its edges touched.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/object/Math.h"

namespace engine {

class Texture;

class Rasterizer {
public:
    /// Draws into `pixels` (rows `pitch` bytes apart) from now on. `originY` is the
    /// row of the whole image that `pixels` starts at: a band of a larger image takes
    /// the image's coordinates and draws only its own rows.
    void SetTarget(uint32_t* pixels, int pitch, int width, int height, int originY = 0);
    int Width() const { return width; }
    int Height() const { return height; }
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch); }

    /// Every pixel of the target becomes `color` (opaque: alpha is ignored).
    void Clear(Color color);
    /// Fills touch only whole pixels with x0 <= x < x1 and y0 <= y < y1 (rows of the
    /// whole image) from now on, as a renderer's clip rectangle does; Clear ignores it.
    void SetClip(int x0, int y0, int x1, int y1);
    void ClearClip();

    /// Starts an empty path.
    void BeginPath();
    /// Adds a closed contour (the last point joins the first).
    void AddContour(std::span<const Vec2> points);

    /// Fills the path, then clears it. Colours are straight alpha, channels clamped to 0..1.
    void FillSolid(Color color);
    /// A linear gradient from `fromColor` at `from` to `toColor` at `to`.
    void FillGradient(Vec2 from, Color fromColor, Vec2 to, Color toColor);
    /// The texture's `source` rectangle (texels, origin top-left) mapped so that its
    /// top-left corner lands on `topLeft`, its top-right on `topRight` and its
    /// bottom-left on `bottomLeft`; bilinear, multiplied by `tint`.
    void FillTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft, Color tint);

private:
    void AddEdge(Vec2 p0, Vec2 p1);
    template <typename Paint> void Composite(Paint& paint);

    uint32_t* pixels = nullptr;
    int pitch = 0;
    int width = 0;
    int height = 0;
    int originY = 0;
    int stride = 0;            // cells per row: width + 2
    std::vector<float> cells;  // signed area deltas, all zero between fills
    std::vector<int> rowFirst; // leftmost touched cell per row (width+2 when none)
    std::vector<int> rowLast;
    int pathTop = 0, pathBottom = -1; // rows touched, inclusive
    bool clipped = false;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0; // in the whole image
};

} // namespace engine
