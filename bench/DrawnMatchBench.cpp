// The drawing cost of a crowded match on the software path: the match scene with
// Level1 at 1280 × 720, 40 units a side kept on the field (fallen ones replaced each
// second, statues unbreakable), so effects, damage numbers and the whole display are
// on screen. BM_DrawnMatchFrame times RenderSystem::Render alone, the simulation's
// frame in between left out; BM_StillMatchFrame draws the same moment again and
// again (nothing moves). Both report wall time and the CPU time of the whole process
// (the rasterizer's threads included). BM_DrawnRunMemory plays 100,000 drawn frames
// and reports the resident size at frame 10,000 and at the end.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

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
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiOverlay.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"

namespace {

namespace fs = std::filesystem;

constexpr int UNITS_PER_SIDE = 40;
constexpr int WARM_FRAMES = 20 * 60; // the armies meet and the field fills with effects

/// A drawn match: the engine's systems with a headless render system and the interface.
class DrawnMatch {
public:
    DrawnMatch() {
        folder = fs::temp_directory_path() / ("statuefall-drawn-" + std::to_string(std::random_device{}()));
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
        localization.LoadTables(*index);
        localization.Restore("en");
        engine::Localization::SetCurrent(&localization);
        templates = std::make_unique<engine::Templates>(*index);
        engine::Templates::SetCurrent(templates.get());
        scenes = std::make_unique<engine::ContentSceneSource>(*templates);
        engine->Scenes().SetSource(scenes.get());

        engine::RenderSettings view; // 1280 × 720, headless: the software path
        render = engine::RenderSystem::Create(view);
        if (!render) return;
        render->AddOverlay(&overlay);
        input.SetScreenSize(render->Width(), render->Height());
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

    ~DrawnMatch() {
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
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    bool Ready() const { return ready; }

    void TopUp() {
        game::Game* match = game::Game::instance;
        for (game::Team* team : {match->friendlyTeam.get(), match->enemyTeam.get()}) {
            const auto& kinds = team->teamVariables.unitTypes;
            int living = 0;
            for (const game::Unit* unit : team->units)
                if (unit->type != game::UnitType::STATUE && !unit->IsDead()) ++living;
            for (int i = living; i < UNITS_PER_SIDE; ++i)
                team->BuildUnit(kinds.empty() ? game::UnitType::RIVOREZURA : kinds[static_cast<size_t>(i) % kinds.size()],
                                true);
            team->Attack();
        }
    }

    /// One frame of the match (the simulation, then drawing when `draw`).
    void Step(bool draw) {
        engine->Frame(engine::Engine::HEADLESS_DELTA);
        if (draw) render->Render();
        if (++frames % 60 == 0) TopUp();
    }
    void Draw() { render->Render(); }

private:
    fs::path folder;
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
    long frames = 0;
    bool ready = false;
};

std::unique_ptr<DrawnMatch> WarmMatch(benchmark::State& state) {
    engine::Log::SetLevel(engine::Log::Level::ERROR);
    auto match = std::make_unique<DrawnMatch>();
    if (!match->Ready()) {
        state.SkipWithError("the match scene did not start");
        return nullptr;
    }
    for (int i = 0; i < WARM_FRAMES; ++i) match->Step(i % 30 == 0);
    return match;
}

void BM_DrawnMatchFrame(benchmark::State& state) {
    auto match = WarmMatch(state);
    if (!match) return;
    for (auto _ : state) {
        state.PauseTiming();
        match->Step(false);
        state.ResumeTiming();
        match->Draw();
    }
}
BENCHMARK(BM_DrawnMatchFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(200);

void BM_StillMatchFrame(benchmark::State& state) {
    auto match = WarmMatch(state);
    if (!match) return;
    match->Draw();
    for (auto _ : state) match->Draw();
}
BENCHMARK(BM_StillMatchFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(200);

/// The resident set size in bytes (0 where it cannot be read).
double ResidentBytes() {
    long pages = 0, resident = 0;
    if (FILE* file = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(file, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(file);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_DrawnRunMemory(benchmark::State& state) {
    constexpr int FRAMES = 100000, MEASURED_AT = 10000;
    for (auto _ : state) {
        engine::Log::SetLevel(engine::Log::Level::ERROR);
        auto match = std::make_unique<DrawnMatch>();
        if (!match->Ready()) {
            state.SkipWithError("the match scene did not start");
            return;
        }
        double atWarm = 0, heapAtWarm = 0, textAtWarm = 0;
        for (int i = 1; i <= FRAMES; ++i) {
            match->Step(true);
            if (i == MEASURED_AT) {
                atWarm = ResidentBytes();
                heapAtWarm = static_cast<double>(mallinfo2().uordblks);
                textAtWarm = static_cast<double>(engine::Font::CachedTextBytes());
            }
        }
        const double atEnd = ResidentBytes();
        state.counters["rss_10k_MB"] = atWarm / 1e6;
        state.counters["rss_end_MB"] = atEnd / 1e6;
        state.counters["growth_MB"] = (atEnd - atWarm) / 1e6;
        // Where a growth comes from: the heap in use, and the text cache within it.
        state.counters["heap_growth_MB"] = (static_cast<double>(mallinfo2().uordblks) - heapAtWarm) / 1e6;
        state.counters["text_growth_MB"] = (static_cast<double>(engine::Font::CachedTextBytes()) - textAtWarm) / 1e6;
    }
}
BENCHMARK(BM_DrawnRunMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
