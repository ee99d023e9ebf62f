/*
 * Checks polygon filling pixel by pixel, first on the bare rasterizer and then through the draw
 * context that records whole frames. The rasterizer tests fill paths into a small buffer owned by
 * the fixture and compare coverage, blending, clipping, gradients and textures with values worked
 * out by hand. The frame tests keep one context and one buffer over several frames, because they
 * are about what the context may leave undrawn. Their yardstick is the row range returned by
 * EndFrame, or the same frame drawn by a fresh context.
 */
#include "engine/render/Rasterizer.h"
#include "engine/render/RasterDrawContext.h"
#include "engine/render/ViewTransform.h"

#include <SDL.h>

#include <vector>

#include <gtest/gtest.h>

#include "engine/render/ShapePath.h"
#include "engine/render/Texture.h"

namespace {

using engine::Color;
using engine::Vec2;

// Pixels are 32-bit words with alpha in the top byte, then red, green and blue.
constexpr uint32_t BLACK = 0xFF000000u;

class RasterizerTest : public ::testing::Test {
protected:
    static constexpr int W = 40, H = 30;
    // Also called in the middle of tests to start again from black. The size never changes, so
    // assign keeps the storage, and the pointer given to the rasterizer stays valid.
    void SetUp() override {
        pixels.assign(W * H, BLACK);
        // The second argument is the row pitch in bytes, hence four times the width.
        raster.SetTarget(pixels.data(), W * 4, W, H);
    }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * W + x)]; }
    int Red(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
    // Runs the whole sequence of one path: begin, add the contour, fill. Tests that need several
    // contours in one path make these calls themselves.
    void Fill(std::vector<Vec2> outline, Color color = {1, 0, 0, 1}) {
        raster.BeginPath();
        raster.AddContour(outline);
        raster.FillSolid(color);
    }
    std::vector<uint32_t> pixels;
    engine::Rasterizer raster;
};

TEST_F(RasterizerTest, APixelAlignedSquareFillsExactlyItsPixels) {
    Fill({{2, 3}, {6, 3}, {6, 8}, {2, 8}});
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The upper limits are exclusive: an edge at x = 6 fills up to column 5 and leaves
            // column 6 untouched.
            const bool inside = x >= 2 && x < 6 && y >= 3 && y < 8;
            ASSERT_EQ(Red(x, y), inside ? 255 : 0) << x << ", " << y;
        }
}

// Red over black turns coverage straight into a channel value: half a pixel gives 127.5 and three
// quarters give 191.25. The tolerance of 2 leaves room for rounding.
TEST_F(RasterizerTest, PartlyCoveredPixelsGetTheirShare) {
    struct Case {
        std::vector<Vec2> outline;
        int x, y, red;
    };
    const Case cases[] = {
        {{{2.5f, 2}, {6, 2}, {6, 4}, {2.5f, 4}}, 2, 3, 128},   // half of column 2
        {{{2, 2.25f}, {6, 2.25f}, {6, 4}, {2, 4}}, 3, 2, 191}, // three quarters of row 2
        {{{10, 10}, {12, 10}, {10, 12}}, 10, 10, 255},         // a right triangle: fully inside
        {{{10, 10}, {12, 10}, {10, 12}}, 11, 10, 128},         // the diagonal halves this one
        {{{10, 10}, {12, 10}, {10, 12}}, 11, 11, 0},           // and passes this one's corner
        {{{20, 10}, {21, 10}, {20, 11}}, 20, 10, 128},         // half a pixel
    };
    for (const Case& c : cases) {
        // Each case needs a black buffer, since partial coverage blends with what is already there
        // and some cases share pixels.
        SetUp();
        Fill(c.outline);
        EXPECT_NEAR(Red(c.x, c.y), c.red, 2) << c.x << ", " << c.y;
    }
}

TEST_F(RasterizerTest, WindingDoesNotMatter) {
    // The corners run in the opposite direction to those of the pixel-aligned square above.
    Fill({{2, 8}, {6, 8}, {6, 3}, {2, 3}});
    EXPECT_EQ(Red(3, 4), 255);
    EXPECT_EQ(Red(7, 4), 0);
}

