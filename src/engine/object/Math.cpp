/*
 * Turns hex colour text into float channels; a helper decodes single digits and reports any other
 * character as -1.
 */
#include "engine/object/Math.h"

#include <cstring>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

bool Color::FromHex(const char* text, Color& out) {
    if (!text || text[0] != '#') return false;
    const size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        // In "#FF8000" the second pair gives 8 * 16 + 0 = 128, so green is about 0.502; with six
        // digits alpha keeps its 1.
        const int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace engine
