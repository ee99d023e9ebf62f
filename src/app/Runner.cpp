#include "app/Runner.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/RegisterCoreTypes.h"
#include "engine/content/ContentSceneSource.h"
#include "engine/content/ResourceIndex.h"
#include "engine/content/Templates.h"
#include "engine/loop/Engine.h"
#include "engine/loop/Log.h"
#include "engine/loop/Random.h"
#include "engine/loop/Time.h"
#include "engine/object/TypeRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Settings.h"
#include "engine/store/PreferenceStore.h"

namespace app {

namespace {

volatile std::sig_atomic_t stopSignal = 0;
extern "C" void OnStopSignal(int) { stopSignal = 1; }

constexpr double WINDOW_FRAME_SECONDS = 1.0 / 60.0;

engine::Log::Level LevelFromName(const std::string& name) {
    if (name == "debug") return engine::Log::Level::DEBUG;
    if (name == "warning") return engine::Log::Level::WARNING;
    if (name == "error") return engine::Log::Level::ERROR;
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

bool RunHeadless(engine::Engine& engine, const Options& options) {
    const int64_t limit = options.frames.value_or(-1);
    for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        if (stopSignal || engine::Application::QuitRequested()) break;
        engine.Frame(engine::Engine::HEADLESS_DELTA);
    }
    return true;
}

void SayNoDisplay(const char* why) {
    std::fprintf(stderr, "statuefall: no display is available (%s); run it with --headless to play without a window\n",
                 why);
}

// SDL quietly falls back to an invisible "offscreen" window when there is no display;
// a player would see nothing, so only an explicit SDL_VIDEODRIVER may choose one.
bool InvisibleDriver(const char* driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return invisible && !(asked && std::strcmp(asked, driver) == 0);
}

// Returns false when no window could be opened.
bool RunWindowed(engine::Engine& engine, const Options& options, const engine::Settings& settings) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        SayNoDisplay("neither DISPLAY nor WAYLAND_DISPLAY is set");
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SayNoDisplay(SDL_GetError());
        return false;
    }
    if (InvisibleDriver(SDL_GetCurrentVideoDriver())) {
        SayNoDisplay("only an invisible video driver could start");
        SDL_Quit();
        return false;
    }
    const int width = static_cast<int>(settings.GetInt("app.windowWidth", 1280));
    const int height = static_cast<int>(settings.GetInt("app.windowHeight", 720));
    const std::string title = settings.GetString("app.title", "Statuefall");
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        std::fprintf(stderr, "statuefall: no window could be opened (%s); run it with --headless to play without a window\n",
                     SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 previous = SDL_GetPerformanceCounter();
    const int64_t limit = options.frames.value_or(-1);
    for (int64_t frame = 0; limit < 0 || frame < limit; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT) engine::Application::Quit();
        if (stopSignal || engine::Application::QuitRequested()) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        const double realDelta = static_cast<double>(now - previous) / frequency;
        previous = now;
        engine.Frame(static_cast<float>(realDelta));

        if (renderer) {
            // Day sky until the renderer draws the scene.
            SDL_SetRenderDrawColor(renderer, 0x6F, 0xA8, 0xDC, 0xFF);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
        }
        // Without vsync, hold the frame rate at about 60 per second.
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
        if (spent < WINDOW_FRAME_SECONDS) SDL_Delay(static_cast<Uint32>((WINDOW_FRAME_SECONDS - spent) * 1000.0));
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return true;
}

} // namespace

int Run(const Options& options) {
    const engine::EnvironmentLookup environment = engine::ProcessEnvironment();
    engine::Folders folders = engine::Paths::Resolve(options.dataDir, environment);
    const auto content = engine::Paths::FindContent(options.contentDir, engine::Paths::ExecutableDir());
    if (!content) {
        std::fprintf(stderr, "statuefall: the game's content folder was not found; give it with --content-dir DIR\n");
        return 1;
    }
    folders.content = *content;
    engine::Paths::CreateFolders(folders);
    engine::Paths::SetCurrent(folders);
    engine::Log::OpenFile((folders.state / "statuefall.log").string());

    engine::Settings::SetCurrent(
        engine::Settings::Load(folders.content / "settings.json", folders.config / "settings.json", environment));
    const engine::Settings& settings = engine::Settings::Current();
    engine::Log::SetLevel(LevelFromName(settings.GetString("log.level", "info")));
    engine::Application::SetEditor(options.dev);
    engine::Log::Info("statuefall ", engine::Application::Version(), " starting", options.dev ? " (development mode)" : "");

    engine::Random::Seed(options.seed ? *options.seed : std::random_device{}());

    auto store = engine::PreferenceStore::Open(folders.data / StoreFileName(settings));
    engine::PreferenceStore::SetCurrent(store.get());

    engine::ResourceIndex index = engine::ResourceIndex::Build(folders.content);
    engine::ResourceIndex::SetCurrent(&index);

    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    int exitCode = 0;
    {
        engine::Engine engine;
        core::RegisterCoreTypes(engine::TypeRegistry::Current());
        engine::Templates templates(index);
        engine::Templates::SetCurrent(&templates);
        engine::ContentSceneSource scenes(templates);
        engine.Scenes().SetSource(&scenes);

        const std::string firstScene = options.scene.value_or(settings.GetString("app.firstScene", "Placeholder"));
        if (!index.Contains("scenes/" + firstScene)) {
            std::fprintf(stderr, "statuefall: there is no scene named \"%s\"\n", firstScene.c_str());
            exitCode = 1;
        } else {
            engine.Scenes().LoadScene(firstScene);
            const bool ran = options.headless ? RunHeadless(engine, options) : RunWindowed(engine, options, settings);
            if (!ran) exitCode = 1;
            if (ran && options.headless)
                std::printf("statuefall: scene %s, %llu frames, %.2f s of game time\n",
                            engine.Scenes().ActiveScene().Name().c_str(),
                            static_cast<unsigned long long>(engine::Time::FrameCount()), engine::Time::time());
        }
        engine::Templates::SetCurrent(nullptr);
    }
    store->Flush();
    engine::PreferenceStore::SetCurrent(nullptr);
    engine::ResourceIndex::SetCurrent(nullptr);
    engine::Log::CloseFile();
    return exitCode;
}

} // namespace app
