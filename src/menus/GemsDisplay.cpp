/*
 * Eases a displayed number toward the shared balance in ShopData, which it polls each frame, so
 * code that changes the gems needn't notify it. The fractional value is kept apart from the
 * rounded one on screen.
 */
#include "menus/GemsDisplay.h"

#include <cmath>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "progress/ShopData.h"

namespace game {

namespace {
// Close enough to the balance to stand on it: the tenths never quite arrive.
constexpr float ARRIVED = 0.05f;
} // namespace

void GemsDisplay::Start() {
    if (!text) text.target.Reset(Owner().GetComponent<engine::Text>());
    ShopData::Load();
    // Starts at the balance itself, so opening a menu doesn't count up from zero.
    currentGems = static_cast<float>(ShopData::gems);
    Show();
}

void GemsDisplay::FrameStep() {
    const auto balance = static_cast<float>(ShopData::gems);
    if (currentGems == balance) return;
    // From 100 toward 200 the steps give 110, then 119, slowing as the gap shrinks.
    currentGems += (balance - currentGems) / 10.0f;
    if (std::fabs(balance - currentGems) < ARRIVED) currentGems = balance;
    Show();
}

void GemsDisplay::Show() {
    const long long rounded = std::llround(currentGems);
    // As shown begins at -1, a balance of 0 is still written the first time.
    if (rounded == shown) return;
    shown = rounded;
    if (engine::Text* t = text.Get()) t->SetText(std::to_string(rounded));
}

void GemsDisplay::Register(engine::TypeRegistry& registry) {
    registry.Add<GemsDisplay>("GemsDisplay").Field("text", &GemsDisplay::text, "the counter's text");
}

} // namespace game
