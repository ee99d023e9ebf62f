/*
 * Turns SDL events and injected ones into an input state that stays fixed between samples.
 * HandleEvent and the Inject calls only queue, with typed text in a string of its own. SampleInput
 * clears the last frame's edges, then passes deferred and new events in order to Apply, which
 * changes the held keys, buttons and tracked touches. A channel (one key, one finger, or the whole
 * mouse) takes at most one down or up per sample; what follows on it waits in deferred. Last,
 * SampleInput works out phases and deltas and rebuilds the touch list.
 */
#include "engine/input/InputSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <limits>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {

// Touch "devices" of our own, apart from every id SDL hands out.
constexpr int64_t MOUSE_DEVICE = std::numeric_limits<int64_t>::min();
// Keeps an injected finger 0 apart from a real finger 0, since FindLive matches device and finger
// together.
constexpr int64_t INJECTED_DEVICE = std::numeric_limits<int64_t>::min() + 1;

// First part of a Channel. It keeps a key and a finger with the same number from holding each
// other up.
constexpr int KEY_CHANNEL = 0;
constexpr int MOUSE_CHANNEL = 1;
constexpr int FINGER_CHANNEL = 2;

// Uses the keycode, which follows the keyboard layout, except for the back button, whose scancode
// is tested first. A key without a mapping, such as a keypad digit, gives NONE and HandleEvent
// drops it.
KeyCode FromSdl(SDL_Keycode sym, SDL_Scancode scancode) {
    if (scancode == SDL_SCANCODE_AC_BACK) return KeyCode::ESCAPE;
    // Offsets from the first of a run: SDLK_c is SDLK_a + 2 and gives A + 2. KeyCode must
    // therefore keep its letters consecutive, and likewise its digits and F keys.
    if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::DIGIT_0) + (sym - SDLK_0));
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
    switch (sym) {
    case SDLK_SPACE: return KeyCode::SPACE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::RETURN;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::ESCAPE;
    case SDLK_BACKSPACE: return KeyCode::BACKSPACE;
    case SDLK_TAB: return KeyCode::TAB;
    case SDLK_DELETE: return KeyCode::DELETE;
    case SDLK_INSERT: return KeyCode::INSERT;
    case SDLK_HOME: return KeyCode::HOME;
    case SDLK_END: return KeyCode::END;
    case SDLK_PAGEUP: return KeyCode::PAGE_UP;
    case SDLK_PAGEDOWN: return KeyCode::PAGE_DOWN;
    case SDLK_UP: return KeyCode::UP_ARROW;
    case SDLK_DOWN: return KeyCode::DOWN_ARROW;
    case SDLK_LEFT: return KeyCode::LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::RIGHT_ARROW;
    case SDLK_LSHIFT: return KeyCode::LEFT_SHIFT;
    case SDLK_RSHIFT: return KeyCode::RIGHT_SHIFT;
    case SDLK_LCTRL: return KeyCode::LEFT_CONTROL;
    case SDLK_RCTRL: return KeyCode::RIGHT_CONTROL;
    case SDLK_LALT: return KeyCode::LEFT_ALT;
    case SDLK_RALT: return KeyCode::RIGHT_ALT;
    case SDLK_MINUS: return KeyCode::MINUS;
    case SDLK_EQUALS: return KeyCode::EQUALS;
    case SDLK_COMMA: return KeyCode::COMMA;
    case SDLK_PERIOD: return KeyCode::PERIOD;
    case SDLK_SLASH: return KeyCode::SLASH;
    default: return KeyCode::NONE;
    }
}

// SDL numbers left 1, middle 2, right 3; the game numbers left 0, right 1, middle 2.
int FromSdlButton(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
    }
}

// Apply indexes its arrays with the code unchecked, so this test has to come before an event is
// queued or a key is looked up.
bool ValidKey(KeyCode key) { return key != KeyCode::NONE && static_cast<int>(key) < KEY_CODE_COUNT; }
bool ValidButton(int button) { return button >= 0 && button < MOUSE_BUTTON_COUNT; }
bool Finished(TouchPhase phase) { return phase == TouchPhase::ENDED || phase == TouchPhase::CANCELED; }

template <typename T> bool Contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

// A second live system trips the assert in debug builds; with asserts compiled out it takes over
// as current.
InputSystem::InputSystem() {
    assert(!current && "one input system at a time");
    current = this;
}

InputSystem::~InputSystem() {
    // Leaves current alone if another system has taken it over.
    if (current == this) current = nullptr;
}

void InputSystem::SetScreenSize(int w, int h) { SetScreenSize(w, h, w, h); }

