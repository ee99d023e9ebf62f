// The cost of battle-sized skeletal animation: 200 skeletons of 20 bones and 15
// slots, each with a looping run on track 0 and an arms overlay on track 1 (bezier
// keys on every bone, events in the run). The first benchmark times update, apply
// and world transforms (the target is under 1 ms a frame for all 200); the second
// draws them over a sky and hills at 1280 × 720 on the headless software renderer
// (the target is under 8 ms a frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/SkeletonRenderer.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Palette.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using engine::Json;

// Both benchmarks use this count; the drawing one lays it out as 5 rows of 40, so another value
// changes the number of rows.
constexpr int SKELETONS = 200;
// A fixed step, not measured time, so the animation advances equally per iteration on a slow or
// fast machine.
constexpr float FRAME = 1.0f / 60.0f;

// A row places a bone relative to its parent. Most children sit at the parent's tip: chest has x
// 0.22, which is the length of torso.
struct BoneRow {
    const char* name;
    const char* parent;
    float x, y, rotation, length;
    bool drawn; ///< has a slot
};

// 20 bones, 15 of them drawn: a stick figure with a weapon and a bag.
const BoneRow BONES[] = {
    {"root", nullptr, 0, 0, 0, 0, false},
    {"hip", "root", 0, 0.68f, 0, 0, false},
    {"torso", "hip", 0, 0, 86, 0.22f, true},
    {"chest", "torso", 0.22f, 0, 0, 0.2f, true},
    {"neck", "chest", 0.2f, 0, 0, 0.05f, false},
    {"head", "neck", 0.05f, 0, 0, 0.24f, true},
    {"thigh_back", "hip", 0, 0, -96, 0.34f, true},
    {"shin_back", "thigh_back", 0.34f, 0, -4, 0.34f, true},
    {"foot_back", "shin_back", 0.34f, 0, 90, 0.08f, true},
    {"thigh_front", "hip", 0, 0, -82, 0.34f, true},
    {"shin_front", "thigh_front", 0.34f, 0, -6, 0.34f, true},
    {"foot_front", "shin_front", 0.34f, 0, 90, 0.08f, true},
    {"upperarm_back", "chest", 0.17f, 0, -191, 0.28f, true},
    {"forearm_back", "upperarm_back", 0.28f, 0, 28, 0.26f, true},
    {"hand_back", "forearm_back", 0.26f, 0, 0, 0, false},
    {"upperarm_front", "chest", 0.17f, 0, -164, 0.28f, true},
    {"forearm_front", "upperarm_front", 0.28f, 0, 62, 0.26f, true},
    {"hand_front", "forearm_front", 0.26f, 0, 0, 0, false},
    {"weapon", "hand_front", 0, 0, 58, 0.6f, true},
    {"bag", "chest", 0.05f, 0.12f, 180, 0, false},
};

// A curve shapes the span from its key to the next one, so the last key of a timeline carries
// none.
Json Key(float time, float angle, bool last) {
    Json key = {{"time", time}, {"angle", angle}};
    if (!last) key["curve"] = Json::array({0.42, 0, 0.58, 1});
    return key;
}

