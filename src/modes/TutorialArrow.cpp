/*
 * Shows an arrow beside a screen point for a limited time. PointAt works out direction and tip in
 * screen pixels and starts the clock; FrameStep then moves the arrow until the time is up and
 * calls Hide. Place turns the stored screen points into the parent's local space on each call, so
 * the arrow follows changes in the canvas. Callers reach the arrow through the static instance.
 */
#include "modes/TutorialArrow.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {

/// Used when the scene has no camera to measure world units by.
constexpr float FALLBACK_PIXELS_PER_UNIT = 100.0f;

float PixelsPerUnit() {
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->PixelsPerUnit() : FALLBACK_PIXELS_PER_UNIT;
}

} // namespace

void TutorialArrow::OnCreate() { instance = this; }

void TutorialArrow::OnDestroy() {
    // The test keeps an older arrow, destroyed late, from clearing the pointer to a newer one.
    if (instance == this) instance = nullptr;
}

void TutorialArrow::PointAt(engine::Vec3 v, float distance, float seconds) {
    target = {v.x, v.y};
    const engine::Vec2 screen = engine::Canvas::ScreenSize();
    // From the centre's side the arrow stays on screen for a control at any edge.
    const engine::RectTransform* origin = originTransform.Get();
    engine::Vec2 from = origin ? origin->ScreenCenter() : screen * 0.5f;
    // A control along the top edge (above the lesson's message box) is approached
    // from the nearer side, so the arrow never lies across the message.
    if (target.y > screen.y * TOP_BAND) from = {target.x > screen.x * 0.5f ? screen.x : 0.0f, target.y};
    const engine::Vec2 away = target - from;
    // A target on the origin has no direction to normalise, so the arrow points straight down.
    direction = away.SqrLength() > 1e-6f ? away.Normalized() : engine::Vec2{0.0f, -1.0f};
    // The tip stops short of the target by distance in world units: 0.5 at 100 pixels per unit
    // leaves a gap of 50 pixels.
    tip = target - direction * (distance * PixelsPerUnit());
    timeToLive = seconds;
    timeOfLastPoint = engine::Time::time();
    shownFor = 0.0f;
    Owner().SetActive(true);
    if (engine::RectTransform* rect = arrow.Get()) rect->Owner().SetActive(true);
    else engine::Log::Warning("TutorialArrow: no arrow to show on ", Owner().Name());
    Place();
}

bool TutorialArrow::IsShowing() const {
    const engine::RectTransform* rect = arrow.Get();
    return Owner().ActiveInHierarchy() && rect && rect->Owner().ActiveSelf();
}

// Clamped at zero, since time may run past the limit before FrameStep hides the arrow.
float TutorialArrow::TimeToLive() const {
    if (timeToLive <= 0.0f) return 0.0f;
    return std::max(0.0f, timeToLive - static_cast<float>(engine::Time::time() - timeOfLastPoint));
}

void TutorialArrow::FrameStep() {
    // Game time: a paused match keeps its arrow.
    if (timeToLive <= 0.0f || engine::Time::time() - timeOfLastPoint > timeToLive) {
        Hide();
        return;
    }
    shownFor += engine::Time::DeltaTime();
    Place();
}

// Zeroing timeToLive makes TimeToLive report 0 at once; PointAt switches both objects back on.
void TutorialArrow::Hide() {
    timeToLive = 0.0f;
    if (engine::RectTransform* rect = arrow.Get()) rect->Owner().SetActive(false);
    Owner().SetActive(false);
}

void TutorialArrow::Place() {
    engine::RectTransform* rect = arrow.Get();
    engine::RectTransform* parent = rect ? rect->ParentRect() : nullptr;
    if (!parent) return;
    engine::Vec2 localTip, localTarget;
    if (!parent->ScreenToLocalPoint(tip, localTip) || !parent->ScreenToLocalPoint(target, localTarget)) return;
    // Measured in the parent's units so a scaled or mirrored canvas still aims true.
    const engine::Vec2 toward = (localTarget - localTip).Normalized();
    const engine::Vec2 aim = toward.SqrLength() > 0.0f ? toward : engine::Vec2{0.0f, -1.0f};
    // Runs smoothly from 0 to bobAmplitude and back. With amplitude 20 and frequency 1 it is 0 at
    // the start, 20 after half a second and 0 after one. Subtracted along the aim, it draws the
    // arrow back from its tip point and not past it.
    const float swing = 0.5f * bobAmplitude * (1.0f - std::cos(2.0f * engine::math::PI * bobFrequency * shownFor));
    localTip -= aim * swing;

    const engine::Rect p = parent->LocalRect();
    const engine::Vec2 aMin{p.x + rect->anchorMin.x * p.width, p.y + rect->anchorMin.y * p.height};
    const engine::Vec2 aMax{p.x + rect->anchorMax.x * p.width, p.y + rect->anchorMax.y * p.height};
    const engine::Vec3 offset = rect->GetTransform().LocalPosition();
    // anchoredPosition counts from the anchors, not from the parent's origin, so their reference
    // point is found first, weighted by the pivot, and taken off. Anchors at 0.5 in a parent from
    // -500 to 500 put it at 0, plus the local offset.
    const engine::Vec2 anchorAt{aMin.x + (aMax.x - aMin.x) * rect->pivot.x + offset.x,
                                aMin.y + (aMax.y - aMin.y) * rect->pivot.y + offset.y};
    rect->anchoredPosition = localTip - anchorAt;
    // The drawing points along +x, so the angle of the aim is the rotation itself; straight down
    // gives -90 degrees.
    rect->GetTransform().SetLocalRotation(std::atan2(aim.y, aim.x) * engine::math::RAD_TO_DEG);
}

void TutorialArrow::Register(engine::TypeRegistry& registry) {
    registry.Add<TutorialArrow>("TutorialArrow")
        .Field("arrow", &TutorialArrow::arrow, "the drawn arrow: points along +x, its tip at its pivot")
        .Field("originTransform", &TutorialArrow::originTransform, "the point the arrow points from, when set")
        .Field("bobAmplitude", &TutorialArrow::bobAmplitude, "canvas units it swings toward its target")
        .Field("bobFrequency", &TutorialArrow::bobFrequency, "swings per second of game time");
}

} // namespace game
