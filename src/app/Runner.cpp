#include "app/Runner.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/DemoTriggerBurst.h"
#include "app/RegisterGameTypes.h"
#include "app/WindowMode.h"
#include "core/Game.h"
#include "core/Team.h"
#include "interface/Hud.h"
#include "interface/StartOfGameScroll.h"
#include "engine/EngineTypes.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/loop/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/object/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Application.h"
#include "engine/platform/Links.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/PreferenceStore.h"
#include "engine/text/Localization.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiOverlay.h"

namespace app {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int) { stopSignal = 1; }

constexpr double WINDOW_FRAME_SECONDS = 1.0 / 60.0;
constexpr const char* SCENE_FOLDER = "scenes";
constexpr const char* LEVEL_FOLDER = "Levels";
constexpr const char* FIRST_SCENE_FALLBACK = "MainMenu";
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

engine::Log::Level LevelFromName(const std::string& name) {
    if (name == "debug") return engine::Log::Level::DEBUG;
    if (name == "warning") return engine::Log::Level::WARNING;
    if (name == "error") return engine::Log::Level::ERROR;
    if (name == "off") return engine::Log::Level::OFF;
    return engine::Log::Level::INFO;
}

// The store's file name comes from a setting: a bare name only, never a path.
std::string StoreFileName(const engine::Settings& settings) {
    const std::string fallback = "preferences.sqlite";
    std::string name = settings.GetString("store.fileName", fallback);
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
        engine::Log::Warning("store.fileName must be a plain file name; using ", fallback);
        return fallback;
    }
    return name;
}

// "Level2" before "Level10", as a player counts them: runs of digits compare by length first.
bool NaturalLess(const std::string& a, const std::string& b) {
    auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i, endB = j;
            while (endA < a.size() && isDigit(a[endA])) ++endA;
            while (endB < b.size() && isDigit(b[endB])) ++endB;
            if (endA - i != endB - j) return endA - i < endB - j;
            if (int order = a.compare(i, endA - i, b, j, endB - j); order != 0) return order < 0;
            i = endA;
            j = endB;
        } else if (a[i] != b[j]) {
            return a[i] < b[j];
        } else {
            ++i;
            ++j;
        }
    }
    return a.size() - i < b.size() - j;
}

// The names under a content folder ("Level1, Level2, …") for a line that refuses a name.
std::string NamesUnder(const engine::ResourceIndex& index, const std::string& folder) {
    std::vector<std::string> names;
    for (const std::string& path : index.LoadAll(folder, {"json"})) names.push_back(path.substr(folder.size() + 1));
    std::sort(names.begin(), names.end(), NaturalLess);
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text.empty() ? "(none)" : text;
}

bool SceneExists(const engine::ResourceIndex& index, const std::string& scene) {
    return index.Contains(engine::ContentSceneSource::ResourcePath(scene));
}

// A scene or level the command line names must exist before anything starts: a run
// on a missing one shows nothing useful and, headless, would never end.
bool CommandLineNamesExist(const Options& options, const engine::ResourceIndex& index) {
    if (options.scene && !SceneExists(index, *options.scene)) {
        std::fprintf(stderr, "statuefall: there is no scene named \"%s\"; the scenes are %s\n", options.scene->c_str(),
                     NamesUnder(index, SCENE_FOLDER).c_str());
        return false;
    }
    if (options.level && !index.Contains(std::string(LEVEL_FOLDER) + "/" + *options.level)) {
        std::fprintf(stderr, "statuefall: there is no level named \"%s\"; the levels are %s\n", options.level->c_str(),
                     NamesUnder(index, LEVEL_FOLDER).c_str());
        return false;
    }
    return true;
}

void SayNoDisplay(const std::string& why) {
    std::fprintf(stderr, "statuefall: no display is available (%s); run it with --headless to play without a window\n",
                 why.c_str());
}

