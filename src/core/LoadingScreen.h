#pragma once
// The scene change through the persistent loading image ("LoadingScreen"): the named
// scene loads in the background and takes over only once at least the minimum real
// time has passed. One load at a time: a request made while a load is unfinished is
// dropped. While a load is unfinished the time scale is set to 1 at the end of every
// frame, so a scene that stops time at its start still runs until the load ends.
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Routine.h"
#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"

namespace engine { class SceneLoad; class TypeRegistry; }

namespace game {

class LoadingScreen : public engine::Component {
public:
    static inline double timeStartedLoading = 0.0;
    static inline LoadingScreen* instance = nullptr;
    static inline std::string previousLevel;
    static inline std::shared_ptr<engine::SceneLoad> loadingAsyncOperation;
    static inline bool isManualMode = false;

    /// The routine that changes the scene; the caller runs it on itself
    /// (`host.StartRoutine(LoadingScreen::LoadLevel("Map", true, 0.25f))`).
    static engine::Routine LoadLevel(std::string levelName, bool shouldShowLoadingImage, float minimumLoadingTime);
    /// Makes (once) and shows the loading screen.
    static void Init();
    static void ShowLoadingScreen();
    static void HideLoadingScreen();
    /// True while a load exists that has not finished.
    static bool IsLoading();

    void OnCreate() override;
    void EndOfFrame() override;
    void OnDestroy() override;
    static void Register(engine::TypeRegistry& registry);
    /// Back to the process-start state (tests).
    static void ResetProcessState();

private:
    /// The running load's minimum real time: the loading screen also allows the
    /// takeover once it has passed, in case the routine's host went away first.
    static inline float minimumTime = 0.0f;
};

/// The persistent fade overlay (tagged "Fade"), a canvas group faded in by the boss
/// finale and out by the win step.
class FadeOutIn : public engine::Component {
public:
    bool isFadingOut = false;
    void Start() override;
    void FrameStep() override;
    void StartFadeOut() { isFadingOut = true; }
    void FadeOut();
    void FadeIn();
    static void Register(engine::TypeRegistry& registry);
};

/// Prepares a scene while it loads: hides its objects, then removes itself after 2 s.
class Preloader : public engine::Component {
public:
    std::vector<engine::ObjectRef<engine::GameObject>> stuffToSetInactive;
    void Start() override;
    void DestroySelf();
    static void Register(engine::TypeRegistry& registry);
};

} // namespace game
