#pragma once
// The single on-screen pointer arrow of the match scene (TutorialArrow::instance):
// the tips and scripted lessons point it at a control. The component sits on an
// always-present object under the display's canvas; the drawn arrow is its child
// `arrow`, drawn pointing along +x with its tip at its pivot, and hidden at start.
// Hiding the component's object hides the arrow at once; the next PointAt shows it.
//
// Limits: one target at a time; the arrow comes from `originTransform`'s side of
// its target, or from the screen's centre side without one (a target at the very
// point it comes from is approached from above).
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Math.h"

namespace engine { class RectTransform; class TypeRegistry; }

namespace game {

class TutorialArrow : public engine::Component {
public:
    engine::ObjectRef<engine::RectTransform> arrow;
    /// The point the arrow points from; the screen's centre when unset.
    engine::ObjectRef<engine::RectTransform> originTransform;
    /// Canvas units the arrow swings toward its target and back.
    float bobAmplitude = 14.0f;
    /// Swings per second of game time.
    float bobFrequency = 1.5f;

    static inline TutorialArrow* instance = nullptr;
    /// Targets above this share of the screen's height are approached from the side.
    static constexpr float TOP_BAND = 0.85f;

    void OnCreate() override;
    /// Counts the time to live down in game time and keeps the arrow in place.
    void FrameStep() override;
    void OnDestroy() override;

    /// Shows the arrow pointing at the screen point `v` (pixels, origin bottom left;
    /// z ignored), its tip `distance` world units (at the main camera's scale) short
    /// of it, and hides it once `timeToLive` seconds of game time pass without a new
    /// call.
    void PointAt(engine::Vec3 v, float distance, float timeToLive);
    /// The arrow is on screen.
    bool IsShowing() const;
    /// Seconds of game time before it hides; 0 when hidden.
    float TimeToLive() const;
    /// Game time of the last PointAt.
    double TimeOfLastPoint() const { return timeOfLastPoint; }
    /// The screen point the arrow's tip stands at (pixels), bob excluded.
    engine::Vec2 TipPosition() const { return tip; }

    static void Register(engine::TypeRegistry& registry);

private:
    void Place();
    void Hide();

    engine::Vec2 target{};
    engine::Vec2 direction{0.0f, -1.0f}; ///< from the arrow toward its target, unit length
    engine::Vec2 tip{};
    float timeToLive = 0.0f;
    double timeOfLastPoint = 0.0;
    float shownFor = 0.0f;
};

} // namespace game