TEST_F(RasterizerTest, OverlappingContoursOfOnePathBlendOnce) {
    raster.BeginPath();
    const Vec2 a[4] = {{2, 2}, {10, 2}, {10, 10}, {2, 10}};
    const Vec2 b[4] = {{6, 6}, {14, 6}, {14, 14}, {6, 14}};
    raster.AddContour(a);
    raster.AddContour(b);
    // Both squares belong to one path, so their union is blended once at half alpha, giving about
    // 128. Blending the overlap a second time would raise it to about 191.
    raster.FillSolid({1, 0, 0, 0.5f});
    EXPECT_NEAR(Red(4, 4), 128, 2);
    EXPECT_EQ(Red(8, 8), Red(4, 4)) << "the overlap is not darker";
    EXPECT_EQ(Red(12, 12), Red(4, 4));
}

TEST_F(RasterizerTest, AReversedInnerContourIsAHole) {
    std::vector<Vec2> ring;
    engine::ShapePath::Circle(ring, {20, 15}, 10);
    raster.BeginPath();
    raster.AddContour(ring);
    // The path is filled only after the vector has been emptied and reused, so AddContour must not
    // rely on the caller's points once it returns.
    ring.clear();
    // The last argument reverses the direction. Inside the small circle the two windings cancel to
    // zero, which leaves the hole.
    engine::ShapePath::Circle(ring, {20, 15}, 5, true);
    raster.AddContour(ring);
    raster.FillSolid({1, 0, 0, 1});
    EXPECT_EQ(Red(20, 15), 0);
    // This pixel's centre is about 7.5 from the circle's centre, between the radii 5 and 10; the
    // probe at row 2 is about 12.5 away and outside.
    EXPECT_EQ(Red(20, 7), 255);
    EXPECT_EQ(Red(20, 2), 0);
}

TEST_F(RasterizerTest, ShapesPastEveryBorderAreClipped) {
    // The outline passes the left, right and top borders. Only rows 0 to 9 remain, over the full
    // width.
    Fill({{-20, -20}, {60, -20}, {60, 10}, {-20, 10}});
    EXPECT_EQ(Red(0, 0), 255);
    EXPECT_EQ(Red(W - 1, 9), 255);
    EXPECT_EQ(Red(W - 1, 10), 0);
    SetUp();
    // This one passes the left and bottom borders, leaving columns 0 to 2 from row 20 down.
    Fill({{-5, 20}, {3, 20}, {3, 50}, {-5, 50}});
    EXPECT_EQ(Red(0, H - 1), 255);
    EXPECT_EQ(Red(2, 20), 255);
    EXPECT_EQ(Red(3, 20), 0);
    EXPECT_EQ(Red(0, 19), 0);
    SetUp();
    Fill({{-30, -30}, {-10, -30}, {-10, -10}}); // entirely outside
    for (uint32_t p : pixels) ASSERT_EQ(p, BLACK);
}

// Splitting an image into bands must not show: the slanted, partly transparent capsule crosses
// both seams, and the buffers have to match to the last bit.
TEST_F(RasterizerTest, BandsOfAnImageDrawTheSameAsTheWhole) {
    std::vector<Vec2> outline;
    engine::ShapePath::Capsule(outline, {3, 4}, {35, 26}, 3.3f, 1.2f);
    Fill(outline, {0.2f, 0.9f, 0.4f, 0.7f});
    const std::vector<uint32_t> whole = pixels;

    pixels.assign(W * H, BLACK);
    for (int top : {0, 11, 19}) {
        // The bands hold rows 0 to 10, 11 to 18 and 19 to 29, so together they cover each of the
        // 30 rows once.
        const int rows = top == 0 ? 11 : top == 11 ? 8 : H - 19;
        // The pointer already starts at the band's first row, while the last argument tells which
        // image row that is. The outline can therefore keep its whole-image coordinates.
        raster.SetTarget(pixels.data() + top * W, W * 4, W, rows, top);
        Fill(outline, {0.2f, 0.9f, 0.4f, 0.7f});
    }
    EXPECT_EQ(pixels, whole);
}

