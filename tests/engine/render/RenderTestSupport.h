/*
 * Lets tests check drawing at two levels. A test can hand a RecordingContext to the drawing code
 * and inspect the calls it kept, or make a render system, draw a frame and read its pixels. The
 * two small renderers take their place from their transform, so they serve either way. The fixture
 * owns the render system while the engine borrows it, which fixes the order of teardown.
 * MakeSystem has to come before Draw, and Draw before PixelAt.
 */
#pragma once
// What the drawing tests share: a draw context that records what it is asked
// to draw (tint multiplied in), a renderer that notes when it draws, and a fixture
// with the render types registered and, on demand, a headless render system.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineTypes.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/VectorShape.h"
#include "support/EngineTest.h"

namespace rendertest {

using engine::Color;
using engine::Vec2;

class RecordingContext : public engine::DrawContext {
public:
    struct Call {
        std::string kind;
        std::vector<Vec2> points;
        float widthA = 0, widthB = 0; ///< line widths, or the radius of a circle
        Color color;
    };
    std::vector<Call> calls;
    float pixelSize = 0.01f;

    void FillPolygon(std::span<const Vec2> p, Color c) override { Add("polygon", p, 0, 0, c); }
    // Keeps the points and the first colour alone. The two gradient positions and the end colour
    // are dropped, so a test can tell that a gradient was drawn but not where it runs.
    void FillPolygonGradient(std::span<const Vec2> p, Vec2, Color from, Vec2, Color) override {
        Add("gradient", p, 0, 0, from);
    }
    void StrokePolygon(std::span<const Vec2> p, float w, Color c) override { Add("outline", p, w, w, c); }
    void Line(Vec2 a, Vec2 b, float wa, float wb, Color c) override {
        const Vec2 p[2] = {a, b};
        Add("line", p, wa, wb, c);
    }
    void Polyline(std::span<const Vec2> p, float wa, float wb, Color c) override { Add("polyline", p, wa, wb, c); }
    void FillCircle(Vec2 center, float r, Color c) override {
        const Vec2 p[1] = {center};
        Add("circle", p, r, r, c);
    }
    void StrokeCircle(Vec2 center, float r, float w, Color c) override {
        const Vec2 p[1] = {center};
        // A ring puts its radius in widthA and its line width in widthB, while a filled circle has
        // its radius in both.
        Add("ring", p, r, w, c);
    }
    void DrawTexture(const engine::Texture&, const engine::TextureQuad& q, Color c) override {
        Add("texture", q.corners, 0, 0, c);
    }
    void DrawText(const engine::Font&, const char*, Vec2 at, float h, engine::TextAlign, Color c) override {
        const Vec2 p[1] = {at};
        Add("text", p, h, h, c);
    }
    float PixelSize() const override { return pixelSize; }
    void PushTint(Color t) override { tints.push_back(t); }
    // Needs a matching PushTint before it, since pop_back on an empty vector is undefined.
    void PopTint() override { tints.pop_back(); }

private:
    void Add(const char* kind, std::span<const Vec2> p, float wa, float wb, Color c) {
        // Every tint on the stack applies, so nested tints multiply: a red of 1 under tints of 0.5
        // and 0.8 is recorded as 0.4.
        for (const Color& t : tints) c = engine::Multiply(c, t);
        // The points are copied because the span may view an array that dies with the caller, as
        // the ones in Line and FillCircle do.
        calls.push_back({kind, {p.begin(), p.end()}, wa, wb, c});
    }
    std::vector<Color> tints;
};

/// Draws nothing but its name into `log`; its bounds are `bounds` around its position
/// (zero size: never culled).
class NamedRenderer : public engine::Renderer {
public:
    // Borrowed from the test, so it must outlive every draw. With null the renderer draws without
    // leaving a trace.
    std::vector<std::string>* log = nullptr;
    Vec2 size{};
    engine::Bounds GetBounds() const override { return {GetTransform().Position(), {size.x, size.y, 0}}; }
    void Draw(engine::DrawContext&) override {
        if (log) log->push_back(Owner().Name());
    }
};

/// A filled square of `side` around its position, in `fill`.
class SquareRenderer : public engine::Renderer {
public:
    float side = 1;
    Color fill = Color::White();
    engine::Bounds GetBounds() const override { return {GetTransform().Position(), {side, side, 0}}; }
    void Draw(engine::DrawContext& context) override {
        const Vec2 c = GetTransform().Position().XY();
        const float h = side / 2;
        // Counter-clockwise from the lower left. With side 1 at (2, 0) the corners run from (1.5,
        // -0.5) to (2.5, 0.5).
        const Vec2 corners[4] = {c + Vec2{-h, -h}, c + Vec2{h, -h}, c + Vec2{h, h}, c + Vec2{-h, h}};
        context.FillPolygon(corners, fill);
    }
};

class RenderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::RegisterEngineTypes(engine::TypeRegistry::Current());
        // The layers are static state that a test may replace, so each test starts from this same
        // list, rearmost first.
        engine::SortingLayers::Set({"Background", "Default", "Stage", "Foreground", "Effects"});
    }
    void TearDown() override {
        // The engine was given a raw pointer, so the system is taken off it while both still
        // exist. A test that never called MakeSystem has nothing to remove.
        if (render) engine->RemoveSystem(render.get());
        engine.reset(); // components first: overlays and renderers may reach the system
        render.reset();
        EngineTest::TearDown();
    }

    // Call it once per test at most: the engine keeps the raw pointer until TearDown, so the
    // system behind it has to stay in place.
    engine::RenderSystem& MakeSystem(int width = 320, int height = 180,
                                     engine::RenderSettings::Backend backend = engine::RenderSettings::Backend::RASTER,
                                     int threads = 0) {
        engine::RenderSettings settings;
        settings.width = width;
        settings.height = height;
        settings.backend = backend;
        settings.rasterThreads = threads;
        render = engine::RenderSystem::Create(settings);
        EXPECT_TRUE(render);
        engine->AddSystem(render.get());
        return *render;
    }

    // `size` is half the height of the view, so the default of 5 shows y from at.y - 5 to at.y +
    // 5.
    engine::Camera* MakeCamera(float size = 5, Color background = Color::Black(), Vec2 at = {}) {
        engine::GameObject* object = engine::GameObject::Create("Main Camera");
        object->SetTag("MainCamera");
        object->GetTransform().SetPosition({at.x, at.y, 0});
        auto* camera = object->AddComponent<engine::Camera>();
        camera->orthographicSize = size;
        camera->backgroundColor = background;
        return camera;
    }

    // Each call makes an object of its own, so the order of the calls is the creation order that
    // breaks ties in sorting.
    template <typename T> T* Make(const std::string& name, engine::Vec3 at = {}) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().SetPosition(at);
        return object->AddComponent<T>();
    }

    /// Draws a frame and reads it back.
    void Draw() {
        render->Render();
        pixels = render->ReadPixels();
    }
    /// The pixel at (x, y), y counted from the bottom row, from the last Draw.
    Color PixelAt(int x, int y) const {
        // Rows are stored from the top, so y is turned over: at height 180, y = 0 reads row 179.
        // Red sits in bits 16 to 23, green in 8 to 15 and blue in the lowest eight. The top byte
        // is ignored and alpha comes back as 1. Nothing checks the range, so x and y must lie
        // inside the frame.
        const uint32_t p = pixels[static_cast<size_t>((render->Height() - 1 - y) * render->Width() + x)];
        return {static_cast<float>((p >> 16) & 0xFF) / 255.0f, static_cast<float>((p >> 8) & 0xFF) / 255.0f,
                static_cast<float>(p & 0xFF) / 255.0f, 1.0f};
    }

    std::unique_ptr<engine::RenderSystem> render;
    std::vector<uint32_t> pixels;
};

/// Each channel within `tolerance` (out of 1).
inline ::testing::AssertionResult SameColor(Color actual, Color expected, float tolerance = 0.02f) {
    // Alpha is not compared, so a test that cares about it has to check it separately. The default
    // tolerance allows about five steps out of 255.
    if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
        std::fabs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << ") is not (" << expected.r << ", " << expected.g << ", " << expected.b
                                         << ")";
}

} // namespace rendertest