/// The benchmark skeleton as content would describe it.
std::shared_ptr<const engine::SkeletonData> MakeData() {
    Json doc = Json::object();
    Json bones = Json::array(), slots = Json::array(), skin = Json::object();
    for (const BoneRow& b : BONES) {
        Json bone = {{"name", b.name}, {"x", b.x}, {"y", b.y}, {"rotation", b.rotation}, {"length", b.length}};
        // The root's parent is a null pointer, which must not be turned into a string, so the key
        // is left out.
        if (b.parent) bone["parent"] = b.parent;
        bones.push_back(bone);
        if (!b.drawn) continue;
        // The attachment name "shape" has to match the key written under this slot's name in the
        // skin below.
        slots.push_back({{"name", b.name}, {"bone", b.name}, {"attachment", "shape"}});
        // Shapes span their bone: the head's circle of radius 0.12 around x 0.12 covers 0 to 0.24,
        // the head's length, and a thigh's line runs from 0 to 0.34.
        Json shape = std::string(b.name) == "head"
                         ? Json{{"kind", "CIRCLE"}, {"points", {{0.12, 0}}}, {"radius", 0.12}, {"paint", "ink"}}
                         : Json{{"kind", "LINE"}, {"points", {{0, 0}, {b.length, 0}}}, {"width", 0.06}, {"paint", "ink"}};
        skin[b.name] = {{"shape", {{"shapes", Json::array({shape})}}}};
    }
    doc["bones"] = bones;
    doc["slots"] = slots;
    doc["skins"] = {{"default", skin}};
    doc["events"] = {{"Step", Json::object()}};

    // The loops last 0.6 s and 1 s, so together they repeat only every 3 s and the mix of poses
    // keeps changing.
    Json run = {{"duration", 0.6}}, runBones = Json::object();
    Json guard = {{"duration", 1.0}}, guardBones = Json::object();
    int i = 0;
    for (const BoneRow& b : BONES) {
        // The swing cycles through 10, 16, 22, 28 and 34 in table order, so neighbouring bones
        // differ; head, at index 5, is back at 10.
        const float swing = 10.0f + static_cast<float>(i++ % 5) * 6.0f;
        Json keys = Json::array();
        // Keys fall at 0, 0.15, 0.3, 0.45 and 0.6 with alternating sign. For hip that is 16, -16,
        // 16, -16, 16: the first and last agree, so the loop closes without a jump.
        for (int k = 0; k <= 4; ++k)
            keys.push_back(Key(0.15f * static_cast<float>(k), (k % 2 == 0 ? 1.0f : -1.0f) * swing, k == 4));
        runBones[b.name] = {{"rotate", keys}};
        // Matches the six upperarm, forearm and hand bones. They have run keys too, so both tracks
        // have work to do on the same bones.
        if (std::string(b.name).find("arm") != std::string::npos || std::string(b.name).find("hand") != std::string::npos)
            guardBones[b.name] = {{"rotate", Json::array({Key(0, 20, false), Key(0.5f, 35, false), Key(1, 20, true)})}};
    }
    // Must follow the loop, which assigns each bone's whole entry and would erase this, and must
    // precede the copy into run, which later edits would not reach.
    runBones["hip"]["translate"] = Json::array({{{"time", 0}, {"x", 0}, {"y", -0.02}, {"curve", {0.42, 0, 0.58, 1}}},
                                                {{"time", 0.3}, {"x", 0}, {"y", 0.01}, {"curve", {0.42, 0, 0.58, 1}}},
                                                {{"time", 0.6}, {"x", 0}, {"y", -0.02}}});
    run["bones"] = runBones;
    // The name must be the one declared in the document's events. Two steps fall in each 0.6 s
    // cycle.
    run["events"] = Json::array({{{"time", 0.0}, {"name", "Step"}}, {{"time", 0.3}, {"name", "Step"}}});
    guard["bones"] = guardBones;
    doc["animations"] = {{"Run", run}, {"Guard", guard}};
    return engine::SkeletonData::Parse(doc, "Bench/Figure");
}

