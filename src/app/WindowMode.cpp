/*
 * Turns F11 presses and window resizes into stored settings. Resized only remembers the newest
 * size and when it came; Update, Toggle and Finish decide when SaveSize moves it into the settings
 * and the user file, so a long drag does not write on every event.
 */
#include "app/WindowMode.h"

#include <utility>

#include "engine/content/Json.h"
#include "engine/input/Input.h"
#include "engine/loop/Log.h"
#include "engine/loop/Time.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"

namespace app {

bool WindowMode::StartsFullscreen(const Options& options, const engine::Settings& settings) {
    return options.fullscreen.value_or(settings.GetBool(FULLSCREEN_KEY, false));
}

WindowMode::WindowMode(engine::RenderSystem& render, engine::Settings& settings, std::filesystem::path userFile)
    : render(render), settings(settings), userFile(std::move(userFile)) {}

void WindowMode::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::F11)) Toggle();
    // Unscaled time lets a size settle even while game time is slowed or stopped.
    if (pendingSize && engine::Time::UnscaledTime() - resizedAt >= RESIZE_SETTLE_SECONDS) SaveSize();
}

void WindowMode::Resized(int width, int height) {
    if (render.Fullscreen() || width <= 0 || height <= 0) return;
    pendingSize = Size{width, height};
    resizedAt = engine::Time::UnscaledTime();
}

void WindowMode::Toggle() {
    const bool fullscreen = !render.Fullscreen();
    // A size still settling is the window's own: keep it before the screen's replaces it.
    if (fullscreen) SaveSize();
    if (!render.SetFullscreen(fullscreen)) return;
    // Reached only after a successful switch, so a failed one leaves the stored mode alone.
    settings.Change(FULLSCREEN_KEY, fullscreen);
    engine::Settings::SaveUserValues(userFile, engine::Json{{FULLSCREEN_KEY, fullscreen}});
}

void WindowMode::Finish() { SaveSize(); }

void WindowMode::SaveSize() {
    if (!pendingSize) return;
    const Size size = *pendingSize;
    // Cleared before the checks below, so an unchanged or refused size is not tried again on the
    // next frame.
    pendingSize.reset();
    if (settings.GetInt(WIDTH_KEY) == size.width && settings.GetInt(HEIGHT_KEY) == size.height) return;
    // A size the settings refuse (beyond their bounds) is not written either.
    if (!settings.Change(WIDTH_KEY, size.width) || !settings.Change(HEIGHT_KEY, size.height)) return;
    engine::Settings::SaveUserValues(userFile, engine::Json{{WIDTH_KEY, size.width}, {HEIGHT_KEY, size.height}});
}

} // namespace app
