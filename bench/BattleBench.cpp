// Whole battles, headless, on the match scene with Level1 for 120 s of game time:
// 40 units a side of every kind the level lets its sides build, and a side of 40
// against a night's worth of the dead (150, every kind). Fallen units are replaced
// each second so the field stays full, both sides are kept attacking, and the statues
// are made unbreakable so the match never ends early. The figure that matters is the
// simulated speed: game seconds per real second (the "speedup" counter).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/RegisterGameTypes.h"
#include "core/Game.h"
#include "core/Level.h"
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
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"

namespace {

namespace fs = std::filesystem;

constexpr int UNITS_PER_SIDE = 40;
constexpr int DEAD_IN_A_NIGHT = 150;
constexpr int FRAMES = 120 * 60; // 120 s of game time at the headless delta

/// What a side keeps on the field: its kinds in turn (none: the level's), how many,
/// and whether they count against the population limit.
struct Roster {
    std::vector<game::UnitType> kinds;
    int count = UNITS_PER_SIDE;
    bool population = true;
};

class Battle {
public:
    Battle(Roster user, Roster computer) : rosters{std::move(user), std::move(computer)} {
        folder = fs::temp_directory_path() / ("statuefall-bench-" + std::to_string(std::random_device{}()));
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
        engine::Random::Seed(7);

        engine = std::make_unique<engine::Engine>();
        app::RegisterGameTypes(engine::TypeRegistry::Current());
        index = std::make_unique<engine::ResourceIndex>(engine::ResourceIndex::Build(STATUEFALL_SOURCE_CONTENT));
        engine::ResourceIndex::SetCurrent(index.get());
        templates = std::make_unique<engine::Templates>(*index);
        engine::Templates::SetCurrent(templates.get());
        scenes = std::make_unique<engine::ContentSceneSource>(*templates);
        engine->Scenes().SetSource(scenes.get());

        engine::AudioSettings silent;
        silent.silent = true;
        audio = std::make_unique<engine::AudioSystem>(silent);
        engine->AddSystem(&input);
        engine->AddSystem(&pointers);
        engine->AddSystem(&physics);
        engine->AddSystem(&animation);
        engine->AddSystem(audio.get());

        game::Game::levelToLoad = "Level1";
        engine->Scenes().LoadScene("Game");
        engine->Frame(engine::Engine::HEADLESS_DELTA);
        game::Game* match = game::Game::instance;
        if (!match || !match->friendlyTeam) return;
        if (game::Hud* hud = game::Hud::instance; hud && hud->startOfGameScroll) hud->startOfGameScroll->Close();
        else match->StartGame();
        for (game::Statue* statue : {match->friendlyStatue.Get(), match->enemyStatue.Get()})
            if (statue) statue->SetHealth(1000000000);
        ready = true;
        TopUp();
    }

    ~Battle() {
        engine->Scenes().CloseAll();
        audio.reset();
        engine.reset();
        engine::Templates::SetCurrent(nullptr);
        engine::ResourceIndex::SetCurrent(nullptr);
        engine::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool Ready() const { return ready; }

    /// Every side back to its roster's count of living units, kinds in turn.
    void TopUp() {
        game::Game* match = game::Game::instance;
        game::Team* teams[] = {match->friendlyTeam.get(), match->enemyTeam.get()};
        for (int side = 0; side < 2; ++side) {
            game::Team* team = teams[side];
            const Roster& roster = rosters[side];
            std::vector<game::UnitType> kinds = roster.kinds.empty() ? team->teamVariables.unitTypes : roster.kinds;
            if (kinds.empty()) kinds = {game::UnitType::RIVOREZURA};
            int living = 0;
            for (const game::Unit* unit : team->units)
                if (unit->type != game::UnitType::STATUE && !unit->IsDead()) ++living;
            for (int i = living; i < roster.count; ++i)
                team->BuildUnit(kinds[static_cast<size_t>(i) % kinds.size()], roster.population);
            // Both sides keep attacking (the computer's commander would pull back behind its wall).
            team->Attack();
        }
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (i % 60 == 59) TopUp();
        }
    }

    /// One whole simulation frame; kept out of line so a profile shows its cost on its
    /// own, apart from the refilling (compare it with b2World::Step).
    [[gnu::noinline]] void Frame() { engine->Frame(engine::Engine::HEADLESS_DELTA); }

private:
    fs::path folder;
    std::unique_ptr<engine::PreferenceStore> store;
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<engine::ResourceIndex> index;
    std::unique_ptr<engine::Templates> templates;
    std::unique_ptr<engine::ContentSceneSource> scenes;
    engine::InputSystem input;
    engine::EventSystem pointers;
    engine::PhysicsWorld physics;
    engine::AnimationSystem animation;
    std::unique_ptr<engine::AudioSystem> audio;
    Roster rosters[2];
    bool ready = false;
};

void RunBattle(benchmark::State& state, const Roster& user, const Roster& computer) {
    engine::Log::SetLevel(engine::Log::Level::ERROR);
    double simulated = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<Battle>(user, computer);
        if (!battle->Ready()) {
            state.SkipWithError("the match scene did not start");
            return;
        }
        const double start = engine::Time::time();
        state.ResumeTiming();
        battle->Run(FRAMES);
        state.PauseTiming();
        simulated += engine::Time::time() - start;
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["game_s"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["speedup"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}

void BM_Battle40Against40For120Seconds(benchmark::State& state) { RunBattle(state, Roster{}, Roster{}); }
BENCHMARK(BM_Battle40Against40For120Seconds)->Unit(benchmark::kSecond)->Iterations(1);

/// A night's worth of the dead, every kind of them, against a side of forty.
void BM_FortyAgainstAHundredFiftyDeadFor120Seconds(benchmark::State& state) {
    using T = game::UnitType;
    Roster dead;
    dead.kinds = {T::ZOMBIE,      T::ZOMBIE_RISER,         T::ZOMBIE_TANK, T::ZOMBIE_THROWER,    T::ZOMBIE_RUNNER,
                  T::ZOMBIE_RISER_CRAWLER, T::ZOMBIE_RUV, T::ZOMBIE_LEADER, T::ZOMBIE_TANK_LEADER};
    dead.count = DEAD_IN_A_NIGHT;
    dead.population = false;
    RunBattle(state, Roster{}, dead);
}
BENCHMARK(BM_FortyAgainstAHundredFiftyDeadFor120Seconds)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
