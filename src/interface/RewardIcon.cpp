#include "interface/RewardIcon.h"

#include <cmath>

#include "core/SoundManager.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

/// A frame longer than this (a stall while loading) moves no icon.
constexpr float LONGEST_STEP = 1.0f;
/// The burst's ease: a fast jump out that slows down.
constexpr float BURST_EASE = 0.2f;
/// The pull's ease: slow at first, then fast into the pad.
constexpr float SUCK_EASE = 4.0f;
/// The pull lasts the distance over this many pixels a second, within the bounds below.
constexpr float SUCK_PIXELS_PER_SECOND = 300.0f;
constexpr float SHORTEST_SUCK = 0.5f;
constexpr float LONGEST_SUCK = 1.5f;
/// The burst ends this many seconds of velocity away from the start.
constexpr float BURST_REACH = 0.5f;
/// Below the effects' own sounds: many icons land in a row.
constexpr int32_t LANDING_PRIORITY = 200;

} // namespace

void RewardIcon::FrameStep() { Advance(engine::Time::UnscaledDeltaTime()); }

void RewardIcon::Advance(float seconds) {
    if (landed || seconds > LONGEST_STEP) return;
    if (delay > 0) {
        delay -= seconds;
        if (delay <= 0)
            if (engine::Image* image = Picture()) image->SetEnabled(true);
        return;
    }
    t += seconds * Pace();

    const engine::Vec3 pad = LandingPad();
    engine::Vec3 position;
    if (t <= timeForSuckToKickIn) {
        position = engine::math::Lerp(startPosition, startPositionForEase, std::pow(t / timeForSuckToKickIn, BURST_EASE));
    } else {
        const float pull = std::clamp(engine::Vec3::Distance(startPositionForEase, pad) / SUCK_PIXELS_PER_SECOND,
                                      SHORTEST_SUCK, LONGEST_SUCK);
        position = engine::math::Lerp(startPositionForEase, pad,
                                std::pow(engine::math::Clamp01((t - timeForSuckToKickIn) / pull), SUCK_EASE));
    }
    PlaceAt(position);

    if (engine::Vec3::Distance(position, pad) < LANDING_DISTANCE) {
        landed = true;
        SoundManager::PlayRandomSound("GemDestroy", position, 1.0f, false, LANDING_PRIORITY,
                                      SoundManager::MIXER_GROUP::DUCK1);
        Landed();
        engine::GameObject::Destroy(&Owner());
    }
}

void RewardIcon::Launch(engine::Vec3 position, engine::Vec2 direction, float wait) {
    landed = false;
    startPosition = position;
    PlaceAt(position);
    t = 0;
    velocity = engine::Vec3(direction * (gemSpeedMultiplier + gemSpeedVariation * engine::Random::Value()));
    delay = wait;
    startPositionForEase = position + velocity * BURST_REACH;
    if (engine::Image* image = Picture()) image->SetEnabled(false);
}

void RewardIcon::PlaceAt(engine::Vec3 position) {
    engine::RectTransform* rect = rectTransform.Get();
    engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    // The difference of the two points in the parent's units moves the pivot there,
    // whatever the anchors and the canvas scale.
    engine::Vec2 from, to;
    if (!parent->ScreenToLocalPoint(ScreenPosition().XY(), from) || !parent->ScreenToLocalPoint(position.XY(), to))
        return;
    rect->anchoredPosition += to - from;
}

engine::Vec3 RewardIcon::ScreenPosition() const {
    const engine::RectTransform* rect = rectTransform.Get();
    return rect ? engine::Vec3(rect->LocalToScreenPoint({0, 0})) : engine::Vec3{};
}

engine::Vec3 RewardIcon::ScreenPointOf(const engine::GameObject& object) {
    if (const auto* rect = object.GetComponent<engine::RectTransform>(); rect && rect->RootCanvas())
        return engine::Vec3(rect->LocalToScreenPoint({0, 0}));
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) return {};
    const engine::Vec3 point = camera->WorldToScreenPoint(object.GetTransform().Position());
    return {point.x, point.y, 0};
}

engine::Vec2 RewardIcon::RandomDirection() {
    const engine::Vec2 direction = engine::Random::InsideUnitCircle().Normalized();
    return direction.SqrLength() > 0 ? direction : engine::Vec2{1, 0};
}

} // namespace game
