#pragma once
// Loads scenes by name. A direct load swaps at the start of the next frame. A
// background load prepares the scene over later frames, reports progress, and takes
// over only once allowed; its states:
//   LOADING   the scene file is being read and prepared (progress below 0.9);
//   READY     prepared and waiting for permission (progress 0.9);
//   ALLOWED   permitted; the swap happens at the start of the next frame;
//   ACTIVATED the new scene took over in this frame (not yet done);
//   FINISHED  done, from the frame after the takeover (progress 1);
//   CANCELLED dropped by a direct load, or the scene could not be prepared.
// A direct load cancels a held background load, so a load that was never allowed
// cannot block every later one. At the swap the old scene's objects get their
// disable then destroy hooks, the new scene's their creation then enable hooks,
// then the "scene loaded" listeners run.
#include <memory>
#include <string>
#include <string_view>

#include "engine/loop/AsyncOperation.h"
#include "engine/object/Event.h"
#include "engine/object/Scene.h"

namespace engine {

/// Where scenes come from (the content loader); prepared data is opaque here.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// Reads and checks the named scene; null (logged) when it is missing or malformed.
    virtual std::shared_ptr<const void> Prepare(std::string_view sceneName) = 0;
    /// Creates the prepared scene's root objects in `scene` without running their hooks.
    virtual void Build(const std::shared_ptr<const void>& prepared, Scene& scene) = 0;
};

class SceneLoad : public AsyncOperation {
public:
    enum class State { LOADING, READY, ALLOWED, ACTIVATED, FINISHED, CANCELLED };

    explicit SceneLoad(std::string sceneName) : sceneName(std::move(sceneName)) {}
    const std::string& SceneName() const { return sceneName; }
    State GetState() const { return state; }
    bool IsDone() const override { return state == State::FINISHED || state == State::CANCELLED; }
    float Progress() const override { return progress; }
    bool AllowSceneActivation() const { return allowActivation; }
    /// Until this is true a prepared load waits in READY.
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }

private:
    friend class SceneManager;
    std::string sceneName;
    State state = State::LOADING;
    float progress = 0;
    bool allowActivation = true;
    std::shared_ptr<const void> prepared;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    void SetSource(SceneSource* source) { this->source = source; }

    Scene& ActiveScene() { return *active; }
    Scene& PersistentScene() { return *persistent; }

    /// Swaps to the named scene at the start of the next frame; cancels any
    /// background load that has not taken over yet.
    void LoadScene(std::string_view sceneName);
    /// Starts a background load; any earlier background load not yet activated is cancelled.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view sceneName);
    /// True while a background load is neither finished nor cancelled.
    bool IsLoading() const;
    /// The scene of the latest load, direct or background, that could not be prepared
    /// (missing or malformed; the active scene stayed), until a later load takes
    /// over; empty when none. A run that nobody watches uses it to stop.
    const std::string& FailedLoad() const { return failedLoad; }

    /// Raised after the new scene's creation and enable hooks, with the new scene.
    Event<Scene&> sceneLoaded;

    /// Frame start: performs a due swap and advances background loads (the engine calls it).
    void Update();
    /// Closes the active scene at once (engine shutdown): disable then destroy hooks.
    void CloseAll();

private:
    void Swap(const std::shared_ptr<const void>& prepared, const std::string& name);
    void CloseScene(Scene& scene);

    SceneSource* source = nullptr;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::string directLoad;
    std::string failedLoad;
    bool directLoadPending = false;
    std::shared_ptr<SceneLoad> background;
    std::shared_ptr<SceneLoad> activatedLastFrame;
};

} // namespace engine
