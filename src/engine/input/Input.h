#pragma once
// What the player does, as the game reads it: touches, the mouse and keys, frozen
// for the whole frame at its input-sampling phase (InputSystem.h). Positions are
// pixels with the origin at the bottom left, as the camera's screen points are.
//
// Every change shows for exactly one frame: a touch is BEGAN in its first frame and
// ENDED (or CANCELED) in its last, a key or button is "down" in the frame it went
// down and "up" in the frame it came up. A press and release that both happen
// between two frames are seen as down in one frame and up in the next.
//
// On the desktop the left mouse button also acts as one touch, with the finger id
// MOUSE_FINGER_ID (switchable: InputSystem::SetMouseActsAsTouch). Without an input
// system every answer is "nothing".
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/object/Math.h"

namespace engine {

enum class TouchPhase {
    BEGAN,      ///< the finger went down in this frame
    MOVED,      ///< it moved since the last frame
    STATIONARY, ///< it is down and has not moved since the last frame
    ENDED,      ///< it was lifted; the touch is gone next frame
    CANCELED,   ///< the system took it away (focus lost); gone next frame
};

struct Touch {
    /// Small and stable while the finger is down: the lowest number no other
    /// current touch has (0, 1, 2 …); the mouse's touch is MOUSE_FINGER_ID.
    int fingerId = 0;
    Vec2 position;       ///< pixels, origin bottom left
    Vec2 deltaPosition;  ///< since the last frame; 0 in the BEGAN frame
    /// Real seconds since the touch last changed (began or moved); 0 when it began.
    float deltaTime = 0;
    TouchPhase phase = TouchPhase::BEGAN;
    /// 1 for a single tap, 2 when it began soon after and near the last touch's end …
    int tapCount = 1;
};

/// Mouse buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons.
inline constexpr int MOUSE_BUTTON_COUNT = 5;
inline constexpr int MOUSE_FINGER_ID = -1;

class Input {
public:
    static int TouchCount();
    /// The `index`-th current touch in the order they began. Out of range is a
    /// misuse: logged, and an ENDED touch at the origin is returned.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    static Vec2 MousePosition();
    /// Wheel movement this frame (y up is away from the player).
    static Vec2 MouseScrollDelta();
    /// The text typed in this frame (UTF-8), for text fields.
    static std::string InputString();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Any key or mouse button held; went down this frame.
    static bool AnyKey();
    static bool AnyKeyDown();
    /// The back key (Escape, or a phone's back button) went down this frame.
    static bool BackKeyDown() { return GetKeyDown(KeyCode::ESCAPE); }

    /// Whether touches also drive the mouse (button 0 and its position), as on a
    /// phone. On by default; the battlefield turns it off to read touches alone.
    static bool SimulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool value);
};

} // namespace engine