// SDL quietly falls back to an invisible "offscreen" window when there is no display;
// a player would see nothing, so only an explicit SDL_VIDEODRIVER may choose one.
bool InvisibleDriver(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

// The window, or null after saying why there is none.
std::unique_ptr<engine::RenderSystem> OpenDisplay(const Options& options, const engine::Settings& settings) {
    engine::RenderSettings render;
    render.width = static_cast<int>(settings.GetInt("app.windowWidth", 1280));
    render.height = static_cast<int>(settings.GetInt("app.windowHeight", 720));
    render.title = settings.GetString("app.title", "Statuefall");
    render.headless = options.headless;
    render.fullscreen = WindowMode::StartsFullscreen(options, settings);
    if (!options.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        SayNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return nullptr;
    }
    std::string error;
    auto system = engine::RenderSystem::Create(render, &error);
    if (!system) {
        if (options.headless) std::fprintf(stderr, "statuefall: cannot draw (%s)\n", error.c_str());
        else SayNoDisplay(error);
        return nullptr;
    }
    if (!options.headless && InvisibleDriver(SDL_GetCurrentVideoDriver())) {
        SayNoDisplay("only an invisible video driver could start");
        return nullptr;
    }
    return system;
}

// Nobody can press the briefing scroll's button in a headless run, so the run closes
// it as soon as it shows: the match then starts as if the player had read it.
void CloseBriefingOfHeadlessRun() {
    const game::Game* match = game::Game::instance;
    const game::Hud* hud = game::Hud::instance;
    if (!match || match->hasStarted || !hud) return;
    game::StartOfGameScroll* scroll = hud->startOfGameScroll.Get();
    if (scroll && scroll->Owner().ActiveInHierarchy()) scroll->Close();
}

// A headless match is over once a side has won and the delayed end step has stopped
// time: nobody is there to press the end screen's buttons.
bool HeadlessMatchIsOver() {
    const game::Game* match = game::Game::instance;
    return match && match->hasEnded && engine::Time::TimeScale() == 0.0f;
}

// A headless run cannot go on once a scene asked for one that cannot be loaded: the
// loading screen would wait for it forever, and nobody is there to leave. Says so.
bool HeadlessRunIsStuck(engine::Engine& engine) {
    const std::string& failed = engine.Scenes().FailedLoad();
    if (failed.empty()) return false;
    std::fprintf(stderr, "statuefall: the scene \"%s\" asked for the scene \"%s\", which cannot be loaded; the run stops\n",
                 engine.Scenes().ActiveScene().Name().c_str(), failed.c_str());
    return true;
}

// Runs frames until the limit, a quit request or a stop signal; a headless run also
// stops when its match is over, and (answering false) when it is stuck on a scene
// that cannot be loaded, with or without a frame limit: a limit must not hide that.
// Headless frames have a fixed real delta and never sleep; windowed ones measure real
// time and pump events. A headless run draws only the frame its screenshot keeps:
// nobody sees the others, and drawing them cost far more than playing them.
bool RunLoop(engine::Engine& engine, const Options& options, engine::RenderSystem& render, engine::InputSystem& input,
             WindowMode& window) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    const int64_t limit = options.frames.value_or(-1);
    int64_t frame = 0;
    bool lastDrawn = false;
    if (options.headless) {
        const bool shot = options.screenshot.has_value();
        // Asked at the render phase: is this the frame after which the run stops?
        engine.DrawOnlyWhen([&frame, limit, shot] { return shot && (frame + 1 == limit || HeadlessMatchIsOver()); });
    }
    bool ok = true;
    for (; limit < 0 || frame < limit; ++frame) {
        if (!options.headless) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) engine::Application::Quit();
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    input.SetScreenSize(render.Width(), render.Height(), event.window.data1, event.window.data2);
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED)
                    window.Resized(event.window.data1, event.window.data2);
                input.HandleEvent(event);
            }
        }
        if (stopSignal || engine::Application::QuitRequested()) break;
        if (options.headless) {
            const uint64_t drawnBefore = engine.DrawnFrames();
            engine.Frame(engine::Engine::HEADLESS_DELTA);
            lastDrawn = engine.DrawnFrames() != drawnBefore;
            if (HeadlessRunIsStuck(engine)) {
                ok = false;
                break;
            }
            CloseBriefingOfHeadlessRun();
            if (HeadlessMatchIsOver()) break;
            continue;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        engine.Frame(static_cast<float>(static_cast<double>(now - previous) / frequency));
        previous = now;
        window.Update();
        // Without vsync, hold the frame rate at about 60 per second.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < WINDOW_FRAME_SECONDS) SDL_Delay(static_cast<Uint32>((WINDOW_FRAME_SECONDS - spent) * 1000.0));
    }
    window.Finish();
    if (options.headless) {
        engine.DrawOnlyWhen(nullptr);
        // The run stopped where nobody could foresee it (a signal, a stuck scene, an
        // end that came after the drawing): the screenshot shows the state as it stands.
        if (options.screenshot && !lastDrawn) render.Render();
        engine::Log::Info("headless run: ", engine.DrawnFrames(), " of ", engine::Time::FrameCount(), " frames drawn");
    }
    return ok;
}

} // namespace