TEST_F(RasterizerTest, VerticalGradientRunsFromTopToBottom) {
    raster.BeginPath();
    const Vec2 all[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    raster.AddContour(all);
    raster.FillGradient({0, 0}, {1, 0, 0, 1}, {0, H}, {0, 0, 1, 1});
    // Colours are taken near the pixel centre: row 0 lies at 0.5 / 30 of the way, which leaves red
    // at about 251, and the last row at about 4.
    EXPECT_GT(Red(5, 0), 245);
    EXPECT_LT(Red(5, H - 1), 10);
    EXPECT_NEAR(Red(5, H / 2), 128, 6);
    EXPECT_EQ(At(0, 7), At(W - 1, 7)) << "one colour per row";
}

TEST_F(RasterizerTest, TexturesAreMappedByTheirCorners) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* texels = static_cast<uint32_t*>(s->pixels);
    // Rows are stepped by the surface's pitch, which may be wider than two texels.
    const int stride = s->pitch / 4;
    texels[0] = 0xFFFF0000u;          // top-left red
    texels[1] = 0xFF00FF00u;          // top-right green
    texels[stride] = 0xFF0000FFu;     // bottom-left blue
    texels[stride + 1] = 0x00000000u; // bottom-right transparent
    auto texture = engine::Texture::FromSurface(s, "test");
    ASSERT_NE(texture, nullptr);
    raster.BeginPath();
    const Vec2 quad[4] = {{10, 5}, {30, 5}, {30, 25}, {10, 25}};
    raster.AddContour(quad);
    // Three corners, top left, top right and bottom left, fix the mapping; the fourth follows.
    // Each texel spreads over 10 by 10 pixels.
    raster.FillTexture(*texture, {}, {10, 5}, {30, 5}, {10, 25}, Color::White());
    // The probes fall at 0.15 and 1.85 texels, outside the texel centres at 0.5 and 1.5, so
    // sampling that interpolates and clamps at the border also gives pure colours here.
    EXPECT_EQ(At(11, 6), 0xFFFF0000u);
    EXPECT_EQ(At(28, 6), 0xFF00FF00u);
    EXPECT_EQ(At(11, 23), 0xFF0000FFu);
    EXPECT_EQ(At(28, 23), BLACK);
    EXPECT_EQ(At(5, 6), BLACK);
}

} // namespace

namespace {

// A raster context over a small buffer, recording whole frames.
struct FrameTarget {
    static constexpr int W = 64, H = 64;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(W * H, 0);
    engine::RasterDrawContext context{2};
    // The context writes into the vector's storage, so the vector must keep its size for as long
    // as frames are drawn.
    FrameTarget() { context.SetTarget(pixels.data(), W * 4, W, H); }
    /// One frame: a grey clear and a red square at `x`; the rows it changed.
    std::pair<int, int> Frame(float x, const engine::Rect* clip = nullptr) {
        context.SetView(engine::ViewTransform::Pixels(W, H));
        context.BeginFrame();
        context.Clear({0.5f, 0.5f, 0.5f, 1});
        context.SetClip(clip);
        // With y up, 40 to 48 become rows 64 - 48 = 16 up to, but not including, 64 - 40 = 24.
        const engine::Vec2 square[4] = {{x, 40}, {x + 8, 40}, {x + 8, 48}, {x, 48}}; // world: y up
        context.FillPolygon(square, {1, 0, 0, 1});
        context.Flush(); // held back inside the frame
        // Equal start values form an empty range, which is how a frame without drawn rows reads.
        int top = -1, bottom = -1;
        context.EndFrame(&top, &bottom);
        return {top, bottom};
    }
};

} // namespace

