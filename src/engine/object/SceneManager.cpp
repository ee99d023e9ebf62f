/*
 * Carries out scene changes at frame start. The load calls only record a request; Update later has
 * the source prepare the data, then swaps, which closes the old scene before the new one is built.
 * A pending direct load goes first and uses up that call, so a background load waits for the next
 * one.
 */
#include "engine/object/SceneManager.h"

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/object/GameObject.h"

namespace engine {

namespace {
// Progress of a prepared load waiting for permission.
constexpr float READY_PROGRESS = 0.9f;
} // namespace

// Both scenes exist from the start, so the accessors can return references before anything is
// loaded.
SceneManager::SceneManager()
    : active(std::make_unique<Scene>("Untitled")), persistent(std::make_unique<Scene>("DontDestroyOnLoad")) {}

SceneManager::~SceneManager() = default;

void SceneManager::LoadScene(std::string_view sceneName) {
    if (background && background->state != SceneLoad::State::ACTIVATED && !background->IsDone()) {
        Log::Info("Scene load of ", background->sceneName, " cancelled by a direct load of ", sceneName);
        // The caller may still hold this load, so the state is set before the manager drops its
        // own pointer; IsDone then turns true for them.
        background->state = SceneLoad::State::CANCELLED;
        background.reset();
    }
    directLoad = std::string(sceneName);
    directLoadPending = true;
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(std::string_view sceneName) {
    if (background && background->state != SceneLoad::State::ACTIVATED && !background->IsDone()) {
        Log::Info("Scene load of ", background->sceneName, " replaced by ", sceneName);
        background->state = SceneLoad::State::CANCELLED;
    }
    background = std::make_shared<SceneLoad>(std::string(sceneName));
    return background;
}

bool SceneManager::IsLoading() const { return background && !background->IsDone(); }

void SceneManager::Update() {
    // The takeover was last frame: from now on the load counts as finished.
    if (activatedLastFrame) {
        activatedLastFrame->state = SceneLoad::State::FINISHED;
        activatedLastFrame->progress = 1.0f;
        if (background == activatedLastFrame) background.reset();
        activatedLastFrame.reset();
    }

    if (directLoadPending) {
        // Cleared before the swap, so a hook that asks for another scene during it sets the flag
        // again for the next Update.
        directLoadPending = false;
        std::shared_ptr<const void> prepared = source ? source->Prepare(directLoad) : nullptr;
        if (!prepared) {
            Log::Error("Scene not found or unreadable: ", directLoad);
            failedLoad = directLoad;
        } else {
            Swap(prepared, directLoad);
        }
        return;
    }

    if (!background) return;
    SceneLoad& load = *background;
    switch (load.state) {
    case SceneLoad::State::LOADING:
        // Preparing takes this frame; the takeover comes at the earliest in the next.
        load.prepared = source ? source->Prepare(load.sceneName) : nullptr;
        if (!load.prepared) {
            Log::Error("Scene not found or unreadable: ", load.sceneName);
            failedLoad = load.sceneName;
            load.state = SceneLoad::State::CANCELLED;
            background.reset();
            return;
        }
        load.state = SceneLoad::State::READY;
        load.progress = READY_PROGRESS;
        // With permission already given, READY is passed within this call, but the swap still
        // waits: one call prepares, the next swaps, the third reports FINISHED.
        if (load.allowActivation) load.state = SceneLoad::State::ALLOWED;
        return;
    case SceneLoad::State::READY:
        if (load.allowActivation) load.state = SceneLoad::State::ALLOWED;
        return;
    case SceneLoad::State::ALLOWED: {
        auto prepared = std::move(load.prepared);
        load.state = SceneLoad::State::ACTIVATED;
        // Set before the swap because hooks may start a new background load, which replaces
        // `background`; this second pointer keeps `load` and its name alive until the next Update.
        activatedLastFrame = background;
        Swap(prepared, load.sceneName);
        return;
    }
    case SceneLoad::State::ACTIVATED:
    case SceneLoad::State::FINISHED:
    case SceneLoad::State::CANCELLED: return;
    }
}

void SceneManager::CloseScene(Scene& scene) {
    for (GameObject* root : scene.Roots()) GameObject::Destroy(root);
    // Destroying only marks the objects, so the flush is forced here to free them now instead of
    // at the end of the frame.
    if (Engine* engine = Engine::Current()) engine->Flush();
}

void SceneManager::Swap(const std::shared_ptr<const void>& prepared, const std::string& name) {
    failedLoad.clear();
    CloseScene(*active);
    active = std::make_unique<Scene>(name);
    // Reset before the build, so the new scene's hooks already see their own start time.
    Time::sceneStartTime = Time::gameTime;
    source->Build(prepared, *active);

    // Creation hooks of the whole scene before any enable hook.
    Engine::Current()->ActivateNew(active->Roots());
    Log::Info("Scene loaded: ", name);
    sceneLoaded.Invoke(*active);
}

// The persistent scene closes last, so its objects are still there while the active scene's
// destroy hooks run.
void SceneManager::CloseAll() {
    CloseScene(*active);
    CloseScene(*persistent);
}

} // namespace engine
