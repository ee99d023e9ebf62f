/*
 * Stands up a complete engine inside the benchmark process, loads the match scene into it and
 * keeps both armies topped up while the caller steps frames. The constructor builds the services
 * one on another (folders, store, resource index, templates, scene source, systems), then loads
 * the scene and fills the field. Several of these are published as process-wide current objects,
 * and the match itself is reached through a static instance, so one match should live at a time. A
 * constructor that gives up early leaves the object not ready, and callers must check that before
 * stepping frames or refilling.
 */
#pragma once
// The match scene with Level2 over the game's own content, as the benchmarks play it:
// a fresh data folder, the seeded random source, silent sound, both statues made
// unbreakable, and each side kept at its roster's count of living units, attacking.
// Drawn, it also has the localized interface and a headless render system at
// 1280 × 720 (the software path).
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/RegisterGameTypes.h"
#include "core/Game.h"
#include "core/Statue.h"
#include "core/Team.h"
#include "core/Unit.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiOverlay.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"

namespace bench {

/// What a side keeps on the field: its kinds in turn (none: the level's), how many,
/// and whether they count against the population limit.
struct Roster {
    std::vector<game::UnitType> kinds;
    int count = 40;
    bool population = true;
};

class BenchMatch {
public:
    BenchMatch(Roster user, Roster computer, bool drawn, const std::string& level = "Level2")
        : rosters{std::move(user), std::move(computer)} {
        // The random suffix gives each match its own folder, so the store starts without data from
        // an earlier run; the destructor deletes the whole folder.
        folder = std::filesystem::temp_directory_path() / ("statuefall-bench-" + std::to_string(std::random_device{}()));
        engine::Folders folders;
        folders.data = folder / "data";
        folders.config = folder / "config";
        folders.state = folder / "state";
        folders.content = STATUEFALL_SOURCE_CONTENT;
        engine::Paths::CreateFolders(folders);
        engine::Paths::SetCurrent(folders);
        engine::Settings settings;
        settings.Set("store.secureKey", "bench-key", true);
        engine::Settings::SetCurrent(settings);
        store = engine::PreferenceStore::Open(folders.data / "preferences.sqlite");
        engine::PreferenceStore::SetCurrent(store.get());
        // Seeded before the engine and the scene exist, so draws made while loading also come from
        // the fixed sequence. Moving this later would change the battle that is measured.
        engine::Random::Seed(7);

        engine = std::make_unique<engine::Engine>();
        app::RegisterGameTypes(engine::TypeRegistry::Current());
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::ResourceIndex::SetCurrent(index.get());
        if (drawn) {
            localization.LoadTables(*index);
            localization.Restore("en");
            engine::Localization::SetCurrent(&localization);
        }
        templates = std::make_unique<engine::Templates>(*index);
        engine::Templates::SetCurrent(templates.get());
        scenes = std::make_unique<engine::ContentSceneSource>(*templates);
        engine->Scenes().SetSource(scenes.get());

        if (drawn) {
            engine::RenderSettings view; // 1280 × 720, headless: the software path
            render = engine::RenderSystem::Create(view);
            // Leaves `ready` false. The object still counts as constructed, so the destructor runs
            // and has to cope with a null `render` and `audio`.
            if (!render) return;
            render->AddOverlay(&overlay);
            input.SetScreenSize(render->Width(), render->Height());
        }
        engine::AudioSettings silent;
        silent.silent = true;
        audio = std::make_unique<engine::AudioSystem>(silent);
        engine->AddSystem(&input);
        engine->AddSystem(&pointers);
        engine->AddSystem(&physics);
        engine->AddSystem(&animation);
        engine->AddSystem(audio.get());

        // The level name travels through a static, so it has to be set before the scene is loaded.
        // The match instance is read only after one full frame has run.
        game::Game::levelToLoad = level;
        engine->Scenes().LoadScene("Game");
        engine->Frame(engine::Engine::HEADLESS_DELTA);
        game::Game* match = game::Game::instance;
        if (!match || !match->friendlyTeam) return;
        // Only one of the two branches runs: closing the opening scroll where the HUD has one, or
        // starting the match directly where it does not.
        if (game::Hud* hud = game::Hud::instance; hud && hud->startOfGameScroll) hud->startOfGameScroll->Close();
        else match->StartGame();
        for (game::Statue* statue : {match->friendlyStatue.Get(), match->enemyStatue.Get()})
            if (statue) statue->SetHealth(1000000000);
        ready = true;
        TopUp();
    }

