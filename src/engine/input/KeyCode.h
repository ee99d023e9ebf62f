#pragma once
// Keys by what is printed on them (the layout's key, not the physical position),
// so W, A, S, D are the letters wherever the player's layout puts them. The back
// key is ESCAPE (a phone's back button arrives as ESCAPE too).
#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
    NONE,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    DIGIT_0, DIGIT_1, DIGIT_2, DIGIT_3, DIGIT_4, DIGIT_5, DIGIT_6, DIGIT_7, DIGIT_8, DIGIT_9,
    SPACE, RETURN, ESCAPE, BACKSPACE, TAB, DELETE, INSERT, HOME, END, PAGE_UP, PAGE_DOWN,
    UP_ARROW, DOWN_ARROW, LEFT_ARROW, RIGHT_ARROW,
    LEFT_SHIFT, RIGHT_SHIFT, LEFT_CONTROL, RIGHT_CONTROL, LEFT_ALT, RIGHT_ALT,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    MINUS, EQUALS, COMMA, PERIOD, SLASH,
    COUNT ///< not a key: the number of codes
};

inline constexpr int KEY_CODE_COUNT = static_cast<int>(KeyCode::COUNT);

/// The key's upper-case name ("W", "DIGIT_1", "ESCAPE"); "" for NONE and COUNT.
std::string_view KeyName(KeyCode key);
/// The key with that name; NONE when no key has it.
KeyCode KeyFromName(std::string_view name);

} // namespace engine
