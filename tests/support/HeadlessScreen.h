#pragma once
// A headless screen for tests that draw: English texts, a software renderer of a
// chosen size with the interface overlay, and the input's screen set to match.
// Open in SetUp, Close in TearDown (before the engine goes).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ResourceIndex.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/object/Math.h"
#include "engine/render/RenderSystem.h"
#include "engine/text/Localization.h"
#include "engine/ui/UiOverlay.h"

namespace testsupport {

struct HeadlessScreen {
    engine::Localization localization;
    std::unique_ptr<engine::RenderSystem> render;
    engine::UiOverlay overlay;

    ::testing::AssertionResult Open(engine::Engine& engine, engine::InputSystem& input,
                                    engine::ResourceIndex& index, int width, int height) {
        localization.LoadTables(index);
        localization.Restore("en");
        engine::Localization::SetCurrent(&localization);
        engine::RenderSettings settings;
        settings.width = width;
        settings.height = height;
        settings.headless = true;
        std::string error;
        render = engine::RenderSystem::Create(settings, &error);
        if (!render) return ::testing::AssertionFailure() << error;
        input.SetScreenSize(width, height);
        engine.AddSystem(render.get());
        render->AddOverlay(&overlay);
        return ::testing::AssertionSuccess();
    }

    void Close(engine::Engine& engine) {
        engine.Scenes().CloseAll();
        if (render) {
            render->RemoveOverlay(&overlay);
            engine.RemoveSystem(render.get());
        }
        render.reset();
        engine::Localization::SetCurrent(nullptr);
    }
};

/// The colour (0xRRGGBB) of the read-back pixel under a screen point (y up, as the
/// interface measures it), clamped to the screen.
inline uint32_t PixelAt(const std::vector<uint32_t>& pixels, int width, int height, engine::Vec2 p) {
    const int x = std::clamp(static_cast<int>(p.x), 0, width - 1);
    const int y = std::clamp(height - 1 - static_cast<int>(p.y), 0, height - 1);
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] & 0xFFFFFF;
}

} // namespace testsupport
