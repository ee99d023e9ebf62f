#pragma once
// The stars popup (template "AwardStars"): the stars a won match awards fly one
// after another into a bar that fills toward the next chest. The star store has
// counted them before the popup shows; the popup only tells. Everything runs on
// real time, so it plays while the match is paused at its win screen.
//
// One at a time: a second award while one shows removes the shown one and shows
// nothing (the stars are saved all the same). The popup survives a scene load but
// removes itself on its first frame outside the scene "Game". Its flying stars are
// its children. Stars leave 1.5 s after it shows, about 0.54 s apart (plus up to
// 0.2 s each, from the game's random source).
#include <cstdint>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Handle.h"

namespace engine { class Animator; class GameObject; class Image; class Text; class TypeRegistry; }

namespace game {

class AwardStarsPopup : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "AwardStars";
    /// One step of the bar, real seconds.
    static constexpr float ANIMATION_LENGTH = 0.3f;
    static constexpr double FIRST_STAR_DELAY = 1.5;
    static constexpr double STAR_SPACING = ANIMATION_LENGTH * 1.8;
    static constexpr double STAR_JITTER = 0.2;

    /// The popup now shown; null when none.
    static AwardStarsPopup* Instance() { return instance.Get(); }

    engine::ObjectRef<engine::Image> progressBar;
    engine::ObjectRef<engine::Text> progressText;
    engine::ObjectRef<engine::Animator> starAwardedAnimator;
    engine::ObjectRef<engine::GameObject> starLandingPoint;
    engine::ObjectRef<engine::GameObject> starPrefab;

    int32_t currentStars = 0;
    int32_t starsBefore = 0;
    int32_t amount = 0;
    double animationStartTime = 0;

    /// Shows the popup for an award of `amount` stars on top of `starsBefore` held.
    static void Init(int32_t starsBefore, int32_t amount);
    /// The popup's close button: removes the shown popup.
    void Remove();
    void LaunchStar();
    /// One flying star has landed.
    void StarArrived();
    void StartBarAnimation(int32_t starsBefore, int32_t amount);

    /// Seconds of real time after the popup showed at which each star still to
    /// leave will leave, earliest first.
    const std::vector<double>& PendingLaunches() const { return launchDelays; }

    void OnCreate() override;
    void FrameStep() override;
    void OnDestroy() override;

    /// Makes the star store's awards show the stars and chest popups (the game's
    /// start-up does this once; other hooks of the store are kept).
    static void InstallPresentation();
    static void Register(engine::TypeRegistry& registry);

private:
    /// The bar, the text and the scene check: the every-frame work besides the stars.
    void Present();

    static inline engine::Handle<AwardStarsPopup> instance;
    std::vector<double> launchDelays;
    double elapsed = 0;
};

} // namespace game
