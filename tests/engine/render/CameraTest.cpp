/*
 * Checks how a camera maps between pixels and world units, and which cameras are chosen and in
 * what order. One parameterised test repeats the same round trip for several sizes, shapes and
 * positions of view; two plain tests cover the choice of the main camera and the sorting of the
 * enabled ones.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderTestSupport.h"

namespace {

using namespace rendertest;
using engine::Vec3;

// The size is half the view's height in world units. The width follows from the pixels: size 5 at
// 1280 by 720 gives a half width of 5 * 1280 / 720, about 8.89.
struct View {
    float size;
    int width, height;
    Vec2 at;
};

class CameraViewTest : public RenderTest, public ::testing::WithParamInterface<View> {};

TEST_P(CameraViewTest, ScreenAndWorldRoundTripWithTheOriginBottomLeft) {
    const View v = GetParam();
    engine::Camera* camera = MakeCamera(v.size, Color::Black(), v.at);
    camera->SetPixelSize(v.width, v.height);
    const float w = static_cast<float>(v.width), h = static_cast<float>(v.height);
    const float halfWidth = v.size * w / h;

    const Vec3 center = camera->WorldToScreenPoint({v.at.x, v.at.y, 4});
    EXPECT_NEAR(center.x, w / 2, 1e-3f);
    EXPECT_NEAR(center.y, h / 2, 1e-3f);
    // Depth passes through unchanged, so it is compared exactly.
    EXPECT_EQ(center.z, 4);
    const Vec3 bottomLeft = camera->ScreenToWorldPoint({0, 0, 0});
    EXPECT_NEAR(bottomLeft.x, v.at.x - halfWidth, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, v.at.y - v.size, 1e-4f);
    const Vec3 topRight = camera->WorldToScreenPoint({v.at.x + halfWidth, v.at.y + v.size, 0});
    EXPECT_NEAR(topRight.x, w, 1e-2f);
    EXPECT_NEAR(topRight.y, h, 1e-2f);
    EXPECT_NEAR(camera->ViewWidth(), 2 * halfWidth, 1e-4f);
    EXPECT_NEAR(camera->Aspect(), w / h, 1e-6f);

    // Some of these points lie outside the smaller views, so the conversion must not clamp to the
    // screen.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1.25f, -3.5f, 2}, Vec3{-7, 4, -1}}) {
        const Vec3 back = camera->ScreenToWorldPoint(camera->WorldToScreenPoint(p));
        EXPECT_NEAR(back.x, p.x, 1e-4f);
        EXPECT_NEAR(back.y, p.y, 1e-4f);
        EXPECT_EQ(back.z, p.z);
    }
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraViewTest,
                         ::testing::Values(View{5, 1280, 720, {0, 0}}, View{5, 1920, 1080, {12.5f, -1}},
                                           View{3.2f, 720, 1280, {0, 2}}, View{7.5f, 2560, 1080, {-4, 0}},
                                           View{1, 1000, 1000, {0.5f, 0.5f}}));

// The tag takes precedence only while its camera is enabled; after that the first enabled one is
// the answer again.
TEST_F(RenderTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    auto* first = Make<engine::Camera>("first");
    auto* second = Make<engine::Camera>("second");
    EXPECT_EQ(engine::Camera::Main(), first);
    second->Owner().SetTag("MainCamera");
    EXPECT_EQ(engine::Camera::Main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
}

TEST_F(RenderTest, CamerasDrawInDepthOrder) {
    auto* top = Make<engine::Camera>("top");
    auto* bottom = Make<engine::Camera>("bottom");
    auto* middle = Make<engine::Camera>("middle");
    top->depth = 5;
    bottom->depth = -1;
    middle->depth = 5; // ties: creation order
    // The lowest depth leads, although bottom was created second.
    EXPECT_EQ(engine::Camera::AllEnabled(), (std::vector<engine::Camera*>{bottom, top, middle}));
}

} // namespace
