/*
 * Gives interface tests a base fixture. SetUp puts an input system and an event system on the
 * engine, the Make helpers build canvases, plain rects and buttons, and Down, Move and Up inject
 * finger events that Frame() then plays out. The screen set here is as large as the canvas
 * reference, so one canvas unit is one pixel and tests can reckon in either.
 */
#pragma once
// A fresh engine with input and the event system, and helpers that build interface
// trees in code and press widgets through the same input path a player uses.
#include <memory>
#include <string>

#include "engine/input/InputSystem.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace uitest {

// A derived fixture calls this SetUp before its own work and this TearDown after it, since the
// helpers need the engine and both systems.
class UiTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = std::make_unique<engine::InputSystem>();
        input->SetScreenSize(1920, 1080);
        events = std::make_unique<engine::EventSystem>();
        engine->AddSystem(input.get());
        engine->AddSystem(events.get());
    }
    void TearDown() override {
        // A derived TearDown may already have destroyed the engine, and then there is nothing to
        // remove the systems from.
        if (engine) {
            engine->RemoveSystem(events.get());
            engine->RemoveSystem(input.get());
        }
        EngineTest::TearDown();
        // Freed only after the base has torn down, so the systems outlast whatever is destroyed
        // there.
        events.reset();
        input.reset();
    }

    /// A screen canvas with a 1920 × 1080 scaler.
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->AddComponent<engine::RectTransform>();
        object->AddComponent<engine::CanvasScaler>();
        engine::Canvas* canvas = object->AddComponent<engine::Canvas>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }
    /// An element centred on its anchor point (a fraction of the parent).
    engine::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                                    engine::Vec2 size, engine::Vec2 anchor = {0.5f, 0.5f}) {
        engine::GameObject* object = engine::GameObject::Create(name, parent);
        auto* rect = object->AddComponent<engine::RectTransform>();
        // With both anchors on one point nothing stretches with the parent, and sizeDelta is the
        // element's full size.
        rect->anchorMin = rect->anchorMax = anchor;
        rect->anchoredPosition = position;
        rect->sizeDelta = size;
        return rect;
    }
    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, engine::Vec2 position,
                               engine::Vec2 size = {200, 110}) {
        engine::RectTransform* rect = MakeRect(name, parent, position, size);
        rect->Owner().AddComponent<engine::Image>();
        return rect->Owner().AddComponent<engine::Button>();
    }

    void Down(int finger, engine::Vec2 at) { input->InjectFingerDown(finger, at); }
    void Move(int finger, engine::Vec2 at) { input->InjectFingerMove(finger, at); }
    void Up(int finger, engine::Vec2 at) { input->InjectFingerUp(finger, at); }
    // The component must sit on an object with a RectTransform, as the lookup is not checked. The
    // centre is that of the moment of the call, so ask again after anything moves.
    static engine::Vec2 CenterOf(const engine::Component* c) {
        return c->Owner().GetComponent<engine::RectTransform>()->ScreenCenter();
    }
    void Frame() { engine->Frame(); }

    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::EventSystem> events;
};

} // namespace uitest