    // Scenes are closed while the engine, overlay and services still exist. The current pointers
    // are cleared before the members they point to are destroyed, and the store is released before
    // its folder is deleted.
    ~BenchMatch() {
        engine->Scenes().CloseAll();
        if (render) render->RemoveOverlay(&overlay);
        audio.reset();
        engine.reset();
        render.reset();
        engine::Localization::SetCurrent(nullptr);
        engine::Templates::SetCurrent(nullptr);
        engine::ResourceIndex::SetCurrent(nullptr);
        engine::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        // With an error code, a failed deletion does not throw out of the destructor; the result
        // is dropped on purpose.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The engine and the current pointers hold addresses of members of this object, so a copy
    // could not stand in for it. Deleting the copy operations also rules out moves.
    BenchMatch(const BenchMatch&) = delete;
    BenchMatch& operator=(const BenchMatch&) = delete;

    bool Ready() const { return ready; }
    engine::Engine& Engine() { return *engine; }
    /// Null unless drawn.
    engine::RenderSystem* Render() { return render.get(); }

    /// Every side back to its roster's count of living units, kinds in turn.
    void TopUp() {
        // The instance is used without a null check, so call this only on a match that reported
        // ready.
        game::Game* match = game::Game::instance;
        game::Team* teams[] = {match->friendlyTeam.get(), match->enemyTeam.get()};
        for (int side = 0; side < 2; ++side) {
            game::Team* team = teams[side];
            const Roster& roster = rosters[side];
            // The roster's own kinds come first, then the team's, then a single fallback kind. The
            // list is therefore never empty, which the modulo below relies on.
            std::vector<game::UnitType> kinds = roster.kinds.empty() ? team->teamVariables.unitTypes : roster.kinds;
            if (kinds.empty()) kinds = {game::UnitType::RIVOREZURA};
            // Statues sit in the same unit list but are not counted, and neither are dead units
            // that are still listed.
            int living = 0;
            for (const game::Unit* unit : team->units)
                if (unit->type != game::UnitType::STATUE && !unit->IsDead()) ++living;
            // Counting from the living total picks the kinds in turn, whatever kinds fell. With
            // 150 wanted, 147 living and nine kinds, i runs 147 to 149 and takes kinds 3, 4 and 5.
            // A side at or above its count builds nothing, so a count of 0 adds no units.
            for (int i = living; i < roster.count; ++i)
                team->BuildUnit(kinds[static_cast<size_t>(i) % kinds.size()], roster.population);
            // Both sides keep attacking (the computer's commander would pull back behind its wall).
            team->Attack();
        }
    }

private:
    std::filesystem::path folder;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::ResourceIndex> index;
    engine::Localization localization;
    std::unique_ptr<engine::Templates> templates;
    std::unique_ptr<engine::ContentSceneSource> scenes;
    std::unique_ptr<engine::RenderSystem> render;
    engine::UiOverlay overlay;
    engine::InputSystem input;
    engine::EventSystem pointers;
    engine::PhysicsWorld physics;
    engine::AnimationSystem animation;
    std::unique_ptr<engine::AudioSystem> audio;
    // Index 0 is the user and 1 the computer, the same order as the teams array in TopUp.
    Roster rosters[2];
    // Set only once the scene has a match with a friendly team; each early return in the
    // constructor leaves it false.
    bool ready = false;
};

} // namespace bench
