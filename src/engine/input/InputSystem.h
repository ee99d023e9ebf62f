#pragma once
// Turns input events into each frame's input state (Input.h). The application's
// event pump hands every SDL event to HandleEvent as it arrives; SampleInput, at the
// frame's input phase, applies the events received since the last frame in order.
// Each key, the mouse, and each finger change state at most once per frame: an
// event that would change one a second time in the same frame waits, with all that
// follow it for the same key, mouse or finger, for the next frame. Moves in between
// only update positions.
//
// Tests (and scenario scripts) inject events with the Inject… methods, in the
// game's own coordinates (pixels, origin bottom left); they are queued and sampled
// exactly like SDL's. SDL's coordinates are converted: the mouse from window units
// with the origin top left, fingers from 0 … 1 with the origin top left.
//
// Mouse events that SDL makes from touches (SDL_TOUCH_MOUSEID) move the mouse only
// while touches simulate the mouse, and never make touches. While the mouse acts as
// a touch, SDL's touches made from the mouse (SDL_MOUSE_TOUCHID) are ignored, so a
// click is one touch, never two. A lost window focus cancels every touch and
// releases every key and button.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/Engine.h"

union SDL_Event;

namespace engine {

class InputSystem : public EngineSystem {
public:
    /// Taps that begin within this many real seconds of the last touch's end, and
    /// this near it, count on (tapCount 2, 3 …).
    static constexpr double TAP_INTERVAL = 0.35;
    static constexpr float TAP_DISTANCE = 40.0f;

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    /// The live system; null when there is none. One at a time.
    static InputSystem* Current() { return current; }

    /// The drawing size in pixels (1280 × 720 until set). Mouse events are taken to
    /// be in the same units unless the window size differs (high-density screens).
    void SetScreenSize(int width, int height);
    void SetScreenSize(int width, int height, int windowWidth, int windowHeight);
    int ScreenWidth() const { return width; }
    int ScreenHeight() const { return height; }

    /// Queues one SDL event (keys, mouse, fingers, window focus); others are ignored.
    void HandleEvent(const SDL_Event& event);
    void SampleInput() override;

    /// The left mouse button also makes a touch (MOUSE_FINGER_ID). On by default.
    void SetMouseActsAsTouch(bool value) { mouseActsAsTouch = value; }
    bool MouseActsAsTouch() const { return mouseActsAsTouch; }
    void SetSimulateMouseWithTouches(bool value) { simulateMouse = value; }
    bool SimulateMouseWithTouches() const { return simulateMouse; }

    // Injection, in pixels with the origin at the bottom left --------------------------
    void InjectKeyDown(KeyCode key);
    void InjectKeyUp(KeyCode key);
    void InjectMouseMove(Vec2 position);
    void InjectMouseDown(int button, Vec2 position);
    void InjectMouseUp(int button, Vec2 position);
    void InjectScroll(Vec2 delta);
    /// Text typed (UTF-8), as SDL's text-input events bring it.
    void InjectText(const std::string& text) { typedQueue += text; }
    /// `finger` is the device's id for the finger; the touch gets its own fingerId.
    void InjectFingerDown(int64_t finger, Vec2 position);
    void InjectFingerMove(int64_t finger, Vec2 position);
    void InjectFingerUp(int64_t finger, Vec2 position);
    /// As a lost window focus.
    void InjectCancel();

    // The sampled state (read through Input) ----------------------------------------
    const std::vector<Touch>& Touches() const { return touches; }
    Vec2 MousePosition() const { return mousePosition; }
    Vec2 ScrollDelta() const { return scrollDelta; }
    /// The text typed since the last frame (UTF-8; keyboard layout and shift applied).
    const std::string& TypedText() const { return typedText; }
    bool MouseHeld(int button) const;
    bool MouseDown(int button) const;
    bool MouseUp(int button) const;
    bool KeyHeld(KeyCode key) const;
    bool KeyDown(KeyCode key) const;
    bool KeyUp(KeyCode key) const;
    bool AnyHeld() const;
    bool AnyDown() const;

private:
    enum class Kind { KEY_DOWN, KEY_UP, MOUSE_MOVE, MOUSE_DOWN, MOUSE_UP, SCROLL, FINGER_DOWN, FINGER_MOVE, FINGER_UP,
                      FINGER_CANCEL, CANCEL };
    struct Event {
        Kind kind;
        int code = 0;        ///< key code or mouse button
        int64_t device = 0;  ///< the touch device of a finger
        int64_t finger = 0;  ///< the device's finger id
        Vec2 position{};
        bool fromTouch = false; ///< a mouse event SDL made from a touch
        bool cancel = false;    ///< a button release that cancels the mouse's touch
    };
    struct Channel {
        int kind;            ///< 0 key, 1 mouse, 2 finger
        int64_t device;
        int64_t id;
        bool operator==(const Channel&) const = default;
    };
    struct Tracked {
        int64_t device;
        int64_t finger;
        Touch touch{};
        Vec2 lastPosition{}; ///< at the end of the last frame
        double lastChange = 0;
        bool changed = false; ///< began, ended or was cancelled this frame
    };

    void Queue(const Event& event) { queue.push_back(event); }
    Channel ChannelOf(const Event& event) const;
    static bool IsTransition(Kind kind);
    /// Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& event, double now);
    void FingerDown(int64_t device, int64_t finger, Vec2 position, double now);
    Tracked* FindLive(int64_t device, int64_t finger);
    int FreeFingerId() const;
    Vec2 FromWindow(int x, int y) const;

    std::vector<Event> queue;
    std::vector<Event> pending;   ///< scratch: this frame's events
    std::vector<Event> deferred;  ///< waiting for the next frame
    std::vector<Channel> changedChannels;
    std::vector<Channel> waitingChannels;
    std::vector<Tracked> tracked;
    std::vector<Touch> touches;

    std::array<bool, KEY_CODE_COUNT> keyHeld{};
    std::array<bool, KEY_CODE_COUNT> keyDown{};
    std::array<bool, KEY_CODE_COUNT> keyUp{};
    std::array<bool, MOUSE_BUTTON_COUNT> mouseHeld{};
    std::array<bool, MOUSE_BUTTON_COUNT> mouseDown{};
    std::array<bool, MOUSE_BUTTON_COUNT> mouseUp{};
    Vec2 mousePosition;
    Vec2 scrollDelta;
    std::string typedQueue;
    std::string typedText;

    int width = 1280;
    int height = 720;
    float windowScaleX = 1.0f;
    float windowScaleY = 1.0f;
    bool mouseActsAsTouch = true;
    bool simulateMouse = true;

    double lastTapTime = -1e9;
    Vec2 lastTapPosition;
    int lastTapCount = 0;

    static inline InputSystem* current = nullptr;
};

} // namespace engine
