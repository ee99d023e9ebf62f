/*
 * Fills, sizes and moves a floating number. The public init forms lead to one private init, which
 * finds the text meshes, sets the start velocity and position, restarts the clock and chooses text
 * and colour. The amount form then calls AdjustSize for font size and style. From there FrameStep
 * moves the object each frame and thins the colours late in its life. The object is reused, so
 * init has to run before each showing to reset elapsedTime and velocity.
 */
#include "core/HealthTick.h"

#include <algorithm>

#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/TextMesh.h"

namespace game {

namespace {

constexpr engine::Color RED{1, 0, 0, 1};
constexpr engine::Color ORANGE{1, 0.64705884f, 0, 1};
constexpr engine::Color GREEN{0, 1, 0, 1};
constexpr engine::Color YELLOW{1, 0.92156863f, 0.015686275f, 1};
constexpr float SPREAD_SPEED = 1.5f;
constexpr float SPEED_FACTOR = 0.8f;
/// Toward the viewer, so the number draws over the unit it belongs to.
constexpr float VIEWER_OFFSET = 5.0f;
// Share of lifeTime after which fading begins: with the default 0.7 s that is 0.56 s.
constexpr float FADE_START = 0.8f;
constexpr float FADE_RATE = 3.0f;
constexpr float GRAVITY = -6.0f;
// Both damping factors apply once per frame, not per second.
constexpr float FALL_DAMPING = 0.98f;
constexpr float RISE_DAMPING = 0.95f;
// Whole steps only: 74 adds nothing, 75 adds one size point, 150 adds two.
constexpr int32_t SIZE_PER_AMOUNT = 75;
constexpr float OVER_MAX_BONUS = 10.0f;
constexpr float CRIT_BONUS = 5.0f;

// Clamping t keeps the result between a and b, so a long frame cannot push a fade past its target.
float Lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

engine::Color Lerp(engine::Color a, engine::Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

} // namespace

// Works from the sign and the digits separately, so the grouping never counts the minus sign.
std::string HealthTick::FormatAmount(int32_t amount) {
    if (amount == 0) return {};
    const bool negative = amount < 0;
    // Widened to 64 bits first, because negating the smallest int32_t does not fit in 32 bits.
    std::string digits = std::to_string(negative ? -static_cast<int64_t>(amount) : static_cast<int64_t>(amount));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes where a multiple of three digits remains. For 1234567, n is 7, so commas
        // come before i = 1 (six left) and i = 4 (three left).
        if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

void HealthTick::FindTexts() {
    if (textsFound) return;
    // Set before the search, so an object without text meshes is not searched again either.
    textsFound = true;
    std::vector<engine::TextMesh*> meshes = Owner().GetComponentsInChildren<engine::TextMesh>(true);
    if (meshes.empty()) return;
    // Texts that are already set win; the search fills in just what is unset.
    if (!text) text = meshes.front();
    if (shadowTexts.empty())
        for (engine::TextMesh* mesh : meshes)
            if (mesh != text.Get()) shadowTexts.emplace_back(mesh);
}

// Handles that no longer resolve are skipped, so a missing mesh costs nothing but its own update.
template <typename F> void HealthTick::ForEachText(F&& visit) {
    if (engine::TextMesh* main = text.Get()) visit(*main);
    for (const engine::Handle<engine::TextMesh>& shadow : shadowTexts)
        if (engine::TextMesh* mesh = shadow.Get()) visit(*mesh);
}

void HealthTick::init(int32_t direction, engine::Vec3 position, const std::string& message, DisplayType dT,
                      bool isCrit, float percentOfTotal) {
    // The cast selects the private overload that takes an int32_t type; passing dT itself would
    // call this same function again without end.
    init(direction, position, message, static_cast<int32_t>(dT), isCrit, percentOfTotal);
}

void HealthTick::init(int32_t direction, engine::Vec3 position, int32_t amount, DisplayType dT, bool isCrit,
                      float percentOfTotal) {
    // Sizing follows the shared init, which leaves font size and style alone.
    init(direction, position, FormatAmount(amount), static_cast<int32_t>(dT), isCrit, percentOfTotal);
    AdjustSize(amount, isCrit, percentOfTotal);
}

void HealthTick::init(int32_t direction, engine::Vec3 position, const std::string& message, int32_t type,
                      bool /*isCrit*/, float /*percentOfTotal*/) {
    FindTexts();
    // The sign of direction picks the side the number drifts to, and 0 sends it straight up. The
    // factor scales both axes.
    velocity = engine::Vec3{engine::Random::Value() * SPREAD_SPEED * static_cast<float>(direction),
                            initialUpSpeed + engine::Random::Value(), 0} *
               SPEED_FACTOR;
    Owner().GetTransform().SetPosition({position.x, position.y, position.z - VIEWER_OFFSET});
    elapsedTime = 0.0f;
    const bool healing = type == static_cast<int32_t>(DisplayType::HEALING);
    const std::string shown = healing ? "+" + message : message;
    ForEachText([&](engine::TextMesh& mesh) { mesh.text = shown; });

    // A type outside the listed kinds keeps normalColor.
    engine::Color color = normalColor;
    switch (type) {
    case static_cast<int32_t>(DisplayType::NORMAL): color = RED; break;
    case static_cast<int32_t>(DisplayType::FIRE): color = ORANGE; break;
    case static_cast<int32_t>(DisplayType::POISON): color = GREEN; break;
    case static_cast<int32_t>(DisplayType::CRIT): color = YELLOW; break;
    case static_cast<int32_t>(DisplayType::HEALING): color = healingColor; break;
    default: break;
    }
    if (engine::TextMesh* main = text.Get()) main->color = color;
    displayType = static_cast<DisplayType>(type);
}

void HealthTick::AdjustSize(int32_t amount, bool isCrit, float percentOfTotal) {
    // A share of zero or less leaves size and style as they are.
    if (percentOfTotal <= 0.0f) return;
    // With the defaults, a share of 0.25 lies halfway to maxPercent and gives 32.5; an amount of
    // 150 adds 2, a critical hit 5 more, and 39.5 is cut to 39.
    float size = Lerp(minSize, static_cast<float>(maxSize), percentOfTotal / maxPercent) +
                 static_cast<float>(amount / SIZE_PER_AMOUNT);
    // Replaces the sum above, so past maxPercent the amount no longer counts: 50 with the
    // defaults, or 55 for a critical hit.
    if (percentOfTotal > maxPercent) size = static_cast<float>(maxSize) + OVER_MAX_BONUS;
    if (isCrit) size += CRIT_BONUS;
    fontSize = static_cast<int32_t>(size);
    FindTexts();
    ForEachText([&](engine::TextMesh& mesh) {
        mesh.SetStyle(isCrit ? engine::FontStyle::BOLD : fontStyle);
        mesh.fontSize = fontSize;
    });
}

void HealthTick::FrameStep() {
    const float dt = engine::Time::DeltaTime();
    elapsedTime += dt;
    if (elapsedTime >= FADE_START * lifeTime) {
        ForEachText([&](engine::TextMesh& mesh) {
            // Fades toward the same colour at zero alpha, so the hue stays. At 60 frames a second
            // each frame removes about 5 % of the alpha that is left.
            engine::Color clear = mesh.color;
            clear.a = 0.0f;
            mesh.color = Lerp(mesh.color, clear, FADE_RATE * dt);
        });
    }
    // A heal just loses speed and keeps its direction; other kinds are also pulled down by
    // gravity, so they rise, stop and fall.
    if (displayType == DisplayType::HEALING) velocity = velocity * RISE_DAMPING;
    else velocity = (velocity + engine::Vec3{0, GRAVITY, 0} * dt) * FALL_DAMPING;
    engine::Transform& transform = Owner().GetTransform();
    transform.SetPosition(transform.Position() + velocity * dt);
}

// Registers the tunable values. velocity, displayType, elapsedTime and fontSize are running state,
// written by init, AdjustSize and FrameStep.
void HealthTick::Register(engine::TypeRegistry& registry) {
    registry.Add<HealthTick>("HealthTick")
        .Field("normalColor", &HealthTick::normalColor, "colour of a kind without its own")
        .Field("healingColor", &HealthTick::healingColor, "colour of a heal")
        .Field("initialUpSpeed", &HealthTick::initialUpSpeed, "upward start speed")
        .Field("minSize", &HealthTick::minSize)
        .Field("maxSize", &HealthTick::maxSize)
        .Field("maxPercent", &HealthTick::maxPercent, "share of full health that earns the largest size")
        .Field("fontStyle", &HealthTick::fontStyle, "style of a number that is not a critical hit")
        .Field("lifeTime", &HealthTick::lifeTime, "seconds shown; fades from 80 % of it");
}

} // namespace game
