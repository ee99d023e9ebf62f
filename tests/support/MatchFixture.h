#pragma once
// Scenario tests of whole matches: a fresh engine with the physics, animation,
// silent audio, input and pointer systems, every game type registered, a fresh
// preference store, and the game's own content (mirrored into a temporary folder so
// a test can add or replace files before the index is built). Headless and
// deterministic: fixed frame delta, seeded random.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Ai.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/platform/Settings.h"
#include "engine/platform/StandInFixture.h"
#include "engine/store/PreferenceStore.h"

namespace engine {
class AnimationSystem;
class AudioSystem;
class EventSystem;
class InputSystem;
class PhysicsWorld;
} // namespace engine

namespace game { class Game; }

namespace matchtest {

/// A behaviour that decides nothing, for units a test places by hand.
class StandStill : public game::Ai {
public:
    using Ai::Ai;
    void Update() override {}
};

class MatchFixture : public standintest::StandInFixture {
public:
    MatchFixture();
    ~MatchFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    /// Adds or replaces a content file (relative path with extension) before UseContent.
    void Content(const std::string& relative, const std::string& text);
    /// Before UseContent: the unit template `relative` (e.g. "Units/Rivorezura.json")
    /// becomes a plain base unit with the kind's numbers and animations, for tests of
    /// the unit base that a kind's own class would otherwise answer for.
    void UsePlainUnit(const std::string& relative);
    /// Saved text records as an earlier run left them: written through a connection
    /// of their own and committed, then the store is opened afresh and every store's
    /// in-memory state forgotten, as at the start of a new run.
    void SaveFromEarlierRun(const std::vector<std::pair<std::string, std::string>>& records);
    /// Indexes the game's content plus the files added; makes templates and scenes current.
    void UseContent();
    /// UseContent when not done yet, then loads the scene "Game" with the level
    /// (resource name under "Levels/") and runs frames until the match controller
    /// has started. With `closeBriefing` the briefing scroll is closed as the user
    /// would (time runs, the starting units are built).
    game::Game& StartMatch(const std::string& level, bool closeBriefing = true);
    /// StartMatch on a plain field with no one on it and nothing built or sent: only
    /// what a test places. `unitTypes` (a JSON list of kinds) is what each side may build.
    game::Game& StartQuietMatch(const std::string& unitTypes = "[]");
    /// Loads a scene directly and runs one frame (the swap and start phase).
    void LoadScene(const std::string& scene);
    void RunFrames(int frames);
    /// Frames of the headless delta until `seconds` of game time passed (at most
    /// `maxFrames`); at time scale 0 it stops at the limit.
    void RunGameSeconds(double seconds, int maxFrames = 100000);
    /// Runs frames until `done` answers true or the limit; answers whether it did.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 10000);

    engine::Settings settings;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
    std::unique_ptr<engine::ContentSceneSource> sceneSource;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::EventSystem> pointers;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AnimationSystem> animation;
    std::unique_ptr<engine::AudioSystem> audio;
    std::filesystem::path contentRoot;

private:
    void ForgetProcessState();
    engine::Settings previousSettings;
    engine::PreferenceStore* previousStore = nullptr;
    engine::ResourceIndex* previousIndex = nullptr;
    engine::Templates* previousTemplates = nullptr;
};

} // namespace matchtest
