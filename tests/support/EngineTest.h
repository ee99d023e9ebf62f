#pragma once
// A fresh engine per test, a recorder of hook calls, and a scene source that builds
// scenes from functions, so object-model tests need no content files.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/SceneManager.h"
#include "engine/object/TypeRegistry.h"

namespace testsupport {

/// Every hook of every Recorder appends "<object>.<hook>" here.
std::vector<std::string>& HookLog();
/// The entries of HookLog that start with `prefix` (an object name).
std::vector<std::string> HooksOf(const std::string& objectName);

class Recorder : public engine::Component {
public:
    void OnCreate() override { Note("create"); if (onCreate) onCreate(*this); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); if (onStart) onStart(*this); }
    void PhysicsStep() override { ++physicsSteps; if (logSteps) Note("physics"); if (onPhysics) onPhysics(*this); }
    void FrameStep() override { ++frames; if (logSteps) Note("frame"); if (onFrame) onFrame(*this); }
    void LateFrameStep() override { if (logSteps) Note("late"); }
    void EndOfFrame() override { if (logSteps) Note("end"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Ping() { ++pings; Note("ping"); if (onPing) onPing(*this); }
    void Pong() { Note("pong"); }

    void Note(const std::string& hook) { HookLog().push_back(Owner().Name() + "." + hook); }

    int physicsSteps = 0;
    int frames = 0;
    int pings = 0;
    bool logSteps = false;
    std::function<void(Recorder&)> onCreate, onStart, onPhysics, onFrame, onPing;
};

/// Builds each named scene by calling its function in the new scene.
class FakeSceneSource : public engine::SceneSource {
public:
    std::map<std::string, std::function<void()>> scenes;
    std::shared_ptr<const void> Prepare(std::string_view name) override;
    void Build(const std::shared_ptr<const void>& prepared, engine::Scene& scene) override;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// A new object with a Recorder.
    Recorder* MakeRecorder(const std::string& name, engine::GameObject* parent = nullptr);

    std::unique_ptr<engine::Engine> engine;
    FakeSceneSource scenes;
};

} // namespace testsupport
