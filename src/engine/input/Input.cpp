/*
 * Answers the game's input questions by forwarding each one to the current InputSystem, looked up
 * anew on every call. The only object kept here is an empty touch list, so answers change as the
 * system samples. Without a system the queries give zero, empty or false, except
 * SimulateMouseWithTouches, and the setter does nothing.
 */
#include "engine/input/Input.h"

#include "engine/input/InputSystem.h"
#include "engine/loop/Log.h"

namespace engine {

namespace {
// Lets Touches return a reference that stays valid when there is no system to own a list.
const std::vector<Touch> NO_TOUCHES;
} // namespace

int Input::TouchCount() { return static_cast<int>(Touches().size()); }

// Returns a copy, so the caller's touch does not change at the next sample. With two touches, 0
// and 1 are valid; 2 or -1 takes the warning path, as every index does without a system.
Touch Input::GetTouch(int index) {
    const std::vector<Touch>& all = Touches();
    if (index < 0 || index >= static_cast<int>(all.size())) {
        Log::Warning("input: there is no touch ", index, " (", all.size(), " now)");
        Touch none;
        // A default Touch is BEGAN, which a caller would take for a new finger.
        none.phase = TouchPhase::ENDED;
        return none;
    }
    return all[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    const InputSystem* system = InputSystem::Current();
    return system ? system->Touches() : NO_TOUCHES;
}

Vec2 Input::MousePosition() {
    const InputSystem* system = InputSystem::Current();
    return system ? system->MousePosition() : Vec2{};
}

std::string Input::InputString() {
    const InputSystem* system = InputSystem::Current();
    return system ? system->TypedText() : std::string();
}

Vec2 Input::MouseScrollDelta() {
    const InputSystem* system = InputSystem::Current();
    return system ? system->ScrollDelta() : Vec2{};
}

bool Input::GetMouseButton(int button) {
    const InputSystem* system = InputSystem::Current();
    return system && system->MouseHeld(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputSystem* system = InputSystem::Current();
    return system && system->MouseDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputSystem* system = InputSystem::Current();
    return system && system->MouseUp(button);
}

bool Input::GetKey(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system && system->KeyHeld(key);
}

bool Input::GetKeyDown(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system && system->KeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    const InputSystem* system = InputSystem::Current();
    return system && system->KeyUp(key);
}

bool Input::AnyKey() {
    const InputSystem* system = InputSystem::Current();
    return system && system->AnyHeld();
}

bool Input::AnyKeyDown() {
    const InputSystem* system = InputSystem::Current();
    return system && system->AnyDown();
}

bool Input::SimulateMouseWithTouches() {
    const InputSystem* system = InputSystem::Current();
    // True without a system, matching the setting's default.
    return !system || system->SimulateMouseWithTouches();
}

void Input::SetSimulateMouseWithTouches(bool value) {
    // Without a system the value is dropped; it is not kept for one created later.
    if (InputSystem* system = InputSystem::Current()) system->SetSimulateMouseWithTouches(value);
}

} // namespace engine
