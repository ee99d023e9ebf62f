#pragma once
// The window as the player leaves it: full screen or a window (F11 switches), and the
// window's size. Both are kept in the player's settings.json ("app.fullscreen",
// "app.windowWidth", "app.windowHeight"), so the next start opens the same way. A
// switch is written at once; a resize once it has settled (a drag sends many), and
// whatever is still pending at Finish. Sizes seen while full screen are the screen's,
// not the window's, and are not kept. The interface needs nothing from here: its
// canvases scale to whatever size the window has.
#include <filesystem>
#include <optional>

#include "app/CommandLine.h"

namespace engine {
class RenderSystem;
class Settings;
} // namespace engine

namespace app {

class WindowMode {
public:
    static constexpr const char* FULLSCREEN_KEY = "app.fullscreen";
    static constexpr const char* WIDTH_KEY = "app.windowWidth";
    static constexpr const char* HEIGHT_KEY = "app.windowHeight";
    /// Real seconds without a further resize after which the size is written.
    static constexpr double RESIZE_SETTLE_SECONDS = 0.5;

    /// Whether this run starts full screen: the command line's choice, else the setting.
    static bool StartsFullscreen(const Options& options, const engine::Settings& settings);

    /// `settings` takes the player's changes as they happen; `userFile` keeps them.
    WindowMode(engine::RenderSystem& render, engine::Settings& settings, std::filesystem::path userFile);

    /// After each frame: F11 pressed in it switches the mode; a settled resize is written.
    void Update();
    /// The player (or the desktop) gave the window this size, in window units.
    void Resized(int width, int height);
    /// Full screen ↔ window, kept at once.
    void Toggle();
    /// Writes a size still waiting to settle (at exit).
    void Finish();

private:
    struct Size {
        int width;
        int height;
    };
    void SaveSize();

    engine::RenderSystem& render;
    engine::Settings& settings;
    std::filesystem::path userFile;
    std::optional<Size> pendingSize;
    double resizedAt = 0; ///< real time of the last resize
};

} // namespace app