// The first pair is the size in pixels, the second the size in the window units SDL reports mouse
// positions in. A refused size leaves the previous size and scale in force.
void InputSystem::SetScreenSize(int w, int h, int windowWidth, int windowHeight) {
    if (w <= 0 || h <= 0) {
        Log::Warning("input: a screen of ", w, " x ", h, " pixels is refused");
        return;
    }
    width = w;
    height = h;
    // A 1600 pixel wide screen in an 800 unit window gives 2. An unusable window size falls back
    // to 1, reading units as pixels.
    windowScaleX = windowWidth > 0 ? static_cast<float>(w) / static_cast<float>(windowWidth) : 1.0f;
    windowScaleY = windowHeight > 0 ? static_cast<float>(h) / static_cast<float>(windowHeight) : 1.0f;
}

// Scales to pixels and flips y, as SDL counts down from the top. With 1600 x 1200 pixels in an 800
// x 600 window, (100, 150) becomes (200, 1200 - 300) = (200, 900).
Vec2 InputSystem::FromWindow(int x, int y) const {
    return {static_cast<float>(x) * windowScaleX, static_cast<float>(height) - static_cast<float>(y) * windowScaleY};
}

void InputSystem::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // The system's auto-repeat is not a new press; the key simply stays held.
        if (e.key.repeat) return;
        const KeyCode key = FromSdl(e.key.keysym.sym, e.key.keysym.scancode);
        if (key == KeyCode::NONE) return;
        Event out{e.type == SDL_KEYDOWN ? Kind::KEY_DOWN : Kind::KEY_UP};
        out.code = static_cast<int>(key);
        Queue(out);
        return;
    }
    case SDL_MOUSEMOTION: {
        Event out{Kind::MOUSE_MOVE};
        out.position = FromWindow(e.motion.x, e.motion.y);
        // SDL also sends mouse events made from touches. Apply needs the mark to ignore them on
        // request and to avoid making a second touch from the same finger.
        out.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
        Queue(out);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int button = FromSdlButton(e.button.button);
        if (button < 0) return;
        Event out{e.type == SDL_MOUSEBUTTONDOWN ? Kind::MOUSE_DOWN : Kind::MOUSE_UP};
        out.code = button;
        out.position = FromWindow(e.button.x, e.button.y);
        out.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
        Queue(out);
        return;
    }
    case SDL_TEXTINPUT:
        // Text bypasses the event queue, so it is never deferred: it appears whole at the next
        // sample, even if the key events around it wait.
        typedQueue += e.text.text;
        return;
    case SDL_MOUSEWHEEL: {
        Event out{Kind::SCROLL};
        // A flipped wheel reports the opposite sign, so -1 turns it back.
        const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        out.position = {static_cast<float>(e.wheel.x) * flip, static_cast<float>(e.wheel.y) * flip};
        out.fromTouch = e.wheel.which == SDL_TOUCH_MOUSEID;
        Queue(out);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Event out{e.type == SDL_FINGERDOWN ? Kind::FINGER_DOWN : e.type == SDL_FINGERUP ? Kind::FINGER_UP : Kind::FINGER_MOVE};
        out.device = e.tfinger.touchId;
        out.finger = e.tfinger.fingerId;
        // Finger positions arrive as fractions of the window from its top left. On 1600 x 1200
        // pixels, (0.25, 0.25) becomes (400, 900).
        out.position = {e.tfinger.x * static_cast<float>(width), (1.0f - e.tfinger.y) * static_cast<float>(height)};
        Queue(out);
        return;
    }
    case SDL_WINDOWEVENT:
        // Releases made while another window has the focus may never arrive, so what is held is
        // let go now.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Queue(Event{Kind::CANCEL});
        return;
    default:
        return;
    }
}

// The Inject calls queue the same events as HandleEvent, so they follow the same
// one-change-per-sample rule. Positions are already screen pixels with the origin at the bottom
// left.
void InputSystem::InjectKeyDown(KeyCode key) {
    if (!ValidKey(key)) return;
    Event e{Kind::KEY_DOWN};
    e.code = static_cast<int>(key);
    Queue(e);
}

void InputSystem::InjectKeyUp(KeyCode key) {
    if (!ValidKey(key)) return;
    Event e{Kind::KEY_UP};
    e.code = static_cast<int>(key);
    Queue(e);
}

void InputSystem::InjectMouseMove(Vec2 position) {
    Event e{Kind::MOUSE_MOVE};
    e.position = position;
    Queue(e);
}

void InputSystem::InjectMouseDown(int button, Vec2 position) {
    if (!ValidButton(button)) return;
    Event e{Kind::MOUSE_DOWN};
    e.code = button;
    e.position = position;
    Queue(e);
}

