/*
 * Checks which renderers a world pass draws, in what order and with what tint. The ordering tests
 * give several NamedRenderers one shared log, run WorldPass::Draw on a RecordingContext without
 * any render system, and compare the names. The log is not cleared between passes, so a test that
 * draws twice expects both passes in one list. The light tests read a recorded colour or ask
 * Light2D::TintFor directly, and the last test checks the matrix a renderer gets from its parent.
 */
#include "engine/render/Renderer.h"

#include <string>
#include <vector>

#include "engine/loop/Log.h"
#include "engine/render/Light2D.h"
#include "engine/render/WorldPass.h"
#include "engine/render/RenderTestSupport.h"

namespace {

using namespace rendertest;

// One NamedRenderer for the test to make. A larger z is farther from the camera.
struct Placed {
    const char* name;
    const char* layer;
    int order;
    float z;
};

struct SortCase {
    // Printed when the case fails. The test name itself uses the index, because gtest names cannot
    // hold spaces or commas.
    const char* what;
    std::vector<Placed> renderers; ///< in creation order
    std::vector<std::string> drawn; ///< back to front
};

// RenderTest already brings in the gtest base class, so the parameter comes through
// WithParamInterface. TestWithParam would add a second copy of that base.
class SortTest : public RenderTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortTest, DrawsBackToFront) {
    const SortCase& c = GetParam();
    engine::Camera* camera = MakeCamera();
    std::vector<std::string> log;
    for (const Placed& p : c.renderers) {
        auto* r = Make<NamedRenderer>(p.name, {0, 0, p.z});
        r->sortingLayer = p.layer;
        r->sortingOrder = p.order;
        r->log = &log;
    }
    RecordingContext context;
    engine::WorldPass::Draw(context, *camera);
    EXPECT_EQ(log, c.drawn) << c.what;
}

// The cases cover the sort keys in turn: layer rank, then order, then z from far to near, then
// creation. In the last case "effects" has both the lower order and the larger z, either of which
// would put it first, yet its layer ranks higher and so it is drawn last.
INSTANTIATE_TEST_SUITE_P(
    Renderer, SortTest,
    ::testing::Values(
        SortCase{"layers by rank, not by name or creation",
                 {{"fore", "Foreground", 0, 0}, {"back", "Background", 0, 0}, {"stage", "Stage", 0, 0}},
                 {"back", "stage", "fore"}},
        SortCase{"order within a layer beats z",
                 {{"five", "Stage", 5, -3}, {"minus", "Stage", -1, 3}, {"two", "Stage", 2, 0}},
                 {"minus", "two", "five"}},
        SortCase{"a smaller z draws in front, so later",
                 {{"near", "Stage", 0, -1}, {"far", "Stage", 0, 2}, {"middle", "Stage", 0, 0.5f}},
                 {"far", "middle", "near"}},
        SortCase{"ties keep creation order", {{"a", "Stage", 1, 1}, {"b", "Stage", 1, 1}, {"c", "Stage", 1, 1}},
                 {"a", "b", "c"}},
        SortCase{"the layer beats order and z",
                 {{"effects", "Effects", -100, 50}, {"stage", "Stage", 100, -50}},
                 {"stage", "effects"}}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return "Case" + std::to_string(info.index); });

