// A skeleton shown by the interface: drawn inside its element, in the canvas's order,
// and never a second time as an overlay of its own.
#include <gtest/gtest.h>

#include "../anim/AnimTestSupport.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/EngineTypes.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiOverlay.h"
#include "UiTestSupport.h"

namespace {

class SkeletonGraphicInCanvasTest : public uitest::UiTest {};

// Ink-dark pixels (the figure's default ink #1E2228) inside a screen box, top-left origin.
int InkPixels(const std::vector<uint32_t>& pixels, int width, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y * width + x)];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 70 && g < 70 && b < 80) ++count;
        }
    return count;
}

TEST_F(SkeletonGraphicInCanvasTest, DrawsInsideItsElementOnly) {
    engine::RenderSettings settings;
    settings.width = 960;
    settings.height = 540;
    auto render = engine::RenderSystem::Create(settings);
    ASSERT_NE(render, nullptr);
    engine::UiOverlay overlay;
    render->AddOverlay(&overlay);
    engine::AnimationSystem animation;
    engine->AddSystem(&animation);
    engine->AddSystem(render.get());
    // The toolkit's types are found by name, as the application registers them.
    engine::RegisterUiTypes(engine::TypeRegistry::Current());
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>()->backgroundColor = {0.9f, 0.9f, 0.9f, 1};

    engine::Canvas* canvas = MakeCanvas();
    // Left third of the screen, the full height's middle half (reference 1920 × 1080).
    engine::RectTransform* slot = MakeRect("Figure", &canvas->Owner(), {-640, 0}, {400, 540});
    auto* figure = slot->Owner().AddComponent<engine::SkeletonGraphic>();
    figure->Initialize(animtest::FigureData());
    ASSERT_TRUE(figure->IsReady());
    EXPECT_TRUE(figure->HostedByCanvas());
    engine->RunFrames(3);

    const std::vector<uint32_t> pixels = render->ReadPixels();
    ASSERT_EQ(pixels.size(), 960u * 540u);
    // The element spans x 60..260 and y 135..405 of the 960 × 540 screen.
    EXPECT_GT(InkPixels(pixels, 960, 60, 135, 260, 405), 50);
    EXPECT_EQ(InkPixels(pixels, 960, 320, 0, 960, 540), 0) << "nothing drawn outside its element";
    EXPECT_EQ(InkPixels(pixels, 960, 0, 420, 320, 540), 0) << "no second copy as an overlay of its own";

    engine->RemoveSystem(render.get());
    engine->RemoveSystem(&animation);
    render->RemoveOverlay(&overlay);
}

} // namespace