// Three frames go through one context: the first fills everything, the second repeats it, the
// third moves the square from x = 8 to x = 20. The returned range excludes its bottom row.
TEST(RasterFrameTest, AnUnchangedFrameDrawsNoRowAgainAndAMovedShapeOnlyItsBands) {
    FrameTarget target;
    const auto first = target.Frame(8);
    EXPECT_EQ(first, std::make_pair(0, FrameTarget::H)) << "the first frame is drawn whole";
    const std::vector<uint32_t> drawn = target.pixels;
    const auto still = target.Frame(8);
    EXPECT_GE(still.first, still.second) << "nothing changed, nothing drawn";
    EXPECT_EQ(target.pixels, drawn);
    const auto moved = target.Frame(20);
    EXPECT_LT(moved.first, moved.second);
    // The range may be larger than the square because whole bands are redrawn, but it has to
    // contain rows 16 to 23.
    EXPECT_LE(moved.first, 16);
    EXPECT_GE(moved.second, 24);
    EXPECT_TRUE(moved.first > 0 || moved.second < FrameTarget::H) << "only the square's bands";
    // Row 20 crosses the square, which now covers columns 20 to 27; column 10 lay in its old
    // place, columns 8 to 15.
    EXPECT_EQ(target.pixels[20 * FrameTarget::W + 22], 0xFFFF0000u) << "the square moved";
    EXPECT_NE(target.pixels[20 * FrameTarget::W + 10], 0xFFFF0000u) << "its old place is grey again";
}

TEST(RasterFrameTest, AClipCutsShapesToWholePixels) {
    FrameTarget target;
    const engine::Rect clip{12, 0, 2, 64}; // columns 12 and 13 only (y down)
    // The square covers columns 8 to 15, so columns 11 and 14 would be red without the clip. They
    // must be pure grey, with no soft edge.
    target.Frame(8, &clip);
    const uint32_t grey = target.pixels[0];
    EXPECT_EQ(target.pixels[20 * FrameTarget::W + 11], grey);
    EXPECT_EQ(target.pixels[20 * FrameTarget::W + 12], 0xFFFF0000u);
    EXPECT_EQ(target.pixels[20 * FrameTarget::W + 13], 0xFFFF0000u);
    EXPECT_EQ(target.pixels[20 * FrameTarget::W + 14], grey);
}

namespace {

// A frame of layers that mostly stay (a sky, hills) under a few shapes that move.
struct LayeredFrame {
    Color sky{0.4f, 0.6f, 0.9f, 1};
    float shapeX = 8;
    float shapeY = 30;
    // The drawing order is fixed: clear, sky, hill, moving shape, flag. Fractional corners and the
    // shape's alpha of 0.8 make pixels depend on what lies below, so a band resumed from the wrong
    // layer or blended twice shows up in the comparison.
    void Record(engine::RasterDrawContext& context) const {
        constexpr float W = 64, H = 64;
        context.SetView(engine::ViewTransform::Pixels(static_cast<int>(W), static_cast<int>(H)));
        context.Clear({0, 0, 0, 1});
        const Vec2 whole[4] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
        context.FillPolygon(whole, sky);
        const Vec2 hill[5] = {{0, 0}, {W, 0}, {W, 20.5f}, {W * 0.5f, 34.25f}, {0, 18}};
        context.FillPolygon(hill, {0.37f, 0.55f, 0.23f, 1});
        const Vec2 shape[4] = {{shapeX, shapeY}, {shapeX + 9.5f, shapeY + 2}, {shapeX + 7, shapeY + 11}, {shapeX, shapeY + 8}};
        context.FillPolygon(shape, {0.12f, 0.13f, 0.16f, 0.8f});
        const Vec2 flag[3] = {{40, 50}, {52, 54}, {40, 58}};
        context.FillPolygon(flag, {0.9f, 0.2f, 0.2f, 1});
    }
};

// The reference picture: a context that has drawn nothing before has no earlier frame to build on.
std::vector<uint32_t> DrawnWhole(const LayeredFrame& frame) {
    std::vector<uint32_t> pixels(64 * 64, 0);
    engine::RasterDrawContext context{1};
    context.SetTarget(pixels.data(), 64 * 4, 64, 64);
    context.BeginFrame();
    frame.Record(context);
    context.EndFrame();
    return pixels;
}

struct KeptCase {
    // Used as the test's name suffix, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<LayeredFrame> frames;
};

class KeptBackgroundTest : public ::testing::TestWithParam<KeptCase> {};

// Each frame drawn on from the last, with bands started from their kept layers,
// must be the frame drawn whole on a fresh target.
TEST_P(KeptBackgroundTest, EveryFrameIsTheFrameDrawnWhole) {
    // Buffer and context live through all frames and are not cleared in between, so a band wrongly
    // left alone keeps its old pixels and fails the comparison.
    std::vector<uint32_t> pixels(64 * 64, 0);
    engine::RasterDrawContext context{2};
    context.SetTarget(pixels.data(), 64 * 4, 64, 64);
    for (size_t i = 0; i < GetParam().frames.size(); ++i) {
        const LayeredFrame& frame = GetParam().frames[i];
        context.BeginFrame();
        frame.Record(context);
        context.EndFrame();
        EXPECT_EQ(pixels, DrawnWhole(frame)) << "frame " << i;
    }
}

LayeredFrame Moved(float x, float y, Color sky = {0.4f, 0.6f, 0.9f, 1}) {
    LayeredFrame frame;
    frame.shapeX = x;
    frame.shapeY = y;
    frame.sky = sky;
    return frame;
}

// The cases cover a still background, a sky that changes in the third frame and then stays, and a
// shape that changes rows. In the last, y = 30 puts the shape on rows 23 to 33 and y = 2 on rows
// 51 to 61; its third and fourth frames are identical.
INSTANTIATE_TEST_SUITE_P(
    Frames, KeptBackgroundTest,
    ::testing::Values(KeptCase{"ShapeMovesOverAStillBackground", {Moved(8, 30), Moved(9.3f, 30), Moved(11, 29), Moved(14, 26.5f)}},
                      KeptCase{"BackgroundChangesThenStaysAgain",
                               {Moved(8, 30), Moved(9, 30), Moved(10, 30, {0.2f, 0.2f, 0.4f, 1}), Moved(11, 30, {0.2f, 0.2f, 0.4f, 1}),
                                Moved(12, 31, {0.2f, 0.2f, 0.4f, 1})}},
                      KeptCase{"ShapeLeavesAndComesBack", {Moved(8, 30), Moved(8, 2), Moved(8, 30), Moved(8, 30), Moved(30, 10)}}),
    [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.name); });

