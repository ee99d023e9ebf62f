/*
 * Fills antialiased paths by accumulating signed area. AddContour feeds edges to AddEdge, which
 * stores in each row's cells how much the coverage changes from pixel to pixel; a fill method then
 * sets up a paint, and Composite sums the cells from left to right, blends the pixels and zeroes
 * the cells. Composite calls a paint's StartRow before its BlendRun, which uses the values worked
 * out for that row. The order is SetTarget, BeginPath, the contours, then one fill, which uses up
 * the path. Between paths the cells are zero and the row ranges empty, and the next path relies on
 * that.
 */
#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace engine {

namespace {

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5, so 128. The clamp keeps a value from spilling
// into the neighbouring channel when packed.
inline int Channel(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// v / 255, rounded, for v in 0..65025.
inline uint32_t Div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

// Source-over of a premultiplied colour (each channel 0..255) onto an opaque pixel.
inline uint32_t Over(uint32_t dst, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    const uint32_t inv = 255 - sa;
    const uint32_t r = sr + Div255(((dst >> 16) & 0xFF) * inv);
    const uint32_t g = sg + Div255(((dst >> 8) & 0xFF) * inv);
    const uint32_t b = sb + Div255((dst & 0xFF) * inv);
    // The caps matter only for a channel above its alpha; one that is at most sa ends at no more
    // than sa + (255 - sa) = 255.
    return 0xFF000000u | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) | std::min(b, 255u);
}

// dst + (colour - dst) * alpha / 256 for a straight colour 0xRRGGBB and alpha 0..256,
// red and blue in one word and green in another (no lane overflows: 0xFF * 256 fits).
inline uint32_t Mix(uint32_t dst, uint32_t rgb, uint32_t alpha) {
    // With 256 as the full weight the division is a shift, and alpha 256 gives the colour exactly.
    const uint32_t inv = 256 - alpha;
    const uint32_t rb = (((rgb & 0xFF00FFu) * alpha + (dst & 0xFF00FFu) * inv) >> 8) & 0xFF00FFu;
    const uint32_t g = (((rgb & 0x00FF00u) * alpha + (dst & 0x00FF00u) * inv) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// Leaves the top byte 0; the code that writes the pixel adds the opaque alpha.
inline uint32_t Pack(Color c) {
    return (static_cast<uint32_t>(Channel(c.r)) << 16) | (static_cast<uint32_t>(Channel(c.g)) << 8) |
           static_cast<uint32_t>(Channel(c.b));
}

// Alpha 0..1 as 0..256.
inline uint32_t Alpha256(float a) { return static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 256.0f + 0.5f); }

struct SolidPaint {
    uint32_t rgb;
    uint32_t alpha; // 0..256
    explicit SolidPaint(Color c) : rgb(Pack(c)), alpha(Alpha256(c.a)) {}
    void StartRow(int) {}
    void BlendRun(uint32_t* out, int from, int to, uint32_t coverage) const {
        // Both factors run 0..256: half alpha at half coverage is (128 * 128) >> 8 = 64. Only full
        // alpha on full coverage reaches 256, where the old pixel no longer matters and a plain
        // fill does.
        const uint32_t a = (alpha * coverage) >> 8;
        if (a >= 256) {
            std::fill(out + from, out + to, 0xFF000000u | rgb);
            return;
        }
        for (int x = from; x < to; ++x) out[x] = Mix(out[x], rgb, a);
    }
};

// t is linear in x and y, so StartRow works out the part that is fixed for a row and BlendRun adds
// the x term.
struct GradientPaint {
    Vec2 from;
    Vec2 step; // (to - from) / |to - from|^2: t grows by step.x per pixel to the right
    Color a, b;
    bool vertical;
    uint32_t rowRgb = 0, rowAlpha = 0;
    float rowT = 0;

    void At(float t, uint32_t& rgb, uint32_t& alpha) const {
        // Beyond either end the gradient holds that end's colour.
        t = math::Clamp01(t);
        rgb = Pack({a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t});
        alpha = Alpha256(a.a + (b.a - a.a) * t);
    }
    void StartRow(int y) {
        // Measured at the pixel's centre: from (0, 0) to (0, 100) step.y is 0.01, and row 49 gives
        // t = 49.5 * 0.01 = 0.495.
        rowT = (static_cast<float>(y) + 0.5f - from.y) * step.y - from.x * step.x;
        // Without an x term one colour serves the whole row.
        if (vertical) At(rowT, rowRgb, rowAlpha);
    }
    void BlendRun(uint32_t* out, int from, int to, uint32_t coverage) const {
        if (vertical) {
            const uint32_t alpha = (rowAlpha * coverage) >> 8;
            if (alpha >= 256) std::fill(out + from, out + to, 0xFF000000u | rowRgb);
            else for (int x = from; x < to; ++x) out[x] = Mix(out[x], rowRgb, alpha);
            return;
        }
        for (int x = from; x < to; ++x) {
            uint32_t rgb, alpha;
            At(rowT + (static_cast<float>(x) + 0.5f) * step.x, rgb, alpha);
            out[x] = Mix(out[x], rgb, (alpha * coverage) >> 8);
        }
    }
};

// Samples premultiplied texels through an affine map from pixels to texels. The tint's colours are
// multiplied by its alpha too, so each channel is scaled on its own.
struct TexturePaint {
    const uint32_t* texels;
    int texWidth;
    float u0, v0;       // texel coordinates at pixel (0, 0)'s corner
    float dudx, dvdx, dudy, dvdy;
    float minU, maxU, minV, maxV; // texel centres allowed (clamp inside the source)
    uint32_t tintR, tintG, tintB, tintA; // 0..256
    float rowU = 0, rowV = 0;

    void StartRow(int y) {
        const float py = static_cast<float>(y) + 0.5f;
        rowU = u0 + dudy * py;
        rowV = v0 + dvdy * py;
    }
    uint32_t Blend(uint32_t dst, int x, uint32_t coverage) const {
        const float px = static_cast<float>(x) + 0.5f;
        // Texel centres lie at half coordinates, hence the 0.5: position 3.75 becomes 3.25, which
        // weighs texel 3 by 192/256 and texel 4 by 64/256.
        const float u = std::clamp(rowU + dudx * px - 0.5f, minU, maxU);
        const float v = std::clamp(rowV + dvdx * px - 0.5f, minV, maxV);
        const int x0 = static_cast<int>(u), y0 = static_cast<int>(v);
        // At the last allowed texel the neighbour is that texel again, so nothing from outside the
        // source blends in.
        const int x1 = std::min(x0 + 1, static_cast<int>(maxU)), y1 = std::min(y0 + 1, static_cast<int>(maxV));
        const uint32_t fx = static_cast<uint32_t>((u - static_cast<float>(x0)) * 256.0f);
        const uint32_t fy = static_cast<uint32_t>((v - static_cast<float>(y0)) * 256.0f);
        const uint32_t p00 = texels[y0 * texWidth + x0], p10 = texels[y0 * texWidth + x1];
        const uint32_t p01 = texels[y1 * texWidth + x0], p11 = texels[y1 * texWidth + x1];
        // The weights add up to 65536, which the shift by 16 divides out again; 255 * 65536 still
        // fits 32 bits.
        const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
        auto mix = [&](int shift) {
            return (((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 + ((p01 >> shift) & 0xFF) * w01 +
                    ((p11 >> shift) & 0xFF) * w11) >> 16;
        };
        const uint32_t scale = coverage; // 0..256
        const uint32_t a = (((mix(24) * tintA) >> 8) * scale) >> 8;
        if (a == 0) return dst;
        const uint32_t r = (((mix(16) * tintR) >> 8) * scale) >> 8;
        const uint32_t g = (((mix(8) * tintG) >> 8) * scale) >> 8;
        const uint32_t b = (((mix(0) * tintB) >> 8) * scale) >> 8;
        // The channels are rounded down separately; capping them at the alpha keeps the colour a
        // valid premultiplied one for Over.
        return Over(dst, std::min(r, a), std::min(g, a), std::min(b, a), a);
    }
    // An image drawn texel for texel (text, mostly) reads each texel as it is.
    bool exact = false;
    uint32_t Exact(uint32_t dst, uint32_t texel, uint32_t coverage) const {
        const uint32_t a = ((((texel >> 24) * tintA) >> 8) * coverage) >> 8;
        if (a == 0) return dst;
        const uint32_t r = ((((texel >> 16) & 0xFF) * tintR >> 8) * coverage) >> 8;
        const uint32_t g = ((((texel >> 8) & 0xFF) * tintG >> 8) * coverage) >> 8;
        const uint32_t b = (((texel & 0xFF) * tintB >> 8) * coverage) >> 8;
        return Over(dst, std::min(r, a), std::min(g, a), std::min(b, a), a);
    }
    void BlendRun(uint32_t* out, int from, int to, uint32_t coverage) const {
        if (exact) {
            // Nearest texel: the weights a filter would give are within 1/256 of it.
            const int v = std::clamp(static_cast<int>(std::floor(rowV)), static_cast<int>(minV), static_cast<int>(maxV));
            const uint32_t* row = texels + v * texWidth;
            // rowU is within rounding error of a whole number, so 0.5 is added lest floor drop to
            // the texel before. With one texel a pixel, column x then reads texel u0 + x.
            const int u0 = static_cast<int>(std::floor(rowU + 0.5f));
            const int lo = static_cast<int>(minU), hi = static_cast<int>(maxU);
            for (int x = from; x < to; ++x) out[x] = Exact(out[x], row[std::clamp(u0 + x, lo, hi)], coverage);
            return;
        }
        for (int x = from; x < to; ++x) out[x] = Blend(out[x], x, coverage);
    }
};

} // namespace

void Rasterizer::SetTarget(uint32_t* target, int targetPitch, int targetWidth, int targetHeight, int targetOriginY) {
    // Has to come first: it sweeps the cells by the old stride and row ranges.
    BeginPath();
    pixels = target;
    pitch = targetPitch;
    originY = targetOriginY;
    height = targetHeight;
    // The cells stay allocated (and zero) for the largest target seen.
    if (targetWidth + 2 != stride || rowFirst.size() < static_cast<size_t>(targetHeight)) {
        width = targetWidth;
        // Two cells more than pixels: an edge on the right border, x = width, writes to cells
        // width and width + 1.
        stride = width + 2;
        const size_t rows = std::max(rowFirst.size(), static_cast<size_t>(targetHeight));
        cells.assign(static_cast<size_t>(stride) * rows, 0.0f);
        // An inverted range marks a row as untouched and lets min and max take the first edge's
        // cells as they are.
        rowFirst.assign(rows, stride);
        rowLast.assign(rows, -1);
    }
    pathTop = height;
    pathBottom = -1;
}

// Covers the whole target whatever the clip, and the colour's alpha is not used.
void Rasterizer::Clear(Color color) {
    const uint32_t value = 0xFF000000u | (static_cast<uint32_t>(Channel(color.r)) << 16) |
                           (static_cast<uint32_t>(Channel(color.g)) << 8) | static_cast<uint32_t>(Channel(color.b));
    for (int y = 0; y < height; ++y) std::fill_n(Row(y), width, value);
}

// In the same coordinates as the paths, not counted from the target's first row; right and bottom
// are exclusive. It holds through later paths and targets until ClearClip.
void Rasterizer::SetClip(int x0, int y0, int x1, int y1) {
    clipped = true;
    clipX0 = x0;
    clipY0 = y0;
    clipX1 = x1;
    clipY1 = y1;
}

void Rasterizer::ClearClip() { clipped = false; }

// The fill methods also use this to drop a path they will not paint.
void Rasterizer::BeginPath() {
    // A path that was built but never filled leaves its cells behind: sweep them away.
    if (pathBottom >= pathTop) {
        for (int y = pathTop; y <= pathBottom; ++y) {
            auto& first = rowFirst[static_cast<size_t>(y)];
            auto& last = rowLast[static_cast<size_t>(y)];
            // Only the touched cells are cleared, so the cost follows the path and not the
            // target's width.
            if (first <= last) std::fill(cells.begin() + y * stride + first, cells.begin() + y * stride + last + 1, 0.0f);
            first = stride;
            last = -1;
        }
    }
    pathTop = height;
    pathBottom = -1;
}

void Rasterizer::AddContour(std::span<const Vec2> points) {
    const size_t n = points.size();
    if (n < 2 || width <= 0 || height <= 0) return;
    // The last point is joined to the first. Only for a closed outline do a row's changes add up
    // to 0 right of the shape, where Composite stops painting.
    for (size_t i = 0; i < n; ++i) AddEdge(points[i], points[(i + 1) % n]);
}

// Adds one edge's changes in coverage. For an edge straight down at x = 2.25 through a whole row,
// cell 2 gets 0.75 and cell 3 gets 0.25, so the running sum is 0.75 at pixel 2 and 1 from pixel 3
// on. An edge going up at x = 5 takes 1 from cell 5, which ends the shape there.
void Rasterizer::AddEdge(Vec2 p0, Vec2 p1) {
    // A horizontal edge spans no height and would divide by zero below; a point that is not finite
    // would give a meaningless cell index.
    if (!(p0.y != p1.y) || !std::isfinite(p0.x + p0.y + p1.x + p1.y)) return;
    p0.y -= static_cast<float>(originY);
    p1.y -= static_cast<float>(originY);
    float direction = 1.0f;
    if (p0.y > p1.y) {
        // Edges are walked downwards; direction remembers the winding, so an edge going up takes
        // away what one going down adds.
        std::swap(p0, p1);
        direction = -1.0f;
    }
    const float fheight = static_cast<float>(height);
    // Rows do not affect each other, so an edge wholly above or below can be dropped. One to the
    // left or right cannot, as it still decides the coverage of its rows.
    if (p1.y <= 0.0f || p0.y >= fheight) return;
    const float dxdy = (p1.x - p0.x) / (p1.y - p0.y);
    const float yStart = std::max(p0.y, 0.0f), yEnd = std::min(p1.y, fheight);
    const float fwidth = static_cast<float>(width);
    // Outside the target an edge acts as if it ran along the border.
    const bool clamped = std::min(p0.x, p1.x) < 0.0f || std::max(p0.x, p1.x) > fwidth;
    const int rowStart = static_cast<int>(yStart);
    int rowEnd = static_cast<int>(yEnd);
    // An edge that ends exactly on a row's top does not enter that row: yEnd = 8 stops at row 7.
    if (static_cast<float>(rowEnd) == yEnd) --rowEnd;
    rowEnd = std::min(rowEnd, height - 1);
    pathTop = std::min(pathTop, rowStart);
    pathBottom = std::max(pathBottom, rowEnd);

    int* firsts = rowFirst.data();
    int* lasts = rowLast.data();
    float x = p0.x + (yStart - p0.y) * dxdy;
    float top = yStart;
    for (int row = rowStart; row <= rowEnd; ++row) {
        const float bottom = std::min(static_cast<float>(row + 1), yEnd);
        const float dy = bottom - top;
        top = bottom;
        const float xNext = x + dxdy * dy;
        float xa = x, xb = xNext;
        x = xNext;
        if (clamped) {
            // An edge left of the target moves to x = 0 and so covers its rows from the first
            // pixel on.
            xa = std::clamp(xa, 0.0f, fwidth);
            xb = std::clamp(xb, 0.0f, fwidth);
        }
        const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        const float d = dy * direction;
        float* cellRow = &cells[static_cast<size_t>(row) * static_cast<size_t>(stride)];
        const int first = static_cast<int>(x0);
        int lastCell = static_cast<int>(x1); // the last cell the span reaches into
        // A span that ends on a cell border does not reach the next cell: 2.5 to 4.0 stops at cell
        // 3. The second test leaves an upright edge on a whole x in its own cell.
        if (static_cast<float>(lastCell) == x1 && lastCell > first) --lastCell;
        // Each cell the span crosses gets its share of dy, split between the cell
        // (the part of it right of the span) and the next one.
        if (lastCell == first) {
            const float middle = 0.5f * (x0 + x1) - static_cast<float>(first);
            cellRow[first] += d * (1.0f - middle);
            cellRow[first + 1] += d * middle;
        } else if (lastCell == first + 1) {
            const float split = static_cast<float>(lastCell);
            // For a span from 2.5 to 3.5 with d = 1, each share is 0.5 and the cells get 0.125,
            // 0.75 and 0.125, so the coverage climbs 0.125, 0.875, 1.
            const float shareA = d * (split - x0) / (x1 - x0), shareB = d - shareA;
            const float middleA = 0.5f * (x0 + split) - static_cast<float>(first);
            const float middleB = 0.5f * (x1 - split);
            cellRow[first] += shareA * (1.0f - middleA);
            cellRow[first + 1] += shareA * middleA + shareB * (1.0f - middleB);
            cellRow[first + 2] += shareB * middleB;
        } else {
            // The general form of the two cases above, splitting the span at each cell border.
            const float perX = d / (x1 - x0);
            for (int cell = first; cell <= lastCell; ++cell) {
                const float lo = std::max(x0, static_cast<float>(cell));
                const float hi = std::min(x1, static_cast<float>(cell + 1));
                const float share = perX * (hi - lo);
                const float middle = 0.5f * (lo + hi) - static_cast<float>(cell);
                cellRow[cell] += share * (1.0f - middle);
                cellRow[cell + 1] += share * middle;
            }
        }
        // Composite and BeginPath clear nothing outside this range, so a cell written beyond it
        // would leak into a later path.
        firsts[row] = std::min(firsts[row], first);
        lasts[row] = std::max(lasts[row], lastCell + 1);
    }
}

template <typename Paint>
void Rasterizer::Composite(Paint& paint) {
    for (int y = pathTop; y <= pathBottom; ++y) {
        auto& firstRef = rowFirst[static_cast<size_t>(y)];
        auto& lastRef = rowLast[static_cast<size_t>(y)];
        const int first = firstRef, last = lastRef;
        // Put back to empty before painting; the old range lives on in first and last.
        firstRef = stride;
        lastRef = -1;
        // Rows between two separate outlines lie inside the path's range without holding a cell.
        if (first > last) continue;
        float* cellRow = &cells[static_cast<size_t>(y) * static_cast<size_t>(stride)];
        uint32_t* out = Row(y);
        // Paints work in the coordinates of the paths, so a gradient or an image runs on unbroken
        // from one target strip to the next.
        paint.StartRow(y + originY);
        const int lastPixel = std::min(last, width - 1);
        // Outside the clip the cells are still summed (and swept), just not painted.
        int paintFrom = 0, paintTo = width;
        if (clipped) {
            const int row = y + originY;
            if (row < clipY0 || row >= clipY1) paintTo = 0;
            paintFrom = std::max(0, clipX0);
            paintTo = std::min(paintTo, clipX1);
        }
        float sum = 0;
        int x = first;
        while (x <= lastPixel) {
            sum += cellRow[x];
            cellRow[x] = 0;
            // The sign only tells the winding and is dropped. Outlines wound alike that overlap
            // sum to 2 and count as 1; opposite ones cancel out to a hole.
            const float coverage = std::min(1.0f, std::fabs(sum));
            const uint32_t level = static_cast<uint32_t>(coverage * 256.0f + 0.5f);
            // Up to the next cell an edge touched, the coverage stays the same.
            int runEnd = x + 1;
            while (runEnd <= lastPixel && cellRow[runEnd] == 0.0f) ++runEnd;
            const int runFrom = std::max(x, paintFrom), runTo = std::min(runEnd, paintTo);
            if (level > 0 && runFrom < runTo) paint.BlendRun(out, runFrom, runTo, level);
            x = runEnd;
        }
        // Cells past the last pixel have nothing to paint, but edges on the right border write to
        // them, so they are zeroed too.
        for (; x <= last; ++x) cellRow[x] = 0;
    }
    pathTop = height;
    pathBottom = -1;
}

void Rasterizer::FillSolid(Color color) {
    // Nothing would show, but the path's cells still have to be swept for the next one.
    if (color.a <= 0) {
        BeginPath();
        return;
    }
    SolidPaint paint(color);
    Composite(paint);
}

void Rasterizer::FillGradient(Vec2 from, Color fromColor, Vec2 to, Color toColor) {
    const Vec2 delta = to - from;
    const float lengthSquared = delta.SqrLength();
    // With both ends in one place there is no direction to follow, and dividing by the length
    // would blow up.
    if (lengthSquared < 1e-8f) {
        FillSolid(toColor);
        return;
    }
    // t(x, y) = (p - from) . step; StartRow folds in everything but the x term.
    const bool vertical = std::fabs(delta.x) <= 1e-4f * std::sqrt(lengthSquared);
    GradientPaint paint{from, delta / lengthSquared, fromColor, toColor, vertical, {}, 0};
    Composite(paint);
}

// Paints the current path, so the caller adds the quad's outline first; the corners given here
// only fix where the texels land.
void Rasterizer::FillTexture(const Texture& texture, Rect source, Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft,
                             Color tint) {
    const std::vector<uint32_t>& texels = texture.Premultiplied();
    if (texels.empty() || tint.a <= 0) {
        BeginPath();
        return;
    }
    if (source.width <= 0 || source.height <= 0)
        source = {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    const Vec2 e1 = topRight - topLeft, e2 = bottomLeft - topLeft;
    const float det = e1.x * e2.y - e1.y * e2.x;
    // det is the quad's signed area; near 0 the quad has collapsed to a line and the map cannot be
    // inverted.
    if (std::fabs(det) < 1e-8f) {
        BeginPath();
        return;
    }
    // (s, t) = M^-1 (p - topLeft) with M = [e1 e2]; u = sx + s * sw, v = sy + t * sh.
    const float i00 = e2.y / det, i01 = -e2.x / det, i10 = -e1.y / det, i11 = e1.x / det;
    TexturePaint paint{};
    paint.texels = texels.data();
    paint.texWidth = texture.Width();
    // The change in u and v for each pixel moved. A source 32 texels wide from x = 0, drawn
    // upright over 64 pixels from x = 100, has dudx 0.5 and u0 = -50, so pixel 100's centre falls
    // on u = 0.25.
    paint.dudx = i00 * source.width;
    paint.dudy = i01 * source.width;
    paint.dvdx = i10 * source.height;
    paint.dvdy = i11 * source.height;
    paint.u0 = source.x - (paint.dudx * topLeft.x + paint.dudy * topLeft.y);
    paint.v0 = source.y - (paint.dvdx * topLeft.x + paint.dvdy * topLeft.y);
    paint.minU = std::max(0.0f, source.x);
    // The last texel of the source, not its edge: x 16 and width 8 allow 16 to 23, so neighbours
    // in a shared texture do not bleed in.
    paint.maxU = std::min(static_cast<float>(texture.Width() - 1), source.x + source.width - 1);
    paint.minV = std::max(0.0f, source.y);
    paint.maxV = std::min(static_cast<float>(texture.Height() - 1), source.y + source.height - 1);
    const float alpha = std::clamp(tint.a, 0.0f, 1.0f);
    paint.tintA = static_cast<uint32_t>(alpha * 256.0f);
    // Multiplied by alpha to match the premultiplied texels: red 0.5 at alpha 0.5 gives tintR 64
    // and tintA 128, and a white texel becomes 63 at alpha 127.
    paint.tintR = static_cast<uint32_t>(std::clamp(tint.r, 0.0f, 1.0f) * alpha * 256.0f);
    paint.tintG = static_cast<uint32_t>(std::clamp(tint.g, 0.0f, 1.0f) * alpha * 256.0f);
    paint.tintB = static_cast<uint32_t>(std::clamp(tint.b, 0.0f, 1.0f) * alpha * 256.0f);
    // One texel a pixel on whole coordinates: the filter's weights would all fall on
    // one texel, so it is read directly (the same result, a fraction of the work).
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-4f; };
    // The tolerances absorb rounding in the divisions above. An image that is scaled, turned,
    // mirrored or off the pixel grid goes through the filter.
    paint.exact = std::fabs(paint.dudx - 1.0f) < 1e-5f && std::fabs(paint.dvdy - 1.0f) < 1e-5f &&
                  std::fabs(paint.dudy) < 1e-5f && std::fabs(paint.dvdx) < 1e-5f && whole(paint.u0) && whole(paint.v0);
    Composite(paint);
}

} // namespace engine
