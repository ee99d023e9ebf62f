/*
 * Defines the shared colours as compile-time constants, each unpacked by Hex from a 24-bit number.
 */
#pragma once
// The game's palette (one art direction for all content); content writes the same
// colours as "#RRGGBB".
#include <cstdint>

#include "engine/object/Math.h"

namespace engine::palette {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, each divided by 255:
// 0xE8B923 gives 232, 185 and 35, or about 0.91, 0.73 and 0.14. Higher bits are ignored, so alpha
// comes only from the second argument.
constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

constexpr Color DAY_SKY_TOP = Hex(0x6FA8DC), DAY_SKY_HORIZON = Hex(0xD6EAF5);
constexpr Color SUNSET_SKY_TOP = Hex(0x3B2F5C), SUNSET_SKY_HORIZON = Hex(0xF2A65A);
constexpr Color NIGHT_SKY_TOP = Hex(0x0B1630), NIGHT_SKY_HORIZON = Hex(0x2A3A66);
constexpr Color FAR_HILLS = Hex(0x8FB07A), NEAR_HILLS = Hex(0x5E8C3A);
constexpr Color EARTH = Hex(0xB89C6C), EARTH_STRIPES = Hex(0xA68A5C);
constexpr Color USER_INK = Hex(0x1E2228), USER_ACCENT = Hex(0x3D6FA8);
constexpr Color ENEMY_INK = Hex(0x6E1616), ENEMY_ACCENT = Hex(0xC0392B);
constexpr Color DEAD_SKIN = Hex(0x7C8C66), DEAD_RAGS = Hex(0x4E5A3E);
constexpr Color GOLD = Hex(0xE8B923), GOLD_HIGHLIGHT = Hex(0xFFE27A);
constexpr Color STONE = Hex(0x8D8A84), STONE_SHADE = Hex(0x6B6862);
constexpr Color BLOOD = Hex(0xA31515), HEAL = Hex(0x3FBF5F), DAMAGE_OUTLINE = Hex(0x1E2228);
constexpr Color PARCHMENT = Hex(0xF2E6C8), PANEL_OUTLINE = Hex(0x5A4630), PANEL_TEXT = Hex(0x2B2118);
// The disabled button repeats BUTTON's number at half alpha, so change both together.
constexpr Color BUTTON = Hex(0xE0C68A), BUTTON_PRESSED = Hex(0xC9A960), BUTTON_DISABLED = Hex(0xE0C68A, 0.5f);

} // namespace engine::palette