void BM_Animate200Skeletons(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    auto data = MakeData();
    // Members are built in declaration order, so skeleton must stay above animation, which is
    // constructed from it. Each rig lives on the heap, so growth of the vector does not move it.
    struct Rig {
        explicit Rig(std::shared_ptr<const engine::SkeletonData> d) : skeleton(std::move(d)), animation(skeleton) {}
        engine::Skeleton skeleton;
        engine::AnimationState animation;
    };
    std::vector<std::unique_ptr<Rig>> rigs;
    int steps = 0;
    for (int i = 0; i < SKELETONS; ++i) {
        auto rig = std::make_unique<Rig>(data);
        // Offsets run from 0 to 0.597 s, just short of one 0.6 s cycle, which spreads the poses
        // and keeps the step events from all firing in the same frame.
        rig->animation.SetAnimation(0, "Run", true)->SetTrackTime(0.003f * static_cast<float>(i));
        rig->animation.SetAnimation(1, "Guard", true);
        // A listener on every rig makes event delivery part of the measured work.
        rig->animation.onEvent.AddListener([&steps](engine::TrackEntry&, const engine::AnimationEvent&) { ++steps; });
        rigs.push_back(std::move(rig));
    }
    // One iteration is one frame of all the rigs; building them stays outside the timing.
    for (auto _ : state) {
        for (auto& rig : rigs) {
            rig->animation.Update(FRAME);
            rig->animation.Apply(); // pose, world transforms, events
        }
    }
    // Makes the count observable, so the compiler cannot discard the listeners' work as unused.
    benchmark::DoNotOptimize(steps);
    // Seconds per frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// The per_frame counter is an inverted rate: 100 iterations in 0.08 s give 1250 per second,
// reported as 0.0008 s. Without UseRealTime the time is CPU time.
BENCHMARK(BM_Animate200Skeletons)->Unit(benchmark::kMillisecond);

engine::VectorShape Polygon(std::vector<engine::Vec2> points, engine::Color color) {
    engine::VectorShape shape;
    shape.kind = engine::VectorShape::Kind::POLYGON;
    shape.points = std::move(points);
    shape.color = color;
    return shape;
}

void BM_Draw200Skeletons(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::WARNING);
    // This local does not hide the namespace in later engine:: names, because lookup before ::
    // ignores variables.
    auto engine = std::make_unique<engine::Engine>();
    engine::RenderSettings settings; // 1280 × 720, headless: the software renderer
    auto render = engine::RenderSystem::Create(settings);
    if (!render) {
        state.SkipWithError("no render system");
        return;
    }
    // Not added to the engine: the loop advances it by hand and calls the renderer directly, so no
    // other part of an engine frame is timed.
    engine::AnimationSystem animation;
    engine::GameObject* camera = engine::GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>();

    // The sky as a gradient and two rows of hills.
    auto* backdrop = engine::GameObject::Create("Backdrop")->AddComponent<engine::SpriteRenderer>();
    backdrop->sortingLayer = "Background";
    engine::VectorShape sky = Polygon({{-10, -6}, {10, -6}, {10, 6}, {-10, 6}}, engine::palette::DAY_SKY_TOP);
    sky.gradient = true;
    sky.colorEnd = engine::palette::DAY_SKY_HORIZON;
    backdrop->shapes.push_back(sky);
    for (int row = 0; row < 2; ++row) {
        std::vector<engine::Vec2> hill{{-10, -6}};
        // 41 crest points from x -10 to 10, between two bottom corners. The far row waves between
        // -1.6 and -0.4, the near one between -2.6 and -1.8.
        for (int i = 0; i <= 40; ++i) {
            const float x = -10.0f + 0.5f * static_cast<float>(i);
            hill.push_back({x, (row == 0 ? -1.0f : -2.2f) + (row == 0 ? 0.6f : 0.4f) * std::sin(x * (0.7f + 0.4f * row))});
        }
        hill.push_back({10, -6});
        backdrop->shapes.push_back(Polygon(hill, row == 0 ? engine::palette::FAR_HILLS : engine::palette::NEAR_HILLS));
    }

    auto data = MakeData();
    for (int i = 0; i < SKELETONS; ++i) {
        engine::GameObject* object = engine::GameObject::Create("Unit");
        // Column is i % 40 and row is i / 40 in whole numbers: unit 85 is in column 5, row 2, at x
        // -6.375, y -3.5.
        const float x = -8.5f + 17.0f * static_cast<float>(i % 40) / 40.0f;
        const float y = -4.5f + 0.5f * static_cast<float>(i / 40);
        object->GetTransform().SetPosition({x, y, y});
        if (i % 2) object->GetTransform().SetLocalScale({-1, 1, 1}); // half of them face left
        auto* skeleton = object->AddComponent<engine::SkeletonAnimation>();
        // Has to come before State(), whose result is dereferenced straight away.
        skeleton->Initialize(data);
        skeleton->State()->SetAnimation(0, "Run", true)->SetTrackTime(0.003f * static_cast<float>(i));
        skeleton->State()->SetAnimation(1, "Guard", true);
        auto* renderer = object->AddComponent<engine::SkeletonRenderer>();
        renderer->sortingLayer = "Stage";
        // The same odd units that were mirrored above, so facing and colours agree.
        if (i % 2) {
            renderer->ink = engine::palette::ENEMY_INK;
            renderer->accent = engine::palette::ENEMY_ACCENT;
        }
    }
    // One untimed frame first, so first-use costs of posing and drawing stay out of the
    // measurement.
    animation.AdvanceFrame(FRAME);
    render->Render();
    for (auto _ : state) {
        animation.AdvanceFrame(FRAME);
        render->Render();
    }
    // Seconds per frame.
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Ends the renderer, then the engine, while animation and data still exist; plain scope exit
    // would destroy those two first.
    render.reset();
    engine.reset();
}
// The rasterizer may use worker threads: wall time is what a frame costs.
BENCHMARK(BM_Draw200Skeletons)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
