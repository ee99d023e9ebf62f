/*
 * Changes scenes behind one persistent loading object, and holds a fade overlay and a timed scene
 * hider. LoadLevel starts the background load, records it in static fields and waits frame by
 * frame; EndOfFrame on the loading object reads the same fields, so it can let the scene in by
 * itself, and it hides the object once no load is unfinished. Manual mode keeps the object visible
 * without a load until HideLoadingScreen or the next LoadLevel call.
 */
#include "core/LoadingScreen.h"

#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

namespace {
constexpr const char* LOADING_SCREEN_TEMPLATE = "LoadingScreen";
constexpr float FADE_IN_STEP = 0.03f;
constexpr float FADE_OUT_STEP = 0.02f;
constexpr float FADE_GONE_ALPHA = 0.01f;
constexpr double PRELOADER_LIFETIME = 2.0;

// The states after READY count too: EndOfFrame may allow activation before LoadLevel looks again,
// and its loop must still end.
bool Prepared(const engine::SceneLoad& load) {
    using State = engine::SceneLoad::State;
    const State state = load.GetState();
    return state == State::READY || state == State::ALLOWED || state == State::ACTIVATED || state == State::FINISHED;
}
} // namespace

// ---------------------------------------------------------------------------------
// LoadingScreen

engine::Routine LoadingScreen::LoadLevel(std::string levelName, bool shouldShowLoadingImage, float minimumLoadingTime) {
    // Every scene change shows the loading image, whatever the caller asked for.
    shouldShowLoadingImage = true;
    (void)shouldShowLoadingImage;
    // Cleared before the busy check, so even a dropped request ends manual mode.
    isManualMode = false;
    if (IsLoading()) co_return;

    engine::Engine& running = engine::Engine::Require();
    previousLevel = running.Scenes().ActiveScene().Name();
    Init();

    std::shared_ptr<engine::SceneLoad> load = running.Scenes().LoadSceneAsync(levelName);
    loadingAsyncOperation = load;
    timeStartedLoading = engine::Time::UnscaledTime();
    minimumTime = minimumLoadingTime;
    // With a minimum of 0.25, a scene ready after 0.1 s is held until the first frame at which at
    // least 0.25 s has passed.
    load->SetAllowSceneActivation(false);

    while (true) {
        const double waited = engine::Time::UnscaledTime() - timeStartedLoading;
        if (Prepared(*load) && waited >= minimumLoadingTime) {
            engine::Time::SetTimeScale(1.0f);
            load->SetAllowSceneActivation(true);
            co_return;
        }
        // The time is up but the scene is not prepared, so it may take over as soon as it is; the
        // loop goes on in order to reset the time scale then.
        if (waited > minimumLoadingTime) load->SetAllowSceneActivation(true);
        if (load->GetState() == engine::SceneLoad::State::CANCELLED) co_return;
        co_await engine::WaitNextFrame{};
    }
}

void LoadingScreen::Init() {
    if (!instance) {
        engine::Templates* templates = engine::Templates::Current();
        // Nothing here assigns instance: OnCreate does so while the object is made, hence the
        // repeated tests of the pointer below.
        engine::GameObject* made = templates ? templates->Instantiate(LOADING_SCREEN_TEMPLATE) : nullptr;
        if (!made) {
            engine::Log::Warning("LoadingScreen: the template \"", LOADING_SCREEN_TEMPLATE, "\" is missing");
            return;
        }
        if (!instance) {
            // A template without the component still works as the loading image.
            made->AddComponent<LoadingScreen>();
        }
    }
    if (!instance) return;
    if (auto* canvas = instance->Owner().GetComponentInChildren<engine::Canvas>(true))
        if (engine::Camera* camera = engine::Camera::Main()) canvas->camera.target = camera;
    instance->Owner().SetActive(true);
}

void LoadingScreen::ShowLoadingScreen() {
    isManualMode = true;
    Init();
}