TEST(RasterTextureTest, AnImageDrawnTexelForTexelShowsEachTexelAsItIs) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* texels = static_cast<uint32_t*>(s->pixels);
    const int stride = s->pitch / 4;
    const uint32_t source[6] = {0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu, 0x00000000u, 0xFF102030u};
    // Index 4, for example, goes to row 1, column 1, which is the transparent texel.
    for (int i = 0; i < 6; ++i) texels[(i / 3) * stride + i % 3] = source[i];
    auto texture = engine::Texture::FromSurface(s, "test");
    ASSERT_NE(texture, nullptr);
    std::vector<uint32_t> pixels(10 * 6, BLACK);
    engine::Rasterizer raster;
    raster.SetTarget(pixels.data(), 10 * 4, 10, 6);
    raster.BeginPath();
    const Vec2 quad[4] = {{4, 2}, {7, 2}, {7, 4}, {4, 4}};
    raster.AddContour(quad);
    // Three by two texels on three by two pixels: each pixel centre meets a texel centre, so no
    // neighbour may bleed in.
    raster.FillTexture(*texture, {}, {4, 2}, {7, 2}, {4, 4}, Color::White());
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * 10 + x)]; };
    EXPECT_EQ(at(4, 2), 0xFFFF0000u);
    EXPECT_EQ(at(5, 2), 0xFF00FF00u);
    EXPECT_NEAR(static_cast<int>(at(6, 2) & 0xFF), 0x80, 1) << "half-transparent blue over black";
    // The mask keeps red and green, which must stay zero.
    EXPECT_EQ(at(6, 2) & 0xFFFF00u, 0u);
    EXPECT_EQ(at(4, 3), 0xFFFFFFFFu);
    EXPECT_EQ(at(5, 3), BLACK) << "a transparent texel leaves the pixel";
    EXPECT_EQ(at(6, 3), 0xFF102030u);
    // The last three probes lie just left of, right of and below the quad.
    EXPECT_EQ(at(3, 2), BLACK);
    EXPECT_EQ(at(7, 3), BLACK);
    EXPECT_EQ(at(5, 4), BLACK);
}

} // namespace
