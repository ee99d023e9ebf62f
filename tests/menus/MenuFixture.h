#pragma once
// What the menu scenario tests share: the game's real content and scenes, clicks
// through the player's pointer path, scene changes through the loading screen, and
// an optional headless screen for screenshots.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "interface/HudTestSupport.h"
#include "support/HeadlessScreen.h"

namespace menutest {

class MenuFixture : public hudtest::HudFixture {
protected:
    void TearDown() override {
        if (screen.render) screen.Close(*engine);
        HudFixture::TearDown();
    }

    /// UseContent when not done yet, then loads the scene directly and runs frames
    /// until every controller of it has started.
    void OpenScene(const std::string& scene, int frames = 3) {
        if (!index) UseContent();
        LoadScene(scene);
        RunFrames(frames);
    }

    static std::string ActiveScene() { return engine::Engine::Require().Scenes().ActiveScene().Name(); }

    /// Runs frames until `scene` is the active scene and a frame has run in it
    /// (a load through the loading screen takes a few frames); answers whether it got there.
    bool RunUntilScene(const std::string& scene, int maxFrames = 900) {
        const bool reached = RunUntil([&] { return ActiveScene() == scene; }, maxFrames);
        if (reached) RunFrames(2);
        return reached;
    }

    /// The object at a name path from the active scene's roots (inactive ones too).
    static engine::GameObject* Find(const std::string& path) { return engine::GameObject::Find(path); }

    /// A click on the object at `path`, which must exist.
    void ClickPath(const std::string& path) {
        engine::GameObject* object = Find(path);
        ASSERT_NE(object, nullptr) << path;
        Click(*object);
    }

    /// Draws into a headless screen of that size from now on (open before the scene).
    void OpenScreen(int width, int height) {
        if (!index) UseContent();
        ASSERT_TRUE(screen.Open(*engine, *input, *index, width, height));
    }

    // Screenshot checks ---------------------------------------------------------------
    /// Each channel of two 0xRRGGBB colours within `tolerance`.
    static bool Near(uint32_t got, uint32_t want, int tolerance = 14) {
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((got >> shift) & 255) - static_cast<int>((want >> shift) & 255)) > tolerance)
                return false;
        return true;
    }
    /// The screen rectangle of the interface object at `path`, which must exist.
    static engine::Rect Box(const std::string& path) {
        engine::GameObject* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object ? object->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
    }
    /// Two screen rectangles share some area (touching edges do not count).
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }

    testsupport::HeadlessScreen screen;
};

} // namespace menutest