int Run(const Options& options) {
    const engine::EnvironmentLookup environment = engine::ProcessEnvironment();
    engine::Folders folders = engine::Paths::Resolve(options.dataDir, environment);
    const auto content = engine::Paths::FindContent(options.contentDir, engine::Paths::ExecutableDir());
    if (!content) {
        std::fprintf(stderr, "statuefall: the game's content folder was not found; give it with --content-dir DIR\n");
        return EXIT_FAILED;
    }
    folders.content = *content;
    engine::ResourceIndex index = engine::ResourceIndex::Build(folders.content);
    if (!CommandLineNamesExist(options, index)) return EXIT_USAGE;
    engine::Paths::CreateFolders(folders);
    engine::Paths::SetCurrent(folders);
    engine::Log::OpenFile((folders.state / "statuefall.log").string());

    engine::Settings::SetCurrent(
        engine::Settings::Load(folders.content / "settings.json", folders.config / "settings.json", environment));
    const engine::Settings& settings = engine::Settings::Current();
    engine::Log::SetLevel(LevelFromName(settings.GetString("log.level", "info")));
    engine::Application::SetEditor(options.dev);
    engine::Log::Info("statuefall ", engine::Application::Version(), " starting", options.dev ? " (development mode)" : "");
    engine::Log::Info("content from ", folders.content.string());

    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());
    if (options.level) game::Game::levelToLoad = *options.level;

    auto store = engine::PreferenceStore::Open(folders.data / StoreFileName(settings));
    engine::PreferenceStore::SetCurrent(store.get());

    engine::ResourceIndex::SetCurrent(&index);

    engine::Localization localization;
    localization.LoadTables(index);
    localization.Restore(engine::Localization::SystemLanguage(environment));
    engine::Localization::SetCurrent(&localization);
    // Headless runs and tests never open a browser: links go to a journal.
    engine::Links::SetJournalOnly(options.headless);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    int exitCode = 0;
    {
        engine::Engine engine;
        RegisterGameTypes(engine::TypeRegistry::Current());
        RegisterAppTypes(engine::TypeRegistry::Current());
        engine::Templates templates(index);
        engine::Templates::SetCurrent(&templates);
        engine::ContentSceneSource scenes(templates);
        engine.Scenes().SetSource(&scenes);

        std::string firstScene = options.scene.value_or(settings.GetString("app.firstScene", FIRST_SCENE_FALLBACK));
        if (!SceneExists(index, firstScene)) {
            engine::Log::Warning("settings: app.firstScene names no scene (the scenes are ",
                                 NamesUnder(index, SCENE_FOLDER), "); using ", FIRST_SCENE_FALLBACK);
            firstScene = FIRST_SCENE_FALLBACK;
        }
        std::unique_ptr<engine::RenderSystem> render;
        if (!SceneExists(index, firstScene)) {
            std::fprintf(stderr, "statuefall: there is no scene named \"%s\"\n", firstScene.c_str());
            exitCode = EXIT_FAILED;
        } else if (!(render = OpenDisplay(options, settings))) {
            exitCode = EXIT_FAILED;
        } else {
            // Systems take part in the frame in the order of its phases.
            engine::InputSystem input;
            input.SetScreenSize(render->Width(), render->Height());
            engine::EventSystem pointers; // routes each pointer to the interface before the game sees it
            engine::UiOverlay interface;
            render->AddOverlay(&interface);
            engine::PhysicsWorld physics;
            engine::AnimationSystem animation;
            engine::AudioSettings audioSettings;
            audioSettings.silent = options.headless;
            engine::AudioSystem audio(audioSettings); // after video: it may fail and run silent
            engine.AddSystem(&input);
            engine.AddSystem(&pointers);
            engine.AddSystem(&physics);
            engine.AddSystem(&animation);
            engine.AddSystem(render.get());
            engine.AddSystem(&audio);

            WindowMode window(*render, engine::Settings::CurrentForChange(), folders.config / "settings.json");

            engine.Scenes().LoadScene(firstScene);
            if (!RunLoop(engine, options, *render, input, window)) exitCode = EXIT_FAILED;
            if (options.screenshot && !render->SaveScreenshot(*options.screenshot)) exitCode = EXIT_FAILED;
            if (options.headless) {
                const std::string sceneName = engine.Scenes().ActiveScene().Name();
                std::printf("statuefall: scene %s, %llu frames, %.2f s of game time", sceneName.c_str(),
                            static_cast<unsigned long long>(engine::Time::FrameCount()), engine::Time::time());
                if (const game::Game* match = game::Game::instance; match && sceneName == "Game") {
                    const char* winner = "none";
                    if (match->winningTeam && match->winningTeam == match->friendlyTeam.get()) winner = "left";
                    else if (match->winningTeam && match->winningTeam == match->enemyTeam.get()) winner = "right";
                    std::printf(", winner %s", winner);
                }
                std::printf("\n");
            }
            // Replies still on their way are posted to this engine's queue.
            engine::HttpClient::WaitForAll();
            // The scene closes while every system still runs; each system leaves the
            // engine as it goes out of scope.
            engine.Scenes().CloseAll();
            render->RemoveOverlay(&interface);
        }
        engine::Templates::SetCurrent(nullptr);
    }
    engine::Localization::SetCurrent(nullptr);
    store->Flush();
    engine::PreferenceStore::SetCurrent(nullptr);
    engine::ResourceIndex::SetCurrent(nullptr);
    engine::Log::CloseFile();
    return exitCode;
}

} // namespace app
