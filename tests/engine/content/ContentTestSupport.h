#pragma once
// A fresh content folder per test (removed afterwards), small component types with
// one field of each kind, and a fixture that builds the index and the templates
// from the folder once the test has written its files.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/object/FieldTable.h"
#include "engine/object/TypeRegistry.h"
#include "support/EngineTest.h"
#include "support/TempFolder.h"

namespace contenttest {

/// A temporary folder with a "content" folder inside (so tests can put files beside it).
class TempContent {
public:
    TempContent() : base(folder.root), root(folder.root / "content") { std::filesystem::create_directories(root); }

    /// Writes `text` to `relative` under the content root (or under `base` when `outside`).
    void Write(const std::string& relative, const std::string& text, bool outside = false) const {
        folder.Write(outside ? relative : "content/" + relative, text);
    }

    testsupport::TempFolder folder; // first: the paths below are taken from it
    std::filesystem::path base;     ///< the temporary folder
    std::filesystem::path root;     ///< base/content
};

enum class Stance { HOLD, ADVANCE, RETREAT };

} // namespace contenttest

template <> struct engine::EnumNames<contenttest::Stance> {
    static constexpr std::pair<contenttest::Stance, const char*> VALUES[] = {
        {contenttest::Stance::HOLD, "HOLD"}, {contenttest::Stance::ADVANCE, "ADVANCE"}, {contenttest::Stance::RETREAT, "RETREAT"}};
};

namespace contenttest {

struct Stats {
    int hp = 10;
    float speed = 1.5f;
    static void Describe(engine::FieldTable<Stats>& t) { t.Field("hp", &Stats::hp).Field("speed", &Stats::speed); }
    bool operator==(const Stats&) const = default;
};

/// One field of every kind the codecs support; notes its hooks like a Recorder.
class TestSoldier : public testsupport::Recorder {
public:
    void OnCreate() override {
        healthAtCreate = health;
        targetAtCreate = target.Get();
        Recorder::OnCreate();
    }

    int health = 100;
    float speed = 2.0f;
    std::string title = "Private";
    bool veteran = false;
    Stance stance = Stance::HOLD;
    engine::Vec3 offset{0, 0, 0};
    engine::Color tint = engine::Color::White();
    std::vector<int> volley{1};
    Stats stats;
    engine::ObjectRef<> target;
    engine::ObjectRef<TestSoldier> buddy;
    engine::ResourceRef sound;

    int healthAtCreate = -1;
    engine::GameObject* targetAtCreate = nullptr;
};

class TestBanner : public testsupport::Recorder {
public:
    std::string motto = "Onward";
};

/// Registers the types above (again: fixtures call it in every SetUp).
inline void RegisterTestTypes() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Current();
    registry.Add<TestSoldier>("TestSoldier")
        .Base<testsupport::Recorder>()
        .Field("health", &TestSoldier::health)
        .Field("speed", &TestSoldier::speed)
        .Field("title", &TestSoldier::title)
        .Field("veteran", &TestSoldier::veteran)
        .Field("stance", &TestSoldier::stance)
        .Field("offset", &TestSoldier::offset)
        .Field("tint", &TestSoldier::tint)
        .Field("volley", &TestSoldier::volley)
        .Field("stats", &TestSoldier::stats)
        .Field("target", &TestSoldier::target)
        .Field("buddy", &TestSoldier::buddy)
        .Field("sound", &TestSoldier::sound);
    registry.Add<TestBanner>("TestBanner").Base<testsupport::Recorder>().Field("motto", &TestBanner::motto);
}

/// A fresh engine (from EngineTest), a fresh content folder, and the index and
/// templates built from it on first use.
class ContentTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterTestTypes();
    }
    void TearDown() override {
        templates.reset();
        index.reset();
        EngineTest::TearDown();
    }

    void Write(const std::string& relative, const std::string& text) const { folder.Write(relative, text); }

    engine::ResourceIndex& Index() {
        if (!index) index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(folder.root));
        return *index;
    }
    engine::Templates& Templates() {
        if (!templates) templates = std::make_unique<engine::Templates>(Index());
        return *templates;
    }

    TempContent folder;
    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
};

} // namespace contenttest