// "Nowhere" is not among the fixture's layers. Ranked as "Default" it falls between "Background"
// and "Stage", which is neither the order of creation nor the end of the list.
TEST_F(RenderTest, UnknownLayerRanksAsDefaultAndIsLoggedOnce) {
    engine::Camera* camera = MakeCamera();
    std::vector<std::string> log;
    for (const char* name : {"stage", "nowhere", "back"}) {
        auto* r = Make<NamedRenderer>(name);
        r->sortingLayer = std::string(name) == "stage" ? "Stage" : std::string(name) == "back" ? "Background" : "Nowhere";
        r->log = &log;
    }
    // Has to exist before the first pass, as that is when the unknown layer is reported.
    engine::LogCapture capture;
    RecordingContext context;
    engine::WorldPass::Draw(context, *camera);
    // The second pass meets the same unknown layer again, which shows that the report is not
    // repeated.
    engine::WorldPass::Draw(context, *camera);
    EXPECT_EQ(log, (std::vector<std::string>{"back", "nowhere", "stage", "back", "nowhere", "stage"}));
    const std::string text = capture.Text();
    EXPECT_NE(text.find("\"Nowhere\""), std::string::npos);
    // The first and the last match are at the same place only if the name occurs once.
    EXPECT_EQ(text.find("\"Nowhere\""), text.rfind("\"Nowhere\"")) << "logged once: " << text;
}

TEST_F(RenderTest, ContentMaySetItsOwnLayers) {
    engine::Camera* camera = MakeCamera();
    std::vector<std::string> log;
    for (const char* name : {"Sky", "Ground"}) {
        auto* r = Make<NamedRenderer>(name);
        r->sortingLayer = name;
        r->log = &log;
    }
    // The renderers got their layer names before this list existed, and the list is swapped again
    // between the passes while they stay untouched. The rank therefore has to follow the current
    // list and cannot be fixed when sortingLayer is assigned.
    engine::SortingLayers::Set({"Ground", "Sky"});
    RecordingContext context;
    engine::WorldPass::Draw(context, *camera);
    engine::SortingLayers::Set({"Sky", "Ground"});
    engine::WorldPass::Draw(context, *camera);
    EXPECT_EQ(log, (std::vector<std::string>{"Ground", "Sky", "Sky", "Ground"}));
}

TEST_F(RenderTest, OnlyEnabledRenderersOnActiveObjectsDraw) {
    engine::Camera* camera = MakeCamera();
    std::vector<std::string> log;
    auto* a = Make<NamedRenderer>("a");
    auto* b = Make<NamedRenderer>("b");
    a->log = b->log = &log;
    RecordingContext context;
    // The three passes log one name each. First `a` is disabled and `b` draws, then the object of
    // `b` is inactive and `a` draws, and last `a` is destroyed and `b` draws again.
    a->SetEnabled(false);
    engine::WorldPass::Draw(context, *camera);
    b->Owner().SetActive(false);
    a->SetEnabled(true);
    engine::WorldPass::Draw(context, *camera);
    b->Owner().SetActive(true);
    engine::GameObject::Destroy(&a->Owner());
    // Comes before the third pass so that the destroyed object is gone by then. `a` must not be
    // used from here on.
    engine->Flush();
    engine::WorldPass::Draw(context, *camera);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b"}));
}

TEST_F(RenderTest, RenderersOutsideTheViewAreSkipped) {
    engine::Camera* camera = MakeCamera(5); // 320 x 180: the view is x in [-8.9, 8.9], y in [-5, 5]
    // No render system is there to tell the camera its size. The width of the view follows from
    // the aspect: 5 * 320 / 180 is about 8.9.
    camera->SetPixelSize(320, 180);
    std::vector<std::string> log;
    auto* inside = Make<NamedRenderer>("inside", {8.5f, 0, 0});
    auto* outside = Make<NamedRenderer>("outside", {10.5f, 0, 0});
    auto* overlapping = Make<NamedRenderer>("overlapping", {9.5f, 0, 0});
    auto* unsized = Make<NamedRenderer>("unsized", {50, 0, 0});
    // With a width of 2, "inside" spans 7.5 to 9.5 and "overlapping" 8.5 to 10.5, so both cross
    // the edge at 8.9, while "outside" starts at 9.5. "unsized" keeps its zero size and is drawn
    // even at x = 50.
    inside->size = outside->size = overlapping->size = {2, 2};
    for (NamedRenderer* r : {inside, outside, overlapping, unsized}) r->log = &log;
    RecordingContext context;
    engine::WorldPass::Draw(context, *camera);
    EXPECT_EQ(log, (std::vector<std::string>{"inside", "overlapping", "unsized"}));
}

