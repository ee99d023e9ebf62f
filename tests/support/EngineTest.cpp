/*
 * Gives each test a fresh engine whose scenes are built by functions the test registers, and a
 * shared log in which Recorder components note their hooks.
 */
#include "support/EngineTest.h"

namespace testsupport {

std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> HooksOf(const std::string& objectName) {
    std::vector<std::string> out;
    // The dot ends the name, so asking for "A" does not also return the entries of "AB".
    const std::string prefix = objectName + ".";
    for (const std::string& entry : HookLog())
        if (entry.rfind(prefix, 0) == 0) out.push_back(entry.substr(prefix.size()));
    return out;
}

std::shared_ptr<const void> FakeSceneSource::Prepare(std::string_view name) {
    auto it = scenes.find(std::string(name));
    if (it == scenes.end()) return nullptr;
    // Holds a copy of the scene's function behind a void pointer; Build must cast it back to
    // exactly this type.
    return std::make_shared<std::function<void()>>(it->second);
}

void FakeSceneSource::Build(const std::shared_ptr<const void>& prepared, engine::Scene&) {
    (*static_cast<const std::function<void()>*>(prepared.get()))();
}

void EngineTest::SetUp() {
    HookLog().clear();
    engine::TypeRegistry::Current().Add<Recorder>("Recorder").Method("Ping", &Recorder::Ping).Method("Pong", &Recorder::Pong);
    engine::Random::Seed(1);
    engine = std::make_unique<engine::Engine>();
    engine->Scenes().SetSource(&scenes);
}

void EngineTest::TearDown() {
    // Destroying the engine can still make recorders log, so the log is cleared afterwards.
    engine.reset();
    HookLog().clear();
}

Recorder* EngineTest::MakeRecorder(const std::string& name, engine::GameObject* parent) {
    return engine::GameObject::Create(name, parent)->AddComponent<Recorder>();
}

} // namespace testsupport
