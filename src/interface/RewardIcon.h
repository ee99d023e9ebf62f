#pragma once
// One icon of a reward effect, flying in screen space on unscaled time (so it plays
// while a match stands still at its win screen): hidden for `delay` seconds, then a
// burst away from where it started that slows down (`timeForSuckToKickIn` seconds),
// then an accelerating pull into its landing pad. Positions are screen pixels (origin
// bottom left); the icon's RectTransform is moved so its pivot sits there.
// A landing plays "GemDestroy" there and removes the icon's object. The gem icon and
// the item icon differ only in their pad, their pace and what else a landing does.
//
// Limits: a frame longer than 1 s leaves every icon where it is; the engine already
// cuts real frames to a third of a second, so this only guards a caller that steps
// an icon by hand.
#include "engine/object/Component.h"
#include "engine/object/Handle.h"
#include "engine/object/Math.h"

namespace engine { class GameObject; class Image; class RectTransform; }

namespace game {

class RewardIcon : public engine::Component {
public:
    static constexpr float gemSpeedMultiplier = 20.0f;
    static constexpr float gemSpeedVariation = 100.0f;
    static constexpr float timeForSuckToKickIn = 1.1f;
    static constexpr float maxGemSpeed = 30.0f; ///< kept with its kin; the flight does not cap speed
    /// Closer than this (pixels) to the pad is a landing.
    static constexpr float LANDING_DISTANCE = 0.5f;

    engine::Handle<engine::RectTransform> rectTransform;
    engine::Vec3 startPosition{};
    engine::Vec3 startPositionForEase{};
    engine::Vec3 velocity{};
    float t = 0;     ///< flight time, seconds
    float delay = 0; ///< hidden wait left before the flight, seconds

    /// The unscaled frame time moves the icon.
    void FrameStep() override;
    /// One step of `seconds` of unscaled time; a step longer than 1 s does nothing.
    void Advance(float seconds);

    /// Where the icon's pivot is on the screen; zero without a rect.
    engine::Vec3 ScreenPosition() const;

    /// The screen point of an object: an interface element's pivot, or a world
    /// object seen by the main camera (zero without one).
    static engine::Vec3 ScreenPointOf(const engine::GameObject& object);
    /// A unit-length direction in the screen plane, from the seeded random source.
    static engine::Vec2 RandomDirection();

protected:
    /// The burst's speed factor and the scatter of the start (pixels) around where an
    /// icon starts, and the smaller pair around a gem effect's given origin.
    static constexpr float BURST = 5.0f;
    static constexpr float SCATTER = 4.0f;

    /// Starts a flight from `position`: velocity along `direction` (its length scales
    /// the speed), hidden for `wait` seconds.
    void Launch(engine::Vec3 position, engine::Vec2 direction, float wait);
    /// Moves the rect so its pivot is at the screen point `position`.
    void PlaceAt(engine::Vec3 position);

    virtual engine::Vec3 LandingPad() const = 0;
    /// How fast flight time runs against unscaled time.
    virtual float Pace() const { return 1.0f; }
    /// The icon reached its pad at `position`, after the landing sound; it is removed
    /// right after.
    virtual void Landed() {}
    /// The picture shown once the wait is over; null: none.
    virtual engine::Image* Picture() const = 0;

private:
    bool landed = false;
};

} // namespace game
