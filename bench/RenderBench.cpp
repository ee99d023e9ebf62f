// Drawing cost of a battle-sized frame at 1280 × 720 on the software renderer: a sky
// gradient, two hill polygons and 200 stick figures of 20 round-capped lines and a
// head circle each (the target for 200 skeletons is under 8 ms a frame), with the
// rasterizer's threads and with one; and through SDL_RenderGeometry on the software
// renderer, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"

namespace {

using engine::Vec2;

constexpr int FIGURES = 200;

struct Backdrop : engine::Renderer {
    engine::Bounds GetBounds() const override { return {}; }
    void Draw(engine::DrawContext& context) override {
        // A rectangle 20 wide and 12 high centred on the origin; the hills below span the same
        // width and reach down to the same bottom edge.
        const Vec2 sky[4] = {{-10, -6}, {10, -6}, {10, 6}, {-10, 6}};
        context.FillPolygonGradient(sky, {0, 5}, engine::palette::DAY_SKY_TOP, {0, -1},
                                    engine::palette::DAY_SKY_HORIZON);
        // Far hills first, so the near ones paint over them. The far crest stays within -1.6 to
        // -0.4 and the near one within -2.6 to -1.8, so a strip of the far hills shows along the
        // whole width.
        DrawHill(context, -1.0f, 0.6f, 0.7f, engine::palette::FAR_HILLS);
        DrawHill(context, -2.2f, 0.4f, 1.1f, engine::palette::NEAR_HILLS);
    }
    // Builds a closed outline from the bottom left corner, along a sine crest and down to the
    // bottom right corner. `height` is the crest's middle, `swell` its amplitude and `frequency`
    // is in radians per unit of x.
    static void DrawHill(engine::DrawContext& context, float height, float swell, float frequency, engine::Color color) {
        std::vector<Vec2> outline{{-10, -6}};
        // The inclusive bound gives 41 crest points half a unit apart, from x = -10 to x = 10.
        // With the two corners the polygon has 43 vertices.
        for (int i = 0; i <= 40; ++i) {
            const float x = -10.0f + 0.5f * static_cast<float>(i);
            outline.push_back({x, height + swell * std::sin(x * frequency)});
        }
        outline.push_back({10, -6});
        context.FillPolygon(outline, color);
    }
};

// A stick figure: 20 lines 0.06 wide (body, limbs in two segments, a weapon, a sash, a
// bag) and a head.
struct Figure : engine::Renderer {
    // Angle in radians whose sine sets the pose; it is assigned once at setup and does not advance
    // between frames.
    float phase = 0;
    // Must enclose everything Draw puts down. The farthest point is the weapon's tip, 0.9 to the
    // right and at most 1.55 up, which fits the 1 and 1.6 allowed here; change both together.
    engine::Bounds GetBounds() const override {
        const engine::Vec3 p = GetTransform().Position();
        return engine::Bounds::FromMinMax({p.x - 1, p.y - 0.1f, p.z}, {p.x + 1, p.y + 1.6f, p.z});
    }
    // The line count is part of the workload: 1 body, 6 for the legs, 4 for the arms, 2 at the
    // weapon hand, 1 sash, 3 rags and 3 single strokes make 20. Adding or dropping one makes
    // results incomparable with earlier runs.
    void Draw(engine::DrawContext& context) override {
        const engine::Vec3 at = GetTransform().Position();
        const Vec2 o{at.x, at.y};
        const engine::Color ink = engine::palette::USER_INK;
        const float w = 0.06f, s = std::sin(phase);
        const Vec2 neck = o + Vec2{0.02f, 1.12f}, hip = o + Vec2{0.05f, 0.7f};
        context.FillCircle(o + Vec2{0, 1.28f}, 0.12f, ink);
        context.Line(neck, hip, w, w, ink);
        // The sine enters with opposite signs, so the legs close and open against each other. At s
        // = 1 the feet are at x = 0.1 and 0.15, at s = -1 they are at -0.3 and 0.55.
        const Vec2 knees[2] = {o + Vec2{-0.15f + 0.1f * s, 0.35f}, o + Vec2{0.2f - 0.1f * s, 0.35f}};
        const Vec2 feet[2] = {o + Vec2{-0.1f + 0.2f * s, 0}, o + Vec2{0.35f - 0.2f * s, 0.05f}};
        for (int i = 0; i < 2; ++i) {
            context.Line(hip, knees[i], w, w, ink);
            context.Line(knees[i], feet[i], w, w, ink);
            context.Line(feet[i], feet[i] + Vec2{0.08f, 0}, w, w, ink);
        }
        const Vec2 elbows[2] = {o + Vec2{0.25f, 0.85f}, o + Vec2{-0.2f, 0.8f}};
        const Vec2 hands[2] = {o + Vec2{0.45f, 1.0f + 0.05f * s}, o + Vec2{-0.3f, 0.95f}};
        for (int i = 0; i < 2; ++i) {
            context.Line(neck + Vec2{0, -0.07f}, elbows[i], w, w, ink);
            context.Line(elbows[i], hands[i], w, w, ink);
        }
        // The two widths differ, so the line tapers from 0.05 at the hand to 0.02 at the tip.
        context.Line(hands[0], hands[0] + Vec2{0.45f, 0.5f}, 0.05f, 0.02f, engine::palette::STONE);
        context.Line(hands[0] + Vec2{-0.05f, 0.1f}, hands[0] + Vec2{0.1f, -0.05f}, 0.04f, 0.04f, ink);
        // Same end points as the body line, but 0.1 wide instead of 0.06, so it lies over that
        // line.
        context.Line(neck, hip, 0.1f, 0.1f, engine::palette::USER_ACCENT);
        for (int i = 0; i < 3; ++i) {
            const float y = 0.75f + 0.1f * static_cast<float>(i);
            context.Line(o + Vec2{-0.25f, y}, o + Vec2{-0.1f, y + 0.05f}, 0.03f, 0.03f, engine::palette::DEAD_RAGS);
        }
        context.Line(o + Vec2{-0.3f, 0.7f}, o + Vec2{-0.3f, 1.0f}, 0.03f, 0.03f, ink);
        context.Line(o + Vec2{-0.05f, 1.2f}, o + Vec2{0.1f, 1.35f}, 0.03f, 0.03f, ink);
        context.Line(o + Vec2{0.1f, 1.35f}, o + Vec2{0.15f, 1.3f}, 0.03f, 0.03f, ink);
    }
};

// Builds the scene once by hand, then times nothing but repeated Render calls on it. `threads`
// goes straight into the render settings; the one-thread benchmark passes 1 and the others leave
// it at 0.
void DrawBattle(benchmark::State& state, engine::RenderSettings::Backend backend, int threads = 0) {
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    auto engine = std::make_unique<engine::Engine>();
    engine::RenderSettings settings;
    settings.backend = backend;
    settings.rasterThreads = threads;
    auto render = engine::RenderSystem::Create(settings);
    if (!render) {
        state.SkipWithError("no render system");
        return;
    }
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();
    engine::GameObject::Create("Backdrop")->AddComponent<Backdrop>()->sortingLayer = "Background";
    for (int i = 0; i < FIGURES; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Figure");
        // Five rows of 40: figure 41 stands at x = -8.075, y = -4, and the last at x = 8.075, y =
        // -2.5. Columns are 0.425 apart, so neighbours overlap as in a crowd.
        const float x = -8.5f + 17.0f * static_cast<float>(i % 40) / 40.0f;
        const float y = -4.5f + 0.5f * static_cast<float>(i / 40);
        // Depth repeats y, so each row has its own depth.
        object->GetTransform().SetPosition({x, y, y});
        Figure* figure = object->AddComponent<Figure>();
        figure->sortingLayer = "Stage";
        // A different angle for each figure gives varied poses that are the same in every run.
        figure->phase = static_cast<float>(i);
    }
    // One frame outside the timed loop, so work done only on the first draw is not measured.
    render->Render();
    for (auto _ : state) render->Render();
    // Seconds per frame of wall time (the rasterizer's workers are not in the CPU time).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    render.reset();
    engine.reset();
}

void BM_Draw200FiguresRaster(benchmark::State& state) { DrawBattle(state, engine::RenderSettings::Backend::RASTER); }
BENCHMARK(BM_Draw200FiguresRaster)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Draw200FiguresRasterOneThread(benchmark::State& state) {
    DrawBattle(state, engine::RenderSettings::Backend::RASTER, 1);
}
BENCHMARK(BM_Draw200FiguresRasterOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Draw200FiguresSdlGeometry(benchmark::State& state) {
    DrawBattle(state, engine::RenderSettings::Backend::GEOMETRY);
}
// Without UseRealTime the library bases its iteration count and rate counters on CPU time, so
// `per_frame` is on a different clock here than in the two raster benchmarks.
BENCHMARK(BM_Draw200FiguresSdlGeometry)->Unit(benchmark::kMillisecond);

} // namespace