TEST_F(RenderTest, ColorAndLightsAreTheTintOfWhatARendererDraws) {
    engine::Camera* camera = MakeCamera();
    auto* square = Make<SquareRenderer>("square");
    square->fill = {1, 1, 1, 1};
    square->color = {1, 0.5f, 0.25f, 1};
    auto* light = Make<engine::Light2D>("light");
    light->color = {0.5f, 1, 1, 1};
    light->intensity = 0.8f;
    RecordingContext context;
    engine::WorldPass::Draw(context, *camera);
    ASSERT_EQ(context.calls.size(), 1u);
    // The light gives (0.5, 1, 1) * 0.8 = (0.4, 0.8, 0.8), and the renderer's colour (1, 0.5,
    // 0.25) turns that into (0.4, 0.4, 0.2). The square passes only its white fill, so the rest
    // arrives as tint.
    EXPECT_TRUE(SameColor(context.calls[0].color, {0.4f, 0.4f, 0.2f}, 1e-4f));
}

TEST_F(RenderTest, LightsTintWhatTheyCover) {
    auto* light = Make<engine::Light2D>("light", {10, 0, 0});
    light->global = false;
    light->size = {4, 2}; // x in [8, 12], y in [-1, 1]
    light->color = {0, 0, 1, 1};
    const engine::Bounds inside{{10, 0, 0}, {1, 1, 0}};
    const engine::Bounds outside{{0, 0, 0}, {1, 1, 0}};
    const engine::Bounds half{{8, 0, 0}, {2, 2, 0}}; // half of its width inside
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(inside, "Stage"), {0, 0, 1}, 1e-4f));
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(outside, "Stage"), {1, 1, 1}, 1e-4f));
    // The bounds span x from 7 to 9 and the light begins at 8. Half covered means halfway from
    // white to the light's colour: red and green drop to 0.5 and blue stays 1.
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(half, "Stage"), {0.5f, 0.5f, 1}, 1e-4f));

    // Naming a layer limits the light to it, so the same bounds go back to white on "Stage".
    light->layers = {"Background"};
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(inside, "Stage"), {1, 1, 1}, 1e-4f));
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(inside, "Background"), {0, 0, 1}, 1e-4f));

    auto* scene = Make<engine::Light2D>("scene light");
    scene->intensity = 0.5f;
    // The blue light gives (0, 0, 1) and the scene light halves it.
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(inside, "Background"), {0, 0, 0.5f}, 1e-4f))
        << "overlapping lights multiply";
    scene->SetEnabled(false);
    // With the scene light disabled nothing reaches these bounds, and the tint without light is
    // white, not black.
    EXPECT_TRUE(SameColor(engine::Light2D::TintFor(outside, "Stage"), {1, 1, 1}, 1e-4f));
}

TEST_F(RenderTest, LocalToWorldFollowsTheHierarchy) {
    engine::GameObject* parent = engine::GameObject::Create("parent");
    parent->GetTransform().SetPosition({2, 1, 0});
    parent->GetTransform().SetLocalScale({-2, 2, 1});
    auto* child = engine::GameObject::Create("child", parent)->AddComponent<NamedRenderer>();
    child->GetTransform().SetLocalPosition({1, 0, 0});
    const engine::Affine2 m = child->LocalToWorld();
    const Vec2 p = m.Apply({0.5f, 0.5f});
    // The child's offset takes (0.5, 0.5) to (1.5, 0.5), the parent's scale to (-3, 1), and its
    // position to (-1, 2).
    EXPECT_NEAR(p.x, 2 - 2 * 1.5f, 1e-5f);
    EXPECT_NEAR(p.y, 1 + 2 * 0.5f, 1e-5f);
    // The mirrored x axis does not make the scale negative.
    EXPECT_NEAR(m.Scale(), 2, 1e-5f);
}

} // namespace