void LoadingScreen::HideLoadingScreen() {
    if (!isManualMode) return;
    isManualMode = false;
    if (instance) instance->Owner().SetActive(false);
}

bool LoadingScreen::IsLoading() { return loadingAsyncOperation && !loadingAsyncOperation->IsDone(); }

void LoadingScreen::OnCreate() {
    // A duplicate removes itself and leaves instance alone; the comparison in OnDestroy keeps that
    // removal from clearing the pointer to the first object.
    if (instance && instance != this) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    instance = this;
    engine::GameObject::DontDestroyOnLoad(&Owner());
}

void LoadingScreen::EndOfFrame() {
    // Manual mode skips everything below: the hiding, the time scale reset and the activation.
    if (instance != this || isManualMode) return;
    if (IsLoading()) {
        // A scene that stops time at its start still runs until its load is done.
        engine::Time::SetTimeScale(1.0f);
        if (!loadingAsyncOperation->AllowSceneActivation() &&
            engine::Time::UnscaledTime() - timeStartedLoading > minimumTime)
            loadingAsyncOperation->SetAllowSceneActivation(true);
        return;
    }
    Owner().SetActive(false);
}

void LoadingScreen::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// Clears only the static state. A loading object that still exists stays, but its EndOfFrame does
// nothing because instance no longer points to it.
void LoadingScreen::ResetProcessState() {
    timeStartedLoading = 0.0;
    instance = nullptr;
    previousLevel.clear();
    loadingAsyncOperation.reset();
    isManualMode = false;
    minimumTime = 0.0f;
}

void LoadingScreen::Register(engine::TypeRegistry& registry) { registry.Add<LoadingScreen>("LoadingScreen"); }

// ---------------------------------------------------------------------------------
// FadeOutIn

void FadeOutIn::Start() { engine::GameObject::DontDestroyOnLoad(&Owner()); }

void FadeOutIn::FrameStep() {
    if (isFadingOut) FadeOut();
}

void FadeOutIn::FadeOut() {
    auto* group = Owner().GetComponentInChildren<engine::CanvasGroup>(true);
    if (!group) {
        engine::GameObject::Destroy(&Owner());
        return;
    }
    // Each call takes off 2% of what is left, so alpha goes 1, 0.98, 0.9604 and never lands on
    // zero; the threshold ends the fade after about 228 calls.
    group->alpha += (0.0f - group->alpha) * FADE_OUT_STEP;
    if (group->alpha < FADE_GONE_ALPHA) engine::GameObject::Destroy(&Owner());
}

// Covers 3% of the remaining distance per call (0, 0.03, 0.0591). FrameStep does not run this, so
// the caller must repeat it.
void FadeOutIn::FadeIn() {
    if (auto* group = Owner().GetComponentInChildren<engine::CanvasGroup>(true))
        group->alpha += (1.0f - group->alpha) * FADE_IN_STEP;
}

void FadeOutIn::Register(engine::TypeRegistry& registry) {
    registry.Add<FadeOutIn>("FadeOutIn")
        .Field("isFadingOut", &FadeOutIn::isFadingOut)
        .Method("StartFadeOut", &FadeOutIn::StartFadeOut)
        .Method("FadeOut", &FadeOutIn::FadeOut)
        .Method("FadeIn", &FadeOutIn::FadeIn);
}

// ---------------------------------------------------------------------------------
// Preloader

void Preloader::Start() {
    for (auto& object : stuffToSetInactive)
        if (object) object->SetActive(false);
    // The string must match the method name given in Register.
    Invoke("DestroySelf", PRELOADER_LIFETIME);
}

void Preloader::DestroySelf() { engine::GameObject::Destroy(&Owner()); }

void Preloader::Register(engine::TypeRegistry& registry) {
    registry.Add<Preloader>("Preloader")
        .Field("stuffToSetInactive", &Preloader::stuffToSetInactive)
        .Method("DestroySelf", &Preloader::DestroySelf);
}

} // namespace game