void InputSystem::InjectMouseUp(int button, Vec2 position) {
    if (!ValidButton(button)) return;
    Event e{Kind::MOUSE_UP};
    e.code = button;
    e.position = position;
    Queue(e);
}

void InputSystem::InjectScroll(Vec2 delta) {
    Event e{Kind::SCROLL};
    e.position = delta;
    Queue(e);
}

void InputSystem::InjectFingerDown(int64_t finger, Vec2 position) {
    Event e{Kind::FINGER_DOWN};
    e.device = INJECTED_DEVICE;
    e.finger = finger;
    e.position = position;
    Queue(e);
}

void InputSystem::InjectFingerMove(int64_t finger, Vec2 position) {
    Event e{Kind::FINGER_MOVE};
    e.device = INJECTED_DEVICE;
    e.finger = finger;
    e.position = position;
    Queue(e);
}

void InputSystem::InjectFingerUp(int64_t finger, Vec2 position) {
    Event e{Kind::FINGER_UP};
    e.device = INJECTED_DEVICE;
    e.finger = finger;
    e.position = position;
    Queue(e);
}

void InputSystem::InjectCancel() { Queue(Event{Kind::CANCEL}); }

// Names the thing whose changes must be seen one at a time. Each key and each finger has its own
// channel, but all mouse buttons, moves and scrolls share one: left and right pressed together
// show in successive frames.
InputSystem::Channel InputSystem::ChannelOf(const Event& e) const {
    switch (e.kind) {
    case Kind::KEY_DOWN:
    case Kind::KEY_UP: return {KEY_CHANNEL, 0, e.code};
    case Kind::FINGER_DOWN:
    case Kind::FINGER_MOVE:
    case Kind::FINGER_UP:
    case Kind::FINGER_CANCEL:
        // The mouse's touch changes with the mouse's buttons.
        if (e.device == MOUSE_DEVICE) return {MOUSE_CHANNEL, 0, 0};
        return {FINGER_CHANNEL, e.device, e.finger};
    default: return {MOUSE_CHANNEL, 0, 0};
    }
}

// Downs, ups and finger cancels need a frame to themselves. Moves and scrolls can pile up within
// one: the last position wins and scroll amounts add up.
bool InputSystem::IsTransition(Kind kind) {
    return kind != Kind::MOUSE_MOVE && kind != Kind::SCROLL && kind != Kind::FINGER_MOVE && kind != Kind::CANCEL;
}

// Skips touches that have ended but are still listed for this frame. The pointer goes stale once
// FingerDown adds to tracked or finished touches are erased.
InputSystem::Tracked* InputSystem::FindLive(int64_t device, int64_t finger) {
    for (Tracked& t : tracked)
        if (t.device == device && t.finger == finger && !Finished(t.touch.phase)) return &t;
    return nullptr;
}

// Touches that ended in this sample are still in tracked, so their numbers stay taken until the
// next one. With 0 and 2 in use the answer is 1. The mouse's -1 never collides.
int InputSystem::FreeFingerId() const {
    for (int id = 0;; ++id) {
        const bool taken = std::any_of(tracked.begin(), tracked.end(), [id](const Tracked& t) { return t.touch.fingerId == id; });
        if (!taken) return id;
    }
}

void InputSystem::FingerDown(int64_t device, int64_t finger, Vec2 position, double now) {
    Tracked t{device, finger, Touch{}, position};
    t.touch.fingerId = device == MOUSE_DEVICE ? MOUSE_FINGER_ID : FreeFingerId();
    t.touch.position = position;
    t.touch.phase = TouchPhase::BEGAN;
    // Measured from where and when the last touch ended, not where it began. Both limits must
    // hold, otherwise the count restarts at 1.
    const bool following = now - lastTapTime <= TAP_INTERVAL && Vec2::Distance(position, lastTapPosition) <= TAP_DISTANCE;
    t.touch.tapCount = following ? lastTapCount + 1 : 1;
    t.lastChange = now;
    t.changed = true;
    tracked.push_back(t);
}

