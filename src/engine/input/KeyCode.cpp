/*
 * Maps key codes to names and back through one table indexed by the code's number, so its order
 * must match the enum's.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {

namespace {

constexpr std::array<std::string_view, KEY_CODE_COUNT> NAMES = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V",
    "W", "X", "Y", "Z",
    "DIGIT_0", "DIGIT_1", "DIGIT_2", "DIGIT_3", "DIGIT_4", "DIGIT_5", "DIGIT_6", "DIGIT_7", "DIGIT_8", "DIGIT_9",
    "SPACE", "RETURN", "ESCAPE", "BACKSPACE", "TAB", "DELETE", "INSERT", "HOME", "END", "PAGE_UP", "PAGE_DOWN",
    "UP_ARROW", "DOWN_ARROW", "LEFT_ARROW", "RIGHT_ARROW",
    "LEFT_SHIFT", "RIGHT_SHIFT", "LEFT_CONTROL", "RIGHT_CONTROL", "LEFT_ALT", "RIGHT_ALT",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "MINUS", "EQUALS", "COMMA", "PERIOD", "SLASH",
};
// A missing name would leave the array's last entry empty, so checking the last one catches a
// short table.
static_assert(NAMES.back() == "SLASH", "the names must follow KeyCode");
static_assert(static_cast<int>(KeyCode::SLASH) == KEY_CODE_COUNT - 1, "the names must follow KeyCode");

} // namespace

std::string_view KeyName(KeyCode key) {
    const int index = static_cast<int>(key);
    // COUNT equals the table's size, so it fails the range check and gives an empty view instead
    // of reading past the end.
    return index >= 0 && index < KEY_CODE_COUNT ? NAMES[static_cast<size_t>(index)] : std::string_view();
}

KeyCode KeyFromName(std::string_view name) {
    if (name.empty()) return KeyCode::NONE;
    // Starts past NONE's empty entry; the match is exact, so "W" is found but "w" gives NONE.
    for (int i = 1; i < KEY_CODE_COUNT; ++i)
        if (NAMES[static_cast<size_t>(i)] == name) return static_cast<KeyCode>(i);
    return KeyCode::NONE;
}

} // namespace engine