// Returns false when the event has to wait for a later sample; the caller then puts it in
// deferred. True means it is dealt with, even if it changed nothing.
bool InputSystem::Apply(const Event& e, double now) {
    if (e.kind == Kind::CANCEL) {
        // Each piece waits on its own key, button or finger.
        std::vector<Event> parts;
        // The mouse's touch goes with its button (below).
        for (const Tracked& t : tracked)
            if (!Finished(t.touch.phase) && t.device != MOUSE_DEVICE) {
                // The parts are collected first and applied afterwards, because applying them
                // alters the state being scanned here.
                Event part{Kind::FINGER_CANCEL};
                part.device = t.device;
                part.finger = t.finger;
                parts.push_back(part);
            }
        for (int k = 1; k < KEY_CODE_COUNT; ++k)
            if (keyHeld[static_cast<size_t>(k)]) {
                Event part{Kind::KEY_UP};
                part.code = k;
                parts.push_back(part);
            }
        for (int b = 0; b < MOUSE_BUTTON_COUNT; ++b)
            if (mouseHeld[static_cast<size_t>(b)]) {
                Event part{Kind::MOUSE_UP};
                part.code = b;
                // Released where the pointer already is, so that the cancel does not move it.
                part.position = mousePosition;
                // Makes the mouse's touch end as CANCELED, which keeps it out of tap counting.
                part.cancel = true;
                parts.push_back(part);
            }
        // A key pressed in this same sample has used its change, so its release goes to deferred
        // and shows as up in the next frame. Other keys are released at once.
        for (const Event& part : parts)
            if (!Apply(part, now)) deferred.push_back(part);
        return true;
    }

    const Channel channel = ChannelOf(e);
    // Once one event of a channel waits, all later ones wait too, even moves. Otherwise a press,
    // release and move in one frame would end the touch at a place the pointer reached only after
    // the release.
    if (Contains(waitingChannels, channel)) return false;
    // Down, up, down on one key between two samples gives down in the first frame, up in the
    // second and down in the third.
    if (IsTransition(e.kind) && Contains(changedChannels, channel)) {
        waitingChannels.push_back(channel);
        return false;
    }
    const bool mouseIgnored = e.fromTouch && !simulateMouse;
    // Mouse events that SDL made from a finger create no mouse touch, since the finger already has
    // its own.
    const bool mouseTouch = mouseActsAsTouch && !e.fromTouch;
    switch (e.kind) {
    case Kind::KEY_DOWN:
    case Kind::KEY_UP: {
        const auto k = static_cast<size_t>(e.code);
        const bool down = e.kind == Kind::KEY_DOWN;
        // A repeated down, or an up for a key that is not held, sets no edge and leaves the
        // channel free.
        if (keyHeld[k] == down) return true;
        keyHeld[k] = down;
        (down ? keyDown : keyUp)[k] = true;
        changedChannels.push_back(channel);
        return true;
    }
    case Kind::MOUSE_MOVE:
        if (mouseIgnored) return true;
        mousePosition = e.position;
        if (mouseTouch)
            if (Tracked* t = FindLive(MOUSE_DEVICE, 0)) t->touch.position = e.position;
        return true;
    case Kind::SCROLL:
        if (!mouseIgnored) scrollDelta += e.position;
        return true;
    case Kind::MOUSE_DOWN:
    case Kind::MOUSE_UP: {
        if (mouseIgnored) return true;
        const auto b = static_cast<size_t>(e.code);
        const bool down = e.kind == Kind::MOUSE_DOWN;
        mousePosition = e.position;
        // The position above is taken over even when the button state does not change.
        if (mouseHeld[b] == down) return true;
        mouseHeld[b] = down;
        (down ? mouseDown : mouseUp)[b] = true;
        changedChannels.push_back(channel);
        if (b == 0 && mouseTouch) {
            if (down && !FindLive(MOUSE_DEVICE, 0)) FingerDown(MOUSE_DEVICE, 0, e.position, now);
            if (!down)
                if (Tracked* t = FindLive(MOUSE_DEVICE, 0)) {
                    t->touch.position = e.position;
                    t->touch.phase = e.cancel ? TouchPhase::CANCELED : TouchPhase::ENDED;
                    t->changed = true;
                }
        }
        return true;
    }
    case Kind::FINGER_DOWN:
        // SDL can also make finger events from the mouse. The button event has already made that
        // touch, so this one is dropped.
        if (e.device == SDL_MOUSE_TOUCHID && mouseActsAsTouch) return true;
        if (Tracked* t = FindLive(e.device, e.finger)) {
            t->touch.position = e.position; // a second down without an up: a move
            return true;
        }
        FingerDown(e.device, e.finger, e.position, now);
        changedChannels.push_back(channel);
        return true;
    case Kind::FINGER_MOVE:
        if (Tracked* t = FindLive(e.device, e.finger)) t->touch.position = e.position;
        return true;
    case Kind::FINGER_UP:
    case Kind::FINGER_CANCEL:
        // The finger may have no live touch, for instance when its real lift arrives after a focus
        // loss canceled it; then nothing happens.
        if (Tracked* t = FindLive(e.device, e.finger)) {
            // A cancel part carries no position of its own, so the touch keeps its last one.
            if (e.kind == Kind::FINGER_UP) t->touch.position = e.position;
            t->touch.phase = e.kind == Kind::FINGER_UP ? TouchPhase::ENDED : TouchPhase::CANCELED;
            t->changed = true;
            changedChannels.push_back(channel);
        }
        return true;
    case Kind::CANCEL:
        return true;
    }
    return true;
}

void InputSystem::SampleInput() {
    // Unscaled, so touch times and tap intervals do not depend on the game's time scale.
    const double now = Time::UnscaledTime();
    keyDown.fill(false);
    keyUp.fill(false);
    mouseDown.fill(false);
    mouseUp.fill(false);
    scrollDelta = {};
    typedText.clear();
    typedText.swap(typedQueue);
    // Ended and canceled touches have been shown for their one frame. They must go before new
    // events are applied, which also frees their finger ids.
    std::erase_if(tracked, [](const Tracked& t) { return Finished(t.touch.phase); });
    for (Tracked& t : tracked) {
        // Taken before events are applied, as the phase and delta below compare against it.
        t.lastPosition = t.touch.position;
        t.changed = false;
    }
    changedChannels.clear();
    waitingChannels.clear();

    // Deferred events are older, so they go ahead of the queue. The swap also leaves deferred
    // empty, so events can be added to it while pending is being walked.
    pending.clear();
    pending.swap(deferred);
    pending.insert(pending.end(), queue.begin(), queue.end());
    queue.clear();
    for (const Event& e : pending)
        if (!Apply(e, now)) deferred.push_back(e);

    // The mouse stopped acting as a touch while its touch was down.
    if (!mouseActsAsTouch)
        if (Tracked* t = FindLive(MOUSE_DEVICE, 0); t && !t->changed) {
            // Marked as changed so that the loop below does not overwrite the phase; the next
            // sample erases the touch.
            t->touch.phase = TouchPhase::CANCELED;
            t->changed = true;
        }

    touches.clear();
    for (Tracked& t : tracked) {
        Touch& touch = t.touch;
        // Touches that began or finished in this sample keep that phase. Only net movement counts:
        // a finger that goes away and comes back between two samples is STATIONARY.
        if (!t.changed) touch.phase = touch.position == t.lastPosition ? TouchPhase::STATIONARY : TouchPhase::MOVED;
        if (touch.phase == TouchPhase::BEGAN) {
            touch.deltaPosition = {};
            touch.deltaTime = 0;
        } else {
            touch.deltaPosition = touch.position - t.lastPosition;
            // Time since the last change, not since the last frame. Began at 1.0, still at 1.1,
            // moved at 1.2 gives 0, 0.1 and 0.2; standing still does not restart the count, the
            // move does.
            touch.deltaTime = static_cast<float>(now - t.lastChange);
            if (touch.phase != TouchPhase::STATIONARY) t.lastChange = now;
        }
        // Canceled touches are left out, so they never serve as the first half of a double tap.
        if (touch.phase == TouchPhase::ENDED) {
            lastTapTime = now;
            lastTapPosition = touch.position;
            lastTapCount = touch.tapCount;
        }
        touches.push_back(touch);
    }
}

// In these queries an out-of-range button or key simply reads as false.
bool InputSystem::MouseHeld(int button) const { return ValidButton(button) && mouseHeld[static_cast<size_t>(button)]; }
bool InputSystem::MouseDown(int button) const { return ValidButton(button) && mouseDown[static_cast<size_t>(button)]; }
bool InputSystem::MouseUp(int button) const { return ValidButton(button) && mouseUp[static_cast<size_t>(button)]; }
bool InputSystem::KeyHeld(KeyCode key) const { return ValidKey(key) && keyHeld[static_cast<size_t>(key)]; }
bool InputSystem::KeyDown(KeyCode key) const { return ValidKey(key) && keyDown[static_cast<size_t>(key)]; }
bool InputSystem::KeyUp(KeyCode key) const { return ValidKey(key) && keyUp[static_cast<size_t>(key)]; }

bool InputSystem::AnyHeld() const {
    return std::find(keyHeld.begin(), keyHeld.end(), true) != keyHeld.end() ||
           std::find(mouseHeld.begin(), mouseHeld.end(), true) != mouseHeld.end();
}

// Looks at the down edges alone, so a key still held from an earlier frame does not count.
bool InputSystem::AnyDown() const {
    return std::find(keyDown.begin(), keyDown.end(), true) != keyDown.end() ||
           std::find(mouseDown.begin(), mouseDown.end(), true) != mouseDown.end();
}

} // namespace engine
